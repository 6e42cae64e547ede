// The library anchor: settings shared by the base library, the window
// system and the script language.  The library's fields come first, in this
// order; the window system appends its own after them.
#pragma once

#include "lib/ovtypes.h"
#include "lib/winrect.h"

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

  // Window system: the desktop state.
  ULONG      arrowMode = {};       // keyboard move/size mode: 0 off, 1 move, 2 size, 4 colour
  int16_t    autoId = {};          // next automatic window id, counting down from 0
  int16_t    savedCursorRow = {};  // cursor when the desktop was made, put back at the end
  int16_t    savedCursorCol = {};
  OVRECT     screen = {};          // 0, 0, columns - 1, rows - 1
  USHORT     menuOpenId = {};      // menu heading the menu bar opens next
  int16_t    dragRow = {};         // drag start or last drag position
  int16_t    dragCol = {};
  ULONG      dragFlags = {};       // 1 size, 2 move, 0x100 mark
  OVWHANDLE  capture = {};         // window holding the mouse capture
  OVWHANDLE  modality = {};        // modal area; 1 (the desktop) or none: no restriction
  OVWHANDLE  lastWindow = {};      // topmost window of the list
  LLONG      windowCount = {};
  OVWHANDLE  maincmd = {};         // main command entry field
  OVWHANDLE  mainmenu = {};        // menu-bar frame while the main menu runs
  ULONG      codepage = {};        // 0 on Linux and macOS, the ANSI code page on Windows
  ULONG     *sysAccelTable = {};   // 512 entries, NULL until the first binding
  char       typeAheadText[64] = {};
  ULONG      sysmouse = {};        // Windows: 0 switches Quick Edit off while input is read
};

extern OVWANCHOR  ovwanchor;
extern OVWANCHOR *ovwa;
