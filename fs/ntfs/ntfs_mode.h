// NTFS mode set-up and close, the FDISK-map area state, the size-code
// conversion and the loader-sector display.
#pragma once

#include "lib/ovtypes.h"

ULONG qrnNtfsInit(const char *name);
ULONG qrnNtfsClose(ULN64, ULN64, char *, void *);        // FsClose
ULONG qrnNtfsAreaInit();
ULONG qrnNtfsAreaClose(ULN64, ULN64, char *, void *);    // FsAreaClose
ULONG qrnNtfsV2S(ULONG code, ULONG sectorsPerCluster);
ULONG qrnNtfsDisplaySuperBlock(const BYTE *sector);
// Chunks of the $MFT data space of the volume set up last; 0 without one.
ULONG qrnNtfsMftChunks();
