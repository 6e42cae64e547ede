// Counted, zero-filled allocation used by every subsystem.
#pragma once

#include "lib/ovtypes.h"

// A block of count * size zero bytes, or NULL (also on overflow of the product).
[[nodiscard]] void *OvAllocMemory(size_t count, size_t size);

// Frees a block of OvAllocMemory; NULL is ignored.
void OvFreeMemory(void *ptr);

// Number of blocks taken and not yet given back; tests compare it around a run.
long ovMemoryBlocksInUse();
