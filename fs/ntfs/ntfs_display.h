// The decoded displays of FILE, INDX and restart records, and the listing
// of index entries.
#pragma once

#include "fs/ntfs/ntfs_ondisk.h"

ULONG qrnNtfsSectorContents(ULN64 psn, ULN64, char *type, void *sector);  // FsDisplay
// Lists the index entries from first; with header the column heads.  The
// number of lines listed.
ULONG qrnNtfsDirEntries(ULN64 dirMft, const BYTE *first, const BYTE *end, BOOL header);
