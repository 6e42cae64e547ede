// The JFS bad-block inode (aggregate inode 4) and the program's SN list.
#pragma once

#include "lib/ovtypes.h"

constexpr ULONG JFS_BAD_RANGES = 16;

// The LSNs of the bad sectors into list (entry 0 the count), at most capacity.
ULONG qrnJfsExportBadList(ULN64 *list, ULONG capacity);

// Replaces the inode's extents by the ranges of the SN list (an empty list
// clears it) and moves the block-map bits along.
ULONG qrnJfsImportBadList();
