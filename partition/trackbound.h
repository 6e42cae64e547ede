// Track boundaries on a given geometry, for placing partitions.
#pragma once

#include "lib/ovtypes.h"
#include "store/geometry.h"           // qrnGeoPsn2Chs, qrnGeoChs2Psn

// The head at which a track starts at psn (0 on a cylinder boundary), or
// QRN_NOT_ON_TRACK; 0 for the invalid PSN.
constexpr ULONG QRN_NOT_ON_TRACK = 0xFFFFFFFF;
ULONG qrnOnTrackBoundary(ULN64 psn, ULONG heads, ULONG secs);
