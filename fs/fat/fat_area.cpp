// The reduced FAT set-up FDISK mode's allocation map asks for each FAT
// partition: the layout from the partition's own boot sector and the first
// FAT window, without switching mode.  The layout pieces Init shares live
// here too, so that the map pulls in nothing of the command layer.
#include "fs/fat/fat_cache.h"
#include "fs/fat/fat_init.h"
#include "fs/fat/fat_init_int.h"
#include "fs/fat/fat_layout.h"
#include "lib/memory.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/sectorio.h"
#include "store/store.h"

USHORT qrnFatBitsFromClusters(ULONG rawClust)
{
  ULONG data = (rawClust >= 2) ? rawClust - 2 : 0;

  return (data < 4085) ? 12 : (data < 65525) ? 16 : 32;
}

void fatFreeWindows()
{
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
    fat->FatSectors = br->F32.FatSectors;
    fat->Fat2       = (fats <= 1) ? fat->Fat1 : fat->Fat1 + fat->FatSectors;
    fat->Roots      = fat->ClustSize;
    fat->ClTwo      = fat->Fat1 + (ULN64)fats * fat->FatSectors;
    fat->Root       = 0;
    fat->Root       = qrnFatClusterLsn(br->F32.RootCluster);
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
  fat->MapClust = fat->FatSectors * ((ULONG)qrnFatBps() * 8 / fat->FatBits);
}

// FAT32 boot records start their FAT with the media byte and 28-bit end
// marks; the top four bits of each entry are reserved and may hold anything.
ULONG qrnFatAreaClose(ULN64, ULN64, char *, void *)
{
  ULONG rc;

  qrna->FsAreaAllocated = nullptr;
  qrna->FsAreaClose     = nullptr;
  rc                    = fatFlushWindows();
  fatFreeWindows();
  return rc;
}

ULONG qrnFatAreaInit()
{
  ULONG          store = qrntGetDefaultStore();
  const S_BOOTR *br;
  BOOL           fat32;
  ULONG          rc;

  ENTER();
  qrna->FsAreaAllocated = qrnFatAllocated;
  qrna->FsAreaClose     = qrnFatAreaClose;
  if (qrna->boot == nullptr)
  {
    RETURN(rc_alloc_error);
  }
  rc = qrntReadLsn(store, qrntAreaP2Disk(store, 0), 1, qrna->boot);
  if (rc != rc_ok)
  {
    RETURN(rc);
  }
  br = reinterpret_cast<const S_BOOTR *>(qrna->boot);
  if (!qrnFatValidBootRec(br, FALSE, 256) || (br->Bpb.FatSectors16 > 256) || (br->Bpb.NrOfFats == 0) ||
      (br->Bpb.BytesPerSector != qrnFatBps()))
  {
    // The previous partition's layout must not answer for this one.
    RETURN(rc_invalid_data);
  }
  fat32 = qrnFatIsFat32Text(br);
  if (fat32 && (br->F32.FatSectors == 0))
  {
    RETURN(rc_invalid_data);
  }
  fat->Root = 0;
  fatLayout(br, fat32, br->Bpb.NrOfFats);
  fatRawClusters(FALSE);
  fat->FatBits = fat32 ? 32 : qrnFatBitsFromClusters(fat->RawClust);
  fatMapClusters();
  fat->MapEnd = (ULONG)(fat->ClTwo + (ULN64)(fat->MapClust - 2) * fat->ClustSize);
  rc          = fatAllocWindows();
  if (rc == rc_ok)
  {
    qrnFatSetFatInUse(fat->Fat1);
    rc = qrnFatGetFAT(0, &fat->CacheA);
  }
  RETURN(rc);
}

