// Decoded view of a filesystem boot sector: the loader or filesystem that
// wrote it and the parameter-block fields that matter for repair.  The
// view reads only the buffer it is given (and, for exFAT, the root
// directory for its label); it never writes.
#pragma once

#include "lib/ovtypes.h"
#include "partition/diskinfo.h"     // QRN_LE16 / QRN_LE32 / QRN_LE64

// PC-style BPB boot sector as the view reads it; the FAT12/16, HPFS and
// JFS fields and the FAT32 and NTFS ones share the bytes from 0x24 on.
//   0x00  3  jump              0x18  2  sectors per track
//   0x03  8  creator (OEM)     0x1A  2  heads
//   0x0B  2  bytes per sector  0x1C  4  hidden sectors
//   0x0D  1  sectors/cluster   0x20  4  total sectors, 32-bit
//   0x0E  2  reserved sectors  0x24 ..  extension, see S_BPBSEC_EXT*
//   0x10  1  number of FATs
//   0x11  2  root entries
//   0x13  2  total sectors, 16-bit
//   0x15  1  media type
//   0x16  2  sectors per FAT (12/16)
#pragma pack(push, 1)
struct S_BPBSEC_STD              // FAT12/16, HPFS, JFS from 0x24
{
  BYTE     PhysDisk;             // 0x24
  BYTE     Flags;                // 0x25 dirty status, or boot drive letter
  BYTE     ExtSignature;         // 0x26
  QRN_LE32 Serial;               // 0x27
  char     Label[11];            // 0x2B
  char     FsType[8];            // 0x36
};
struct S_BPBSEC_F32              // FAT32 from 0x24
{
  QRN_LE32 SectorsPerFat;        // 0x24
  QRN_LE16 ExtFlags;             // 0x28
  QRN_LE16 Version;              // 0x2A
  QRN_LE32 RootCluster;          // 0x2C
  BYTE     fill30[16];           // 0x30
  BYTE     PhysDisk;             // 0x40
  BYTE     Flags;                // 0x41
  BYTE     ExtSignature;         // 0x42
  QRN_LE32 Serial;               // 0x43
  char     Label[11];            // 0x47
  char     FsType[8];            // 0x52 "FAT32"
};
struct S_BPBSEC_NTFS             // NTFS from 0x24
{
  BYTE     PhysDisk;             // 0x24
  BYTE     fill25[3];            // 0x25
  QRN_LE64 TotalSectors;         // 0x28
  QRN_LE64 MftCluster;           // 0x30
  QRN_LE64 MftMirrCluster;       // 0x38
  QRN_LE32 FileRecordCode;       // 0x40
  QRN_LE32 IndexRecordCode;      // 0x44
  QRN_LE64 Serial;               // 0x48
};
struct S_BPBSEC
{
  BYTE     Jump[3];              // 0x00
  char     Creator[8];           // 0x03
  QRN_LE16 BytesPerSector;       // 0x0B
  BYTE     SectorsPerCluster;    // 0x0D
  QRN_LE16 ReservedSectors;      // 0x0E
  BYTE     NumberOfFats;         // 0x10
  QRN_LE16 RootEntries;          // 0x11
  QRN_LE16 TotalSectors16;       // 0x13
  BYTE     MediaType;            // 0x15
  QRN_LE16 SectorsPerFat16;      // 0x16
  QRN_LE16 SectorsPerTrack;      // 0x18
  QRN_LE16 Heads;                // 0x1A
  QRN_LE32 HiddenSectors;        // 0x1C
  QRN_LE32 TotalSectors32;       // 0x20
  union
  {
    S_BPBSEC_STD  s;
    S_BPBSEC_F32  f;
    S_BPBSEC_NTFS n;
  } x;                           // 0x24
  BYTE     rest[422];            // 0x5A .. 0x1FF
};
#pragma pack(pop)
static_assert(sizeof(S_BPBSEC_F32) == 0x36);
static_assert(sizeof(S_BPBSEC_NTFS) == 0x2C);
static_assert(sizeof(S_BPBSEC) == 512);

// IBM Boot Manager boot sector: the BPB with the Boot Manager's own bytes.
//   0x09  1  version x 10        0x4D  2  data sector cylinder/sector
//   0x4C  1  data sector head    0x51  2  boot position cylinder/sector
//                                0x54  1  boot position head
constexpr ULONG QRN_BMGR_VERSION  = 0x09;
constexpr ULONG QRN_BMGR_DATA_H   = 0x4C;
constexpr ULONG QRN_BMGR_DATA_CS  = 0x4D;
constexpr ULONG QRN_BMGR_BOOT_CS  = 0x51;
constexpr ULONG QRN_BMGR_BOOT_H   = 0x54;

// exFAT boot sector.
//   0x03  8  "EXFAT   "          0x60  4  root directory cluster
//   0x40  8  partition offset    0x64  4  volume serial number
//   0x48  8  volume length       0x68  2  revision minor, major
//   0x50  4  FAT offset          0x6A  2  volume flags
//   0x54  4  FAT length          0x6C  1  bytes-per-sector shift
//   0x58  4  cluster heap offset 0x6D  1  sectors-per-cluster shift
//   0x5C  4  cluster count       0x6E  1  number of FATs
//                                0x6F  1  drive select, 0x70 percent in use
#pragma pack(push, 1)
struct S_EXFATBS
{
  BYTE     Jump[3];              // 0x00
  char     Creator[8];           // 0x03
  BYTE     zero0B[53];           // 0x0B
  QRN_LE64 PartitionOffset;      // 0x40
  QRN_LE64 VolumeLength;         // 0x48
  QRN_LE32 FatOffset;            // 0x50
  QRN_LE32 FatLength;            // 0x54
  QRN_LE32 ClusterHeapOffset;    // 0x58
  QRN_LE32 ClusterCount;         // 0x5C
  QRN_LE32 RootCluster;          // 0x60
  QRN_LE32 Serial;               // 0x64
  BYTE     RevisionMinor;        // 0x68
  BYTE     RevisionMajor;        // 0x69
  QRN_LE16 VolumeFlags;          // 0x6A
  BYTE     BpsShift;             // 0x6C
  BYTE     SpcShift;             // 0x6D
  BYTE     NumberOfFats;         // 0x6E
  BYTE     DriveSelect;          // 0x6F
  BYTE     PercentInUse;         // 0x70
  BYTE     rest[399];            // 0x71 .. 0x1FF
};
#pragma pack(pop)
static_assert(sizeof(S_EXFATBS) == 512);

// Sectors of an NTFS FILE or INDX record from its size code: a cluster
// count below 239, else 2^(256 - code) bytes in the default store's sectors.
ULONG qrnNtfsV2S(ULONG code, ULONG sectorsPerCluster);

// A fixed-size text read from a disk, made fit for the terminal: at most
// length bytes, up to the first zero, control characters shown as '.'.
// out holds length + 1 bytes; returns out.
char *qrnDiskText(char *out, const void *in, ULONG length);

// The same rule in place, over a field of size bytes that need not be
// terminated: zeros stay, every other control character becomes '.'.
void qrnDiskTextInPlace(char *field, size_t size);

// The view of a boot sector.
ULONG qrnBootSector(const BYTE *sector);
