// STAND-IN for the parts of the window system that the dialogs, message
// boxes, control key handlers and the help manager call before they exist:
// the help dialog's saved search results, the file dialogs' volume list,
// the list-box popup, positioning a list box on its current item and the
// menu bar's right-arrow setting.  Replaced by the help dialog, the file
// dialogs and the list, menu-bar and text-view dialogs; every body is weak.
#pragma once

#include "lib/ovtypes.h"
#include "lib/window/ovwindow.h"

// Frees the help dialog's saved search-result list (nothing kept yet).
void ovwFreeHelpSearchResults();

// Destroys the file dialogs' cached volume selection list (none kept yet).
void ovwFreeFileDlgVolumes();

// List-box popup over a selection list: the chosen item's value, 2 when
// cancelled, 4 for a delete request, 206 for a NULL list.  The stand-in
// only notes the title and answers with ovwStandinListAnswer.
ULONG ovwListBox(OVWHANDLE parent, OVWHANDLE owner, const OVRECT *pos, const char *title,
                 const char *footer, ULONG helpid, ULONG flags, BYTE clientColor,
                 BYTE borderColor, OVSELIST *list);
extern ULONG ovwStandinListAnswer;
extern char  ovwStandinListTitle[128];

// Brings the list's current item into the visible rows of its list box
// (the stand-in only keeps top and the cursor row consistent).
void ovwPositionListBox(OVWHANDLE hwnd);

// The menu bar's right-arrow setting: while set, the right arrow moves to
// the next pulldown instead of opening a submenu (kept by the menu bar).
extern BOOL ovwMenuRightArrow;
