// The JFS bad-block inode.  Its extents are whole blocks; the block map
// follows every change, and a failed write-back of it is reported.
#include "fs/jfs/jfs_bad.h"

#include "fs/jfs/jfs_bmap.h"
#include "fs/jfs/jfs_dir.h"
#include "fs/jfs/jfs_mode.h"
#include "fs/jfs/jfs_space.h"
#include "lib/memory.h"
#include "lib/print.h"
#include "partition/snlist.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/sectorio.h"
#include "store/store.h"
#include "tools/sspace.h"

#include <cstring>
#include <ctime>

// Moves bad-sector data between the JFS bad-block inode and the SN list, in both directions.
// Export expands the inode's extents into single sector numbers. Import turns the list into
// ranges, frees the old extents' blocks in the block map, builds new extents and marks their
// blocks in use. It then writes the inode and flushes the cached map page last.
ULONG qrnJfsExportBadList(ULN64 *list, ULONG capacity)
{
  S_JINODE *ino = nullptr;
  BYTE      type;
  QRNISPACE is = {};
  ULONG     rc;

  (void)qrnInitList(0, "-w", "-f -P");
  if ((rc = qrnJfsReadChkInode(JFS_LSN_BADBLOCKS, &type, &ino)) != rc_ok)
  {
    return rc;
  }
  if (ino->size == 0)
  {
    OvFreeMemory(ino);
    return rc_ok;
  }
  if ((rc = qrnJfsInodeData2Space(ino, 0, &is, nullptr, nullptr)) != rc_ok)
  {
    qrnJfsFreeSpace(&is);
    OvFreeMemory(ino);
    return rc;
  }
  ULN64 sectors = qrnSspaceSectors(FALSE, is.chunks, is.space);

  if (sectors > capacity)
  {
    OvPrint("\nWarning, only %u bad-sectors can be registred in Quarn!\n", capacity);
    sectors = capacity;
  }
  for (ULN64 i = 0; i < sectors; i++)
  {
    // Entry 0 is kept for the count, so the caller's array needs room for capacity + 1 entries.
    list[i + 1] = qrnSspaceRsn2Lsn(is.chunks, is.space, i);
  }
  list[0] = sectors;
  qrnJfsFreeSpace(&is);
  OvFreeMemory(ino);
  return rc_ok;
}

// Splits offset and address into a high byte and a low 32-bit word (40 bits in all), and the
// length into three bytes, lowest first: 0x012345 is stored as 45, 23, 01.
static void jfsSetXad(S_XAD &x, ULN64 off, ULN64 addr, ULONG len)
{
  memset(&x, 0, sizeof(x));
  x.off1   = (BYTE)(off >> 32);
  x.off2   = (ULONG)off;
  x.len[0] = (BYTE)len;
  x.len[1] = (BYTE)(len >> 8);
  x.len[2] = (BYTE)(len >> 16);
  x.addr1  = (BYTE)(addr >> 32);
  x.addr2  = (ULONG)addr;
}

ULONG qrnJfsImportBadList()
{
  QRNISPACE is = {};
  S_JINODE *ino = nullptr;
  BYTE      type;
  ULONG     rc = qrnSectorList2Space(JFS_BAD_RANGES, &is);

  if (rc == rc_cmd_warning)
  {
    OvPrint("\nWarning: Some listed bad sectors ignored, badblocks limited to %u ranges!\n", JFS_BAD_RANGES);
  }
  else if (rc != rc_ok)
  {
    OvFreeMemory(is.space);
    return rc;
  }
  if ((rc = qrnJfsReadChkInode(JFS_LSN_BADBLOCKS, &type, &ino)) != rc_ok)
  {
    OvFreeMemory(is.space);
    return rc;
  }
  S_XTROOT &r = ino->xtroot;

  // nextindex also counts two header slots, so 3 to 18 stands for 1 to 16 extents; with any other
  // value no old block is freed. This has to run before the extents are wiped below.
  if ((r.nextindex >= 3) && (r.nextindex <= 18))
  {
    for (ULONG k = 0; k + 2 < r.nextindex; k++)
    {
      for (ULONG b = 0; b < jfsXadLen(r.xad[k]); b++)
      {
        (void)qrnJfsSetBlock(jfsXadAddr(r.xad[k]) + b, FALSE);
      }
    }
  }
  memset(r.xad, 0, sizeof(r.xad));
  ULONG cl     = qrntGetClusterSize(qrntGetDefaultStore());
  ULN64 blocks = 0;
  ULN64 bad    = 0;

  cl = (cl != 0) ? cl : 8;
  for (ULONG i = 0; (i < is.chunks) && (i < JFS_BAD_RANGES); i++)
  {
    ULN64 block = (qrna->FsLsn2Cl != nullptr) ? (ULN64)qrna->FsLsn2Cl((ULN64)is.space[i].start, 0, nullptr, nullptr)
                                              : (ULN64)is.space[i].start / cl;
    ULONG count = (ULONG)(is.space[i].size / cl);

    // blocks is the running file offset, so the extents follow each other without gaps: ranges of
    // 2 and 3 blocks get offsets 0 and 2.
    jfsSetXad(r.xad[i], blocks, block, count);
    for (ULONG b = 0; b < count; b++)
    {
      (void)qrnJfsSetBlock(block + b, TRUE);
    }
    blocks += count;
    bad    += is.space[i].size;
  }
  ULONG ranges = (is.chunks < JFS_BAD_RANGES) ? is.chunks : JFS_BAD_RANGES;

  ino->size          = bad * qrntGetSectorSize(qrntGetDefaultStore());
  ino->nblocks       = bad / cl;
  // The two header slots are counted in, so an empty list stores 2.
  r.nextindex        = (USHORT)(ranges + 2);
  ino->ctime.seconds = (ULONG)time(nullptr);
  rc = qrntWriteLsn(qrntGetDefaultStore(), JFS_LSN_BADBLOCKS, 1, (const BYTE *)ino);
  ULONG flush = qrnJfsBitmapFlush(FALSE);

  OvFreeMemory(is.space);
  OvFreeMemory(ino);
  // The flush is tried even after a failed inode write, whose error then takes precedence.
  return (rc != rc_ok) ? rc : flush;
}
