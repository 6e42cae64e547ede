// The FAT module record's conversions between clusters and sectors, and
// the tests that decide whether a boot record can be trusted.
#pragma once

#include "fs/fat/fat_ondisk.h"

// Cluster -> LSN: clusters 0 and 1 give Root when it is set, so a ".."
// entry holding 0 leads to the root directory.
ULONG qrnFatCl2Lsn(ULN64 cluster, ULN64 info, char *text, void *data);

// LSN -> cluster: all ones gives RawClust - 1, anything below ClTwo 2.
ULONG qrnFatLsn2Cl(ULN64 lsn, ULN64 info, char *text, void *data);

// First cluster of a directory entry; the high word counts on FAT32 only.
ULONG qrnFatDir2Clust(const S_FATDIR *entry);

// The first LSN of a cluster as the module computes it everywhere: 64-bit,
// so a corrupt cluster number cannot wrap into the FAT area.
ULN64 qrnFatClusterLsn(ULONG cluster);

// The type text at offset 82 starts with "FAT32", case ignored.
BOOL  qrnFatIsFat32Text(const S_BOOTR *br);

// Signature 0xAA55, 1..128 sectors per cluster and a 16-bit FAT size of at
// most limit + sectors per cluster; with fat32 also a non-zero FAT32 FAT
// size.  Init passes limit 256.
BOOL  qrnFatValidBootRec(const S_BOOTR *br, BOOL fat32, ULONG limit);

// Bytes per sector of the default store.
USHORT qrnFatBps();

// TRUE, with a message, when the set-up had to clip a boot-record size to
// the store: its positions are guesses a writer must not put data at.
BOOL  qrnFatLayoutGuessed();
