// Generic window behaviour: the default procedure of application windows
// and the behaviour every class shares (system keys, keyboard move, size,
// minimise and colour modes, painting, focus, footers, help, mouse clicks
// and drags).
#pragma once

#include "lib/ovtypes.h"
#include "lib/window/ovwindow.h"

// Key that makes the menu bar open (the pulldown named by menuOpenId).
constexpr ULONG OVW_KEY_MENU = 494;
// WM_COMMAND code that switches the main menu to its alternate set.
constexpr ULONG MENU_CYCLE = 0xFACE2ACE;

// Key-state bits of a mouse message's mp2: any of OVW_MP2_KEYS means a key
// is held; the first group copies a mark, the second pastes.
constexpr ULONG OVW_MP2_KEYS  = 0x1F0000;
constexpr ULONG OVW_MP2_COPY  = 0x30000;
constexpr ULONG OVW_MP2_PASTE = 0xC0000;

// ovwDefWindowProc is declared with the window records (ovwindow.h).
ULONG ovwGenericWinProc(OVWHANDLE hwnd, ULONG msg, void *mp1, void *mp2);
// 0; 217 when the click focused a window of a class without click action.
ULONG ovwMouseButtonDown(OVWHANDLE hwnd, ULONG msg, void *mp1, void *mp2);
