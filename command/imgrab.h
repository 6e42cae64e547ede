// IMGRAB: selected partitions of one disk into a raw image of a smaller disk.
#pragma once

#include "lib/ovtypes.h"

// The current parsed command: 0; 231 for a missing or refused partition
// list or image name (with the usage), 252 when a listed partition cannot
// be found again, else the failing command's result.  What it attached is
// detached again, the log it opened is closed.
ULONG qrnvGrabPartitions();
