// Text view dialog: an array of text lines shown read-only over the whole
// desktop.
#pragma once

#include "lib/ovtypes.h"
#include "lib/window/ovwindow.h"

constexpr USHORT OVW_TVD_VIEWID   = 0xFF50;
constexpr ULONG  OVW_HELP_TEXTVIEW = 900500;

// lines: NULL-terminated; the modal loop's result, 206 without a desktop
// or for a master that is no window.
ULONG ovwViewText(OVWHANDLE master, ULONG helpid, ULONG topLine, const char *title, char **lines);
