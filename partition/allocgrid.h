// The drawing shared by every allocation map: the code-page 437 frame, the
// grade characters of mapchar, one line per row with its first LSN and its
// percentage (or the whole object on one line), the smart-use rule for free
// runs, the abort text and the closing figures.  A map supplies a counter
// that reports how many items (sectors, clusters, blocks) of one character
// are in use.
#pragma once

#include "lib/ovtypes.h"

struct QRNMAPGRID
{
  ULN64   items       = 0;       // items of the object
  ULN64   perChar     = 0;       // items per map character
  ULONG   chars       = 0;       // characters per line
  ULN64   itemSectors = 0;       // sectors of one item
  ULN64   buffer      = 0;       // smart buffer in sectors
  BOOL    oneLine     = FALSE;   // print characters as they come, one line
  // Allocated items among first..last; may set *mark to a character that
  // replaces the grade ('B', 'f', ...).  It reports free runs through
  // qrnMapGridFree and in-use items through qrnMapGridUsed.
  ULN64 (*count)(QRNMAPGRID *g, ULN64 first, ULN64 last, char *mark) = nullptr;
  ULN64 (*lsnOf)(QRNMAPGRID *g, ULN64 item)   = nullptr;   // LSN shown in front of a line
  void  (*header)(QRNMAPGRID *g)              = nullptr;   // NULL, or a line of its own inside the frame before the map
  void  (*lineEnd)(QRNMAPGRID *g, ULN64 line) = nullptr;   // NULL, or text after a line's percentage
  void   *ctx         = nullptr;

  // Results
  ULN64   allocated   = 0;       // items in use
  ULN64   lastUsed    = 0;       // last item in use (valid when anyUsed)
  BOOL    anyUsed     = FALSE;
  BOOL    aborted     = FALSE;
  ULN64   freeRun     = 0;       // free sectors since the last item in use
};

// Items per map character for items of the whole object; the sizing rule
// counts in 32 bits, so a larger object is sized in scaled units.
ULN64 qrnMapGridItemsPerChar(const char *param, ULN64 items, ULONG chars);

// Sizes a map of items of itemSectors sectors each, on sectors of bps
// bytes: characters per line from the -c option (at most 960), items per
// character from param (at least 1), whether it fits on one line, and the
// smart buffer from the -b option.
void  qrnMapGridSetup(QRNMAPGRID *g, const char *param, ULN64 items, ULN64 itemSectors, USHORT bps);

// Free sectors behind the last item in use lengthen the current free run.
void  qrnMapGridFree(QRNMAPGRID *g, ULN64 sectors);
// An item in use ends the free run: a run of at least one smart buffer adds
// the run minus half a buffer, in whole buffers, to the smart-use count.
void  qrnMapGridUsed(QRNMAPGRID *g, ULN64 item);
// Items item.. item+count-1 from an allocation bitmap (bit 0 of byte 0
// first, a set bit in use) starting at bit `bit` of map, through the same
// free-run and smart-use rule as qrnMapGridFree/qrnMapGridUsed per item,
// 64 bits at a time; the items in use among them.
ULN64 qrnMapGridBitmap(QRNMAPGRID *g, const BYTE *map, ULN64 bit, ULN64 count, ULN64 item);

// Draws the frame and the lines; clears the anchor's smart-use count first.
// An abort clears it again and prints the abort text.
void  qrnMapGridDraw(QRNMAPGRID *g);

// How qrnMapGridRun sizes, announces and closes one map; what the
// volumes differ in, the rest is the same for every map.
enum : BYTE
{
  QRN_MAPRUN_BRIEF_LEGEND = 0,   // "@" only drops the legend
  QRN_MAPRUN_BRIEF_LINE,         // "@" also prints the characters as they come
  QRN_MAPRUN_BRIEF_ITEMS,        // ... and sizes it from the items alone
};
enum : BYTE
{
  QRN_MAPRUN_END_AFTER = 0,      // the progress ends after the closing figures
  QRN_MAPRUN_END_BEFORE,         // before them
  QRN_MAPRUN_END_NONE,           // it goes on
};

struct QRNMAPRUN
{
  const char *param       = nullptr;   // the command's text: line size, "@"
  ULN64       items       = 0;
  ULN64       itemSectors = 0;
  USHORT      bps         = 0;         // of the legend's and the figures' sizes and the smart buffer
  BYTE        brief       = 0;         // QRN_MAPRUN_BRIEF_
  BYTE        end         = 0;         // QRN_MAPRUN_END_
  char        noLegend    = 0;         // first character of param that drops the legend, 0 for '@'
  const char *grades      = nullptr;   // legend after the grade characters, NULL for the usual one
  const char *progress    = nullptr;   // progress lead, NULL for the usual one
  const char *object      = nullptr;   // progress object, NULL for the default store's name
  void (*legendEnd)(QRNMAPGRID *g)           = nullptr;   // NULL, or lines after a printed legend
  void (*footer)(QRNMAPGRID *g, USHORT bps)  = nullptr;   // NULL, or the figures after a whole map
};

// One map of the volume: clears the smart-use count, sizes g (whose
// counter, LSN and context the caller set) from r, starts the progress,
// prints the legend, draws, and closes with r's footer unless aborted.
void  qrnMapGridRun(QRNMAPGRID *g, const QRNMAPRUN *r);

// The usual closing of a map of whole items: the summary over all items
// and the smallest size that keeps every item in use (minSize sectors).
void  qrnMapGridClose(const QRNMAPGRID *g, USHORT bps, ULN64 minSize);

// The free, smart-use and allocated lines over total sectors; stores the
// free sectors in the anchor.
void  qrnMapGridSummary(ULN64 total, ULN64 allocated, USHORT bps);
