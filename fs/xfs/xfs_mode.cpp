// XFS mode: set-up, close, identification, the superblock display and the
// partition record.
#include "fs/xfs/xfs_mode.h"

#include "lib/memory.h"
#include "lib/print.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "partition/diskinfo.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/guidtext.h"
#include "store/sectorio.h"
#include "store/sizefmt.h"
#include "store/store.h"
#include "tools/diskcount.h"
#include "tools/modeclose.h"
#include "tools/sbmode.h"
#include "tools/slt.h"

#include <cstring>

// Puts the XFS mode in place and takes it down again. Set-up installs the two tables below, reads
// sector 0 into the buffer of the shared anchor and derives from it the block geometry that the
// superblock display and the end of the sector lookup table rely on. Generic mode code then
// handles commands and sector display, calling back here through the tables. Close drops the
// buffer, so code that uses the superblock needs a successful set-up first.
static const char qrnXfsSectorTypes[] = "s";

static const char *xfs_txt[] =
{
  "",
  "Active filesystem : XFS, specific commands are:",
  "",
  " SUPER           = Display the filesystem SUPERBLOCK sector",
  "",
  nullptr
};

static ULN64 xfsSltEnd()
{
  return xfs->sectors;
}

static ULONG xfsDisplay(const BYTE *sector)
{
  qrnXfsSuperBlock(sector);
  return rc_ok;
}

static const QRNSBMODE xfsMode =
{
  .fsMode   = QRNFS_XFS,
  .help     = xfs_txt,
  .types    = qrnXfsSectorTypes,
  .typeText = "XFS  superblock  ",
  .superCmd = "0x0%llx",
  .superLsn = nullptr,
  .isSuper  = qrnXfsIsSuperBlock,
  .display  = xfsDisplay,
  .sltEnd   = xfsSltEnd,
  .command  = qrnXfsWords,
};

static const QRNFSHANDLERS xfsHandlers =
{
  .FsCommand   = qrnSbModeCommand,
  .FsClose     = qrnXfsClose,
  .FsIdent     = qrnSbModeIdent,
  .FsStype     = qrnSbModeStype,
  .FsDisplay   = qrnSbModeDispl,
  .FsSltBuild  = qrnSbModeSltBuild,
  .FsDispError = qrnSbModeDispError,
  // No file saving: the recovery commands answer for a mode without it.
};

// A block size that is not a whole number of sectors gives no geometry.
static BOOL xfsGeometry(const S_XFSUP *sup, USHORT bps)
{
  ULONG bsize = sup->blockSize;

  // The test against the sector size also refuses a block size of 0, so the quotient below is at
  // least 1 and can be divided by. For example, 4096 on 512-byte sectors gives 8 sectors per
  // block.
  if ((bps == 0) || (bsize < bps) || (bsize % bps != 0) || (bsize > 65536))
  {
    return FALSE;
  }
  xfs->sectsPerBlock = bsize / bps;
  // Past the store, the sizes shown and the lookup table's end would wrap.
  xfs->blocks        = qrnClipDiskCount("XFS", "sb_dblocks", sup->dataBlocks,
                                        qrntGetLogicalSize(qrntGetDefaultStore()) / xfs->sectsPerBlock, "blocks");
  xfs->sectors       = xfs->blocks * xfs->sectsPerBlock;
  return TRUE;
}

ULONG qrnXfsInit(const char *)
{
  ULONG  store = qrntGetDefaultStore();
  USHORT bps   = qrntGetSectorSize(store);
  ULONG  rc    = rc_ok;

  ENTER();
  // Installed before anything is read, so the mode is in place even when the read fails or no
  // superblock is there.
  qrnSbModeInstall(&xfsMode, &xfsHandlers, xfs, 0);
  xfs->found       = FALSE;
  OvFreeMemory(xfs->sup);
  // Never less than 512 bytes, the size of S_XFSUP, even when the sector size is reported as 0.
  if ((xfs->sup = (S_XFSUP *)OvAllocMemory(1, (bps > 512) ? bps : 512)) == nullptr)
  {
    RETURN(rc_alloc_error);
  }
  if ((rc = qrntReadLsn(store, 0, 1, (BYTE *)xfs->sup)) != rc_ok)
  {
    OvPrint("Error reading XFS Super-block at 0x%2.2lx\n", 0UL);
  }
  else if (!qrnXfsIsSuperBlock((const BYTE *)xfs->sup))
  {
    OvPrint("No XFS Super-block found at 0x%2.2lx\n", 0UL);
  }
  else if (xfsGeometry(xfs->sup, bps))
  {
    xfs->found = TRUE;
  }
  else
  {
    OvPrint("XFS block size    : %u bytes, not usable on %hu-byte sectors\n", (ULONG)xfs->sup->blockSize, bps);
  }
  // Also reached without a usable superblock. The anchor starts at 8 sectors per block, so the
  // value is not zero then either.
  qrntSetClusterSize(store, (USHORT)xfs->sectsPerBlock);
  // Only a failed read is reported as an error; a missing superblock or an unusable block size
  // still returns rc_ok with found left FALSE.
  RETURN(rc);
}

ULONG qrnXfsClose(ULN64, ULN64, char *, void *)
{
  ENTER();
  qrnSlTableReset();
  OvFreeMemory(xfs->sup);
  // The uuid command tests this pointer for null, and the next set-up frees it again, so it must
  // not keep the old address.
  xfs->sup   = nullptr;
  xfs->found = FALSE;
  (void)qrnCloseFileSystem();
  RETURN(rc_ok);
}

