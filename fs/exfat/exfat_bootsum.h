// The checksum that protects an exFAT boot region, and the recompute-and-
// write that keeps both regions valid after a change.
#pragma once

#include "lib/ovtypes.h"

// Rotate-right-and-add over sectors 0..10 of the region (at most size
// bytes), leaving out the volume flags (106, 107) and percent in use (112).
ULONG qrnEfatBootCheckSum(const BYTE *region, ULONG size);

// The value the checksum sector holds, 0 when its words differ or the
// buffer is shorter than a region.
ULONG qrnEfatStoredChecksum(const BYTE *region, ULONG size);

// Reads the region at source (0 or 12), rebuilds its checksum sector and
// writes it to both places (area 0), the primary (1) or the spare (2).  0,
// 219 (not writable), 207 (sector-size shift not 9..12, or not the store's
// sector size), or a read or write error.
[[nodiscard]] ULONG qrnEfatCrcSyncBootAreas(ULN64 source, ULONG area);

// FIXBOOT without a spare source: refused with 250.
ULONG qrnEfatMkBootRec(ULONG unused1, ULONG unused2);
