// The Apple partition map: a driver-descriptor map in sector 0 and one
// big-endian map entry per sector from sector 1 on.
#pragma once

#include "lib/ovtypes.h"

// Lists the map entries of the default store's first track; detail shows
// each entry in full.  0, 208 without memory, or the last read's result.
ULONG qrnFdskMacPartMap(BOOL detail);

// One partition-map entry ("a") and a driver-descriptor map ("A").
ULONG qrnFdskMacDPM(const BYTE *sector);
ULONG qrnFdskMacDDM(const BYTE *sector);
