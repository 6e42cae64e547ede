// The strings view of the hex object editor.
#pragma once

#include "lib/ovtypes.h"
#include "lib/window/hexedit.h"
#include "lib/window/ovwindow.h"

// Lives while the view is open; the object context's viewData.
struct QRNTXVIEWDATA
{
  ULN64   offsets;      // lines start with the offset of their first byte
  USHORT  style;        // bit 0 clean (pure ASCII only), bit 1 cut lines for skipped areas
  USHORT  minimum;      // 1..9: shortest run of text accepted between unprintable bytes
  ULONG   textSize;     // bytes in one item, and the most lines built
  ULONG   lines;        // visible lines
  char  **text;         // textSize + 1 entries, the one after the last line NULL
};

// A copy of the text for the lines array; NULL when memory is short.
char *qrnTxViewAddLine(const char *text);
// Builds the lines from the current item and the two after it, reading
// the items at thisSn first when asked; the read's result, else 0 or 208.
ULONG qrnReadTxView(OVWHANDLE hwnd, OVHEXEDIT *he, BOOL reread);
ULONG qrnTxViewDlgProc(OVWHANDLE hwnd, ULONG msg, void *mp1, void *mp2);
