// The checksum that protects an exFAT boot region, which the boot-sector
// repairs of the opened partition and the exFAT module both compute.
//
// LSN 0..11 hold the boot region (boot sector, 8 extended boot sectors, OEM
// parameters, a reserved sector, the checksum sector), LSN 12..23 its spare.
#pragma once

#include "lib/ovtypes.h"

constexpr ULONG QRNEX_REGION     = 12;   // sectors of a boot region
constexpr ULONG QRNEX_SPARE      = 12;   // LSN of the spare region
constexpr ULONG QRNEX_SUMSECTOR  = 11;   // checksum sector within a region

// Rotate-right-and-add over sectors 0..10 of the region (at most size
// bytes), leaving out the volume flags (106, 107) and percent in use (112).
ULONG qrnEfatBootCheckSum(const BYTE *region, ULONG size);

// The value the checksum sector holds, 0 when its words differ or the
// buffer is shorter than a region.
ULONG qrnEfatStoredChecksum(const BYTE *region, ULONG size);
