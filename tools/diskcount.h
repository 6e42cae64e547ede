// Counts read from a disk (blocks, groups, inodes, MFT or catalog size,
// bitmap length) drive walks and allocations.  A damaged field must not make
// the program walk billions of items on a small volume: the count is clipped
// to what the store can hold, and the warning names the field so the user
// sees which value was not believed.
#pragma once

#include "lib/ovtypes.h"

// The count, or most when the count is larger; then a warning line:
// "<MODE> <field> : <count> <unit>, more than the store holds (<most>), clipped"
ULN64 qrnClipDiskCount(const char *mode, const char *field, ULN64 count, ULN64 most, const char *unit);
