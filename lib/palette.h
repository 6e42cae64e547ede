// Colour-pair palettes that OvSwitchAnsiPalette copies into ansi 0..255.
// Index background * 16 + foreground, PC colour order; every string starts
// with ESC and fits OV_ANSI_SIZE with its terminator.
#pragma once

#include "lib/print.h"

struct OV_PALETTE
{
  char entry[256][OV_ANSI_SIZE];
};

extern const OV_PALETTE ansi_col_16;   // 8- and 16-colour terminals
extern const OV_PALETTE ansi_col_88;   // 88-colour terminals
extern const OV_PALETTE ansi_col256;   // 256-colour terminals
