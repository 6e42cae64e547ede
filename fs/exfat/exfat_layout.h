// exFAT cluster conversions and the boot-sector validity test.
#pragma once

#include "fs/exfat/exfat_ondisk.h"

// Clusters 0 and 1 give Root when it is set.
ULONG qrnEfatCl2Lsn(ULN64 cluster, ULN64 info, char *text, void *data);

// All ones gives RawClust - 1; below ClHeap 1 in the FAT area, 0 in the
// boot region.
ULONG qrnEfatLsn2Cl(ULN64 lsn, ULN64 info, char *text, void *data);

ULONG qrnEfatDir2Clust(const S_EFATDIR *entry);
void  qrnEfatClust2Dir(ULONG cluster, S_EFATDIR *entry);

// Signature 0xAA55, sector shift 9..12, cluster shift at most 25, at most
// 2 FATs and a FAT length that is not 0.
BOOL  qrnEfatValidBootSector(const S_EFAT *bs);

// The layout fields of the record from a valid boot sector.
void  qrnEfatLayout(const S_EFAT *bs);
