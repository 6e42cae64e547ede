// The layout pieces Init and the FDISK map's area set-up share: the cache
// windows, the positions from the boot record and the cluster counts.
#include "fs/fat/fat_cache.h"
#include "fs/fat/fat_dir.h"
#include "fs/fat/fat_layout.h"
#include "fs/fat/fat_mode.h"
#include "fs/fat/fat_mode_int.h"
#include "lib/memory.h"
#include "lib/print.h"
#include "store/store.h"
#include "tools/diskcount.h"

#include <algorithm>

USHORT qrnFatBitsFromClusters(ULONG rawClust)
{
  ULONG data = (rawClust >= 2) ? rawClust - 2 : 0;

  return (data < 4085) ? 12 : (data < 65525) ? 16 : 32;
}

USHORT qrnFatFitClusterSize(USHORT bits, ULN64 dataSectors, ULONG fatSectors, USHORT bps)
{
  ULN64 entries = ((bits == 12) || (bits == 16) || (bits == 32)) ? (ULN64)fatSectors * bps * 8 / bits : 0;

  for (USHORT size = 1; (size <= 128) && (entries > 2); size *= 2)
  {
    ULN64 clusters = dataSectors / size;

    if ((clusters + 2 <= entries) && (qrnFatBitsFromClusters((ULONG)clusters + 2) == bits))
    {
      return size;
    }
  }
  return 0;
}

QrnSectorRuns &qrnFatRuns()
{
  static QrnSectorRuns runs;

  return runs;
}

void fatFreeWindows()
{
  qrnFatRuns().forget();                // a volume set up or closed
  OvFreeMemory(fat->CacheA.Value);
  OvFreeMemory(fat->CacheB.Value);
  fat->CacheA = {QRNFAT_EMPTY, nullptr, 0, FALSE, 'A'};
  fat->CacheB = {QRNFAT_EMPTY, nullptr, 0, FALSE, 'B'};
}

ULONG fatAllocWindows()
{
  fatFreeWindows();
  fat->CacheA.Value = (ULONG *)OvAllocMemory(QRNFAT_WINDOW, sizeof(ULONG));
  fat->CacheB.Value = (ULONG *)OvAllocMemory(QRNFAT_WINDOW, sizeof(ULONG));
  if ((fat->CacheA.Value == nullptr) || (fat->CacheB.Value == nullptr))
  {
    fatFreeWindows();
    return rc_alloc_error;
  }
  fat->LastAllocCluster = 0xFFFFFFFF;
  fat->LastAllocResult  = 1;
  return rc_ok;
}

ULONG fatFlushWindows()
{
  ULONG rc = rc_ok;

  if (fat->CacheA.Dirty)
  {
    rc = qrnFatFlushFAT(&fat->CacheA);
  }
  if (fat->CacheB.Dirty)
  {
    rc = qrnFatFlushFAT(&fat->CacheB);
  }
  return rc;
}

// A FAT32 whose FATs would reach past the store gets the FAT size the
// format gives a volume of its sectors (clusters from the data left beside
// the FATs, four bytes each and the two reserved entries): the second FAT,
// the root and the data area then lie where a formatter put them, not
// terabytes away.
static ULONG fatClipFat32Sectors(const S_BOOTR *br, USHORT fats)
{
  ULN64 store = qrntGetLogicalSize(qrntGetDefaultStore());
  ULN64 bps   = qrnFatBps();
  ULN64 spc   = br->Bpb.SectorsPerCluster;
  ULN64 first = br->Bpb.ReservedSectors;
  ULN64 want  = br->F32.FatSectors;
  ULN64 total = std::min<ULN64>(store, (br->Bpb.Sectors16 != 0) ? br->Bpb.Sectors16 : br->Bpb.Sectors32);

  if ((fats == 0) || (first >= store) || (want * fats <= store - first))
  {
    return (ULONG)want;
  }
  fat->Clipped = TRUE;
  if ((total <= first) || (spc == 0) || (bps == 0))
  {
    return (ULONG)qrnClipDiskCount("FAT", "FatSectors", want, (store - first) / fats, "sectors");
  }
  ULN64 clusters = ((total - first) * bps + fats * 8) / (spc * bps + fats * 4);
  ULN64 sectors  = std::min(((clusters + 2) * 4 + bps - 1) / bps, (store - first) / fats);

  OvPrint("FAT FatSectors : %llu sectors, more than the store holds (%llu), clipped to the %llu a format gives "
          "the volume's sectors\n", (unsigned long long)want, (unsigned long long)(store - first),
          (unsigned long long)sectors);
  return (ULONG)sectors;
}

// Layout fields shared by Init's normal path and AreaInit.
void fatLayout(const S_BOOTR *br, BOOL fat32, USHORT fats)
{
  USHORT bps = qrnFatBps();

  fat->Sectors   = (br->Bpb.Sectors16 != 0) ? (ULONG)br->Bpb.Sectors16 : (ULONG)br->Bpb.Sectors32;
  fat->ClustSize = br->Bpb.SectorsPerCluster;
  fat->NrOfFats  = fats;
  fat->Fat1      = br->Bpb.ReservedSectors;
  if (fat32)
  {
    fat->FatSectors = fatClipFat32Sectors(br, fats);
    fat->Fat2       = (fats <= 1) ? fat->Fat1 : fat->Fat1 + fat->FatSectors;
    fat->Roots      = fat->ClustSize;
    fat->ClTwo      = fat->Fat1 + (ULN64)fats * fat->FatSectors;
    fat->Root       = 0;
    ULONG root      = br->F32.RootCluster;
    ULN64 sectors   = std::min<ULN64>(qrntGetLogicalSize(qrntGetDefaultStore()),
                                      (br->Bpb.Sectors16 != 0) ? br->Bpb.Sectors16 : br->Bpb.Sectors32);

    // A root cluster outside the data area has no sectors: the root is
    // looked for where formatters put it, cluster 2.
    if ((fat->ClustSize != 0) && (fat->ClTwo < sectors) &&
        ((root < 2) || (root - 2 >= (sectors - fat->ClTwo) / fat->ClustSize)))
    {
      OvPrint("FAT32 root cluster : 0x%8.8X, outside the clusters of the volume; cluster 2 used\n", (unsigned)root);
      root = 2;
    }
    fat->Root       = qrnFatClusterLsn(root);
  }
  else
  {
    fat->FatSectors = br->Bpb.FatSectors16;
    fat->Fat2       = (fats > 1) ? fat->Fat1 + fat->FatSectors : fat->Fat1;
    fat->Root       = fat->Fat1 + (ULN64)fats * fat->FatSectors;
    fat->Roots      = (ULONG)br->Bpb.RootEntries * 32 / ((bps != 0) ? bps : 512);
    fat->ClTwo      = fat->Root + fat->Roots;
  }
}

void fatRawClusters(BOOL warn)
{
  if (fat->ClTwo < fat->Sectors)
  {
    fat->RawClust = (ULONG)((fat->Sectors - fat->ClTwo) / fat->ClustSize) + 2;
  }
  else
  {
    fat->RawClust = (fat->Sectors - 1) / fat->ClustSize;
    if (warn)
    {
      OvPrint("\nWarning: Number of sectors and Fat/Root size are inconsistent!\n"
              "         Calculated number of clusters is not reliable\n");
    }
  }
}

void fatMapClusters()
{
  ULN64 sectors = fat->FatSectors;
  ULN64 store   = qrntGetLogicalSize(qrntGetDefaultStore());

  // A FAT that would reach past the store has no entries there: every scan
  // of the FAT would read past the end, a failure a window.
  if (store > fat->Fat1)
  {
    sectors = qrnClipDiskCount("FAT", "FatSectors", sectors, store - fat->Fat1, "sectors");
    fat->Clipped = fat->Clipped || (sectors != fat->FatSectors);
  }
  fat->MapClust = (ULONG)(sectors * ((ULONG)qrnFatBps() * 8 / fat->FatBits));
}

// FAT32 boot records start their FAT with the media byte and 28-bit end
// marks; the top four bits of each entry are reserved and may hold anything.
