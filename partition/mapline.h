// Pieces of map lines built from fixed parts and a repeated fill.
#pragma once

#include "lib/ovtypes.h"

// Appends first, second, fill repeated times, third and fourth to dest; the
// appended piece holds at most 4095 characters.
void  qrnRstr(char *dest, const char *first, const char *second, const char *fill,
              USHORT repeat, const char *third, const char *fourth);
