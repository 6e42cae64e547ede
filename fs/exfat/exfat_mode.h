// exFAT mode set-up and tear-down, the reduced set-up FDISK mode's
// allocation map uses per partition, and the sector identification of the
// mode's handler set.
#pragma once

#include "fs/exfat/exfat_ondisk.h"

// Mode name (not used) -> 0, 208 without cache memory, the read error of
// the primary boot region, the first FAT load's or the bitmap set-up's
// result.
ULONG qrnEfatInit(const char *name);
ULONG qrnEfatClose(ULN64 sn, ULN64 info, char *text, void *data);

// 0 when ready; 207 for a boot sector that fails the validity test or a
// volume without a bitmap entry, so the map counts the partition as wholly
// allocated.
ULONG qrnEfatAreaInit();
ULONG qrnEfatAreaClose(ULN64 sn, ULN64 info, char *text, void *data);

// (LSN, 0, type letter out, sector) -> 0 or 217 when not the module's.
ULONG qrnEfatIdent(ULN64 lsn, ULN64 info, char *type, void *data);
// (0, 0, type letter in, 17-character text out) -> 0 or 217.
ULONG qrnEfatStype(ULN64 sn, ULN64 info, char *type, void *data);

// Fills the module's row of the filesystem probe table (partition/fsprobe.h).
void  qrnEfatProbeRegister();
