// STAND-IN declarations, until the symbolic-number parsers and the Unix
// filesystem detection of the partition model land.
#pragma once

#include "lib/ovtypes.h"

// Size that a specification names: the default when empty, else a
// hexadecimal sector count.  The real parser knows "$", "this" and units.
ULN64 qrnGetSymbolicSize(const char *spec, ULN64 def, ULONG store, ULN64 base);

// Recognises a Unix or Apple filesystem in the first sectors; TRUE with the
// texts copied out (fsname at least 32 bytes).
BOOL  qrnDetectUnixFileSystem(ULN64 basePsn, const BYTE *sectors, char *label,
                              char *creator, char *fsname);
