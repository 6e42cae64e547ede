// The JFS block map: one cached dmap page, block lookups and changes, and
// the block/sector conversions of the mode's cluster handlers.
#pragma once

#include "lib/ovtypes.h"

ULONG qrnJfsCl2Lsn(ULN64 block, ULN64, char *, void *);      // FsCl2Lsn
ULONG qrnJfsLsn2Cl(ULN64 lsn, ULN64, char *, void *);        // FsLsn2Cl
ULONG qrnJfsAllocated(ULN64 lsn, ULN64, char *, void *);     // FsAllocated: 0 free, 1 in use, 245
ULONG qrnJfsSetAlloc(ULN64 lsn, ULN64, char *set, void *);   // FsSetAlloc

// 0 free, 1 in use; *word (when given) the map word, -1 when not looked up.
ULONG qrnJfsBitmapCache(ULN64 block, int *word);
ULONG qrnJfsSetBlock(ULN64 block, BOOL inUse);
ULONG qrnJfsBitmapFlush(BOOL release);
ULONG qrnJfsBitMapInit();

// The volume's blocks from the superblock's size in sectors, clipped (with
// a warning naming s_size) to what the store holds.
ULN64 qrnJfsVolumeBlocks(ULN64 aggrSize);

// The allocation map of the volume (FsAllocMap); "@" draws it without the
// header lines.
ULONG qrnJfsAllocMap(ULN64, ULN64, char *param, void *);

ULONG qrnJfsAreaInit();
ULONG qrnJfsAreaClose(ULN64, ULN64, char *, void *);        // FsAreaClose

// Frees the superblock buffer, the name cache and the inode-map tables;
// with spaces also the map files' sector spaces.
void  qrnJfsReleaseState(BOOL spaces);
