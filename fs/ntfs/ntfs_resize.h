// Resizing an NTFS volume in place, the mode's FsResizeFS handler.
#pragma once

#include "fs/ntfs/ntfs_ondisk.h"

// New size in sectors and the partition record (QRNPARTINFO *, may be
// null); 0 resized, 250 declined, 219 no write access, 252 when the new size
// cannot be laid out (nothing written), or a write's result.
ULONG qrnNtfsResizeFS(ULN64 newSize, ULN64, char *, void *partition);
