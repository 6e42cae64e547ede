// STAND-IN for the parts of the window system that window painting and the
// generic window behaviour call before they exist: the output window's
// scroll-buffer record, its painter and class procedure, the key handlers
// of entry fields, text viewers, buttons and list boxes, and the hex
// editor's painter.  The record keeps the field order the output window
// will use; the bodies are weak, so the real ones replace them at link time.
#pragma once

#include "lib/ovtypes.h"
#include "lib/window/ovwindow.h"

// Scroll buffer of the output window, supplied by the application.
struct OVSCROLLBUF
{
  ULONG      vsize;            // lines of the virtual screen at the end of the buffer
  ULONG      width;            // cells per line
  ULONG      length;           // lines in the buffer, at least vsize
  ULONG      firstline;        // first line in use
  ULONG      markRel;          // first marked line, counted from firstline
  USHORT     markCol;
  USHORT     markCols;         // 0 = no mark
  USHORT     markLines;
  BOOL       viewFixed;
  BOOL       wrapLines;
  OVWHANDLE  view;
  void      *cells;            // length * width cells of two bytes
};

// Output window: paints the client area; handles keys, focus and searches.
void  ovwPaintSbView(OVWHANDLE hwnd);
ULONG ovwSbViewWinProc(OVWHANDLE hwnd, ULONG msg, void *mp1, void *mp2);

// Control key handlers: consume the keys they know, post the others to
// the owner as WM_CHAR; the repaint result or 0; 206 without setup record.
ULONG ovwIkeyEntryfield(OVWHANDLE hwnd, void *mp1, void *mp2);
ULONG ovwIkeyTextview(OVWHANDLE hwnd, void *mp1, void *mp2);
ULONG ovwIkeyButton(OVWHANDLE hwnd, void *mp1, void *mp2);
ULONG ovwIkeyListBox(OVWHANDLE hwnd, void *mp1, void *mp2);

// Hex editor control: paints its client area.
void  ovwPaintHexEdit(OVWHANDLE hwnd);
