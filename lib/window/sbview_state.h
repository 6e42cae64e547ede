// Library-internal state of the one connected scroll buffer, shared by the
// files of the output window (sbview*.cpp); nothing outside them uses it.
#pragma once

#include "lib/ovtypes.h"
#include "lib/print.h"
#include "lib/screen.h"
#include "lib/window/sbview.h"

struct OVWSBSTATE
{
  OVSCROLLBUF *sbuf;           // connected record, NULL when none
  ULONG        ring;           // cell line that holds logical line 0
  ULONG        col;            // virtual cursor; the column may lie beyond the width
  ULONG        row;            // 0 .. vsize - 1
  BYTE         fg;             // current foreground, bits 0-3
  BYTE         bg;             // current background, bits 4-7
  ULONG        savedCol;       // cursor of ESC[s
  ULONG        savedRow;
  OVH_INFO     hook;           // the RAW print hook
  char        *hookText;       // its OV_PRINT_BUFSIZE text buffer
  OVCELL      *markLine;       // width cells: one row as it is painted
  char        *copyLine;       // width + 2: a line's text, made on first use
  char        *lowerLine;      // width + 2: its lower-case form
  BYTE         ansiMode;       // ANSI colour mode before connecting
};

extern OVWSBSTATE ovwsb;

// Text of logical line (to its first empty cell, trailing blanks removed)
// into text (width + 1 bytes at least); its length.
ULONG ovwSbLineText(ULONG line, char *text);

// Rows of the view's page (client height less the status line).
ULONG ovwSbPage(const OVWINDOW *w);
// Recomputes maxTop and maxLeft of a view.
void  ovwSbLimits(OVWINDOW *w);

// The search steps of the view (sbview_search.cpp).
void  ovwSbSearchDialog(OVWHANDLE hwnd);
void  ovwSbShowHits(OVWHANDLE hwnd);
void  ovwSbPerformSearch(OVWHANDLE hwnd, OVWINDOW *w);
void  ovwSbPerformGrep(OVWHANDLE hwnd);
// Puts the mark on a hit and brings it into the page (v rows from the top).
void  ovwSbShowHit(OVWINDOW *w, ULONG line, USHORT col, USHORT cols, ULONG v);
