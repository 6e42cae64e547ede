// Data spaces of JFS files: the extents of an inode's xtree, root and pages.
#pragma once

#include "fs/jfs/jfs_ondisk.h"
#include "tools/sspace.h"

// Levels of xtree pages below a root that a walk follows at most.
constexpr ULONG JFS_MAX_TREE_LEVELS = 32;

ULONG qrnJfsXads2Space(const S_XAD *xad, ULONG count, QRNISPACE *is);
// tell FALSE where the caller only probes (the allocation map's set-up):
// damage then gives its result code without a line.
ULONG qrnJfsInodeData2Space(const S_JINODE *ino, ULONG depth, QRNISPACE *is, ULONG *ipChunks, S_SPACE **ipSpace,
                            BOOL tell = TRUE);

// TRUE when the 4 KiB page read at lsn passes the xtree page header test.
BOOL  qrnJfsIsXtreePage(ULN64 lsn, const BYTE *page);

void  qrnJfsFreeSpace(QRNISPACE *is);
