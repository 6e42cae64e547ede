// The main window procedure of the windowed interface: menu codes and
// accelerators become commands, the menu bar opens with every entry's
// state brought up to date, and a finished command re-opens it.
#pragma once

#include "lib/ovtypes.h"
#include "lib/window/ovwindow.h"

struct OVMENUBAR;
struct QRNPARTINFO;

constexpr ULONG QRN_MENU_OPEN_LETTER  = 3030;   // open on the anchor's menu letter
constexpr ULONG QRN_MENU_OPEN_DEFAULT = 3040;
constexpr ULONG QRN_MENU_FIRST_FIXED  = 3030;
constexpr ULONG QRN_MENU_LAST_FIXED   = 4622;
constexpr ULONG QRN_HELP_BAD_CODE     = 5001;

ULONG qrnStdWindowProc(OVWHANDLE hwnd, ULONG msg, void *mp1, void *mp2);

// Runs a command as a menu choice does: form 'R' scrolls the output to
// its end first, 'N' does not, 'Q' runs without echo and status prompt.
// A quit result closes hwnd.
ULONG qrnMenuRun(OVWHANDLE hwnd, char form, const char *command);
// Raises the work level; qrnWorkLevelDone ends it.
void  qrnWorkLevelStart();

// What the entry-state rules of the menu look at, taken at menu opening.
struct QRNMENUSTATE
{
  BOOL   objectOpen;           // a default store exists
  ULN64  storeSectors;
  const QRNPARTINFO *part;     // open partition, NULL when none
  ULN64  partSize;
  ULONG  alignment;            // sectors
  BYTE   sectorType;           // type letter of the current sector
  ULONG  fsMode;
  BOOL   hasAllocMap;
  BOOL   hasAlloc;
  BOOL   hasResize;
  BOOL   hasModeHelp;
  ULN64  minSize;
  ULN64  maxSize;
  BOOL   lvmFound;
  BOOL   dirty;
  BOOL   listEmpty;
  BOOL   listHasMode;
  BOOL   bmgrBootables;        // a Boot Manager bootables list exists
  BOOL   bmgrInstalled;
  BOOL   shellMode;
  ULONG  createAreas;          // enabled create-and-copy areas
  ULONG  moveAreas;
};

// Fills the state from the anchor, the store and the disk model.
void  qrnMenuStateNow(QRNMENUSTATE *state);
// The enabled and marked flag of every entry of the bar by the rules, in order.
void  qrnMenuApplyRules(OVMENUBAR *bar, const QRNMENUSTATE *state);
// Rebuilds the run-time lists, plugs them in and applies the rules: the
// bar in use, ready to open.
OVMENUBAR *qrnMenuPrepare();
// Prepares the bar in use and opens it for code.
ULONG qrnMenuOpen(OVWHANDLE hwnd, ULONG code);
// Writes the menu documentation pages after asking; the pages written.
ULONG qrnMenuDocumentation();
// Frees the lists the menu opening built; windowed mode calls it at the end.
void  qrnStdProcReset();
// The volume lists are built again at the next menu opening.
void  qrnMenuVolumesStale();

// The command of a code of a submenu filled at run time (base + 100 + n):
// 0 with the command in cmd, 1 when the code is handled without one
// (dialog or message), 222 when no base owns the code.
ULONG qrnMenuRunTimeCode(OVWHANDLE hwnd, ULONG code);
// The actions of the fixed codes (ui/menu_fixed.cpp); those not built yet
// answer through a STAND-IN that says they are not available.
ULONG qrnMenuFixedCode(OVWHANDLE hwnd, ULONG code);
