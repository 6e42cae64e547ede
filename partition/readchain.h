// Reading the partitioning of one disk: what kind of disk it is, the four
// MBR entries, the chain of extended boot records with its order and loop
// checks, the Apple partition map, and the hand-over to the GPT reader.
#pragma once

#include "lib/ovtypes.h"

struct QRNPARTINFO;

// Results of a chain walk besides the read and add failures.
constexpr ULONG QRN_RC_NOT_PARTITIONED = 96;   // whole-disk filesystem, encrypted disk, invalid MBR
constexpr ULONG QRN_RC_EBR_INVALID     = 97;   // a link leads to a sector without signature or table

// EBRs a chain may hold before it counts as looping.
constexpr ULONG QRN_MAX_EBRS = 1001;

// Reads the disk opened on the default store into its disk record and the
// partition and EBR records.  0; 208 without a buffer; the read error of
// sector 0; 96; 97; 207 for a looping chain or too many EBRs; 98 with the
// model full; else the result of the last read, add or GPT read.
ULONG qrnReadPartInfo(USHORT disk);

// The EBR record of a link entry (slot of the table at tablePsn, the n-th
// EBR or 0 for the MBR), added to nothing yet; NULL without memory.
QRNPARTINFO *qrnAddEbrInfo(USHORT disk, USHORT tablenr, USHORT slot, ULONG tablePsn, const BYTE *sector);

// A new EBR record: a copy of the given one, or zeroed; NULL without memory.
QRNPARTINFO *qrnNewEbrInfo(const QRNPARTINFO *from);

// Drive letter of a whole-disk filesystem: the volume whose first sector
// has the same checksum as sector 0.
void qrnCorrelateBootsector(USHORT disk, const BYTE *sector0);
