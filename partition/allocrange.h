// Allocation over a range of clusters through the current mode: setting
// it, and checking that the range is in one state.
#pragma once

#include "lib/ovtypes.h"

// Allocates (allocate set) or frees the clusters start, start + step, ...
// below start + count through the mode; 217 when the mode cannot.
ULONG qrnSetAllocForRange(ULN64 start, ULONG count, ULONG step, BOOL allocate);

// 0 when every cluster of the range is allocated (allocated set) or free;
// else 231, and counter (may be NULL) grows by step for each that is not.
ULONG qrnCheckAllocForRange(ULN64 start, ULN64 count, ULONG step, BOOL allocated, ULN64 *counter);
