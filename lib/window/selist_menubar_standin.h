// STAND-IN for the menu-bar records of the list, menu-bar and text-view
// dialogs, until those dialogs are built: the layout the menu-bar code
// owns, as far as flagging menu items by id walks it.  The dialogs' own
// header replaces this file.
#pragma once

#include "lib/ovtypes.h"

struct OVSELIST;

constexpr ULONG OVMENU_PULLDOWNS = 32;

struct OVPULLDOWN
{
  ULONG      helpid;
  USHORT     hotkeyPos;                // index of the highlighted character in title
  char       hotkey;                   // compared with the typed key, case kept
  char      *info;                     // the heading's footer text
  char      *title;
  OVSELIST  *items;                    // miscInfo points at the bar while it runs
};

struct OVMENUBAR
{
  ULONG        count;                  // pulldowns in use, at most OVMENU_PULLDOWNS
  ULONG        defaultPulldown;        // opened when the call names none
  OVPULLDOWN  *pulldown[OVMENU_PULLDOWNS];   // an empty slot is skipped
  char         heading[128];           // the application's banner
  char         style[128];             // short name of the menu set
};
