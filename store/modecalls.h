// What the store calls in the analysis-mode layers above it, when the
// default store changes or a disk it held goes away: the mode selection
// and FDISK mode's Init.  Every program that links the store links both
// through the library edges (store -> fdisk -> image -> command).
#pragma once

#include "lib/ovtypes.h"

ULONG qrnInitFileSystem();   // command/modeselect.cpp
ULONG qrnFdskInit();         // fdisk/fdskmode.cpp
