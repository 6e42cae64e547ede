// The $Bitmap window, the allocation test and update handlers, the $MFT
// check of set-up and the allocation map.
#pragma once

#include "fs/ntfs/ntfs_ondisk.h"

// 1 allocated, 0 free; 1 with *pos -1 when the window cannot move.
ULONG qrnNtfsBitmapCache(ULN64 cluster, ULN64 *pos);
// Writes a dirty window back; with freeIt also releases it.  A failed
// write keeps the window dirty and returns the store's error.
[[nodiscard]] ULONG qrnNtfsBitmapFlush(BOOL freeIt);
[[nodiscard]] ULONG qrnNtfsBitMapInit();

ULONG qrnNtfsAllocated(ULN64 lsn, ULN64, char *, void *);            // FsAllocated
ULONG qrnNtfsSetAlloc(ULN64 lsn, ULN64, char *set, void *);          // FsSetAlloc
ULONG qrnNtfsSetCluster(ULN64 cluster, BOOL set);
ULONG qrnNtfsSetSpaceAlloc(const QRNISPACE *space, BOOL set);
void  qrnNtfsBitmapSetSlack(ULN64 clusters, BOOL set);

[[nodiscard]] ULONG qrnNtfsMftAlloc(ULN64 lsn, BYTE *rec);
ULONG qrnNtfsAllocMap(ULN64, ULN64, char *param, void *);            // FsAllocMap
