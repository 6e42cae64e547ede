// The window system's handles and rectangles, and the two rectangle sums
// the screen code draws with: the library's anchor, screen and questions
// use them below the window system.
#pragma once

#include <cstdint>

#include "lib/ovtypes.h"

// A handle names a window for the whole of its life and never again: it is
// a creation serial in the high 32 bits and a slot of the handle table in
// the low 32 bits, so a record that reuses a freed address (or a slot that
// is reused) cannot answer to an old handle.  The small values 0 to 4 and
// 0xDEADBEEF are never issued.
typedef uintptr_t OVWHANDLE;
static_assert(sizeof(OVWHANDLE) == 8, "handles carry a serial and a slot");

// Rectangle in screen cells, all four edges inclusive.  Where said so the
// same layout holds a position and a size (left, top, columns, rows).
struct OVRECT
{
  int16_t left;
  int16_t top;
  int16_t right;
  int16_t bottom;
};
static_assert(sizeof(OVRECT) == 8);

// Special handle values; they resolve through the window list, never by address.
constexpr OVWHANDLE OVW_NONE      = 0;            // no window (2 as well)
constexpr OVWHANDLE OVW_DESKTOP   = 1;            // the first window of the list (4 as well)
constexpr OVWHANDLE OVW_NOWINDOW  = 2;
constexpr OVWHANDLE OVW_TOPWINDOW = 3;            // the last window of the list
constexpr OVWHANDLE OVW_DESKTOP4  = 4;
constexpr OVWHANDLE OVW_ZAPPED    = 0xDEADBEEF;   // a taken or neutralised queue slot

// TRUE when rect is ordered (top <= bottom, left <= right); with fix an
// unordered one has its edges swapped into order, and the result is still FALSE.
BOOL    ovwNormalRect(BOOL fix, OVRECT *rect);

// The cells of a length-cell string at row, col that lie inside clip (all
// of them without a clip), and in *offset the first of them.
int16_t ovwCalculateStringClip(int16_t row, int16_t col, int16_t length, const OVRECT *clip,
                               int16_t *offset);
