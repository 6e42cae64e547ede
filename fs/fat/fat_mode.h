// FAT mode set-up and tear-down, the reduced set-up FDISK mode's
// allocation map uses per partition, and the sector identification of the
// mode's handler set.
#pragma once

#include "lib/ovtypes.h"

// Mode name ("FAT", "FAT16", ...) -> 0, 208 without cache memory, or the
// result of the first FAT load.
ULONG qrnFatInit(const char *name);
ULONG qrnFatClose(ULN64 sn, ULN64 info, char *text, void *data);

// 0 when ready; 207 for a boot record that is no FAT one, so the map
// counts the partition as wholly allocated.
ULONG qrnFatAreaInit();
ULONG qrnFatAreaClose(ULN64 sn, ULN64 info, char *text, void *data);

// (LSN, 0, type letter out, sector) -> 0 or 217 when not the module's.
ULONG qrnFatIdent(ULN64 lsn, ULN64 info, char *type, void *data);
// (0, 0, type letter in, 17-character text out) -> 0 or 217.
ULONG qrnFatStype(ULN64 sn, ULN64 info, char *type, void *data);

// The entry width of a volume whose width neither the mode name nor the
// "FAT32" type text settles, from its data-cluster count.
USHORT qrnFatBitsFromClusters(ULONG rawClust);

// The smallest cluster size (1..128 sectors) at which the data area of
// dataSectors fits FATs of fatSectors each with entries of bits (12, 16, 32)
// and gives a cluster count in that width's range; 0 when none does.
USHORT qrnFatFitClusterSize(USHORT bits, ULN64 dataSectors, ULONG fatSectors, USHORT bps);

// FsAllocMap: option text "@" gives one map line without legend; fills
// FreeClust and MinClust and the anchor's free, smart-use and resize
// figures.
ULONG qrnFatAllocMap(ULN64 sn, ULN64 info, char *text, void *data);

// Fills the module's row of the filesystem probe table (partition/fsprobe.h).
void  qrnFatProbeRegister();
