// Byte shifts of a range of sectors of the default store, across sector
// borders, written back in place: data that was written some bytes off.
#pragma once

#include "lib/ovtypes.h"

constexpr ULONG QRN_SHIFT_BUFFER = 512;      // sectors of the work buffer; a pass uses half

// count 1 .. sector size - 1.  The first count bytes of the range are lost,
// its last count bytes come from the sector after it.
ULONG qrnByteShiftLeftSector(ULONG count, ULN64 first, ULN64 sectors);
// The first count bytes of the range become zero, its last count bytes
// are lost.
ULONG qrnByteShiftRightSector(ULONG count, ULN64 first, ULN64 sectors);
