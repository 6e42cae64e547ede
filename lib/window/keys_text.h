// Keyboard handling of text viewers, entry fields and buttons: each handler
// changes the control's class data for the keys it knows, repaints when
// something visible changed and posts every other key to the owner.
#pragma once

#include "lib/ovtypes.h"
#include "lib/window/ovwindow.h"

// Repaint result when the view changed, else 0; 206 without setup record.
ULONG ovwIkeyTextview(OVWHANDLE hwnd, void *mp1, void *mp2);
ULONG ovwIkeyEntryfield(OVWHANDLE hwnd, void *mp1, void *mp2);
// 0; 206 without setup record.
ULONG ovwIkeyButton(OVWHANDLE hwnd, void *mp1, void *mp2);
