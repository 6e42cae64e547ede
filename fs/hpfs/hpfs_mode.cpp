// HPFS mode: Init and Close through the handler table, the defaults for a
// damaged superblock or spareblock, the code-page load, and the area state
// for the FDISK allocation map.
//
// Nothing here writes: defaults live in the module's buffers until a
// repair command writes them.
#include "fs/hpfs/hpfs_mode.h"

#include "fs/hpfs/hpfs_dir.h"
#include "fs/hpfs/hpfs_file.h"
#include "fs/hpfs/hpfs_int.h"

#include "lib/args.h"
#include "lib/memory.h"
#include "lib/optvalue.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "partition/allocdisp.h"
#include "partition/diskinfo.h"
#include "partition/identify.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/sectorio.h"
#include "store/sizefmt.h"
#include "store/store.h"
#include "tools/modeclose.h"
#include "tools/slt.h"

#include <cstring>

// Sets up and closes the HPFS mode. qrnHpfsInit installs the handlers, drops the buffers of an
// earlier volume and loads the superblock, bitmap table, spareblock and code pages. That order
// matters: spareblock defaults are computed from the superblock, and the code-page sector is found
// through the spareblock. A superblock or spareblock that isn't identified is replaced in memory,
// so set-up goes on with a damaged volume. State is shared through the hpfs and qrna records until
// qrnHpfsClose releases the buffers.
static const char hpSectorTypes[] =
{
  (char)ST_HPEA, (char)ST_HPACL, (char)ST_MINIF, (char)ST_SUPER, (char)ST_SPARE, (char)ST_HOTFT, (char)ST_HOTFD,
  (char)ST_SPDIR, (char)ST_BADSL, (char)ST_FNODE, (char)ST_FNDIR, (char)ST_FNDDE, (char)ST_FNDDF, (char)ST_ALLOC,
  (char)ST_ALDEL, (char)ST_DIRBL, (char)ST_DBAND, (char)ST_DBMAP, (char)ST_CPINF, (char)ST_CPDAT, (char)ST_USRID,
  (char)ST_BMTAB, (char)ST_BMDAT, 0
};

// qrnHpfsInit copies this as a whole into the active table. Members not named here are null.
static const QRNFSHANDLERS hpHandlers =
{
  .FsCommand        = qrnHpfsCommand,
  .FsClose          = qrnHpfsClose,
  .FsIdent          = qrnHpfsIdent,
  .FsStype          = qrnHpfsStype,
  .FsDisplay        = qrnHpfsDispl,
  .FsAllocated      = qrnHpfsAllocated,
  .FsSetAlloc       = qrnHpfsSetAlloc,
  .FsFileInfo       = qrnHpfsFileInfo,
  .FsGetAllocSpace  = qrnHpfsGetAllocSpace,
  .FsFindPath       = qrnHpfsFindPath,
  .FsUpdateFileName = qrnHpfsUpdateFileName,
  .FsMakeBrowseList = qrnHpfsMakeBrowseList,
  .FsSltBuild       = qrnHpfsSltBuild,
  .FsDispError      = qrnHpfsDispError,
  .FsIterator       = qrnHpfsIterator,
  .FsFileSaveAs     = qrnHpfsFnodeSaveAs,
  .FsResizeFS       = qrnHpfsTruncate,
  .FsAllocMap       = qrnHpfsAllocMap,
};

void qrnHpfsCreateSuper(BYTE *super)
{
  S_SUPER           *s = (S_SUPER *)super;
  const QRNPARTINFO *p = hpPartition();

  // What isn't set below stays zero, including the root fnode, so a default superblock doesn't
  // lead to the root directory.
  memset(super, 0, HPFS_SECTOR);
  s->Signature[0] = sg_super[0];
  s->Signature[1] = sg_super[1];
  s->Version      = 2;
  s->FuncVersion  = 2;
  s->BitmapTable  = 20;
  if (p != nullptr)
  {
    // 4 sectors of bitmap table for every 4 GiB come before the bad list.
    s->Sectors = (ULONG)p->sectors & ~3U;
    // A shift by 23 counts whole 4 GiB units of 512-byte sectors: 20000000 sectors give 2, so the
    // bad list is at 36.
    s->BadList = 28 + 4 * (ULONG)(p->sectors >> 23);
  }
  else
  {
    // Used when no partition record is known. This size makes qrnHpfsSuper2Spare choose a hotfix
    // maximum of 64.
    s->Sectors = 32067;
    s->BadList = 28;
  }
}

// Derives a spareblock from super, which has to be filled already, either from disk or by
// qrnHpfsCreateSuper.
void qrnHpfsSuper2Spare(const BYTE *super, BYTE *spare)
{
  const S_SUPER *s = (const S_SUPER *)super;
  S_SPARE       *p = (S_SPARE *)spare;
  ULONG          b;

  memset(spare, 0, HPFS_SECTOR);
  p->Signature[0] = sg_spare[0];
  p->Signature[1] = sg_spare[1];
  p->Flags        = HPFS_SP_OLDUTIL;
  p->SpareDirUsed = 20;
  p->SpareDirMax  = 20;
  if (hpfs->cpinfo != 0)
  {
    p->CodePageInfo = hpfs->cpinfo;
    p->CodePages    = hpfs->cpcount;
    b               = hpfs->cpinfo + 4;
  }
  else
  {
    p->CodePageInfo = 0x58;
    p->CodePages    = 2;
    b               = 0x5C;
  }
  // Small volumes keep the spare directory blocks at b as set above and put the hotfix table
  // behind the directory band. From 16385 sectors on, the hotfix table follows the bad list and
  // the spare blocks go behind the band.
  if (s->Sectors < 16385)
  {
    p->HotfixTable = s->DirBandEnd + 5;
    p->HotfixMax   = 40;
  }
  else
  {
    p->HotfixTable = s->BadList + 4;
    p->HotfixMax   = (s->Sectors <= 32768) ? 64 : 100;
    b              = s->DirBandEnd + 1;
  }
  for (ULONG i = 0; i < 20; i++)
  {
    // Each spare directory block takes 4 sectors: from 0x5000 the twenty entries run up to 0x504C.
    p->SpareDirs[i] = b + 4 * i;
  }
}

// Takes the LSN from hpfs->spr, so the spareblock or its defaults must be in place before the
// call.
ULONG qrnHpfsSetCodePage()
{
  ULONG  store = qrntGetDefaultStore();
  ULONG  lsn   = ((const S_SPARE *)hpfs->spr)->CodePageInfo;
  BYTE  *sec   = (BYTE *)OvAllocMemory(1, hpBps());
  ULONG  rc;

  if (sec == nullptr)
  {
    return rc_alloc_error;
  }
  if ((rc = qrntReadLsn(store, lsn, 1, sec)) == rc_ok)
  {
    // A readable sector of another type is refused before its count and entries are used.
    if (qrnIdentifySector(lsn, 0, sec) != ST_CPINF)
    {
      OvPrint("\nInvalid lsn for CodePage sector, you might want to\n"
              "use the 'findcp' and 'fixcp' commands to fix this\n");
      rc = rc_invalid_data;
    }
    else
    {
      const S_CPINF *ci = (const S_CPINF *)sec;

      hpfs->cpinfo  = lsn;
      hpfs->cpcount = ci->Count;
      // Copies at most 31 values, which fit the 32 of cpvalue. A count of 31 or more still fills
      // those, but is reported as invalid below.
      for (ULONG i = 0; (i < ci->Count) && (i < 31); i++)
      {
        hpfs->cpvalue[i] = ci->Entry[i].CodePage;
      }
      if (ci->Count >= 31)
      {
        OvPrint("Error in CodePage sectors\n");
        rc = rc_invalid_data;
      }
    }
  }
  // All paths after the allocation come through here, so the buffer is released on errors too.
  OvFreeMemory(sec);
  return rc;
}

// The largest size the volume could grow to, when the partition has room.
static void hpExpandLimit()
{
  const QRNPARTINFO *p = hpPartition();

  if ((p == nullptr) || (p->expandSize <= p->sectors))
  {
    return;
  }
  ULONG align = qrnAlignmentSectors((p->tablenr == QRN_TABLE_GPT) ? 'G' : 'P', p);

  // Room smaller than one alignment unit counts as none, and maxSize stays as it was.
  if (p->expandSize - p->sectors < align)
  {
    return;
  }
  // Stays one alignment unit below 0x8000000 sectors: with 2048 that is 134215680.
  ULN64 limit = 0x8000000ULL - align;

  if (p->expandSize > limit)
  {
    qrna->maxSize = limit;
    qrnSz64Bps("Maximum vol. size : ", limit, (USHORT)hpBps(), " (for Expanding, OS/2 HPFS limit)\n");
  }
  else
  {
    qrna->maxSize = p->expandSize;
    qrnSz64Bps("Maximum vol. size : ", p->expandSize, (USHORT)hpBps(), " (for Expanding into freespace)\n");
  }
}

ULONG qrnHpfsInit(const char *)
{
  ULONG store = qrntGetDefaultStore();
  ULONG bps   = hpBps();
  ULONG rc;

  ENTER();
  qrnEmptyHandlerTable();
  *qrnHandlerTable() = hpHandlers;
  qrna->fsMode     = QRNFS_HPFS;
  qrna->modeHelp   = hpfs_txt;
  qrna->modeRecord = hpfs;
  qrna->modeTypes  = hpSectorTypes;
  qrna->rootSn     = HPFS_LSN_SUPER;
  qrntSetClusterSize(store, 1);
  hpfs->root   = HPFS_NONE;
  hpfs->cpinfo = HPFS_NONE;
  // Releases the buffers of an earlier set-up before their pointers are overwritten.
  hpFreeAll();
  hpfs->super = (BYTE *)OvAllocMemory(1, bps);
  hpfs->spr   = (BYTE *)OvAllocMemory(1, bps);
  hpfs->bmc   = (BYTE *)OvAllocMemory(HPFS_DIRBLOCK, bps);
  if ((hpfs->super == nullptr) || (hpfs->spr == nullptr) || (hpfs->bmc == nullptr))
  {
    // Some of the three may have been allocated, so all are released before giving up.
    hpFreeAll();
    OvPrint("\nError allocating buffer memory\n");
    RETURN(rc_alloc_error);
  }
  if (qrntReadLsn(store, HPFS_LSN_SUPER, 1, hpfs->super) != rc_ok)
  {
    // A failed read is only reported; the identification below decides whether defaults are used.
    OvPrint("Error reading the HPFS Super-block from disk, possible bad-sector!\n");
  }
  if (qrnIdentifySector(HPFS_LSN_SUPER, 0, hpfs->super) != ST_SUPER)
  {
    OvPrint("\nNo valid HPFS Super-block found, using defaults\n\n"
            "You might want to use the 'findroot' and 'fixroot'\n"
            "commands to get the correct root-directory value, and\n"
            "to write the now created superblock back to the disk\n");
    qrnHpfsCreateSuper(hpfs->super);
  }
  // Taken after the defaults may have been filled in, so root agrees with the superblock in
  // memory.
  hpfs->root        = hpSuper()->RootFnode;
  qrna->sltSizeHint = hpSuper()->Sectors / 8 + 1000;
  qrnHpfsFreeFindSpace();
  if (qrnHpfsReadBmTable() != rc_ok)
  {
    OvPrint("\nErrors getting bitmap-tables, allocation information unreliable!\n");
  }
  // Past the allocations, only this read decides the return code. Superblock, bitmap table and
  // code-page failures are printed but don't make the set-up fail.
  if ((rc = qrntReadLsn(store, HPFS_LSN_SPARE, 1, hpfs->spr)) != rc_ok)
  {
    OvPrint("Error reading the HPFS Spare-block from disk, possible bad-sector!\n");
  }
  if (qrnIdentifySector(HPFS_LSN_SPARE, 0, hpfs->spr) == ST_SPARE)
  {
    // The dirty status is set only from an identified spareblock, not from defaults.
    BOOL dirty = (((const S_SPARE *)hpfs->spr)->Flags & HPFS_SP_DIRTY) != 0;

    qrna->DirtyStatus = dirty ? QRN_DIRTY_DIRTY : QRN_DIRTY_CLEAN;
    OvPrint("FileSys Dirty bit : %s\n", dirty ? "Dirty" : "Clean");
  }
  else
  {
    qrnHpfsSuper2Spare(hpfs->super, hpfs->spr);
    OvPrint("\nNo valid HPFS Spare-block found, using defaults\n"
            "Use the 'FIXSPARE' command to replace the spareblock on the disk too\n\n");
  }
  if (qrnHpfsSetCodePage() != rc_ok)
  {
    OvPrint("\nErrors getting codepage-tables, codepage information unreliable!\n");
  }
  OVA_OPTION *a = OvaGetOption(OVA_SEL_CURRENT, 'a');

  // The map is made unless option 'a' was given and switched off.
  if ((a == nullptr) || OvaOptionYes(OVA_SEL_CURRENT, 'a'))
  {
    char param[] = "@";

    (void)qrnHpfsAllocMap(0, 0, param, nullptr);
  }
  hpExpandLimit();
  RETURN(rc);
}

// Releases the module's lookup table, buffers and find results before the general close, whose
// result is ignored.
ULONG qrnHpfsClose(ULN64, ULN64, char *, void *)
{
  ENTER();
  qrnSlTableReset();
  hpFreeAll();
  qrnHpfsFreeFindSpace();
  (void)qrnCloseFileSystem();
  RETURN(rc_ok);
}

