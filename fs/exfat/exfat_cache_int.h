// The FAT windows' life within the module: set up with the volume,
// written back and freed with it.
#pragma once

#include "lib/ovtypes.h"

ULONG efatAllocWindows();                   // 0 or 208, both freed on failure
ULONG efatFlushWindows();
void  efatFreeWindows();
