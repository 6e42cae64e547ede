// OS/2 extended attributes of FAT12/16 volumes, kept in "EA DATA. SF".
#pragma once

#include "fs/fat/fat_ondisk.h"

// Capacity of the FEA2 list a file's EAs are gathered into.
constexpr ULONG QRNFAT_EA_LIST = 0x1FF00;

// 0 also without an EA file; 207 for a header without "ED"; 208.
ULONG qrnFatEaInit(QRNFATEA *ea);
void  qrnFatEaTerminate(QRNFATEA *ea);
// Relative sector of the index's data in the EA file, 0 beyond the map.
ULONG qrnFatEaIndex2Rsn(USHORT index);
// Its LSN, 0 without an EA file or for index 0.
ULN64 qrnFatEaIndex2Lsn(USHORT index);
// The cluster the EA listings show for an LSN of the EA file.
ULONG qrnFatEaCluster(ULN64 lsn);
ULONG qrnFatEAByteSize(ULN64 lsn);
// size and list (QRNFAT_EA_LIST bytes, the caller's) out; 207 for sizes
// that do not fit the file or the list.
ULONG qrnFatReadEaIndex(USHORT index, ULONG *size, BYTE **list);
ULONG qrnFatDisplayEA(const BYTE *cluster, ULONG size);
ULONG qrnFatEAdataDisplay(ULN64 lsn);
ULONG qrnFatDispEAindex(const BYTE *sector);
