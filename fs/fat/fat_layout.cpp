// The module record, the sector-type texts and the cluster conversions.
#include "fs/fat/fat_layout.h"

#include "lib/print.h"
#include "lib/trace.h"
#include "store/geometry.h"
#include "store/store.h"

#include <cstring>
#include <strings.h>

// Holds the module record that fat points to and converts between clusters and sectors with it.
// The conversions rest on ClTwo, ClustSize and Root, so the record must be filled for the current
// volume before they are called. The boot-record tests work on the sector passed in instead.
QRNFATINFO  fat_anchor = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, FALSE, FALSE, FALSE,
                          1, 0xFFFFFFFF, 0,
                          {QRNFAT_EMPTY, nullptr, 0, FALSE, 'A'},
                          {QRNFAT_EMPTY, nullptr, 0, FALSE, 'B'},
                          {0, nullptr, 0, nullptr, nullptr, 0}};
QRNFATINFO *fat = &fat_anchor;

const char qrnFatSectorTypes[] = {(char)ST_FAT_1ST, (char)ST_FAT_2ND, ST_FAT_12, ST_FAT_16, ST_FAT_32,
                                  (char)ST_FAT_ROOT, ST_FAT_SUBDN, ST_FAT_SUBDR, ST_FAT_DIRDT,
                                  ST_FAT_EACLU, ST_FAT_EADAT, 0};

const char *qrnFatSectorTypeText(BYTE letter)
{
  // The mask drops the top bit, so a letter matches with or without it.
  switch (letter & 0x7F)
  {
    case '1':  return "First  FAT area  ";
    case '2':  return "Second FAT area  ";
    case '3':  return "Start 12-Bits FAT";
    case '4':  return "Start 16-Bits FAT";
    case '8':  return "Start 32-Bits FAT";
    case '\\': return "Root directory   ";
    case 'd':  return "Subdir, non-ROOT ";
    case 's':  return "Subdir from ROOT ";
    case 'D':  return "Directory data   ";
    case 'E':  return "FAT1x, EA cluster";
    case 'A':  return "FAT1x EA data. sf";
    default:   return nullptr;
  }
}

USHORT qrnFatBps()
{
  return qrntGetSectorSize(qrntGetDefaultStore());
}

BOOL qrnFatLayoutGuessed()
{
  if (fat->Clipped)
  {
    OvPrint("\nThe FAT boot record holds sizes past the end of the volume: its layout is a guess, nothing written.\n"
            "Repair the boot record first (FAT32: fixboot -s takes the spare at LSN 6).\n");
  }
  return fat->Clipped;
}

ULN64 qrnFatClusterLsn(ULONG cluster)
{
  // The cluster must be 2 or more, as the unsigned subtraction wraps below that. With ClTwo 161
  // and 4 sectors per cluster, cluster 4 gives 169.
  return (ULN64)(cluster - 2) * fat->ClustSize + fat->ClTwo;
}

ULONG qrnFatCl2Lsn(ULN64 cluster, ULN64, char *, void *)
{
  // Cluster 0 is how a ".." entry names the root, so the reserved numbers lead there once Root is
  // known.
  if ((cluster < 2) && (fat->Root != 0))
  {
    return (ULONG)fat->Root;
  }
  return (ULONG)(((ULONG)cluster - 2) * (ULONG)fat->ClustSize + fat->ClTwo);
}

ULONG qrnFatLsn2Cl(ULN64 lsn, ULN64, char *, void *)
{
  // All ones asks for the last cluster.
  if (lsn == ~0ULL)
  {
    return fat->RawClust - 1;
  }
  if ((lsn < fat->ClTwo) || (fat->ClustSize == 0))
  {
    return 2;
  }
  return (ULONG)((lsn - fat->ClTwo) / fat->ClustSize + 2);
}

ULONG qrnFatDir2Clust(const S_FATDIR *entry)
{
  ULONG cluster = entry->Cluster;

  // The high word belongs to the cluster on FAT32 alone; OS/2 keeps the extended attribute index
  // there on FAT12/16.
  if (fat->FatBits == 32)
  {
    cluster |= (ULONG)entry->ClusterHigh << 16;
  }
  return cluster;
}

BOOL qrnFatIsFat32Text(const S_BOOTR *br)
{
  return strncasecmp(br->F32.FsType, "FAT32", 5) == 0;
}

BOOL qrnFatValidBootRec(const S_BOOTR *br, BOOL fat32, ULONG limit)
{
  ULONG spc = br->Bpb.SectorsPerCluster;

  if ((br->F16.Signature != 0xAA55) || (spc == 0) || (spc > 128))
  {
    return FALSE;
  }
  // A FAT32 record has 0 here and passes; its own 32-bit size is tested below.
  if (br->Bpb.FatSectors16 > limit + spc)
  {
    return FALSE;
  }
  return !fat32 || (br->F32.FatSectors != 0);
}
