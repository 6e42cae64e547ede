// JFS allocation checks: the data of an inode and any sector space against
// the block map, and the summaries an IAG page should carry.
#pragma once

#include "fs/jfs/jfs_ondisk.h"
#include "tools/sspace.h"

// tell FALSE where every file a search or listing meets is checked: a
// deleted file's tree pages may have been reused, and the line its
// verdict gives says enough there.
ULONG qrnJfsInodeCheckAlloc(const S_JINODE *ino, BYTE type, const char *options, ULN64 *sectors, ULN64 *failing,
                            ULN64 *firstLsn, BOOL tell = TRUE);
ULONG qrnJfsSpaceCheckAlloc(ULONG chunks, const S_SPACE *space, BOOL deleted, const char *options, ULN64 maxChunk,
                            ULN64 *sectors, ULN64 *failing);
ULONG qrnJfsIagMkSummary(const S_IAG *iag, ULONG extSummary[4], ULONG inoSummary[4], ULONG *extents, ULONG *inodes);
