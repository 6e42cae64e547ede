// EXT mode: set-up with the descriptor sums and the clean/dirty check,
// close, and the sector identification and display handlers.
#include "fs/ext/ext_mode.h"

#include "command/modeselect.h"
#include "lib/args.h"
#include "lib/memory.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "partition/identify.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/sectorio.h"
#include "store/sectorviews.h"
#include "store/sizefmt.h"
#include "store/store.h"
#include "tools/slt.h"      // qrnSlTableReset

#include <cstring>

static const char qrnExtSectorTypes[] = "sS";

static const char *ext_txt[] =
{
  "",
  "Active filesystem : EXT2/3/4, specific commands are:",
  "",
  " ABG              = Display filesystem ALLOC map, with one line per blockgroup",
  " BG group | *     = Display group info and block-bitmap for one or all groups",
  " BSL  [-f]        = Display Sparse-Super blockgroup# table, location of backup",
  " SUPER            = Display the filesystem SUPERBLOCK sector",
  "",
  nullptr
};

ULONG qrnExtIdent(ULN64, ULN64, char *type, void *sector)
{
  const BYTE *s = (const BYTE *)sector;

  if (qrnExtIsSuperBlock(s))
  {
    *type = 's';
    return rc_ok;
  }
  if ((qrnExtBps() >= 2048) && qrnExtIsSuperBlock(s + EXT_SUPER_OFFSET))
  {
    *type = 'S';
    return rc_ok;
  }
  *type = 'H';
  return rc_pending;
}

static ULONG qrnExtStype(ULN64, ULN64, char *type, void *text)
{
  switch (*type)
  {
    case 's': strcpy((char *)text, "EXT superblock   "); return rc_ok;
    case 'S': strcpy((char *)text, "EXT boot+superblk"); return rc_ok;
    default:  return rc_pending;
  }
}

static ULONG qrnExtDispl(ULN64, ULN64, char *type, void *sector)
{
  const BYTE *s = (const BYTE *)sector;

  if (*type == 's')
  {
    qrnExtSuperBlock(s, TRUE);
    return rc_ok;
  }
  if ((*type == 'S') && (qrnExtBps() >= 2048))
  {
    const char *name = qrnExtFsName((const S_EXT_SUPER *)(s + EXT_SUPER_OFFSET));

    if ((s[510] == 0x55) && (s[511] == 0xAA))
    {
      OvPrint("\n%s Combined Boot+Superblock, with boot signature, BOOTRECORD contents:\n\n", name);
      (void)qrnBootSector(s);
    }
    else
    {
      OvPrint("\n%s Combined Boot+Superblock, WITHOUT bootcode present, superblock only.\n\n", name);
    }
    qrnExtSuperBlock(s + EXT_SUPER_OFFSET, TRUE);
    return rc_ok;
  }
  return rc_pending;
}

static const QRNFSHANDLERS extHandlers =
{
  .FsCommand         = qrnExtCommand,
  .FsClose           = qrnExtClose,
  .FsIdent           = qrnExtIdent,
  .FsStype           = qrnExtStype,
  .FsDisplay         = qrnExtDispl,
  .FsAllocated       = nullptr,
  .FsSetAlloc        = nullptr,
  .FsFileInfo        = nullptr,
  .FsGetAllocSpace   = nullptr,
  .FsWriteMetaSpace  = nullptr,
  .FsFindPath        = nullptr,
  .FsUpdateFileName  = nullptr,
  .FsSetAltBrecLabel = nullptr,
  .FsMakeBrowseList  = nullptr,
  // No lookup table yet: the generic check then finds no false errors.
  .FsSltBuild        = nullptr,
  .FsNpBuild         = nullptr,
  .FsDispError       = nullptr,
  .FsDisplayLsnInfo  = nullptr,
  .FsIterator        = nullptr,
  .FsFileSaveAs      = nullptr,
  .FsResizeFS        = nullptr,
  .FsAllocMap        = nullptr,
  .FsCl2Lsn          = nullptr,
  .FsLsn2Cl          = nullptr,
  .FsLsnIterator     = nullptr,
  .FsAreaClose       = nullptr,
  .FsAreaAllocated   = nullptr,
};

static void extCleanCheck()
{
  USHORT state = ext->sup->s_state;

  if (state == 1)
  {
    ULN64 diff = 0;

    for (ULONG g = 0; g < ext->groups; g++)
    {
      (void)qrnExtShowBgBitmap(g, 0, nullptr, nullptr, &diff);
    }
    if (diff != 0)
    {
      OvPrint("Filesystem %sDIRTY%s  : Groups/Bitmap alloc difference: %llu blocks ", ansi[12],
              ansi[OV_ANSI_RESET], (unsigned long long)diff);
      ULN64 sectors = diff * ext->sectsPerBlock;

      qrnSizeXiB("(", (sectors > 0xFFFFFFFFULL) ? 0xFFFFFFFFU : (ULONG)sectors, qrnExtBps(), ")\n");
      qrna->DirtyStatus = QRN_DIRTY_DIRTY;
    }
    else
    {
      OvPrint("Filesystem CLEAN  : No Groups/Bitmap alloc difference and status OK\n");
      qrna->DirtyStatus = QRN_DIRTY_CLEAN;
    }
  }
  else
  {
    OvPrint("Filesystem %sDirty%s  : As set in the superblock status: %hu\n", ansi[12], ansi[OV_ANSI_RESET], state);
    qrna->DirtyStatus = QRN_DIRTY_DIRTY;
  }
}

static void extReset()
{
  OvFreeMemory(ext->sup);
  OvFreeMemory(ext->gdTable);
  OvFreeMemory(ext->blkBitmap);
  ext->sup       = nullptr;
  ext->gdTable   = nullptr;
  ext->blkBitmap = nullptr;
  ext->blkGroup  = 0xFFFFFFFF;
  ext->sectors   = 0;
  ext->blocks    = 0;
  ext->groups    = 0;
  ext->gdtBlocks = 0;
  ext->perGroup  = 0;
  ext->inodeSize = 0;
  ext->firstData = 0;
  ext->sbCount   = 37;
  ext->sbGroups  = ext_sstable;
  ext->everyGroup = FALSE;
}

ULONG qrnExtInit(const char *)
{
  ULONG  store = qrntGetDefaultStore();
  USHORT bps   = qrnExtBps();
  ULONG  flags = 0;
  ULONG  rc    = rc_ok;
  BOOL   accepted = FALSE;

  ENTER();
  if (OvaGetOption(OVA_SEL_CURRENT, 'q') == nullptr)
  {
    OvPrint("\n");
    flags = (OvaGetOption(OVA_SEL_CURRENT, 'v') != nullptr) ? 3 : 1;
  }
  qrnEmptyHandlerTable();
  *qrnHandlerTable() = extHandlers;
  qrna->fsMode     = QRNFS_EXT;
  qrna->modeHelp   = ext_txt;
  qrna->modeRecord = ext;
  qrna->modeTypes  = qrnExtSectorTypes;
  qrna->rootSn     = EXT_SUPER_OFFSET / bps;
  qrna->DirtyStatus = QRN_DIRTY_UNKNOWN;
  extReset();
  ext->sup = (S_EXT_SUPER *)qrnExtGetSuperBlock(nullptr);
  if ((ext->sup != nullptr) && qrnExtIsSuperBlock((const BYTE *)ext->sup))
  {
    if (qrnExtGeometry(bps))
    {
      accepted = TRUE;
    }
    else
    {
      OvPrint("EXT geometry      : block size %u, %u blocks per group, descriptor size %u: "
              "not usable on %hu-byte sectors\n", 1024U << ext->sup->s_log_block_size,
              ext->sup->s_blocks_per_group, ext->gdSize, bps);
    }
  }
  if (accepted)
  {
    ext->everyGroup = !(ext->sup->s_feature_ro_compat & EXT_RO_SPARSE_SUPER);
    if (ext->sup->s_feature_compat & EXT_COMPAT_SPARSE2)
    {
      ext->backupBgs[0] = ext->sup->s_backup_bgs[0];
      ext->backupBgs[1] = ext->sup->s_backup_bgs[1];
      ext->sbCount      = 2;
      ext->sbGroups     = ext->backupBgs;
      ext->everyGroup   = FALSE;
    }
    if ((rc = qrnExtGroupDescriptors(flags)) != rc_ok)
    {
      OvPrint("Error reading Group descriptors in 1st group\n");
      rc = (rc == rc_alloc_error) ? rc : rc_ok;
    }
    else
    {
      OvPrint("Group Descr. size : %2u bytes, in %u blocks, for %u groups\n", ext->gdSize, ext->gdtBlocks, ext->groups);
      if ((ext->blkBitmap = (BYTE *)OvAllocMemory(1, ext->blockSize)) == nullptr)
      {
        rc = rc_alloc_error;
      }
      else
      {
        extCleanCheck();
      }
    }
  }
  else
  {
    OvPrint("Error reading 1st EXT Super-block at byte offset 1024, defaults used!\n");
    ext->blockSize     = 4096;
    ext->sectsPerBlock = (bps <= 4096) ? 4096 / bps : 1;
    ext->sectors       = qrntGetLogicalSize(store);
    ext->blocks        = ext->sectors / ext->sectsPerBlock;
    ext->groups        = (ULONG)(ext->blocks / 32768 + 1);
    ext->inodeSize     = 0;
  }
  ext->maxInode = ((ext->sup != nullptr) && (ext->inodeSize != 0))
                ? (ULONG)((ULN64)ext->sup->s_inodes_per_group * ext->groups - 1) : 0;
  qrntSetClusterSize(store, (USHORT)ext->sectsPerBlock);
  RETURN(rc);
}

ULONG qrnExtClose(ULN64, ULN64, char *, void *)
{
  ENTER();
  qrnSlTableReset();
  extReset();
  (void)qrnCloseFileSystem();
  RETURN(rc_ok);
}
