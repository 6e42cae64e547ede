// Declarations of what the partitioning-sector views use of the filesystem
// modules: the exFAT root-directory label (defined by fs/exfat), the NTFS
// record-size code (fs/ntfs) and the JFS boot-code verdict (fs/jfs).
#pragma once

#include "lib/ovtypes.h"

// exFAT label from the first root-directory cluster of the volume whose
// boot sector is given and which starts at LSN base of the default store;
// TRUE with the label (at most 11 characters and a zero, so 12 bytes).
BOOL   qrnEfatRootLabel(const BYTE *bootRecord, ULN64 base, char *label);

// Sectors of an NTFS FILE or INDX record from its size code.
ULONG  qrnNtfsV2S(ULONG code, ULONG sectorsPerCluster);

// Prints the verdict line on a JFS boot sector's boot code.
ULONG  qrnJfsBootSectorDetails(const BYTE *sector);

// The table-entry view and the PID lookups live with the disk model.
#include "partition/lvmmatch.h"
#include "partition/partdisp.h"
#include "partition/partselect.h"
