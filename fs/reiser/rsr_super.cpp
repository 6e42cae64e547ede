// ReiserFS superblock: recognition, geometry, the display, the partition
// record and the area set-up of the FDISK map, none of which needs the
// mode to be current.
#include "fs/reiser/rsr_mode.h"

#include "lib/memory.h"
#include "lib/print.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "partition/bootsec_display.h"
#include "partition/diskinfo.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/guidtext.h"
#include "store/sectorio.h"
#include "store/sizefmt.h"
#include "store/store.h"
#include "tools/diskcount.h"
#include "tools/superprobe.h"

#include <cstring>
#include <initializer_list>

static QRNRSRANCHOR rsr_anchor = {0, 0, 8, 0, nullptr, 0, -1, nullptr, FALSE};
QRNRSRANCHOR *rsr = &rsr_anchor;

// The superblock sits at byte 65536 whatever the sector size.
ULN64 qrnRsrSuperLsn()
{
  USHORT bps = qrntGetSectorSize(qrntGetDefaultStore());

  return 65536 / ((bps != 0) ? bps : 512);
}

BOOL qrnRsrIsSuperBlock(const BYTE *sector)
{
  return memcmp(sector + 52, "ReIsEr", 6) == 0;
}

BOOL qrnRsrGeometry(const S_RSRSUP *sup)
{
  USHORT bps = qrntGetSectorSize(qrntGetDefaultStore());
  ULONG  bs  = sup->blockSize;

  // A block size that is no power of two of whole sectors would make the
  // bitmap arithmetic meaningless (or divide by zero).
  if ((bps == 0) || (bs < bps) || (bs > 65536) || ((bs & (bs - 1)) != 0))
  {
    return FALSE;
  }
  rsr->bitsPerBlock  = bs * 8;
  rsr->sectsPerBlock = bs / bps;
  // A block count past the store would have the map and the lookup table
  // walk billions of blocks of nothing.
  rsr->blocks        = (ULONG)qrnClipDiskCount("ReiserFS", "s_block_count", sup->blocks,
                                               qrntGetLogicalSize(qrntGetDefaultStore()) / rsr->sectsPerBlock,
                                               "blocks");
  rsr->sectors       = (ULN64)rsr->sectsPerBlock * rsr->blocks;
  return TRUE;
}

void qrnRsrResetState()
{
  rsr->sectors       = 0;
  rsr->blocks        = 0;
  rsr->sectsPerBlock = 8;
  rsr->bitsPerBlock  = 0;
  rsr->found         = FALSE;
}

static void rsrDisplayStatus(const char *lead, ULONG state)
{
  OvPrint("%s%u = ", lead, state);
  if (state == 1)
  {
    OvPrint("%sUnmounted and clean", ansi[10]);
  }
  else
  {
    OvPrint("%s", ansi[12]);
    if (state & 0x2)
    {
      OvPrint("Errors present; ");
    }
  }
  OvPrint("%s\n", ansi[OV_ANSI_RESET]);
}

void qrnRsrSuperBlock(const BYTE *sector)
{
  const S_RSRSUP *s   = (const S_RSRSUP *)sector;
  ULN64           spb = rsr->sectsPerBlock;

  rsrDisplayStatus("Filesystem status : ", s->umountState);
  OvPrint("Number of blocks  : 0x%8.8x     Free: 0x%8.8x  Blocksize: %hu bytes\n", s->blocks, s->freeBlocks,
          s->blockSize);
  qrnX10("Rootblock sector  : ", (ULN64)s->rootBlock * spb, "", " ");
  OvPrint("on block: 0x%8.8x  Rootlevel: %hu\n", s->rootBlock, s->treeHeight);
  OvPrint("Bitmap size  is   :%4hu blocks = %7llu sectors\n", s->bitmapBlocks,
          (unsigned long long)(s->bitmapBlocks * spb));
  qrnSz64Bps("Partition size    : ", (ULN64)s->blocks * spb, 512, "         (based on #blocks)\n");
  // The UUID is stored in text order, as blkid and the ReiserFS tools show it.
  qrnShowLabelAndUuid((const char *)s->label, RSR_LABEL_LEN, s->uuid);
}

ULONG qrnRsrDisplaySuperBlock(const BYTE *sector)
{
  qrnRsrSuperBlock(sector);
  return rc_ok;
}

BOOL qrnRsrFsIdentify(const BYTE *, QRNPARTINFO *p)
{
  ENTER();
  BYTE *sec = qrnProbeSuperBlock(p, {RSR_LSN_SUPER * 512, RSR_LSN_SUPER_OLD * 512}, qrnRsrIsSuperBlock);

  if (sec == nullptr)
  {
    BRETURN(TRUE);
  }
  const S_RSRSUP *s = (const S_RSRSUP *)sec;

  qrnProbeSetIdentity(p, (s->magic[6] == '3') ? "Reiser3" : (s->magic[6] == '2') ? "Reiser2" : "Reiser",
                      (const char *)s->label, RSR_LABEL_LEN, s->uuid);
  OvFreeMemory(sec);
  BRETURN(FALSE);
}

ULONG qrnRsrAreaInit()
{
  ULONG  store = qrntGetDefaultStore();
  USHORT bps   = qrntGetSectorSize(store);
  ULONG  rc;

  ENTER();
  qrna->FsAreaAllocated = qrnRsrAllocated;
  qrna->FsAreaClose     = qrnRsrAreaClose;
  qrnRsrResetState();
  OvFreeMemory(rsr->sup);
  if ((rsr->sup = (S_RSRSUP *)OvAllocMemory(1, (bps > 512) ? bps : 512)) == nullptr)
  {
    RETURN(rc_alloc_error);
  }
  if ((rc = qrntReadLsn(store, qrntAreaP2Disk(store, qrnRsrSuperLsn()), 1, (BYTE *)rsr->sup)) != rc_ok)
  {
    RETURN(rc);
  }
  if (qrnRsrIsSuperBlock((const BYTE *)rsr->sup) && qrnRsrGeometry(rsr->sup))
  {
    rsr->found = TRUE;
    RETURN(qrnRsrBitMapInit());
  }
  RETURN(rc_ok);
}

ULONG qrnRsrAreaClose(ULN64, ULN64, char *, void *)
{
  ENTER();
  qrna->FsAreaAllocated = nullptr;
  qrna->FsAreaClose     = nullptr;
  (void)qrnRsrBitmapFlush(TRUE);
  OvFreeMemory(rsr->sup);
  rsr->sup = nullptr;
  qrnRsrResetState();
  RETURN(rc_ok);
}
