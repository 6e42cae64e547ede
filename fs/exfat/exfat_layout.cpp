// The module record, the sector-type texts and the cluster conversions.
#include "fs/exfat/exfat_layout.h"

#include "fs/exfat/exfat_dir.h"
#include "store/store.h"
#include "tools/diskcount.h"

#include <algorithm>

// Holds the exFAT mode's one state record and fills its layout from a boot sector, then converts
// between clusters and sectors with it. The conversions read Root, ClHeap, ClustSize and FatOffset
// from the record, so their answers are meaningful only once the mode set-up has filled these
// fields. Code elsewhere reaches the record through the efat pointer.
QRNEXINFO  efat_anchor = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, FALSE, 0,
                          {QRNFAT_EMPTY, nullptr, 0, FALSE, 'A'},
                          {QRNFAT_EMPTY, nullptr, 0, FALSE, 'B'},
                          {0, nullptr, 0, 0, 0, FALSE, nullptr, FALSE, 0},
                          0, 0, 0, 0, nullptr, {}};
QRNEXINFO *efat = &efat_anchor;

const char qrnEfatSectorTypes[] = {(char)ST_EFAT_1ST, (char)ST_EFAT_2ND, ST_EFAT_START, (char)ST_EFAT_ROOT,
                                   ST_EFAT_DIRDT, 0};

const char *qrnEfatSectorTypeText(BYTE letter)
{
  // Dropping bit 7 lets the high letters match plain ones: 0xB1 becomes '1' and 0xDC becomes the
  // backslash.
  switch (letter & 0x7F)
  {
    case '1':  return "First  FAT area  ";
    case '2':  return "Second FAT area  ";
    case '8':  return "Start EFAT area ";
    case '\\': return "Root directory   ";
    case 'D':  return "Directory data   ";
    default:   return nullptr;
  }
}

ULONG qrnEfatCl2Lsn(ULN64 cluster, ULN64, char *, void *)
{
  if ((cluster < 2) && (efat->Root != 0))
  {
    return (ULONG)efat->Root;
  }
  // With ClHeap 4096 and 8 sectors per cluster, cluster 5 starts at 3 * 8 + 4096 = 4120.
  return (ULONG)((cluster - 2) * efat->ClustSize + efat->ClHeap);
}

ULONG qrnEfatLsn2Cl(ULN64 lsn, ULN64, char *, void *)
{
  if (lsn == ~0ULL)
  {
    return efat->RawClust - 1;
  }
  if (lsn < efat->ClHeap)
  {
    return (lsn >= efat->FatOffset) ? 1 : 0;
  }
  // Avoids a division by zero while no layout is set.
  if (efat->ClustSize == 0)
  {
    return 2;
  }
  return (ULONG)((lsn - efat->ClHeap) / efat->ClustSize + 2);
}

ULONG qrnEfatDir2Clust(const S_EFATDIR *entry)
{
  // The first cluster sits at offset 0x14 in stream, bitmap and up-case entries alike, so the
  // stream view serves all three.
  return entry->Stream.FirstCluster;
}

void qrnEfatClust2Dir(ULONG cluster, S_EFATDIR *entry)
{
  entry->Stream.FirstCluster = cluster;
}

BOOL qrnEfatValidBootSector(const S_EFAT *bs)
{
  const BYTE *raw = (const BYTE *)bs;

  return (raw[EFAT_SIGNATURE_AT] == 0x55) && (raw[EFAT_SIGNATURE_AT + 1] == 0xAA) && (bs->BpsShift >= 9) &&
         (bs->BpsShift <= 12) && (bs->SpcShift <= 25) && (bs->NumberOfFats <= 2) && (bs->FatLength != 0);
}

void qrnEfatLayout(const S_EFAT *bs)
{
  efat->Sectors    = bs->VolumeLength;
  efat->ClustSize  = 1U << bs->SpcShift;
  efat->NrOfFats   = bs->NumberOfFats;
  efat->Fat1       = bs->FatOffset;
  efat->FatSectors = bs->FatLength;
  // With one FAT both starts are equal, which is how qrnEfatInit knows there is nothing to
  // compare.
  efat->Fat2       = (efat->NrOfFats >= 2) ? efat->Fat1 + efat->FatSectors : efat->Fat1;
  efat->Roots      = efat->ClustSize;
  efat->ClHeap     = bs->ClusterHeapOffset;
  efat->RawClust   = bs->ClusterCount;
  // A cluster count past the store (a consistent boot checksum or not)
  // would have the map, the bitmap and every FAT scan walk clusters that
  // are not there.
  ULN64 store = qrntGetLogicalSize(qrntGetDefaultStore());

  if ((store > efat->ClHeap) && (efat->ClustSize != 0))
  {
    efat->RawClust = (ULONG)qrnClipDiskCount("exFAT", "ClusterCount", efat->RawClust,
                                             (store - efat->ClHeap) / efat->ClustSize, "clusters");
  }
  if (store > efat->Fat1)
  {
    efat->FatSectors = (ULONG)qrnClipDiskCount("exFAT", "FatLength", efat->FatSectors, store - efat->Fat1, "sectors");
    // Fat2 follows from FatSectors, so it is worked out again after the clipping.
    efat->Fat2       = (efat->NrOfFats >= 2) ? efat->Fat1 + efat->FatSectors : efat->Fat1;
  }
  // qrnEfatCl2Lsn answers clusters below 2 with Root while it is set, so an earlier volume's value
  // is cleared first.
  efat->Root       = 0;
  efat->Root       = qrnEfatClusterLsn(bs->RootCluster);
  // A FAT entry takes 4 bytes: with 512-byte sectors, 1000 FAT sectors map 128000 entries.
  efat->MapClust   = (ULONG)std::min<ULN64>((ULN64)efat->FatSectors * (qrnEfatBps() / 4), 0xFFFFFFF5ULL);
  efat->MapEnd     = efat->ClHeap + (ULN64)(efat->MapClust - 2) * efat->ClustSize;
}
