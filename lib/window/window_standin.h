// STAND-IN declarations for the window-system calls the base library makes.
// The window system's own headers replace these as it lands; the names,
// argument orders and results are the ones the library relies on.
#pragma once

#include <cstdint>

#include "lib/ovtypes.h"

// The window records, handles, rectangles and messages.
#include "lib/window/ovwindow.h"

struct OVWIDGETGROUP;                    // opaque to the library

// Button codes of the boxes.
constexpr ULONG OVW_MBID_OK     = 1;
constexpr ULONG OVW_MBID_CANCEL = 2;
constexpr ULONG OVW_MBID_YES    = 6;
constexpr ULONG OVW_MBID_NO     = 7;

// Writes the text on the desktop's top line; nothing visible without a desktop.
void ovwSetDesktopTopLine(const char *text, int color);

// Selects colour scheme 1..7 (or a letter, 200 next, 201 previous, 0 query);
// copies the name out when name is not NULL; returns the previous scheme.
ULONG ovwColorScheme(ULONG scheme, char *name);

// Modal message box; the code of the button pressed (OVW_MBID_...).
ULONG ovwMessageBoxWidgets(OVWHANDLE parent, OVWHANDLE owner, OVWIDGETGROUP *widgets,
                           const char *text, const char *title, ULONG helpid, ULONG style);

// Modal prompt with one entry field over buffer (default in, answer out);
// 1 OK, 2 Cancel, 206 without a desktop.
ULONG ovwPromptBox(OVWHANDLE parent, OVWHANDLE owner, OVWIDGETGROUP *widgets,
                   const char *message, const char *title, ULONG helpid, ULONG style,
                   ULONG length, char *buffer);

