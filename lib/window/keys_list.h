// Keyboard handling of list boxes: multi-line lists with marks, sorting and
// type-ahead, one-line drop-down values and menu-bar headings.
#pragma once

#include "lib/ovtypes.h"
#include "lib/window/ovwindow.h"

// WM_CONTROL codes a list box sends its owner (high 16 bits of mp1).
constexpr ULONG OVW_LN_CHANGED = 1;
constexpr ULONG OVW_LN_CHOSEN  = 5;

// Repaint result when the list changed, else 0; 206 without setup record.
ULONG ovwIkeyListBox(OVWHANDLE hwnd, void *mp1, void *mp2);
