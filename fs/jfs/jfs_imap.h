// The JFS inode maps: the inode-extent tables built from the IAG pages,
// the IAG summary display and inode numbers to sectors.
#pragma once

#include "fs/jfs/jfs_mode.h"

// Builds map from the inode-map inode (aggregate inode 1 or 16).
ULONG qrnJfsFsInodeAlloc(const S_JINODE *ino, QRNJFSIMAP *map);

// Table entries first .. first + 127 (while below size) from one IAG; the
// error counter counts extents at impossible places.
ULONG qrnJfsIagAddExtents(const S_IAG *iag, ULONG first, ULONG size, ULN64 *table, ULONG *errors);

// The IAG list (display bit 1) and the totals (any non-zero level).
ULONG qrnJfsIagSummary(ULONG level, const char *title, const QRNJFSIMAP *map);

// LSN of an inode: all ones beyond the map or without a table, 0 when its
// extent is not allocated.
ULN64 qrnJfsInode2Lsn(ULONG number, const QRNJFSIMAP *map);
