// The marks an operating system leaves on a FAT volume that was not shut
// down cleanly or saw a disk error: a boot-record byte and two bits of FAT
// entry 1.
#pragma once

#include "lib/ovtypes.h"

// With set, stores value in the boot record's dirty byte when the store is
// writable.  The byte afterwards, or the low 8 bits of a read error.
ULONG qrnFatDirtyStatusBootrec(BOOL set, ULONG value);

// Bit 0 set when the clean-shutdown bit is clear, bit 1 when the no-error
// bit is clear, OR-ed with the result of an attempted update (219 without
// write access), low 8 bits; 0 on FAT12.
ULONG qrnFatDirtyStatusFatarea(BOOL set, ULONG value);
