// OS/2 LVM serials derived from a user's text.
#pragma once

#include "lib/ovtypes.h"

// The serial with its low 12 bits replaced by the hexadecimal value of text.
ULONG qrnLvmIdMangle(ULONG serial, const char *text);
