// STAND-IN declarations of the media map calls made at start-up and
// shut-down; the media map's own header replaces them as it lands.
#pragma once

#include "lib/ovtypes.h"

// Rebuilds the media map with at most maxDisks physical disks (0: none).
ULONG qrnInitMediaMap(ULONG maxDisks);

// Removes a medium (0: all of them) from the media map.
ULONG qrnmDetachMedium(USHORT diskId, ULONG flags);
