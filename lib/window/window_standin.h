// STAND-IN declarations for the window-system calls the base library makes.
#pragma once

#include "lib/ovtypes.h"

typedef ULONG OVWHANDLE;

// Writes the text on the desktop's top line; nothing visible without a desktop.
void ovwSetDesktopTopLine(const char *text, int color);

// TRUE when the handle names an existing window (1 is the desktop).
BOOL ovwIsWindow(OVWHANDLE hwnd);
