// JFS repairs of the boot area.
#pragma once

#include "fs/jfs/jfs_ondisk.h"

// A new boot record (sector 0) from the standard or the bootable template,
// filled from the open partition and sup (either may be missing, not
// both), with the boot drive letter of drive ('-' none, empty: the
// partition's own).  0, 250 declined, 219 read-only, 252 nothing to build
// it from, or the write's code.
ULONG qrnJfsMkBootRec(const S_JFSUP *sup, BOOL standard, const char *drive);
