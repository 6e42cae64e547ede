// Client-area painting by window class: the first step of ovwPaintWindow.
#pragma once

#include "lib/ovtypes.h"
#include "lib/window/ovwindow.h"

// Default client roles.
constexpr BYTE OVW_ROLE_CANVAS     = 1;
constexpr BYTE OVW_ROLE_STLINE     = 81;
constexpr BYTE OVW_ROLE_TVTEXT     = 88;
constexpr BYTE OVW_ROLE_MARKED     = 89;
constexpr BYTE OVW_ROLE_LISTBASE   = 93;
constexpr BYTE OVW_ROLE_MENUNAME   = 175;
constexpr BYTE OVW_ROLE_HISTNUMBER = 203;

// A list box with COUNTFOOTER rewrites its footer text: the caller gives it
// a buffer of at least this many characters.
constexpr size_t OVW_COUNTFOOTER_SIZE = 32;

// Paints the client area of a window by its class.  *border is set when
// the class wants its border painted as well (COUNTFOOTER); 0, or 208 when
// a text viewer's row buffer cannot be allocated.
ULONG ovwPaintClientArea(OVWHANDLE hwnd, BOOL *border);
