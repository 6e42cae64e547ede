// Menu bar: a row of pulldown headings run as a modal dialog; the
// application's menus are static instances of these records.
#pragma once

#include "lib/ovtypes.h"
#include "lib/window/ovwindow.h"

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

// Flags of ovwMenuBar.
constexpr ULONG OVW_MB_RIGHTARROW = 0x001;
constexpr ULONG OVW_MB_NOAUTODROP = 0x002;
constexpr ULONG OVW_MB_DROPDELAY  = 0x004;
constexpr ULONG OVW_MB_MAINMENU   = 0x100;

constexpr USHORT OVW_MENU_FRAMEID  = 0xFF3F;
constexpr USHORT OVW_MENU_HEADING0 = 0xFF40;

// Room beyond the style text that the right end of the main menu bar takes:
// "[style]   1.0 [X]" and "[style] [X]", each with one column before it.
constexpr int OVW_MENU_FULLMARK  = 13;
constexpr int OVW_MENU_STYLEMARK = 7;

// While set, the right arrow moves to the next pulldown instead of opening
// a submenu.
extern BOOL ovwMenuRightArrow;

// Runs the bar as a modal dialog: the chosen menu code, 1 when an
// accelerator key closed it (the key went on to the owner), 2 cancelled,
// 206 without desktop.  open is the hotkey of the pulldown to focus first.
ULONG ovwMenuBar(OVWHANDLE parent, OVWHANDLE owner, const OVRECT *pos, ULONG open, ULONG helpid,
                 ULONG flags, OVMENUBAR *menuBar);
ULONG ovwMenuDlgWinProc(OVWHANDLE hwnd, ULONG msg, void *mp1, void *mp2);
