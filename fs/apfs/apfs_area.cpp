// The APFS container geometry, the partition record and the area set-up of
// the FDISK map: what the disk model uses without switching mode.
#include "fs/apfs/apfs_mode.h"

#include "lib/memory.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "partition/diskinfo.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/sectorio.h"
#include "store/store.h"
#include "tools/diskcount.h"

#include <cstring>

static QRNAPFSANCHOR apfs_anchor = {0, 0, APFS_DEF_BLOCKSIZE, 8, nullptr};
QRNAPFSANCHOR *apfs = &apfs_anchor;

BOOL qrnApfsIsSuperBlock(const BYTE *sector)
{
  return memcmp(sector + APFS_MAGIC_OFS, "NXSB", 4) == 0;
}

// Only a power of two from 4096 to 65536 bytes is taken: any other value
// would let a block overrun the 256 KiB read buffer or divide by zero.
static BOOL apfsUsableBlockSize(ULONG size, USHORT bps)
{
  return (size >= APFS_DEF_BLOCKSIZE) && (size <= APFS_MAX_BLOCKSIZE) && ((size & (size - 1)) == 0) &&
         (bps != 0) && (size % bps == 0);
}

void qrnApfsGeometry(const BYTE *sector, BOOL found)
{
  ULONG  store = qrntGetDefaultStore();
  USHORT bps   = qrntGetSectorSize(store);

  if (bps == 0)
  {
    bps = 512;
  }
  if (found && (sector != nullptr) && apfsUsableBlockSize(apfsU32(sector, 36), bps))
  {
    apfs->blockSize    = apfsU32(sector, 36);
    apfs->sectPerBlock = apfs->blockSize / bps;
    // A block count past the store would have the block dump run on to
    // 2^64 blocks and the sizes shown wrap around.
    apfs->blocks       = qrnClipDiskCount("APFS", "nx_block_count", apfsU64(sector, 40),
                                          qrntGetLogicalSize(store) / apfs->sectPerBlock, "blocks");
    apfs->sectors      = apfs->blocks * apfs->sectPerBlock;
    return;
  }
  OvPrint("Error reading APFS container Super-block at block 0, defaults used!\n");
  apfs->blockSize    = APFS_DEF_BLOCKSIZE;
  apfs->sectPerBlock = APFS_DEF_BLOCKSIZE / bps;
  apfs->sectors      = qrntGetLogicalSize(store);
  apfs->blocks       = apfs->sectors / apfs->sectPerBlock;
}

BOOL qrnApfsFsIdentify(const BYTE *sectors, QRNPARTINFO *p)
{
  if ((sectors == nullptr) || !qrnApfsIsSuperBlock(sectors))
  {
    return TRUE;
  }
  strcpy(p->fsform, "APFS");
  return FALSE;
}

ULONG qrnApfsAreaInit()
{
  ULONG  store = qrntGetDefaultStore();
  USHORT bps   = qrntGetSectorSize(store);
  ULONG  rc;

  ENTER();
  qrna->FsAreaClose     = qrnApfsAreaClose;
  qrna->FsAreaAllocated = nullptr;
  OvFreeMemory(apfs->blockBuf);
  if ((apfs->blockBuf = (BYTE *)OvAllocMemory(1, (bps > 512) ? bps : 512)) == nullptr)
  {
    RETURN(rc_alloc_error);
  }
  rc = qrntReadLsn(store, qrntAreaP2Disk(store, 0), 1, apfs->blockBuf);
  qrnApfsGeometry(apfs->blockBuf, (rc == rc_ok) && qrnApfsIsSuperBlock(apfs->blockBuf));
  RETURN(rc_ok);
}

ULONG qrnApfsAreaClose(ULN64, ULN64, char *, void *)
{
  qrna->FsAreaClose     = nullptr;
  qrna->FsAreaAllocated = nullptr;
  OvFreeMemory(apfs->blockBuf);
  apfs->blockBuf = nullptr;
  return rc_ok;
}
