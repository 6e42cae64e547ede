// FAT12/16/32 on-disk records, the normalised cluster values, the FAT mode's
// sector-type letters and the module state record.
//
// Every FAT value handed around in memory is widened to 32 bits, so the
// special values are the same whatever the FAT type: 0 free, 1 reserved,
// 2 .. highest cluster a chain link, 0x0FFFFFF6 reserved and 0x0FFFFFF7
// bad, from 0x0FFFFFF8 on end of chain.
#pragma once

#include "lib/ovtypes.h"
#include "partition/diskinfo.h"     // QRN_LE16 / QRN_LE32

struct S_SPACE;

constexpr ULONG QRNFAT_FREE     = 0;
constexpr ULONG QRNFAT_RESERVED = 0x0FFFFFF6;
constexpr ULONG QRNFAT_BAD      = 0x0FFFFFF7;
constexpr ULONG QRNFAT_EOF      = 0x0FFFFFF8;   // and everything above
constexpr ULONG QRNFAT_EOF_MARK = 0x0FFFFFFF;

// Parameter block common to every FAT boot record.
//   0x00  3  jump                  0x11  2  root directory entries
//   0x03  8  OEM name              0x13  2  total sectors, 16-bit
//   0x0B  2  bytes per sector      0x15  1  media descriptor
//   0x0D  1  sectors per cluster   0x16  2  sectors per FAT (FAT12/16)
//   0x0E  2  reserved sectors      0x18  2  sectors per track
//   0x10  1  number of FATs        0x1A  2  heads
//                                  0x1C  4  hidden sectors
//                                  0x20  4  total sectors, 32-bit
#pragma pack(push, 1)
struct S_FATBPB
{
  BYTE     Jump[3];              // 0x00
  char     OemName[8];           // 0x03
  QRN_LE16 BytesPerSector;       // 0x0B
  BYTE     SectorsPerCluster;    // 0x0D
  QRN_LE16 ReservedSectors;      // 0x0E
  BYTE     NrOfFats;             // 0x10
  QRN_LE16 RootEntries;          // 0x11
  QRN_LE16 Sectors16;            // 0x13
  BYTE     MediaType;            // 0x15
  QRN_LE16 FatSectors16;         // 0x16
  QRN_LE16 SectorsPerTrack;      // 0x18
  QRN_LE16 Heads;                // 0x1A
  QRN_LE32 HiddenSectors;        // 0x1C
  QRN_LE32 Sectors32;            // 0x20
};

// FAT12/16 boot record from 0x24 on.
//   0x24  1  drive number          0x27  4  volume serial
//   0x25  1  dirty flags           0x2B 11  volume label
//   0x26  1  signature 0x29        0x36  8  type text     0x1FE  2  0xAA55
struct S_FAT16
{
  S_FATBPB Bpb;                  // 0x00
  BYTE     DriveNumber;          // 0x24
  BYTE     Dirty;                // 0x25
  BYTE     ExtSignature;         // 0x26
  QRN_LE32 Serial;               // 0x27
  char     Label[11];            // 0x2B
  char     FsType[8];            // 0x36
  BYTE     BootCode[448];        // 0x3E
  QRN_LE16 Signature;            // 0x1FE
};
typedef S_FAT16 S_FAT12;

// FAT32 boot record from 0x24 on.
//   0x24  4  sectors per FAT       0x34 12  reserved      0x43  4  serial
//   0x28  2  extended flags        0x40  1  drive number  0x47 11  label
//   0x2A  2  version               0x41  1  dirty flags   0x52  8  "FAT32"
//   0x2C  4  root cluster          0x42  1  signature 0x29
//   0x30  2  FSInfo LSN
//   0x32  2  spare boot LSN                                0x1FE  2  0xAA55
struct S_FAT32
{
  S_FATBPB Bpb;                  // 0x00
  QRN_LE32 FatSectors;           // 0x24
  QRN_LE16 ExtFlags;             // 0x28
  QRN_LE16 Version;              // 0x2A
  QRN_LE32 RootCluster;          // 0x2C
  QRN_LE16 FsInfoLsn;            // 0x30
  QRN_LE16 SpareBootLsn;         // 0x32
  BYTE     Reserved[12];         // 0x34
  BYTE     DriveNumber;          // 0x40
  BYTE     Dirty;                // 0x41
  BYTE     ExtSignature;         // 0x42
  QRN_LE32 Serial;               // 0x43
  char     Label[11];            // 0x47
  char     FsType[8];            // 0x52
  BYTE     BootCode[420];        // 0x5A
  QRN_LE16 Signature;            // 0x1FE
};

union S_BOOTR
{
  S_FATBPB Bpb;
  S_FAT16  F16;
  S_FAT32  F32;
  BYTE     Raw[512];
};

// FAT32 FSInfo sector (LSN 1).
//   0x000  4  "RRaA"   0x1E4  4  "rrAa"   0x1E8  4  free clusters
//   0x1EC  4  next free cluster hint      0x1FE  2  0xAA55
struct S_FSINFO
{
  QRN_LE32 Signature1;           // 0x000
  BYTE     Reserved1[480];       // 0x004
  QRN_LE32 Signature2;           // 0x1E4
  QRN_LE32 FreeClusters;         // 0x1E8
  QRN_LE32 NextFree;             // 0x1EC
  BYTE     Reserved2[14];        // 0x1F0
  QRN_LE16 Signature;            // 0x1FE
};

// Packed time (hours 15-11, minutes 10-5, seconds / 2 4-0) or date
// (years since 1980 15-9, month 8-5, day 4-0).
typedef QRN_LE16 S_DATIM;

// Directory entry.
//   0x00  8  name (0x00 never used, 0xE5 deleted)   0x14  2  cluster high / EA index
//   0x08  3  extension                              0x16  2  modification time
//   0x0B  1  attribute (0x0F long-name slot)        0x18  2  modification date
//   0x0C  1  case flags                             0x1A  2  first cluster, low
//   0x0D  1  creation hundredths                    0x1C  4  size in bytes
//   0x0E  2  creation time, 0x10 date, 0x12 access date
struct S_FATDIR
{
  char     Name[8];              // 0x00
  char     Ext[3];               // 0x08
  BYTE     Attr;                 // 0x0B
  BYTE     CaseFlags;            // 0x0C
  BYTE     CrtHundredths;        // 0x0D
  S_DATIM  CrtTime;              // 0x0E
  S_DATIM  CrtDate;              // 0x10
  S_DATIM  AccDate;              // 0x12
  QRN_LE16 ClusterHigh;          // 0x14
  S_DATIM  ModTime;              // 0x16
  S_DATIM  ModDate;              // 0x18
  QRN_LE16 Cluster;              // 0x1A
  QRN_LE32 Size;                 // 0x1C
};
typedef S_FATDIR S_VFAT;

// Long-name slot.
//   0x00  1  sequence (bits 0-5 number from 1, bit 6 last)   0x0D  1  short-name checksum
//   0x01 10  characters 1-5                                  0x0E 12  characters 6-11
//   0x0B  1  attribute 0x0F                                  0x1A  2  cluster, 0
//   0x0C  1  type, 0                                         0x1C  4  characters 12-13
struct S_VFSLOT
{
  BYTE     Sequence;             // 0x00
  BYTE     Name1[10];            // 0x01
  BYTE     Attr;                 // 0x0B
  BYTE     Type;                 // 0x0C
  BYTE     Checksum;             // 0x0D
  BYTE     Name2[12];            // 0x0E
  QRN_LE16 Cluster;              // 0x1A
  BYTE     Name3[4];             // 0x1C
};

// First sector of the OS/2 EA file "EA DATA. SF"; the cluster map follows
// from byte 512 on.
//   0x000  2  "ED"    0x020  2  index clusters
//   0x1FC  2  equal to 0x1FE   0x1FE  2  highest EA index in use
struct S_EAINDEX
{
  QRN_LE16 Signature;            // 0x000
  BYTE     Reserved1[30];        // 0x002
  QRN_LE16 IndexClusters;        // 0x020
  BYTE     Reserved2[474];       // 0x022
  QRN_LE16 Check;                // 0x1FC
  QRN_LE16 HighestIndex;         // 0x1FE
};

// Header of an EA data cluster; the FEA list follows at 0x1E.
//   0x00  2  "EA"   0x02  2  EA index   0x04  4  zero
//   0x08 18  owner name, zero-terminated   0x1A  2  EA data size
struct S_EACLUST
{
  QRN_LE16 Signature;            // 0x00
  QRN_LE16 Index;                // 0x02
  QRN_LE32 Zero;                 // 0x04
  char     Owner[18];            // 0x08
  QRN_LE16 DataSize;             // 0x1A
  BYTE     Reserved[2];          // 0x1C
};
#pragma pack(pop)
static_assert(sizeof(S_FATBPB) == 36);
static_assert(sizeof(S_FAT16) == 512);
static_assert(sizeof(S_FAT32) == 512);
static_assert(sizeof(S_BOOTR) == 512);
static_assert(sizeof(S_FSINFO) == 512);
static_assert(sizeof(S_FATDIR) == 32);
static_assert(sizeof(S_VFSLOT) == 32);
static_assert(sizeof(S_EAINDEX) == 512);
static_assert(sizeof(S_EACLUST) == 30);

constexpr BYTE  FATTR_READONLY  = 0x01;
constexpr BYTE  FATTR_HIDDEN    = 0x02;
constexpr BYTE  FATTR_SYSTEM    = 0x04;
constexpr BYTE  FATTR_LABEL     = 0x08;
constexpr BYTE  FATTR_DIRECTORY = 0x10;
constexpr BYTE  FATTR_ARCHIVE   = 0x20;
constexpr BYTE  FATTR_VFSLOT    = 0x0F;
constexpr BYTE  FATDIR_DELETED  = 0xE5;
constexpr ULONG FSINFO_SIG1     = 0x41615252;
constexpr ULONG FSINFO_SIG2     = 0x61417272;

// Sector-type letters of the FAT mode.
constexpr BYTE ST_FAT_1ST   = 0xB1;     // '1' | 0x80
constexpr BYTE ST_FAT_2ND   = 0xB2;     // '2' | 0x80
constexpr BYTE ST_FAT_12    = '3';
constexpr BYTE ST_FAT_16    = '4';
constexpr BYTE ST_FAT_32    = '8';
constexpr BYTE ST_FAT_ROOT  = 0xDC;     // '\\' | 0x80
constexpr BYTE ST_FAT_SUBDN = 'd';
constexpr BYTE ST_FAT_SUBDR = 's';
constexpr BYTE ST_FAT_DIRDT = 'D';
constexpr BYTE ST_FAT_EACLU = 'E';
constexpr BYTE ST_FAT_EADAT = 'A';
constexpr BYTE ST_FAT_NONE  = 'H';      // allocated but not linked; here: not directory data

// The FAT mode's letters, zero-terminated, and their 17-character texts.
extern const char qrnFatSectorTypes[];
const char *qrnFatSectorTypeText(BYTE letter);

// One window of 4,096 FAT values widened to 32 bits.
constexpr ULONG QRNFAT_WINDOW = 4096;
constexpr ULONG QRNFAT_EMPTY  = 0xFFFFEFFF;   // First of a window that matches no cluster
struct QRNFATCACHE
{
  ULONG   First;                 // first cluster, a multiple of 4096
  ULONG  *Value;                 // 4096 normalised values
  ULONG   Stamp;                 // age stamp of the last load or write-back
  BOOL    Dirty;                 // changes not yet written to the FAT areas
  char    Id;                    // 'A' or 'B'
};

// Map of the OS/2 EA file.
struct QRNFATEA
{
  ULONG      Chunks;             // chunks in Space, 0 without an EA file
  S_SPACE   *Space;
  USHORT     Sectors;            // sectors of the index area loaded
  BYTE      *Index;
  QRN_LE16  *Map;                // into Index at byte 512
  USHORT     MapSize;
};

struct QRNFATINFO
{
  ULN64        Fat1;             // first FAT (= reserved sectors)
  ULN64        Fat2;             // second FAT; Fat1 with one FAT
  ULN64        FatTemp;          // where a resize builds the enlarged FAT
  ULN64        ClTwo;            // first sector of cluster 2
  ULN64        Root;             // root directory (FAT32: its first cluster)
  ULONG        Roots;            // root size in sectors (FAT32: one cluster)
  USHORT       NrOfFats;
  ULONG        FatSectors;       // sectors per FAT copy
  ULONG        Sectors;          // sectors in the filesystem
  ULONG        RawClust;         // (Sectors - ClTwo) / ClustSize + 2
  ULONG        MapClust;         // entries the FAT area can hold
  ULONG        MinClust;
  ULONG        FreeClust;
  USHORT       ClustSize;        // sectors per cluster
  ULONG        MaxSectors;
  ULONG        MapEnd;           // just past the last mappable cluster
  USHORT       FatBits;          // 12, 16 or 32
  BOOL         SpareBoot;
  BOOL         Restricted;
  BOOL         Clipped;          // a boot-record size reached past the store: the layout is a guess
  ULONG        LastAllocResult;  // memo of the allocation test
  ULONG        LastAllocCluster; // 0xFFFFFFFF none
  ULN64        FatInUse;         // the copy the cache reads and writes
  QRNFATCACHE  CacheA;
  QRNFATCACHE  CacheB;
  QRNFATEA     EaData;
};

extern QRNFATINFO  fat_anchor;
extern QRNFATINFO *fat;
