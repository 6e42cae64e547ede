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
  ULN64   items;                 // items of the object
  ULN64   perChar;               // items per map character
  ULONG   chars;                 // characters per line
  ULN64   itemSectors;           // sectors of one item
  ULN64   buffer;                // smart buffer in sectors
  BOOL    oneLine;               // print characters as they come, one line
  // Allocated items among first..last; may set *mark to a character that
  // replaces the grade ('B', 'f', ...).  It reports free runs through
  // qrnMapGridFree and in-use items through qrnMapGridUsed.
  ULN64 (*count)(QRNMAPGRID *g, ULN64 first, ULN64 last, char *mark);
  ULN64 (*lsnOf)(QRNMAPGRID *g, ULN64 item);   // LSN shown in front of a line
  void  (*header)(QRNMAPGRID *g);              // NULL, or a line of its own inside the frame before the map
  void  (*lineEnd)(QRNMAPGRID *g, ULN64 line); // NULL, or text after a line's percentage
  void   *ctx;

  // Results
  ULN64   allocated;             // items in use
  ULN64   lastUsed;              // last item in use (valid when anyUsed)
  BOOL    anyUsed;
  BOOL    aborted;
  ULN64   freeRun;               // free sectors since the last item in use
};

// Items per map character for items of the whole object; the sizing rule
// counts in 32 bits, so a larger object is sized in scaled units.
ULN64 qrnMapGridItemsPerChar(const char *param, ULN64 items, ULONG chars);

// Sizes a map of items of itemSectors sectors each, on sectors of bps
// bytes: characters per line from the -c option (at most 960), items per
// character from param (at least 1), whether it fits on one line, and the
// smart buffer from the -b option.
void  qrnMapGridSetup(QRNMAPGRID *g, const char *param, ULN64 items, ULN64 itemSectors, USHORT bps);

// The legend above the map: the size of one line and of one character, the
// grade characters and the smart buffer.  None for a param that starts
// with '@'; TRUE when it was printed, so a map can add its own lines.
BOOL  qrnMapGridLegend(const QRNMAPGRID *g, const char *param, USHORT bps);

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

// The free, smart-use and allocated lines over total sectors; stores the
// free sectors in the anchor.
void  qrnMapGridSummary(ULN64 total, ULN64 allocated, USHORT bps);
