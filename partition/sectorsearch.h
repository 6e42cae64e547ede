// Searches of the default store for a sector: one that repeats the
// first sector's bytes, or one that holds a signature.  They print nothing.
#pragma once

#include "lib/ovtypes.h"

// The first sector after first, up to first + count, whose first bytes
// (at most one sector) equal those of sector first; 0 when none, on a read
// error, an abort, or without memory.
ULONG qrnLocateDuplicateSector(ULONG first, ULONG count, ULONG bytes);

// The first sector of first .. first + count - 1 holding the signature at
// offset; 0 when none or on a read error.
ULONG qrnLocateSignatureSector(ULONG first, ULONG count, const BYTE *signature,
                               ULONG length, ULONG offset);
