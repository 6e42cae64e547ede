// The JFS command words, the superblock writer and the volume-name writer
// of the generic label command.
#pragma once

#include "lib/ovtypes.h"

ULONG qrnJfsCommand(ULN64, ULN64, char *, void *);                      // FsCommand
ULONG qrnJfsSetAltBrecLabel(ULN64, ULN64, char *label, void *);          // FsSetAltBrecLabel

// Flags: bit 0 the primary at 0x40, bit 1 the secondary at 0x78; 219
// without write access, nothing written.
ULONG qrnJfsWriteSuperBlocks(ULONG flags);
