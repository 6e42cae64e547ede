// What the sector list uses of the filesystem modules: their superblock
// displays and root-directory labels.  The definitions live in fs/; every
// program that reaches these calls links them.
#pragma once

#include "lib/ovtypes.h"

// Superblock displays of the filesystem modules: (one sector) -> result.
ULONG qrnExtDisplaySuperBlock(const BYTE *sector);
ULONG qrnHpfsDisplaySuperBlock(const BYTE *sector);
ULONG qrnHfsDisplaySuperBlock(const BYTE *sector);
ULONG qrnJfsDisplaySuperBlock(const BYTE *sector);
ULONG qrnNtfsDisplaySuperBlock(const BYTE *sector);
ULONG qrnRsrDisplaySuperBlock(const BYTE *sector);
ULONG qrnXfsDisplaySuperBlock(const BYTE *sector);

// Volume labels from the root directory or the volume file; TRUE when the
// label was replaced.  The readers are the filesystems' own (fs/fat,
// fs/exfat, fs/ntfs), linked in behind the disk model.
BOOL  qrnFatRootLabel(const BYTE *bootRecord, ULN64 basePsn, char *label);
BOOL  qrnEfatRootLabel(const BYTE *bootRecord, ULN64 basePsn, char *label);
BOOL  qrnNtfsVolumeLabel(const BYTE *bootRecord, ULN64 basePsn, char *label);
