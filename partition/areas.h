// The filesystem modules' area initialisers for the FDISK allocation map;
// each module defines its own.
//
// Each: () -> result code, 0 when ready.  Sets up the module's
// area state for the default store's current area limits and installs the
// module's FsAreaClose and FsAreaAllocated handlers in the mode anchor.
// A non-zero result makes the map count the whole partition as allocated.
#pragma once

#include "lib/ovtypes.h"

ULONG qrnHpfsAreaInit();
ULONG qrnFatAreaInit();
ULONG qrnEfatAreaInit();
ULONG qrnNtfsAreaInit();
ULONG qrnJfsAreaInit();
ULONG qrnHfsAreaInit();
ULONG qrnExtAreaInit();
ULONG qrnRsrAreaInit();
ULONG qrnSwapAreaInit();
ULONG qrnDumpAreaInit();
