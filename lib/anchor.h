// The library anchor: settings shared by the base library, the window
// system and the script language.  The library's fields come first, in this
// order; the window system appends its own after them.
#pragma once

#include "lib/ovtypes.h"
#include "lib/window/window_standin.h"   // OVWHANDLE

struct OVWANCHOR
{
  ULONG      colors;       // palette in use: 1, 2, 8, 16, 88 or 256
  BOOL       insert;       // keyboard insert mode, TRUE at start; -insert- clears it
  BOOL       typeahead;    // type-ahead allowed, TRUE at start
  BOOL       resetterm;    // exit runs "reset" instead of "stty echo" (-reset)
  USHORT     historyMode;  // command history: 0 plain, 1 filter, 2 unique, 3 classic
  ULONG      radixclass;   // number radix class mask of the option-value parser
  BOOL       mouse;        // own mouse handling, TRUE at start; -mouse- clears it
  BOOL       msgEcho;      // -p: prompts and messages also print in windowed mode
  OVWHANDLE  focus;        // window with the keyboard focus
  OVWHANDLE  desktop;      // set while the windowed interface runs
  OVWHANDLE  sbview;       // the output window, once the application registered it
  ULONG      clipSelect;   // X selection for pasting: 0 PRIMARY, other CLIPBOARD
};

extern OVWANCHOR  ovwanchor;
extern OVWANCHOR *ovwa;
