// ReiserFS block allocation: the one-block bitmap cache, the allocation
// test and the allocation map.
#include "fs/reiser/rsr_mode.h"

#include "lib/memory.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "partition/allocdisp.h"
#include "partition/allocgrid.h"
#include "partition/allocmap.h"
#include "partition/snnumber.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/progress.h"
#include "store/sectorio.h"
#include "store/sizefmt.h"
#include "store/store.h"

ULONG qrnRsrBitMapInit()
{
  OvFreeMemory(rsr->bmBuffer);
  rsr->bmGroup = -1;
  rsr->bmDirty = 0;
  if ((rsr->bmBuffer = (BYTE *)OvAllocMemory(rsr->sectsPerBlock, 512)) == nullptr)
  {
    return rc_alloc_error;
  }
  return rc_ok;
}

ULONG qrnRsrBitmapFlush(BOOL release)
{
  rsr->bmDirty = 0;                     // the module never changes the bitmap
  if (release)
  {
    OvFreeMemory(rsr->bmBuffer);
    rsr->bmBuffer = nullptr;
    rsr->bmGroup  = -1;
  }
  return rc_ok;
}

ULONG qrnRsrBitmapCache(ULN64 block, int32_t *byteIndex)
{
  ULONG store = qrntGetDefaultStore();

  if ((rsr->bitsPerBlock == 0) || (rsr->bmBuffer == nullptr))
  {
    return 1;
  }
  ULN64 group = block / rsr->bitsPerBlock;
  ULONG bit   = (ULONG)(block % rsr->bitsPerBlock);

  if ((LLONG)group != rsr->bmGroup)
  {
    ULN64  lsn = (group == 0) ? qrnRsrSuperLsn() + rsr->sectsPerBlock
                              : group * rsr->bitsPerBlock * rsr->sectsPerBlock;

    if ((group > 0x7FFFFFFF) || (qrntReadLsn(store, qrntAreaP2Disk(store, lsn), rsr->sectsPerBlock, rsr->bmBuffer) != rc_ok))
    {
      rsr->bmGroup = -1;
      if (byteIndex != nullptr)
      {
        *byteIndex = -1;
      }
      return 1;
    }
    rsr->bmGroup = (int32_t)group;
  }
  if (byteIndex != nullptr)
  {
    *byteIndex = (int32_t)(bit / 8);
  }
  return (rsr->bmBuffer[bit / 8] >> (bit % 8)) & 1;
}

ULONG qrnRsrAllocated(ULN64 lsn, ULN64, char *, void *)
{
  ULN64 rel = qrntAreaD2Part(qrntGetDefaultStore(), lsn);

  if (rsr->bmBuffer == nullptr)
  {
    return rc_psn_limit;
  }
  if (rel >= rsr->sectors)
  {
    return 1;
  }
  return qrnRsrBitmapCache(rel / rsr->sectsPerBlock, nullptr);
}

ULONG qrnRsrCl2Lsn(ULN64 block, ULN64, char *, void *)
{
  return (ULONG)(block * rsr->sectsPerBlock);
}

ULONG qrnRsrLsn2Cl(ULN64 lsn, ULN64, char *, void *)
{
  return (ULONG)(lsn / rsr->sectsPerBlock);
}

static ULN64 rsrMapCount(QRNMAPGRID *g, ULN64 first, ULN64 last, char *)
{
  ULN64 used = 0;

  for (ULN64 b = first; b <= last; b++)
  {
    if (qrnRsrBitmapCache(b, nullptr) != 0)
    {
      qrnMapGridUsed(g, b);
      used++;
    }
    else
    {
      qrnMapGridFree(g, rsr->sectsPerBlock);
    }
  }
  return used;
}

static ULN64 rsrMapLsn(QRNMAPGRID *, ULN64 block)
{
  return block * rsr->sectsPerBlock;
}

static void rsrMapFooter(QRNMAPGRID *g, USHORT bps)
{
  qrnMapGridClose(g, bps, ((g->anyUsed ? g->lastUsed : 1) + 1) * g->itemSectors);
}

ULONG qrnRsrAllocMap(ULN64, ULN64, char *param, void *)
{
  QRNMAPGRID g = {.count = rsrMapCount, .lsnOf = rsrMapLsn};
  QRNMAPRUN  r = {.param = param, .items = rsr->blocks, .itemSectors = rsr->sectsPerBlock, .bps = 512,
                  .brief = QRN_MAPRUN_BRIEF_LINE, .end = QRN_MAPRUN_END_BEFORE, .footer = rsrMapFooter};

  ENTER();
  qrna->smartUse = 0;
  if ((rsr->blocks != 0) && (rsr->bmBuffer != nullptr))
  {
    qrnMapGridRun(&g, &r);
  }
  RETURN(rc_ok);
}
