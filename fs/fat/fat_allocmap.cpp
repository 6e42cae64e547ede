// The FAT mode's allocation map: one pass over the FAT through the cache
// window on the shared map drawing, the boot and system areas on a line of
// their own, and the free, smart-use, bad and resize figures the rest of the
// program reads afterwards.
#include "fs/fat/fat_mode.h"

#include "fs/fat/fat_cache.h"
#include "fs/fat/fat_layout.h"
#include "fs/fat/fat_ondisk.h"
#include "lib/abort.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "fs/fat/fat_dir.h"
#include "partition/allocdisp.h"
#include "partition/allocgrid.h"
#include "partition/allocmap.h"
#include "partition/snnumber.h"
#include "store/anchor.h"
#include "store/progress.h"
#include "store/sectorio.h"
#include "store/sizefmt.h"
#include "store/store.h"
#include "tools/sspace.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
constexpr BYTE FM_VBAR  = 0xB3;
constexpr int  FM_FRAME = 11;

// What the count hands back besides the used clusters.
struct FatMapCounts
{
  ULONG bad;
  ULONG unmapped;
};

// Used entries of the FAT12/16 root area.
ULONG fmRootUsed()
{
  S_SPACE root = {(LLONG)fat->Root, fat->Roots, 0, 0};

  return (fat->Roots != 0) ? qrnFatDirUsed(1, &root) : 0;
}

void fmSystemLine(QRNMAPGRID *g)
{
  ULONG       chars = g->chars;
  const char *fc   = ansi[FM_FRAME];
  const char *rs   = ansi[OV_ANSI_RESET];
  int         part = (int)((chars > 64) ? (chars - 64) : 0);

  OvPrint("%s0x00000000%s%s%c%sB", "", "", fc, FM_VBAR, rs);
  if (fat->FatBits == 32)
  {
    if (fat->NrOfFats <= 1)
    {
      OvPrint("%s%*.*s         Fat area 32-bit entries, size:%8u KiB            %s", "", part, part, "",
              (unsigned)(fat->FatSectors / 2), "");
    }
    else
    {
      OvPrint("%s%*.*s Fat1 32-bit, size:%7u KiB  %s%*.*s Fat2 32-bit, size:%7u KiB %s", "", part / 2, part / 2, "",
              (unsigned)(fat->FatSectors / 2), "", part - part / 2, part - part / 2, "",
              (unsigned)(fat->FatSectors / 2), "");
    }
  }
  else if (fat->FatSectors + fat->Roots == 0)
  {
    OvPrint("%s       FAT + ROOTDIR number of sectors is ZERO (invalid)       %s%s", "", "", "");
  }
  else
  {
    BOOL  bytes = (fat->FatSectors < 4) || (fat->Roots <= 3);
    ULONG fs    = bytes ? fat->FatSectors * 512 : fat->FatSectors / 2;
    ULONG rs2   = bytes ? fat->Roots * 512 : fat->Roots / 2;
    ULONG entries = reinterpret_cast<const S_BOOTR *>(qrna->boot)->Bpb.RootEntries;
    ULONG pct     = (entries != 0) ? fmRootUsed() * 100 / entries : 0;

    if (fat->NrOfFats <= 1)
    {
      int a = part / 2;
      int b = part - a;

      if (bytes)
      {
        OvPrint("%s%*.*s Fat area, size:%5u bytes  %s%*.*s Root directory, size:%5u bytes %s", "", a, a, "",
                (unsigned)fs, "", b, b, "", (unsigned)rs2, "");
      }
      else
      {
        OvPrint("%s%*.*s Fat area, size:%3u KiB      %s%*.*s Root directory, size:%3u KiB      %s", "", a, a, "",
                (unsigned)fs, "", b, b, "", (unsigned)rs2, "");
      }
    }
    else
    {
      int a = part / 3;
      int c = part - 2 * a;

      if (bytes)
      {
        OvPrint("%s%*.*s Fat1, size:%5u b  %s%*.*s Fat2, size:%5u b  %s%*.*s Root, size:%5u b  %s", "", a, a, "",
                (unsigned)fs, "", a, a, "", (unsigned)fs, "", c, c, "", (unsigned)rs2, "");
      }
      else
      {
        OvPrint("%s%*.*s Fat1, size:%3u KiB  %s%*.*s Fat2, size:%3u KiB  %s%*.*s Root, size:%3u KiB  %s", "", a, a,
                "", (unsigned)fs, "", a, a, "", (unsigned)fs, "", c, c, "", (unsigned)rs2, "");
      }
    }
    OvPrint("%s%3u%s%%", ansi[(pct > 90) ? 12 : OV_ANSI_RESET], (unsigned)pct, rs);
  }
  OvPrint("%s%c%s\n", fc, FM_VBAR, rs);
}

// Clusters of the group in use; a group reaching past what the FAT maps is
// marked 'X'.  End-of-chain clusters are the last used ones without ending
// a free run: only clusters that link onwards do.
ULN64 fmCount(QRNMAPGRID *g, ULN64 first, ULN64 last, char *mark)
{
  FatMapCounts *c    = static_cast<FatMapCounts *>(g->ctx);
  ULN64         used = 0;

  for (ULN64 i = first; i <= last;)
  {
    ULONG cl = (ULONG)i + 2;

    if (cl >= fat->MapClust)
    {
      // The rest of the cell lies past the FAT's entries too: one run, not
      // a loop over the clusters a damaged boot sector counts.
      c->unmapped += (ULONG)(last - i + 1);
      *mark = 'X';
      break;
    }
    // A window's values at a time; a window that cannot be read answers
    // cluster by cluster, as bad.
    ULONG        have   = 0;
    const ULONG *values = qrnFatValueRun(cl, &have);
    ULONG        one    = 0;

    if (values == nullptr)
    {
      one    = qrnFatValue(cl);
      values = &one;
      have   = 1;
    }
    have = (ULONG)std::min<ULN64>({(ULN64)have, last - i + 1, (ULN64)(fat->MapClust - cl)});

    ULN64 freeRun = 0;

    for (ULONG k = 0; k < have; k++, i++)
    {
      ULONG v = values[k];

      if (v == QRNFAT_FREE)
      {
        // most of a large volume is free: its runs are passed over eight
        // entries at a time
        ULONG end = k + 1;

        while ((end + 8 <= have) && ((values[end] | values[end + 1] | values[end + 2] | values[end + 3] |
                                      values[end + 4] | values[end + 5] | values[end + 6] | values[end + 7]) ==
                                     QRNFAT_FREE))
        {
          end += 8;
        }
        while ((end < have) && (values[end] == QRNFAT_FREE))
        {
          end++;
        }
        freeRun += end - k;
        i       += end - k - 1;
        k        = end - 1;
        continue;
      }
      if (freeRun != 0)
      {
        qrnMapGridFree(g, freeRun * fat->ClustSize);
        freeRun = 0;
      }
      used++;
      if (v >= QRNFAT_RESERVED)
      {
        if ((v == QRNFAT_RESERVED) || (v == QRNFAT_BAD))
        {
          c->bad++;
        }
        else
        {
          g->lastUsed = i;
          g->anyUsed  = TRUE;
        }
      }
      else
      {
        qrnMapGridUsed(g, i);
      }
    }
    if (freeRun != 0)
    {
      qrnMapGridFree(g, freeRun * fat->ClustSize);
    }
  }
  return used;
}

ULN64 fmLsn(QRNMAPGRID *, ULN64 item)
{
  return qrnFatClusterLsn((ULONG)item + 2);
}

// The unmapped-area legend line: some clusters lie past what the FAT maps.
void fmLegendEnd(QRNMAPGRID *)
{
  if (fat->MapClust < fat->RawClust)
  {
    OvPrint(" %-16.16s = Filesystem area NOT mapped by the FAT!\n", "X");
  }
}

void fmFooter(QRNMAPGRID *g, USHORT bps)
{
  const FatMapCounts *counts = (const FatMapCounts *)g->ctx;
  ULONG               n      = (ULONG)g->items;
  ULONG               system = (ULONG)fat->ClTwo;   // reserved sectors, the FATs and a FAT12/16 root
  ULONG               used   = (ULONG)g->allocated;

  if (n != 0)
  {
    // Reserved, FAT and root areas, the clusters and the tail too short
    // for one more cluster make up the volume: the totals add up to it.
    ULN64 data     = (ULN64)n * fat->ClustSize;
    ULN64 tail     = (fat->Sectors > system + data) ? fat->Sectors - system - data : 0;
    ULN64 unalloc  = (ULN64)(n - used) * fat->ClustSize;
    ULN64 total    = system + data + tail;
    ULN64 alloc    = (ULN64)used * fat->ClustSize + system + tail;
    char  dots[64] = "";

    fat->FreeClust    = n - used;
    qrna->freeSectors = unalloc;
    qrnSz64Bps("Unallocated sects : ", unalloc, bps, " ");
    qrnSz64Bps("SmartUse ", qrna->smartUse, bps, "");
    OvPrint("=% 5.1lf%%\n", (double)qrna->smartUse * 100.0 / (double)total);
    qrnSz64Bps("Allocated sectors : ", alloc, bps, "");
    qrnSz64Bps("of total ", total, bps, "");
    OvPrint("=% 5.1lf%%\n", (double)alloc * 100.0 / (double)total);
    qrnSz64Bps("Unallocated space : ", unalloc, bps, " = ");
    OvPrint("%s bytes free\n", qrntrUllDot20(dots, "", unalloc * bps, ""));
    if (counts->bad != 0)
    {
      qrnSz64Bps("Bad sectors       : ", (ULN64)counts->bad * fat->ClustSize, bps, " =");
      OvPrint("% 8.5lf%%\n", (double)counts->bad * 100.0 / (double)((fat->MapClust != 0) ? fat->MapClust : 1));
    }
  }
  fat->MinClust       = g->anyUsed ? (ULONG)g->lastUsed + 3 : 2;
  qrna->minSize       = qrnFatCl2Lsn(fat->MinClust, 0, nullptr, nullptr);
  qrna->lastAllocated = (qrna->minSize != 0) ? qrna->minSize - 1 : 0;
  qrnSz64Bps("Min. size / Clust : ", qrna->minSize, bps, "");
  OvPrint("/ 0x%8.8x Cl   (for  Resizing)\n", (unsigned)fat->MinClust);
  if (counts->unmapped != 0)
  {
    qrnSz64Bps("NOT mapped by FAT : ", (ULN64)counts->unmapped * fat->ClustSize, bps, " (wasted space!)\n");
  }
}
}  // namespace

ULONG qrnFatAllocMap(ULN64, ULN64, char *text, void *)
{
  USHORT       bps    = qrnFatBps();
  FatMapCounts counts = {0, 0};
  QRNMAPGRID   g      = {.count = fmCount, .lsnOf = fmLsn, .header = fmSystemLine, .ctx = &counts};
  QRNMAPRUN    r      = {.param = text, .items = (fat->RawClust > 2) ? fat->RawClust - 2 : 0,
                         .itemSectors = fat->ClustSize, .bps = (USHORT)((bps != 0) ? bps : 512),
                         .legendEnd = fmLegendEnd, .footer = fmFooter};

  ENTER();
  qrnMapGridRun(&g, &r);
  RETURN(rc_ok);
}
