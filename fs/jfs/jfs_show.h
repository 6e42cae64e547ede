// JFS decoded displays of inodes and IAG pages, and the directory listing.
#pragma once

#include "lib/ovtypes.h"

// The listing flags: 0x001 header first, 0x002 header again after more
// than 12 entries, 0x010 the entries also into the SN list, 0x100 the
// slots are split points, 0x200 each entry's inode read for its figures.
void  qrnJfsDirEntries(BYTE *slot, ULONG maxslot, const BYTE *sTable, ULONG count, ULONG flags);

// Inodes and IAG pages; 217 for other types.
ULONG qrnJfsShowSector(ULN64 lsn, BYTE type, const BYTE *sector);
