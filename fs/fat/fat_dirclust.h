// Telling directory data from other data by a cluster's contents.
#pragma once

#include "lib/ovtypes.h"

// 'H' not directory data, 'D' directory data, 's' first sector of a
// subdirectory of the root, 'd' of a deeper one.  The whole cluster is read
// once and judged; its other sectors are answered from a one-cluster memo.
BYTE  qrnFatDirClusterType(ULN64 lsn);

// TRUE when the first length bytes hold no 0 and none of the characters a
// short name may not contain.
BOOL  qrnValidFatName(const char *name, ULONG length);

// TRUE when the first sector of the cluster identifies as directory data or
// root directory.
BOOL  qrnFatRootCandidate(ULONG cluster);

// Forgets the memo (a test starting on another image needs that).
void  qrnFatDirClusterForget();
