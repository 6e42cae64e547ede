// The exFAT allocation map on the shared map drawing, in two views: by the
// allocation bitmap (the volume's own answer) or, with -f, by FAT values,
// where contiguous files and directories have no entries and show free.
// The free, smart-use and resize figures go to the anchor.
#include "fs/exfat/exfat_dir.h"

#include "fs/exfat/exfat_layout.h"
#include "lib/args.h"
#include "lib/optvalue.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "partition/allocdisp.h"
#include "partition/allocgrid.h"
#include "partition/allocmap.h"
#include "partition/snnumber.h"
#include "store/anchor.h"
#include "store/progress.h"
#include "store/sizefmt.h"
#include "store/store.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
constexpr BYTE EM_VBAR  = 0xB3;
constexpr int  EM_FRAME = 11;

struct MapCounts
{
  BOOL  byFat;
  ULN64 bad;
  ULN64 unmapped;
};

// KiB of a sector count in the store's sector size.
unsigned kib(ULN64 sectors)
{
  return (unsigned)(sectors * qrnEfatBps() / 1024);
}

void systemLine(QRNMAPGRID *g)
{
  const MapCounts *c    = static_cast<const MapCounts *>(g->ctx);
  const char      *fc   = ansi[EM_FRAME];
  const char      *rs   = ansi[OV_ANSI_RESET];
  int              part = (int)((g->chars > 64) ? (g->chars - 64) : 0);

  OvPrint(c->byFat ? "%s0000000000%s" : "%s0x00000000%s", "", "");
  OvPrint("%s%c%sB%5u KiB", fc, EM_VBAR, rs, kib(efat->FatOffset));
  if (efat->NrOfFats <= 1)
  {
    OvPrint("%*.*s Fat area 32-bit entries, size:%8u KiB          ", part, part, "", kib(efat->FatSectors));
  }
  else
  {
    OvPrint(c->byFat ? "%*.*s Fat1 32-bit, size:%7u KiB  %*.*s Fat2 32-bit, size:%7u KiB"
                     : "%*.*s Fat1 32-bit %7u KiB        %*.*s Fat2 32-bit %7u KiB      ",
            part / 2, part / 2, "", kib(efat->FatSectors), part - part / 2, part - part / 2, "",
            kib(efat->FatSectors));
  }
  OvPrint("%s%c%s\n", fc, EM_VBAR, rs);
}

ULN64 countClusters(QRNMAPGRID *g, ULN64 first, ULN64 last, char *mark)
{
  MapCounts *c    = static_cast<MapCounts *>(g->ctx);
  ULN64      used = 0;
  ULN64      bits = (ULN64)qrnEfatBps() * 8;

  // By the bitmap: whole words of the window at a time; a cluster the
  // window cannot answer (a failed read) counts in use, as its lookup says.
  for (ULN64 i = first; !c->byFat && (i <= last) && (bits != 0);)
  {
    ULONG pos;

    (void)qrnEfatBitmapCache((ULONG)i + 2, &pos);
    if (pos == 0xFFFFFFFF)
    {
      used++;
      qrnMapGridUsed(g, i++);
      continue;
    }
    ULN64 from  = i - (ULN64)efat->Bm.First * bits;
    ULN64 held  = (ULN64)efat->Bm.Held * bits - from;
    ULN64 count = (last - i + 1 < held) ? last - i + 1 : held;

    used += qrnMapGridBitmap(g, efat->Bm.Buffer, from, count, i);
    i    += count;
  }
  // By the FAT: a cache window's values at a time, each free run added at
  // once; past the FAT's entries the rest of the cell is one run.
  for (ULN64 i = first; c->byFat && (i <= last);)
  {
    ULONG cl = (ULONG)i + 2;

    if (cl > efat->MapClust)
    {
      c->unmapped += (ULONG)(last - i + 1);
      *mark = 'X';
      break;
    }
    ULONG        have   = 0;
    const ULONG *values = qrnEfatValueRun(cl, &have);
    ULONG        one    = QRNEX_BAD;

    if (values == nullptr)
    {
      values = &one;
      have   = 1;
    }
    have = (ULONG)std::min<ULN64>({(ULN64)have, last - i + 1, (ULN64)efat->MapClust - cl + 1});

    ULN64 freeRun = 0;

    for (ULONG k = 0; k < have; k++, i++)
    {
      ULONG v = values[k];

      if (v == QRNEX_FREE)
      {
        freeRun++;
        continue;
      }
      if (freeRun != 0)
      {
        qrnMapGridFree(g, freeRun * efat->ClustSize);
        freeRun = 0;
      }
      if ((v == 0xFFFFFFF6) || (v == QRNEX_BAD))
      {
        c->bad++;
      }
      used++;
      qrnMapGridUsed(g, i);
    }
    if (freeRun != 0)
    {
      qrnMapGridFree(g, freeRun * efat->ClustSize);
    }
  }
  return used;
}

ULN64 clusterLsn(QRNMAPGRID *, ULN64 item)
{
  return qrnEfatClusterLsn((ULONG)item + 2);
}

// The unmapped-area legend line of a map by FAT values.
void unmappedLine(QRNMAPGRID *g)
{
  if (((const MapCounts *)g->ctx)->byFat && (efat->MapClust < efat->RawClust))
  {
    OvPrint(" %-16.16s = Filesystem area NOT mapped by the FAT!\n", "X");
  }
}

void mapFooter(QRNMAPGRID *g, USHORT bps)
{
  const MapCounts *counts = (const MapCounts *)g->ctx;

  ULN64 total = g->items * efat->ClustSize;
  ULN64 alloc = g->allocated * efat->ClustSize;

  efat->FreeClust   = (ULONG)(g->items - g->allocated);
  qrna->freeSectors = total - alloc;
  if (g->items != 0)
  {
    // Clusters are a power of two sectors: the share in sectors is the
    // share in clusters to the last bit.
    qrnMapGridSummary(total, alloc, bps);
    if (counts->byFat)
    {
      char dots[64] = "";

      qrnSz64Bps("Unallocated space : ", qrna->freeSectors, bps, " = ");
      OvPrint("%s bytes free\n", qrntrUllDot20(dots, "", qrna->freeSectors * bps, ""));
    }
    if (counts->byFat && (counts->bad != 0))
    {
      qrnSz64Bps("Bad sectors       : ", counts->bad * efat->ClustSize, bps, " =");
      OvPrint("% 8.5lf%%\n", (double)counts->bad * 100.0 / (double)((efat->MapClust != 0) ? efat->MapClust : 1));
    }
    if (counts->byFat && (counts->unmapped != 0))
    {
      qrnSz64Bps("NOT mapped by FAT : ", counts->unmapped * efat->ClustSize, bps, " (wasted space!)\n");
    }
  }
  if (!counts->byFat)
  {
    qrna->minSize       = g->anyUsed ? qrnEfatClusterLsn((ULONG)g->lastUsed + 3) : efat->ClHeap;
    qrna->lastAllocated = qrna->minSize - 1;
  }
}
}  // namespace

ULONG qrnEfatAllocMap(ULN64, ULN64, char *text, void *)
{
  USHORT     bps    = (USHORT)qrnEfatBps();
  MapCounts  counts = {OvaOptionYes(OVA_SEL_CURRENT, 'f'), 0, 0};
  QRNMAPGRID g      = {.count = countClusters, .lsnOf = clusterLsn, .header = systemLine, .ctx = &counts};
  // Both views cover the whole heap, RawClust clusters from cluster 2.
  QRNMAPRUN  r      = {.param = text, .items = efat->RawClust, .itemSectors = efat->ClustSize, .bps = bps,
                       .progress = counts.byFat ? nullptr : "Alloc/Alloc/Smart/Resize info Sector:",
                       .legendEnd = unmappedLine, .footer = mapFooter};

  ENTER();
  if ((bps != 0) && (efat->ClustSize != 0))
  {
    qrnMapGridRun(&g, &r);
  }
  RETURN(rc_ok);
}
