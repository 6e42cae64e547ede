// FAT FORMAT: the cluster size for a request, the layout it gives, and the
// writing of an empty FAT12, FAT16 or FAT32 filesystem.
#pragma once

#include "fs/fat/fat_fmtinfo.h"
#include "lib/ovtypes.h"

// Layout of a request, in sectors of the default store.
struct QRNFATFMTLAYOUT
{
  ULONG K;                 // sectors per cluster
  ULONG Roots;             // root directory sectors (FAT32: one cluster)
  ULONG Count;             // cluster estimate + 3
  ULONG FatSectors;
  ULONG Fat1;
  ULONG Fat2;
  ULONG Root;
  ULONG ClTwo;
  ULONG RawClust;
  ULONG Clear;             // sectors a quick format clears from LSN 0
};

// 1, 2, 4, 8, 16, 32 or 64 (512-byte units).
USHORT qrnFatFmtClusterSize(const QRNFATFMTINFO *info);

// The layout of the request with its ClustSize chosen already.
void   qrnFatFmtLayout(const QRNFATFMTINFO *info, QRNFATFMTLAYOUT *layout);

// 0 or the failing step's result; options -V (show the layout), -t (show
// only) and -b (transfer buffer) of the current command.
ULONG  qrnFatFormat(QRNFATFMTINFO *info);
