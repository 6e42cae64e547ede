// NTFS mode set-up and close, the FDISK-map area state and the
// loader-sector display.
#pragma once

#include "lib/ovtypes.h"
#include "partition/bootsec_display.h"   // qrnNtfsV2S

ULONG qrnNtfsInit(const char *name);
ULONG qrnNtfsClose(ULN64, ULN64, char *, void *);        // FsClose
ULONG qrnNtfsAreaInit();
ULONG qrnNtfsAreaClose(ULN64, ULN64, char *, void *);    // FsAreaClose
ULONG qrnNtfsDisplaySuperBlock(const BYTE *sector);
// The label of the NTFS partition whose boot record is given, for the disk
// model: read from $Volume without setting the mode up, cut to 11 characters.
BOOL  qrnNtfsVolumeLabel(const BYTE *bootRecord, ULN64 basePsn, char *label);
// Chunks of the $MFT data space of the volume set up last; 0 without one.
ULONG qrnNtfsMftChunks();

// Fills the module's row of the filesystem probe table (partition/fsprobe.h).
void  qrnNtfsProbeRegister();
