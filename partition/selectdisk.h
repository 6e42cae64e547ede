// Selecting a disk as the default store and the current disk.
#pragma once

#include "lib/ovtypes.h"

// Opens the disk as the default store over its whole size and makes it
// the current disk; the result of the open.
ULONG qrnSelectDisk(USHORT disk, BOOL verbose, BOOL reset);
