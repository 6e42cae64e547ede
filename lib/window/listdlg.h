// List-box popup: a selection list shown as a modal popup next to a screen
// position; it is also the pulldown of the menu bar and a submenu popup.
#pragma once

#include "lib/ovtypes.h"
#include "lib/window/defproc.h"           // OVW_KEY_MENU
#include "lib/window/ovwindow.h"

struct OVSELIST;

// Flags of ovwListBox.
constexpr ULONG OVW_LB_MOVEABLE = 0x2000;
constexpr ULONG OVW_LB_SUBMENU  = 0x4000;
constexpr ULONG OVW_LB_KEEPROW  = 0x8000;   // stays directly below when moved left

constexpr USHORT OVW_LB_LISTID  = 0xFF31;   // the popup's list control

// The popup's place relative to the parent's client area (client: L, T, R,
// B in screen coordinates) as left, top, columns, rows; may lower the
// list's vsize when the popup is clamped to the bottom.
void  ovwListBoxPlace(const OVRECT *client, const OVRECT *pos, const char *title, ULONG flags,
                      int16_t screenRows, OVSELIST *list, OVRECT *place);

// Top item and cursor row that keep the list's current item visible.
void  ovwListBoxCurrent(OVSELIST *list, int16_t *cpos);

// Modal popup over list next to pos (screen coordinates, left and top
// used): the chosen item's value (a submenu's result added to its item's),
// 2 cancelled, 4 a delete request, 206 without desktop or list.  The list's
// vsize ends as the popup's rows minus 2.
ULONG ovwListBox(OVWHANDLE parent, OVWHANDLE owner, const OVRECT *pos, const char *title,
                 const char *footer, ULONG helpid, ULONG flags, BYTE clientColor,
                 BYTE borderColor, OVSELIST *list);
// Brings the current item of a list-box control's list into view.
void  ovwPositionListBox(OVWHANDLE hwnd);
ULONG ovwListDlgWinProc(OVWHANDLE hwnd, ULONG msg, void *mp1, void *mp2);
