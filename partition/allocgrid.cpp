// The frame, lines and figures shared by the allocation maps.
#include "partition/allocgrid.h"

#include "lib/abort.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "partition/allocdisp.h"
#include "partition/allocmap.h"
#include "partition/snnumber.h"
#include "store/anchor.h"
#include "store/progress.h"
#include "store/sizefmt.h"
#include "store/store.h"

#include <bit>
#include <cctype>
#include <cstring>

// Draws an allocation map as framed lines of characters, each standing for a fixed number of
// items, and totals what is used and free. A run sets the scale, prints the legend, draws the grid
// and then calls the footer. Drawing asks the map's count callback about one range of items after
// another; the callback reports free sectors and used items back, and these build up the free-run
// and smart-buffer figures. The grid structure carries this state between calls, while the
// smart-buffer total and the closing figures go to the shared anchor. The caller must therefore
// fill in the count and lsnOf callbacks before drawing.
static const BYTE MG_VBAR  = 0xB3;
static const BYTE MG_HLINE = 0xC4;
static const BYTE MG_TOPL  = 0xDA;
static const BYTE MG_TOPR  = 0xBF;
static const BYTE MG_BOTL  = 0xC0;
static const BYTE MG_BOTR  = 0xD9;
static const int  MG_FRAME = 11;         // colour entry of the frame
static const char MG_GRADES[]   = "Allocation grade, empty to full.     ";
static const char MG_PROGRESS[] = "Alloc/Smart/Resize info Sector:";

ULN64 qrnMapGridItemsPerChar(const char *param, ULN64 items, ULONG chars)
{
  ULONG shift = 0;

  if ((param != nullptr) && isxdigit((unsigned char)param[0]))
  {
    // An explicit size must not be scaled by the shift below, so here the item count is capped
    // instead.
    return qrnAllocItemsPerChar('l', param, (ULONG)((items > 0xFFFFFFFFULL) ? 0xFFFFFFFFULL : items), chars);
  }
  // The helper takes a 32-bit count, so larger counts are halved until they fit and the result is
  // scaled back. 0x300000000 items need a shift of 2, and the helper's answer for 0xC0000000 is
  // then multiplied by 4.
  while ((items >> shift) > 0xFFFFFFFFULL)
  {
    shift++;
  }
  return (ULN64)qrnAllocItemsPerChar('l', param, (ULONG)(items >> shift), chars) << shift;
}

void qrnMapGridSetup(QRNMAPGRID *g, const char *param, ULN64 items, ULN64 itemSectors, USHORT bps)
{
  g->items = items;
  g->chars = qrnAllocCharsPerLine('c');
  // The drawing code collects a line in 1024 bytes, and its own limit is the same; changing one
  // means changing the other.
  if (g->chars > 1024 - 64)
  {
    g->chars = 1024 - 64;
  }
  g->perChar = qrnMapGridItemsPerChar(param, items, g->chars);
  if (g->perChar == 0)
  {
    g->perChar = 1;
  }
  g->oneLine     = (g->perChar * g->chars >= items);
  g->itemSectors = itemSectors;
  // Both bounds are turned from bytes into sectors, so bps must not be 0. At 512 bytes per sector
  // they are 512 and 131072.
  g->buffer      = qrnGetBufferSize(0x40000 / bps, 0x4000000 / bps);
}

// The legend above the map: the size of one line and of one character, the
// grade characters and the smart buffer.  None for a param that starts
// with off; TRUE when it was printed, so a map can add its own lines.
static BOOL mgLegend(const QRNMAPGRID *g, const char *param, USHORT bps, char off, const char *grades)
{
  if ((param != nullptr) && (param[0] == off))
  {
    return FALSE;
  }
  qrnSz64Bps("Size for one line : ", (ULN64)g->chars * g->perChar * g->itemSectors, bps, "  ");
  OvPrint("with %3u characters,", (unsigned)g->chars);
  qrnSz64Bps(" size : ", g->perChar * g->itemSectors, bps, "\n");
  OvPrint(" %16.16s = %s", mapchar, grades);
  qrnSz64Bps(" SmartBuf size : ", g->buffer, bps, "\n");
  return TRUE;
}

void qrnMapGridRun(QRNMAPGRID *g, const QRNMAPRUN *r)
{
  BOOL brief = (r->param != nullptr) && (r->param[0] == '@');

  qrna->smartUse = 0;
  qrnMapGridSetup(g, r->param, r->items, r->itemSectors, r->bps);
  // Replaces the scale from the setup, which the 'l' option may have changed, so that the whole
  // object fits on one line: 6400 items on 64 characters give 101 each.
  if (brief && (r->brief == QRN_MAPRUN_BRIEF_ITEMS))
  {
    g->perChar = r->items / g->chars + 1;
  }
  g->oneLine = g->oneLine || (brief && (r->brief != QRN_MAPRUN_BRIEF_LEGEND));
  qrnProgressInit(0, r->items * r->itemSectors, 0, (r->progress != nullptr) ? r->progress : MG_PROGRESS,
                  (r->object != nullptr) ? r->object : qrntStoreName(qrntGetDefaultStore()), QRNP_PERCENT, 1);
  if (mgLegend(g, r->param, r->bps, (r->noLegend != 0) ? r->noLegend : '@',
               (r->grades != nullptr) ? r->grades : MG_GRADES) &&
      (r->legendEnd != nullptr))
  {
    r->legendEnd(g);
  }
  qrnMapGridDraw(g);
  // The progress display can end before the footer prints or after it; with any other end value it
  // is left open for the caller.
  if (r->end == QRN_MAPRUN_END_BEFORE)
  {
    qrnProgressTerm();
  }
  if (!g->aborted && (r->footer != nullptr))
  {
    r->footer(g, r->bps);
  }
  if (r->end == QRN_MAPRUN_END_AFTER)
  {
    qrnProgressTerm();
  }
}

void qrnMapGridFree(QRNMAPGRID *g, ULN64 sectors)
{
  g->freeRun += sectors;
}

// Closes the current free run before noting the used item. Half a buffer is deducted and the rest
// rounded down to whole buffers: with a buffer of 512 sectors, a free run of 1000 adds 512, while
// one of 700 adds nothing. A buffer of 0 skips the sum and its division.
void qrnMapGridUsed(QRNMAPGRID *g, ULN64 item)
{
  if ((g->buffer != 0) && (g->freeRun >= g->buffer))
  {
    qrna->smartUse += ((g->freeRun - g->buffer / 2) / g->buffer) * g->buffer;
  }
  g->freeRun  = 0;
  g->lastUsed = item;
  g->anyUsed  = TRUE;
}

// Set bits mean used, lowest bit first. Byte 0x38 with bit 2, count 6 and item 100 gives one free
// item, used items 101 to 103 and two free ones, and returns 3. The trailing free items stay in
// freeRun, so a gap that crosses two calls counts as one run.
ULN64 qrnMapGridBitmap(QRNMAPGRID *g, const BYTE *map, ULN64 bit, ULN64 count, ULN64 item)
{
  ULN64 used = 0;

  while (count != 0)
  {
    ULONG  shift = (ULONG)(bit % 8);
    ULONG  n     = (count < 64 - shift) ? (ULONG)count : 64 - shift;
    // Reads just the bytes that hold the wanted bits, so the end of the map is not overrun.
    ULONG  bytes = (shift + n + 7) / 8;
    ULN64  w     = 0;
    const BYTE *p = map + bit / 8;

    // the bitmap is little-endian whatever the host is
    if ((bytes == 8) && (std::endian::native == std::endian::little))
    {
      memcpy(&w, p, 8);
    }
    else
    {
      for (ULONG b = 0; b < bytes; b++)
      {
        w |= (ULN64)p[b] << (8 * b);
      }
    }
    w >>= shift;
    // A shift by 64 is undefined, and a full word needs no mask.
    if (n < 64)
    {
      w &= ((ULN64)1 << n) - 1;
    }
    ULONG at = 0;

    while (at < n)
    {
      ULN64 rest = w >> at;

      if (rest == 0)
      {
        g->freeRun += (ULN64)(n - at) * g->itemSectors;
        break;
      }
      ULONG zeros = (ULONG)std::countr_zero(rest);

      g->freeRun += (ULN64)zeros * g->itemSectors;
      at += zeros;
      rest = ~(w >> at);
      ULONG ones = (ULONG)std::countr_zero(rest);

      if (ones > n - at)
      {
        ones = n - at;
      }
      qrnMapGridUsed(g, item + at);         // ends the free run before it
      g->lastUsed = item + at + ones - 1;
      used += ones;
      at += ones;
    }
    bit   += n;
    item  += n;
    count -= n;
  }
  return used;
}

// Appends to what the line already holds, so callers empty it first to start afresh. It stops
// early to leave room for the terminator.
static void mgRepeat(char *line, size_t room, BYTE ch, ULONG count)
{
  size_t n = strlen(line);

  for (ULONG i = 0; (i < count) && (n + 1 < room); i++)
  {
    line[n++] = (char)ch;
  }
  line[n] = 0;
}

void qrnMapGridDraw(QRNMAPGRID *g)
{
  ULN64 lineNr = 0;
  const char *fc = ansi[MG_FRAME];
  const char *rs = ansi[OV_ANSI_RESET];
  char        line[1024];
  ULONG       inLine    = 0;
  ULN64       lineUsed  = 0;
  ULONG       lastChars = 0;
  ULN64       item      = 0;

  ENTER();
  qrna->smartUse = 0;
  g->allocated   = 0;
  g->anyUsed     = FALSE;
  g->aborted     = FALSE;
  g->freeRun     = 0;
  if (g->chars > sizeof(line) - 64)
  {
    g->chars = sizeof(line) - 64;
  }
  if (g->perChar == 0)
  {
    g->perChar = 1;
  }
  line[0] = 0;
  mgRepeat(line, sizeof(line), MG_HLINE, g->chars);
  OvPrint("          %s%c%s%c%s\n", fc, MG_TOPL, line, MG_TOPR, rs);
  if (g->header != nullptr)
  {
    g->header(g);
  }
  line[0] = 0;
  while ((item < g->items) && !g->aborted)
  {
    // Comparing the remainder avoids overflow in item + perChar near the top of the range, and the
    // last character covers just the items left.
    ULN64 last = ((g->items - item) > g->perChar) ? item + g->perChar - 1 : g->items - 1;
    char  mark = 0;
    ULN64 used;
    char  ch;

    if (inLine == 0)
    {
      qrnX10("", g->lsnOf(g, item), nullptr, "");
      OvPrint("%s%c%s", fc, MG_VBAR, rs);
      lineUsed = 0;
    }
    // A mark set by the callback replaces the grade character, but the used items still enter the
    // totals.
    used          = g->count(g, item, last, &mark);
    g->allocated += used;
    lineUsed     += used;
    if (mark != 0)
    {
      ch = mark;
    }
    else if (used != 0)
    {
      // With 460 items per character, 230 used give grade 4. Even a single used item takes a
      // mapchar entry, so the blank is left for ranges without use.
      ULN64 grade = used * 8 / g->perChar;

      ch = mapchar[(grade > 8) ? 8 : grade];
    }
    else
    {
      ch = ' ';
    }
    if (g->oneLine)
    {
      OvPrint("%c", ch);
    }
    else
    {
      size_t n = strlen(line);

      line[n]     = ch;
      line[n + 1] = 0;
    }
    inLine++;
    qrnProgressShow((last + 1) * g->itemSectors, 0, 0, "");
    if (OvAbort())
    {
      g->aborted = TRUE;
    }
    item = last + 1;
    // An abort also flushes the line begun, so the characters collected so far still appear.
    if ((inLine == g->chars) || (item >= g->items) || g->aborted)
    {
      ULN64 percent = lineUsed * 100 / (g->perChar * inLine);

      if (!g->oneLine)
      {
        OvPrint("%s", line);
      }
      if (inLine == g->chars)
      {
        OvPrint("%s%c%s%3lu%%", fc, MG_VBAR, rs, (unsigned long)percent);
      }
      else
      {
        // The collected characters are already printed, so the buffer is reused to close the
        // frame. With 10 of 64 characters filled, 53 dashes and two corners span the 54 empty
        // cells and the right bar.
        line[0] = 0;
        mgRepeat(line, sizeof(line), MG_HLINE, g->chars - inLine - 1);
        OvPrint("%s%c%s%c%s%3llu%%", fc, MG_TOPL, line, MG_BOTR, rs, (unsigned long long)percent);
      }
      if (g->lineEnd != nullptr)
      {
        g->lineEnd(g, lineNr);
      }
      OvPrint("\n");
      lineNr++;
      lastChars = inLine;
      inLine    = 0;
      line[0]   = 0;
    }
  }
  if (!g->aborted)
  {
    // Closing the final free run goes through the used-item call, which would otherwise record a
    // use that never happened; both fields are put back afterwards.
    ULN64 keep = g->lastUsed;
    BOOL  any  = g->anyUsed;

    qrnMapGridUsed(g, keep);             // a free run up to the end of the object
    g->lastUsed = keep;
    g->anyUsed  = any;
  }
  line[0] = 0;
  mgRepeat(line, sizeof(line), MG_HLINE, lastChars);
  OvPrint("          %s%c%s%c%s\n", fc, MG_BOTL, line, MG_BOTR, rs);
  if (g->aborted)
  {
    qrna->smartUse = 0;
    OvPrint("\nAllocation check and display aborted! Used/Free info not available.\n");
  }
  VRETURN();
}

// Takes sectors, not items, and reads the smart-buffer total left by the last drawing, so it must
// follow that drawing. An empty object divides by 1 and shows zero percentages.
void qrnMapGridSummary(ULN64 total, ULN64 allocated, USHORT bps)
{
  double all = (total != 0) ? (double)total : 1.0;

  qrna->freeSectors = total - allocated;
  qrnSz64Bps("Unallocated sects : ", qrna->freeSectors, bps, " ");
  qrnSz64Bps("SmartUse ", qrna->smartUse, bps, "");
  OvPrint("=% 5.1lf%%\n", (double)qrna->smartUse * 100.0 / all);
  qrnSz64Bps("Allocated sectors : ", allocated, bps, "");
  qrnSz64Bps("of total ", total, bps, "");
  OvPrint("=% 5.1lf%%\n", (double)allocated * 100.0 / all);
}

void qrnMapGridClose(const QRNMAPGRID *g, USHORT bps, ULN64 minSize)
{
  qrnMapGridSummary(g->items * g->itemSectors, g->allocated * g->itemSectors, bps);
  qrna->minSize       = minSize;
  // minSize is a count of sectors from 0, so the last one in use is one lower: 5000 gives 4999.
  qrna->lastAllocated = minSize - 1;
}
