// XFS superblock: recognition, the display and the partition record,
// none of which needs the mode to be current.
#include "fs/xfs/xfs_mode.h"

#include "lib/memory.h"
#include "lib/print.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "partition/bootsec_display.h"
#include "partition/diskinfo.h"
#include "store/geometry.h"
#include "store/guidtext.h"
#include "store/sectorio.h"
#include "store/sizefmt.h"
#include "store/store.h"
#include "tools/superprobe.h"

#include <cstring>

// Recognises an XFS superblock, prints it and fills in a partition's name, label and UUID. The
// sector comes from the caller, but the block factor and the total size are taken from the shared
// anchor, which set-up fills. Before that the anchor gives 8 sectors per block and totals of 0.
static QRNXFSANCHOR xfs_anchor = {0, 0, 8, nullptr, FALSE};
QRNXFSANCHOR *xfs = &xfs_anchor;

BOOL qrnXfsIsSuperBlock(const BYTE *sector)
{
  return memcmp(sector, "XFSB", 4) == 0;
}

void qrnXfsSuperBlock(const BYTE *sector)
{
  const S_XFSUP *s   = (const S_XFSUP *)sector;
  // Held in 64 bits so that the products below do not wrap in 32: 0x40000 blocks per group times 8
  // is 2097152 sectors, or 1 GiB at 512 bytes.
  ULN64          spb = xfs->sectsPerBlock;
  // The inode counts are converted from big-endian once here; the number in use is not stored but
  // is the difference of the two.
  ULN64          icount = s->iCount;
  ULN64          ifree  = s->iFree;

  OvPrint("FS  version flags : 0x%4.4hx\n", (USHORT)s->version);
  qrnSz64Bps("Block Group  size : ", (ULN64)s->agBlocks * spb, 512, "");
  OvPrint("  blocks : 0x%8.8x", (ULONG)s->agBlocks);
  OvPrint("  groups : %u\n", (ULONG)s->agCount);
  qrnSz64Bps("FS     total size : ", xfs->sectors, 512, "");
  qrnX10("  blocks : ", xfs->blocks, "", "\n");
  qrnSz64Bps("Free data blocks  : ", s->fdBlocks * spb, 512, "\n");
  qrnSizeBps("Sectors per Block : ", xfs->sectsPerBlock, 512, "  ");
  OvPrint(" using : %hu byte sectors\n", (USHORT)s->sectSize);
  qrnX10("Inodes  allocated : ", icount, "", " ");
  qrnX10("free: ", ifree, "", " ");
  qrnX10("used : ", icount - ifree, "", " =");
  OvPrint(" %llu\n", (unsigned long long)(icount - ifree));
  OvPrint("Inode size, bytes : %hu, ", (USHORT)s->inodeSize);
  OvPrint("with %hu inodes per block\n", (USHORT)s->inoPerBlock);
  // The UUID is stored in text order, as blkid and the XFS tools show it.
  qrnShowLabelAndUuid((const char *)s->label, XFS_LABEL_LEN, s->uuid);
}

ULONG qrnXfsDisplaySuperBlock(const BYTE *sector)
{
  qrnXfsSuperBlock(sector);
  return rc_ok;
}

BOOL qrnXfsFsIdentify(const BYTE *, QRNPARTINFO *p)
{
  ENTER();
  // Only sector 0 is tried. The buffer that comes back belongs to this function, which has to free
  // it.
  BYTE *sec = qrnProbeSuperBlock(p, {0}, qrnXfsIsSuperBlock);

  if (sec == nullptr)
  {
    BRETURN(TRUE);
  }
  const S_XFSUP *s = (const S_XFSUP *)sec;

  qrnProbeSetIdentity(p, "XFS", (const char *)s->label, XFS_LABEL_LEN, s->uuid);
  // Freed only after the identity is set, because the label and UUID passed there point into this
  // buffer.
  OvFreeMemory(sec);
  BRETURN(FALSE);
}
