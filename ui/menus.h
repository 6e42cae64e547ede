// The menu bars of the windowed interface and the pulldowns of the analysis
// modes; the menu opening plugs run-time lists into some of their
// submenus and sets every entry's enabled and marked state.
#pragma once

#include "lib/ovtypes.h"
#include "lib/window/menubar.h"
#include "lib/window/selist.h"

// Kinds of list a submenu filled at run time takes.
enum : ULONG
{
  QRN_MK_DISKS = 0,            // accessible disks
  QRN_MK_DISKS_ALL,            // accessible disks after "All disks"
  QRN_MK_DISKS_ATTACHED,       // every attached disk
  QRN_MK_PARTS,
  QRN_MK_PARTS_ALL,
  QRN_MK_PARTS_LOG,
  QRN_MK_FREE_CREATE,          // freespace for create and copy
  QRN_MK_FREE_MOVE,
  QRN_MK_FREE_PRI,
  QRN_MK_FREE_LOG,
  QRN_MK_FREE_WIPE,
  QRN_MK_BMGR,                 // Boot Manager bootables
  QRN_MK_VOLUMES,
  QRN_MK_REMOVABLE,
  QRN_MK_SCHEMES,
  QRN_MK_PALETTES,
  QRN_MK_KINDS,
};

// A submenu item filled at run time and the kind of its list.
struct QRNMENURUNTIME
{
  OVSELITEM *item;
  ULONG      kind;
};

constexpr ULONG QRN_MENU_SLOT_MODE  = 2;     // slot of the mode pulldown in both bars
constexpr ULONG QRN_MODE_PULLDOWNS  = 14;    // modes 1 to 13, then AUX

// Every menu record of the program; the items keep their enabled and
// marked state and the plugged run-time lists between openings.
struct QRNMENUS
{
  OVMENUBAR       expert;
  OVMENUBAR       basic;
  OVSELITEM       separator;           // the one record of every separator line
  // Indexed by mode number - 1; the last slot is the AUX pulldown.
  OVPULLDOWN     *expertModes[QRN_MODE_PULLDOWNS];
  OVPULLDOWN     *basicModes[QRN_MODE_PULLDOWNS];
  QRNMENURUNTIME *runTime;
  ULONG           runTimeCount;
};

// The menus, made on the first call.
QRNMENUS   &qrnMenus();
// Whether the menus were made yet: what has no menus has nothing to reset.
BOOL        qrnMenusBuilt();

// The bar in use: the expert bar while the anchor's expert flag is set.
OVMENUBAR  *qrnGetMainMenu();
// The pulldown of a mode number in one variant; AUX for numbers outside 1 to 13.
OVPULLDOWN *qrnModePulldown(ULONG mode, BOOL expert);
// Puts the current mode's pulldown into slot 2 of the bar in use.
void        qrnAttachFsPulldown();
// Gives freshly made menus the mode pulldowns attached before they existed.
void        qrnAttachPendingPulldowns(QRNMENUS &menus);
