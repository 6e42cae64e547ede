// Renumbering of every cluster reference when a resize grows each FAT copy
// by t clusters: the first s = NrOfFats x t data clusters move behind the
// last used one, every later cluster keeps its data under a number s lower.
#pragma once

#include "lib/ovtypes.h"

struct S_SPACE;

// The new number of a cluster value (old numbering) for a growth of t.
ULONG qrnFatResizedValue(ULONG value, ULONG t);

// Every directory entry of the space (all directories of the volume):
// 0 or the first read or write error.
ULONG qrnFatFixDirs4Resize(ULONG t, ULONG chunks, const S_SPACE *space);

// The FAT in use, through the cache: 0 or the first failure.
ULONG qrnFatFixRfat4Resize(ULONG t);

// FsResizeFS: (new size in sectors, 0, 0, QRNPARTINFO * or nullptr) -> 0,
// 250 declined, 219 without write access, 231 for a size the volume cannot
// take (refused before the question), or the first failing step's result.
ULONG qrnFatResizeFS(ULN64 newSize, ULN64 info, char *text, void *partition);
