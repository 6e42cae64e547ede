// NTFS mode: Init and Close through the handler table, the area state for
// the FDISK allocation map.
//
// Init and AreaInit only read.  Record sizes that the boot record gets
// wrong are repaired in the boot-record buffer for the analysis; the disk
// is not written.
#include "fs/ntfs/ntfs_mode.h"
#include "fs/ntfs/ntfs_int.h"

#include "fs/ntfs/ntfs_alloc.h"
#include "fs/ntfs/ntfs_attr.h"
#include "fs/ntfs/ntfs_cmd.h"
#include "fs/ntfs/ntfs_dir.h"
#include "fs/ntfs/ntfs_display.h"
#include "fs/ntfs/ntfs_ident.h"
#include "fs/ntfs/ntfs_mft.h"
#include "fs/ntfs/ntfs_resize.h"
#include "fs/ntfs/ntfs_save.h"
#include "fs/ntfs/ntfs_slt.h"
#include "lib/args.h"
#include "lib/memory.h"
#include "lib/optvalue.h"
#include "lib/print.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "partition/allocdisp.h"
#include "partition/diskinfo.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/sectorio.h"
#include "store/sizefmt.h"
#include "store/store.h"
#include "tools/modeclose.h"
#include "tools/slt.h"

#include <cstdlib>
#include <cstring>

// Turns the boot record in qrna->boot into the state the rest of the module works from, and takes
// that state down again. Init installs the handler table, derives the cluster and record sizes,
// finds the $MFT through the boot record or its mirror, then loads the MFT bitmap and sets up the
// cluster bitmap. The order matters: cluster conversions need ClustSize, and record reads need
// MftRecSize. Close flushes the bitmap before the shared state in ntfs is released.
static const char ntSectorTypes[] =
{
  's', 'f', 'D', 'm', 'M', 'y', 'z', 'd', (char)0xE9, (char)0xD3, 'j', 'J', (char)0xDA, (char)0xD9, (char)0xE3, 0
};

static const QRNFSHANDLERS ntHandlers =
{
  .FsCommand        = qrnNtfsCommand,
  .FsClose          = qrnNtfsClose,
  .FsIdent          = qrnNtfsIdent,
  .FsStype          = qrnNtfsStype,
  .FsDisplay        = qrnNtfsSectorContents,
  .FsAllocated      = qrnNtfsAllocated,
  .FsSetAlloc       = qrnNtfsSetAlloc,
  .FsFileInfo       = qrnNtfsFileInfo,
  .FsGetAllocSpace  = qrnNtfsGetAllocSpace,
  .FsWriteMetaSpace = qrnNtfsWriteMetaSpace,
  .FsFindPath       = qrnNtfsFindPath,
  .FsMakeBrowseList = qrnNtfsMakeBrowseList,
  .FsSltBuild       = qrnNtfsSltBuild,
  .FsDispError      = qrnNtfsDispError,
  .FsFileSaveAs     = qrnNtfsFileSaveAs,
  .FsResizeFS       = qrnNtfsResizeFS,
  .FsAllocMap       = qrnNtfsAllocMap,
  .FsCl2Lsn         = qrnNtfsCl2Lsn,
  .FsLsn2Cl         = qrnNtfsLsn2Cl,
  .FsLsnIterator    = qrnNtfsLsnIterator,
};

static BYTE *ntBootW()
{
  return qrna->boot;
}

// The size code, a signed byte in the boot record, as V2S takes it.
static ULONG ntSizeCode(ULONG offset)
{
  // Only the first byte of the four-byte field is read, and it is zero-extended: 0xF6 arrives as
  // 246, not as a negative number.
  return ntBootW()[offset];
}

static void ntSetSizeCode(ULONG offset, ULONG sectors)
{
  // A positive code counts clusters; a byte size code is exact for any
  // cluster size.
  ULONG bytes = sectors * ntBps();
  ULONG exp   = 0;

  // Finds the smallest power of two that holds the record; the code stored is 256 minus the
  // exponent. Two sectors of 512 bytes are 1024 bytes, so exp is 10 and the byte becomes 246
  // (0xF6).
  while ((1U << exp) < bytes)
  {
    exp++;
  }
  ntBootW()[offset] = (BYTE)(256 - exp);
}

// Reads the $MFT record at lsn into rec and checks it.
static ULONG ntTryMft(ULN64 lsn, BYTE *rec)
{
  // Reads straight from the store, not through the record cache; rec must have room for MftRecSize
  // sectors.
  ULONG rc = qrntReadLsn(qrntGetDefaultStore(), lsn, ntfs->MftRecSize, rec);

  return (rc == rc_ok) ? qrnNtfsMftAlloc(lsn, rec) : rc;
}

// Init runs this as well as Close, so setting up a second volume does not leak or reuse the first
// one's state. The bitmap pointer and size are cleared together because qrnNtfsMftMapped relies on
// both.
static void ntReleaseState()
{
  OvFreeMemory(ntfs->MftBitmap);
  ntfs->MftBitmap     = nullptr;
  ntfs->MftBitmapSize = 0;
  ntFreeSpace(&ntfs->MftSpace);
  ntFreeSpace(&ntfs->DirAlloc);
  ntfs->DirAllocMft = 0;
  qrnNtfsForgetRecords();
}

ULONG qrnNtfsInit(const char *)
{
  ULONG            store = qrntGetDefaultStore();
  const S_BOOTNT  *b;
  ULONG            rc    = rc_ok;
  BOOL             wrong = FALSE;
  const char      *tz;

  ENTER();
  qrnEmptyHandlerTable();
  *qrnHandlerTable() = ntHandlers;
  qrna->fsMode     = QRNFS_NTFS;
  qrna->modeHelp   = ntfs_txt;
  qrna->modeRecord = ntfs;
  qrna->modeTypes  = ntSectorTypes;
  ntReleaseState();
  b = ntBoot();
  // Without the variable the offset keeps its earlier value; text that is not a number gives 0.
  if ((tz = getenv("TZQUARN")) != nullptr)
  {
    ntfs->TzOffset = atoi(tz);
  }
  // A zero in the boot record becomes 8, which also keeps the division below from failing.
  ntfs->ClustSize = (b->SectorsPerCluster != 0) ? b->SectorsPerCluster : 8;
  qrntSetClusterSize(store, (USHORT)ntfs->ClustSize);
  ntfs->Clusters = b->VolSectors / ntfs->ClustSize;
  // The partition's own size takes precedence over the sector count in the boot record.
  if ((qrna->fsInfo != nullptr) && (qrna->fsInfo->p != nullptr))
  {
    ntfs->LastSector = qrna->fsInfo->p->sectors - 1;
  }
  else
  {
    // With an area base of 0 and 8 sectors per cluster, 1003 sectors give 125 clusters; 1000 is
    // below 1003, so the last sector is 1002. With exactly 1000 sectors nothing is subtracted and
    // the result is 1000.
    ntfs->LastSector = b->VolSectors - ((ntCl2Lsn(ntfs->Clusters) < b->VolSectors) ? 1 : 0);
  }
  ULONG mftSize = qrnNtfsV2S(ntSizeCode(0x40), ntfs->ClustSize);
  ULONG dirSize = qrnNtfsV2S(ntSizeCode(0x44), ntfs->ClustSize);

  if ((mftSize == 0) || (mftSize > 16))
  {
    ULONG fixed = (ntBps() <= 512) ? 2 : 1;

    ntSetSizeCode(0x40, fixed);
    OvPrint("%sMftRecSize wrong%s! : %u, set to %u sectors for analysis\n", ansi[12], ansi[OV_ANSI_RESET], mftSize,
            fixed);
    mftSize = fixed;
    wrong   = TRUE;
  }
  if ((dirSize == 0) || (dirSize > 128))
  {
    // Aims at 4096 bytes: 8 sectors of 512, or 1 of 4096. Larger sectors would make the division
    // 0, hence the separate case.
    ULONG fixed = (ntBps() > 4096) ? 1 : 4096 / ntBps();

    ntSetSizeCode(0x44, fixed);
    OvPrint("%sDirRecSize wrong%s! : %u, set to %u sectors for analysis\n", ansi[12], ansi[OV_ANSI_RESET], dirSize,
            fixed);
    dirSize = fixed;
    wrong   = TRUE;
  }
  ntfs->MftRecSize = (USHORT)mftSize;
  ntfs->DirRecSize = (USHORT)dirSize;
  if (wrong)
  {
    OvPrint("\nDamage could be %srecoverable%s using the %sQuarn 'fixboot'%s command.\n"
            "You may need to run the FINDMFT command BEFORE that, to locate the MFT.\n\n"
            "Note that FIXBOOT from the NT/W2K/XP recovery-console is not the same!\n"
            "It solves different types of problems! You can try that if the Quarn\n"
            "fixboot does not solve the problem completely ...\n\n",
            ansi[10], ansi[OV_ANSI_RESET], ansi[10], ansi[OV_ANSI_RESET]);
  }
  ULN64 mftLsn = ntCl2Lsn(b->MftCluster);

  // A start at LSN 0 ends the set-up with rc_ok: handlers and sizes are in place, but the MFT,
  // status and bitmap steps below are skipped.
  if (mftLsn == 0)
  {
    RETURN(rc_ok);
  }
  BYTE *rec = (BYTE *)OvAllocMemory(ntfs->MftRecSize, ntBps());

  if (rec == nullptr)
  {
    RETURN(rc_alloc_error);
  }
  BOOL found = FALSE;

  if (mftLsn >= qrntGetLogicalSize(qrntGetDefaultStore()))
  {
    OvPrint("NTFS MFT LCN : 0x%llx, beyond the end of the store\n", (unsigned long long)(ULN64)b->MftCluster);
  }
  else
  {
    found = (ntTryMft(mftLsn, rec) == rc_ok);
  }
  // Reached both when the first read or check failed and when the start lay beyond the store and
  // was not tried.
  if (!found)
  {
    OvPrint("Using base MFT records failed, retrying with MFT copy ...\n");
    found = (ntTryMft(ntCl2Lsn(b->MirCluster), rec) == rc_ok);
  }
  if (found)
  {
    ULONG size = 0;
    BYTE *map  = nullptr;

    qrna->rootSn = ntfs->MftLsn;         // 'down' from the boot record

    if ((qrnNtfsGetMftAttrData(rec, NTFS_A_BITMAP, NTFS_ID_ANY, nullptr, 0, &size, &map) == rc_ok) &&
        (map != nullptr))
    {
      // The buffer now belongs to the module state and is freed by ntReleaseState.
      ntfs->MftBitmap     = map;
      ntfs->MftBitmapSize = size;
    }
    else
    {
      OvFreeMemory(map);
    }
    ULONG used = qrnUlMapBitCount((const ULONG *)ntfs->MftBitmap, ntfs->MftBitmapSize / 4);

    OvPrint("Used  MFT records : 0x%8.8x = %u decimal\n", used, used);
  }
  OvFreeMemory(rec);
  qrnNtfsDisplayFsStatus();
  // Records are read as one run of consecutive sectors, but a record longer than a cluster can be
  // split where one MFT fragment ends.
  if ((ntfs->MftRecSize > ntfs->ClustSize) && (ntfs->MftSpace.chunks >= 2))
  {
    OvPrint("\n%sWARNING: MFT-record size is larger than the clustersize%s, and the MFT IS fragmented!\n"
            "May cause problems for some of the NTFS specific functions, use at your own risk!\n\n",
            ansi[12], ansi[OV_ANSI_RESET]);
  }
  rc = qrnNtfsBitMapInit();
  if (rc == rc_ok)
  {
    // The map is shown unless option 'a' is given and switched off.
    OVA_OPTION *a = OvaGetOption(OVA_SEL_CURRENT, 'a');

    if ((a == nullptr) || OvaOptionYes(OVA_SEL_CURRENT, 'a'))
    {
      char param[] = "@";

      (void)qrnNtfsAllocMap(0, 0, param, nullptr);
      const QRNPARTINFO *p = (qrna->fsInfo != nullptr) ? qrna->fsInfo->p : nullptr;

      if ((p != nullptr) && (p->expandSize > p->sectors))
      {
        ULONG align = qrnAlignmentSectors((p->tablenr == QRN_TABLE_GPT) ? 'G' : 'M', p);

        // Growth counts only from one full alignment unit: with align at 2048, 2000 extra sectors
        // are not reported.
        if (p->expandSize - p->sectors >= align)
        {
          qrna->maxSize = p->expandSize;
          qrnSz64Bps("Maximum vol. size : ", p->expandSize, (USHORT)ntBps(), " (for Expanding)\n");
        }
      }
    }
  }
  // Eight entries per MFT record plus 1000: 16 records give 1128.
  qrna->sltSizeHint = (ULONG)ntfs->MftRecords * 8 + 1000;
  if (rc != rc_ok)
  {
    // Size 0 marks the window as holding no bitmap information; the error itself is still returned
    // at the end.
    ntfs->Bm.Size = 0;
  }
  // the find space of filefind and delfind (and findspace): the MFT, borrowed
  qrna->dirChunks             = ntfs->MftSpace.chunks;
  qrna->dirAreas              = ntfs->MftSpace.space;
  // Record 5 is the root directory. Its place is looked up through MftSpace, so this has to follow
  // the MFT search.
  qrna->fsPrivate.ntfsRootLsn = qrnNtfsMft2Lsn(5);
  RETURN(rc);
}

ULONG qrnNtfsClose(ULN64, ULN64, char *, void *)
{
  ULONG rc;

  ENTER();
  qrnSlTableReset();
  // These borrow the chunks of MftSpace, so they are dropped before ntReleaseState frees them.
  qrna->dirChunks = 0;
  qrna->dirAreas  = nullptr;
  // A failed flush does not stop the release; its code is kept and returned to the caller.
  rc = qrnNtfsBitmapFlush(TRUE);
  ntReleaseState();
  (void)qrnCloseFileSystem();
  RETURN(rc);
}

