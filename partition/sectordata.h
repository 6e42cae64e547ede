// The contents of sectors of the default store: reading and identifying
// one, copying a range, and telling whether a buffer is one repeated byte.
#pragma once

#include "lib/ovtypes.h"

// TRUE when each whole 32-bit word of the buffer is its first byte four
// times; bytes after the last whole word are not looked at.
BOOL  qrnRleCompressable(const BYTE *buffer, ULONG length);

// The type letter of a sector of the default store; 'H' when it cannot be read.
BYTE  qrnReadIdentifySector(ULN64 lsn);

// Copies count sectors of the default store from one LSN to another; safe
// for overlapping ranges.  0, the first I/O error, or 208.
ULONG qrnCopySectorData(ULN64 from, ULN64 to, ULONG count);
