// The recompute-and-write that keeps both exFAT boot regions valid after a
// change; the checksum itself is partition's, shared with the boot-sector
// repairs.
#pragma once

#include "lib/ovtypes.h"
#include "partition/exfat_bootsum.h"

// Reads the region at source (0 or 12), rebuilds its checksum sector and
// writes it to both places (area 0), the primary (1) or the spare (2).  0,
// 219 (not writable), 207 (sector-size shift not 9..12, or not the store's
// sector size), or a read or write error.
[[nodiscard]] ULONG qrnEfatCrcSyncBootAreas(ULN64 source, ULONG area);

// FIXBOOT without a spare source: refused with 250.
ULONG qrnEfatMkBootRec(ULONG unused1, ULONG unused2);
