// The HPFS allocation map: one character per group of sectors from the
// band bitmaps, the free and smart-use figures, and the size the volume
// can shrink to.
#include "fs/hpfs/hpfs_int.h"

#include "lib/print.h"
#include "lib/trace.h"
#include "partition/allocgrid.h"
#include "partition/allocmap.h"
#include "partition/allocdisp.h"
#include "partition/snnumber.h"
#include "store/anchor.h"
#include "store/progress.h"
#include "store/sizefmt.h"
#include "store/store.h"

#include <cstring>

namespace
{
struct HPMAP
{
  ULN64 last = 1;           // highest allocated sector outside the band bitmaps
};

ULN64 hpMapCount(QRNMAPGRID *g, ULN64 first, ULN64 last, char *)
{
  HPMAP *m    = (HPMAP *)g->ctx;
  ULN64  used = 0;

  for (ULN64 s = first; s <= last; s++)
  {
    if (qrnHpfsAllocated(s, 0, nullptr, nullptr) == 1)
    {
      qrnMapGridUsed(g, s);
      used++;
      if (!qrnInBitMapArea((ULONG)s) && (s > m->last))
      {
        m->last = s;
      }
    }
    else
    {
      qrnMapGridFree(g, 1);
    }
  }
  return used;
}

ULN64 hpMapLsn(QRNMAPGRID *, ULN64 sn)
{
  return sn;
}
} // namespace

ULONG qrnHpfsAllocMap(ULN64, ULN64, char *param, void *)
{
  ULONG      store = qrntGetDefaultStore();
  BOOL       brief = (param != nullptr) && (param[0] == '@');
  ULN64      total = hpSuper()->Sectors;
  QRNMAPGRID g     = {};
  HPMAP      m;

  ENTER();
  qrna->smartUse = 0;
  if (total == 0)
  {
    RETURN(rc_ok);
  }
  g.items       = total;
  g.itemSectors = 1;
  g.buffer      = qrnGetBufferSize(0x40000 / 512, 0x4000000 / 512);
  g.chars       = qrnAllocCharsPerLine('c');
  if (g.chars > 1024 - 64)
  {
    g.chars = 1024 - 64;
  }
  g.perChar = brief ? total / g.chars + 1 : qrnMapGridItemsPerChar(param, g.items, g.chars);
  g.oneLine = brief || (g.perChar * g.chars >= g.items);
  g.count   = hpMapCount;
  g.lsnOf   = hpMapLsn;
  g.ctx     = &m;
  qrnProgressInit(0, total, 0, "Alloc/Smart/Resize info Sector:", qrntStoreName(store), QRNP_PERCENT, 1);
  if (!brief)
  {
    qrnSz64Bps("Size for one line : ", g.perChar * g.chars, 512, "  ");
    OvPrint("with %3lu characters,", (unsigned long)g.chars);
    qrnSz64Bps(" size : ", g.perChar, 512, "\n");
    OvPrint(" %16.16s = Allocation grade, empty to full.     ", mapchar);
    qrnSz64Bps(" SmartBuf size : ", g.buffer, 512, "\n");
  }
  qrnMapGridDraw(&g);
  if (!g.aborted)
  {
    ULN64 minimum = m.last + 1;

    qrnMapGridSummary(total, g.allocated, 512);
    qrna->lastAllocated = m.last;
    if (hpfs->bmt != nullptr)
    {
      ULONG bitmap;

      memcpy(&bitmap, hpfs->bmt + 4 * (size_t)(m.last >> 14), 4);
      if ((m.last < bitmap) && (bitmap < total))
      {
        minimum = (ULN64)bitmap + 4;          // the band's bitmap stays inside the volume
      }
      else if (bitmap >= total)
      {
        OvPrint("WARNING bitmap at : 0x%8.8X is in an invalid position!\n", bitmap);
      }
    }
    qrna->minSize = minimum;
    qrnSz64Bps("Minimum vol. size : ", minimum, 512, " (for  Resizing)\n");
  }
  qrnProgressTerm();
  RETURN(rc_ok);
}
