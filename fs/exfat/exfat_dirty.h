// The dirty flag of an exFAT volume: bit 1 of the boot sector's VolumeFlags.
#pragma once

#include "lib/ovtypes.h"

// With set, sets (value not 0) or clears the flag when the store is
// writable and copies the boot region to its spare.  1 dirty, 0 clean, or a
// read error.
ULONG qrnEfatDirtyStatusBootrec(BOOL set, ULONG value);
