// The FAT mode's allocation map: one pass over the FAT through the cache
// window, a graded character per group of clusters, and the free, smart-use,
// bad and resize figures the rest of the program reads afterwards.
#include "fs/fat/fat_init.h"

#include "fs/fat/fat_cache.h"
#include "fs/fat/fat_layout.h"
#include "fs/fat/fat_ondisk.h"
#include "lib/abort.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "partition/allocdisp.h"
#include "partition/allocmap.h"
#include "partition/snnumber.h"
#include "store/anchor.h"
#include "store/progress.h"
#include "store/sectorio.h"
#include "store/sizefmt.h"
#include "store/store.h"

#include <cstdio>
#include <cstring>

namespace
{
constexpr BYTE FM_VBAR  = 0xB3;
constexpr BYTE FM_HLINE = 0xC4;
constexpr BYTE FM_TOPL  = 0xDA;
constexpr BYTE FM_TOPR  = 0xBF;
constexpr BYTE FM_BOTL  = 0xC0;
constexpr BYTE FM_BOTR  = 0xD9;
constexpr int  FM_FRAME = 11;

void fmRepeat(char *line, size_t room, BYTE ch, ULONG count)
{
  size_t n = strlen(line);

  while ((count-- > 0) && (n + 1 < room))
  {
    line[n++] = (char)ch;
  }
  line[n] = 0;
}

// Used entries of the FAT12/16 root area, up to the end marker.
ULONG fmRootUsed()
{
  USHORT bps     = qrnFatBps();
  ULONG  used    = 0;
  BYTE   sector[4096];

  if (bps > sizeof(sector))
  {
    return 0;
  }
  for (ULONG s = 0; s < fat->Roots; s++)
  {
    if (qrntReadLsn(qrntGetDefaultStore(), fat->Root + s, 1, sector) != rc_ok)
    {
      return used;
    }
    for (ULONG e = 0; e < bps / 32u; e++)
    {
      BYTE first = sector[e * 32];

      if (first == 0)
      {
        return used;
      }
      if (first != FATDIR_DELETED)
      {
        used++;
      }
    }
  }
  return used;
}

void fmSystemLine(ULONG chars)
{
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

// A free run ends: whole smart buffers inside it need not be copied.
void fmEndRun(ULN64 *run, ULN64 buffer)
{
  if ((buffer != 0) && (*run >= buffer))
  {
    qrna->smartUse += ((*run - buffer / 2) / buffer) * buffer;
  }
  *run = 0;
}
}

ULONG qrnFatAllocMap(ULN64, ULN64, char *text, void *)
{
  ULONG       store   = qrntGetDefaultStore();
  USHORT      bps     = qrnFatBps();
  ULONG       n       = (fat->RawClust > 2) ? fat->RawClust - 2 : 0;
  ULONG       chars   = qrnAllocCharsPerLine('c');
  BOOL        oneLine;
  BOOL        aborted = FALSE;
  const char *fc      = ansi[FM_FRAME];
  const char *rs      = ansi[OV_ANSI_RESET];
  ULONG       k;
  ULN64       buffer;
  ULN64       run      = 0;
  ULONG       used     = 0;
  ULONG       bad      = 0;
  ULONG       unmapped = 0;
  ULONG       lastUsed = 0;
  ULONG       system;
  char        line[1024];
  ULONG       inLine   = 0;
  ULONG       lineUsed = 0;
  ULONG       lastChars = 0;

  ENTER();
  if (bps == 0)
  {
    bps = 512;
  }
  qrna->smartUse = 0;
  buffer         = qrnGetBufferSize(0x40000 / bps, 0x4000000 / bps);
  if (chars > sizeof(line) - 64)
  {
    chars = sizeof(line) - 64;
  }
  k       = qrnAllocItemsPerChar('l', text, n, chars);
  if (k == 0)
  {
    k = 1;
  }
  oneLine = ((ULN64)k * chars >= n);
  system  = 1 + fat->NrOfFats * fat->FatSectors + ((fat->FatBits == 32) ? 0 : fat->Roots);
  qrnProgressInit(0, (ULN64)n * fat->ClustSize, 0, "Alloc/Smart/Resize info Sector:", qrntStoreName(store),
                  QRNP_PERCENT, 1);
  if ((text == nullptr) || (text[0] != '@'))
  {
    qrnSz64Bps("Size for one line : ", (ULN64)chars * k * fat->ClustSize, bps, "  ");
    OvPrint("with %3u characters,", (unsigned)chars);
    qrnSz64Bps(" size : ", (ULN64)k * fat->ClustSize, bps, "\n");
    OvPrint(" %16.16s = Allocation grade, empty to full.     ", mapchar);
    qrnSz64Bps(" SmartBuf size : ", buffer, bps, "\n");
    if (fat->MapClust < fat->RawClust)
    {
      OvPrint(" %-16.16s = Filesystem area NOT mapped by the FAT!\n", "X");
    }
  }
  line[0] = 0;
  fmRepeat(line, sizeof(line), FM_HLINE, chars);
  OvPrint("          %s%c%s%c%s\n", fc, FM_TOPL, line, FM_TOPR, rs);
  fmSystemLine(chars);

  line[0] = 0;
  for (ULONG i = 0; (i < n) && !aborted; i += k)
  {
    ULONG groupUsed = 0;
    BOOL  groupX    = FALSE;
    ULONG end       = ((n - i) > k) ? i + k : n;
    char  ch;

    if (inLine == 0)
    {
      qrnX10("", qrnFatClusterLsn(i + 2), nullptr, "");
      OvPrint("%s%c%s", fc, FM_VBAR, rs);
      lineUsed = 0;
    }
    for (ULONG j = i; j < end; j++)
    {
      ULONG cl = j + 2;
      ULONG v;

      if (cl >= fat->MapClust)
      {
        unmapped++;
        groupX = TRUE;
        continue;
      }
      v = qrnFatValue(cl);
      if (v >= QRNFAT_RESERVED)
      {
        groupUsed++;
        if ((v == QRNFAT_RESERVED) || (v == QRNFAT_BAD))
        {
          bad++;
        }
        else
        {
          lastUsed = cl;
        }
      }
      else if (v == QRNFAT_FREE)
      {
        run += fat->ClustSize;
      }
      else
      {
        groupUsed++;
        lastUsed = cl;
        fmEndRun(&run, buffer);
      }
    }
    used     += groupUsed;
    lineUsed += groupUsed;
    if (groupX)
    {
      ch = 'X';
    }
    else if (groupUsed == 0)
    {
      ch = ' ';
    }
    else
    {
      ULONG grade = groupUsed * 8 / k;

      ch = mapchar[(grade > 8) ? 8 : grade];
    }
    if (oneLine)
    {
      OvPrint("%c", ch);
    }
    else
    {
      size_t len = strlen(line);

      line[len]     = ch;
      line[len + 1] = 0;
    }
    inLine++;
    qrnProgressShow((ULN64)end * fat->ClustSize, 0, 0, "");
    if (OvAbort())
    {
      aborted = TRUE;
    }
    if ((inLine == chars) || (end >= n) || aborted)
    {
      ULN64 percent = (ULN64)lineUsed * 100 / ((ULN64)inLine * k);

      if (!oneLine)
      {
        OvPrint("%s", line);
      }
      if (inLine == chars)
      {
        OvPrint("%s%c%s%3u%%\n", fc, FM_VBAR, rs, (unsigned)percent);
      }
      else
      {
        line[0] = 0;
        fmRepeat(line, sizeof(line), FM_HLINE, chars - inLine - 1);
        OvPrint("%s%c%s%c%s%3u%%\n", fc, FM_TOPL, line, FM_BOTR, rs, (unsigned)percent);
      }
      lastChars = inLine;
      inLine    = 0;
      line[0]   = 0;
    }
  }
  if (!aborted)
  {
    fmEndRun(&run, buffer);
  }
  line[0] = 0;
  fmRepeat(line, sizeof(line), FM_HLINE, (lastChars != 0) ? lastChars : chars);
  OvPrint("          %s%c%s%c%s\n", fc, FM_BOTL, line, FM_BOTR, rs);
  if (aborted)
  {
    qrna->smartUse = 0;
    OvPrint("\nAllocation check and display aborted! Used/Free info not available.\n");
  }
  else
  {
    if (n != 0)
    {
      ULN64  unalloc = (ULN64)(n - used) * fat->ClustSize;
      ULN64  total   = (ULN64)n * fat->ClustSize + system + 1;
      ULN64  alloc   = (ULN64)used * fat->ClustSize + system - 1;
      char   dots[64] = "";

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
      if (bad != 0)
      {
        qrnSz64Bps("Bad sectors       : ", (ULN64)bad * fat->ClustSize, bps, " =");
        OvPrint("% 8.5lf%%\n", (double)bad * 100.0 / (double)((fat->MapClust != 0) ? fat->MapClust : 1));
      }
    }
    fat->MinClust     = (lastUsed != 0) ? lastUsed + 1 : 2;
    qrna->minSize     = qrnFatCl2Lsn(fat->MinClust, 0, nullptr, nullptr);
    qrna->lastAllocated = (qrna->minSize != 0) ? qrna->minSize - 1 : 0;
    qrnSz64Bps("Min. size / Clust : ", qrna->minSize, bps, "");
    OvPrint("/ 0x%8.8x Cl   (for  Resizing)\n", (unsigned)fat->MinClust);
    if (unmapped != 0)
    {
      qrnSz64Bps("NOT mapped by FAT : ", (ULN64)unmapped * fat->ClustSize, bps, " (wasted space!)\n");
    }
  }
  qrnProgressTerm();
  RETURN(rc_ok);
}
