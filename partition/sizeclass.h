// Size classes of partitions, for the displays that order free and new
// areas by size.
#pragma once

#include "lib/ovtypes.h"

// Size class of a sector count: 1 below 4096, else 2 * log2(sectors / 2048) + 1.
USHORT qrnLogarithmicSize(ULONG sectors);
