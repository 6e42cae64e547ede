// The image commands: save a store to an image, restore, verify and
// compare, and the information display of an image file.
#pragma once

#include "lib/ovtypes.h"

// argc and the first three arguments of the command; create for image/sim.
ULONG qrnImageRestoreCommand(int argc, const char *arg1, const char *arg2, const char *arg3, BOOL create);

// 0; 202 when the file cannot be opened; 207 when 512 bytes cannot be read.
ULONG qrnImageInfoDisplay(const char *name);

// Fills the store layer's table of image readers; once at start-up.
void  qrnImageInit();
