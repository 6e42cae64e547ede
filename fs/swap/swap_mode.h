// Linux swap mode: the header page is the only structure, and the only
// sectors in use.
#pragma once

#include "lib/ovtypes.h"

ULONG qrnSwapInit(const char *name);
ULONG qrnSwapClose(ULN64, ULN64, char *, void *);
ULONG qrnSwapIdent(ULN64 lsn, ULN64, char *type, void *sector);
ULONG qrnSwapAllocated(ULN64 lsn, ULN64, char *, void *);

// The header page shown from the 4096 bytes given.
void  qrnSwapSuperBlock(const BYTE *page);

// Area functions of the FDISK allocation map.
ULONG qrnSwapAreaInit();
ULONG qrnSwapAreaClose(ULN64, ULN64, char *, void *);

// Fills the module's row of the filesystem probe table (partition/fsprobe.h).
void  qrnSwapProbeRegister();
