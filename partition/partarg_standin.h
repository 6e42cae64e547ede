// STAND-IN declaration of the partition lookup by drive letter, which the
// disk model's lookup functions provide when they land; replace this
// header by theirs then.
#pragma once

#include "lib/ovtypes.h"

// PID of the partition whose drive letter is the first character of text
// (either case), searching from the highest PID; 0 when none.
USHORT qrnDrive2PartId(const char *text);
