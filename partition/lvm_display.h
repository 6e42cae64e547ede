// Views of the OS/2 LVM sectors: the drive-letter assignment table (DLAT),
// the signature sector at the end of an LVM partition, and the sectors of
// the drive-linking (DLF, DLT) and bad-block-relocation (BBF, BBT)
// features.  Each view checks the sector's CRC and leaves the correct CRC
// in the caller's buffer, so a caller that writes the buffer back writes a
// sound sector; every caller passes a writable read buffer.
#pragma once

#include "lib/ovtypes.h"
#include "partition/diskinfo.h"     // QRN_LE32, QRNPARTINFO

// DLAT sector (last sector of the track that starts with an MBR or EBR).
//   0x00  8  02 "RMBPMFD"        0x1C  4  heads
//   0x08  4  CRC                 0x20  4  sectors per track
//   0x0C  4  disk serial         0x24 20  disk name
//   0x10  4  boot-disk serial    0x38  1  reboot flag
//   0x14  4  install flags       0x3C 4x60 entries
//   0x18  4  cylinders
// Entry: 0x00 volume serial, 0x04 partition serial, 0x08 size (0 unused),
// 0x0C start PSN, 0x10 on menu, 0x11 installable, 0x12 letter (0, '*' or
// the letter), 0x14 volume name (20), 0x28 partition name (20).
#pragma pack(push, 1)
struct S_LVPART
{
  QRN_LE32 VolumeSerial;         // 0x00
  QRN_LE32 PartitionSerial;      // 0x04
  QRN_LE32 Size;                 // 0x08
  QRN_LE32 Start;                // 0x0C
  BYTE     OnBmMenu;             // 0x10
  BYTE     Installable;          // 0x11
  char     Letter;               // 0x12
  BYTE     reserved;             // 0x13
  char     VolumeName[20];       // 0x14
  char     PartitionName[20];    // 0x28
};
struct S_LVINF
{
  BYTE     Signature[8];         // 0x00
  QRN_LE32 Crc;                  // 0x08
  QRN_LE32 DiskSerial;           // 0x0C
  QRN_LE32 BootDiskSerial;       // 0x10
  QRN_LE32 InstallFlags;         // 0x14
  QRN_LE32 Cylinders;            // 0x18
  QRN_LE32 Heads;                // 0x1C
  QRN_LE32 Sectors;              // 0x20
  char     DiskName[20];         // 0x24
  BYTE     RebootFlag;           // 0x38
  BYTE     reserved[3];          // 0x39
  S_LVPART Entry[4];             // 0x3C
  BYTE     fill[212];            // 0x12C
};

// Signature sector (last sector of an LVM partition).
//   0x000  8  "2SCJKDRB" ("BBRemove" when removed)
//   0x008  4  CRC                0x030  2  version major, 0x032 minor
//   0x00C  4  partition serial   0x034 20  partition name
//   0x010  4  partition start    0x048 20  volume name
//   0x014  4  partition end      0x05C 10x24 feature entries
//   0x018  4  sector count       0x14C  1  drive letter
//   0x01C  4  reserved sectors   0x14D  1  fake EBR allocated
//   0x020  4  reported size      0x14E 81  comment
//   0x024  4  boot-disk serial   0x19F 20  disk name
//   0x028  4  volume serial      0x1B3  4  volume sequence number
//   0x02C  4  fake EBR PSN       0x1B7  4  next aggregate number
// Feature: 0x00 id (100 drive linking, 101 bad-block relocation), 0x04
// primary, 0x08 secondary location, 0x0C data size (0 unused), 0x10 version
// major, 0x12 minor, 0x14 active.
struct S_LVFEATURE
{
  QRN_LE32 Id;                   // 0x00
  QRN_LE32 Primary;              // 0x04
  QRN_LE32 Secondary;            // 0x08
  QRN_LE32 Size;                 // 0x0C
  QRN_LE16 VersionMajor;         // 0x10
  QRN_LE16 VersionMinor;         // 0x12
  BYTE     Active;               // 0x14
  BYTE     reserved[3];          // 0x15
};
struct S_LVSIG
{
  BYTE        Signature[8];      // 0x000
  QRN_LE32    Crc;               // 0x008
  QRN_LE32    PartitionSerial;   // 0x00C
  QRN_LE32    Start;             // 0x010
  QRN_LE32    End;               // 0x014
  QRN_LE32    Sectors;           // 0x018
  QRN_LE32    Reserved;          // 0x01C
  QRN_LE32    Reported;          // 0x020
  QRN_LE32    BootDiskSerial;    // 0x024
  QRN_LE32    VolumeSerial;      // 0x028
  QRN_LE32    FakeEbr;           // 0x02C
  QRN_LE16    VersionMajor;      // 0x030
  QRN_LE16    VersionMinor;      // 0x032
  char        PartitionName[20]; // 0x034
  char        VolumeName[20];    // 0x048
  S_LVFEATURE Feature[10];       // 0x05C
  char        Letter;            // 0x14C
  BYTE        FakeEbrAllocated;  // 0x14D
  char        Comment[81];       // 0x14E
  char        DiskName[20];      // 0x19F
  QRN_LE32    VolumeSequence;    // 0x1B3
  QRN_LE32    NextAggregate;     // 0x1B7
  BYTE        fill[69];          // 0x1BB
};

// Drive-linking first sector (DLF) and table sector (DLT).
//   DLF: 0x00 "WANC", 0x04 CRC, 0x08 sequence, 0x0C links in use,
//        0x10 60 links of (drive serial, partition serial), 0x1F0
//        aggregate serial, 0x1F4 class, 0x1F8 top-of-class (8), and the
//        feature sequence number at 0x200, past the sector.
//   DLT: 0x00 "RVMM", 0x04 CRC, 0x08 sequence, 0x0C 62 links.
struct S_LVLINK
{
  QRN_LE32 DriveSerial;          // 0x00
  QRN_LE32 PartitionSerial;      // 0x04
};
struct S_LVDLF
{
  BYTE     Signature[4];         // 0x000
  QRN_LE32 Crc;                  // 0x004
  QRN_LE32 Sequence;             // 0x008
  QRN_LE32 LinksInUse;           // 0x00C
  S_LVLINK Link[60];             // 0x010
  QRN_LE32 AggregateSerial;      // 0x1F0
  QRN_LE32 FeatureClass;         // 0x1F4
  QRN_LE64 TopOfClass;           // 0x1F8
};
struct S_LVDLT
{
  BYTE     Signature[4];         // 0x000
  QRN_LE32 Crc;                  // 0x004
  QRN_LE32 Sequence;             // 0x008
  S_LVLINK Link[62];             // 0x00C
  BYTE     fill[4];              // 0x1FC
};

// Bad-block-relocation feature sector (BBF) and table sector (BBT).
//   BBF: 0x00 "bmr" 00, 0x04 CRC, 0x08 sequence, 0x0C table size, 0x10 in
//        use, 0x14 sectors in table, 0x18 first, 0x1C last replacement
//        sector, 0x20 replacement count, 0x24 global flags, 0x28 class,
//        0x2C top-of-class (8), 0x34 feature sequence number.
//   BBT: 0x00 "vbr" 01, 0x04 CRC, 0x08 sequence, 0x0C 62 pairs of (bad
//        sector, replacement), ending at a bad sector of 0xFFFFFFFF.
struct S_LVBBF
{
  BYTE     Signature[4];         // 0x00
  QRN_LE32 Crc;                  // 0x04
  QRN_LE32 Sequence;             // 0x08
  QRN_LE32 TableSize;            // 0x0C
  QRN_LE32 TableInUse;           // 0x10
  QRN_LE32 SectorsInTable;       // 0x14
  QRN_LE32 FirstReplacement;     // 0x18
  QRN_LE32 LastReplacement;      // 0x1C
  QRN_LE32 ReplacementCount;     // 0x20
  QRN_LE32 GlobalFlags;          // 0x24
  QRN_LE32 FeatureClass;         // 0x28
  QRN_LE64 TopOfClass;           // 0x2C
  QRN_LE32 FeatureSequence;      // 0x34
  BYTE     fill[456];            // 0x38
};
struct S_LVBBPAIR
{
  QRN_LE32 BadSector;            // 0x00
  QRN_LE32 Replacement;          // 0x04
};
struct S_LVBBT
{
  BYTE       Signature[4];       // 0x000
  QRN_LE32   Crc;                // 0x004
  QRN_LE32   Sequence;           // 0x008
  S_LVBBPAIR Pair[62];           // 0x00C
  BYTE       fill[4];            // 0x1FC
};
#pragma pack(pop)
static_assert(sizeof(S_LVPART) == 60);
static_assert(sizeof(S_LVINF) == 512);
static_assert(sizeof(S_LVFEATURE) == 24);
static_assert(sizeof(S_LVSIG) == 512);
static_assert(sizeof(S_LVDLF) == 512);
static_assert(sizeof(S_LVDLT) == 512);
static_assert(sizeof(S_LVBBF) == 512);
static_assert(sizeof(S_LVBBT) == 512);

constexpr ULONG QRN_LVM_DRIVE_LINKING = 100;
constexpr ULONG QRN_LVM_BAD_BLOCK_REL = 101;
constexpr ULONG QRN_LVM_DLF_SEQ_AT    = 0x200;   // the DLF's feature sequence number

// Checks and prints the CRC of a 512-byte sector whose CRC field is crc
// (a field inside sector); leaves the correct value in the field.  0 when
// the stored CRC was right, 207 when not.
ULONG qrnFdskLvmProcessCRC(BYTE *sector, QRN_LE32 *crc);

// The feature-class line.
void  qrnFdskLvmProcessClass(ULONG featureClass, ULN64 topOfClass);

// The DLF view on a buffer of length bytes: the feature sequence number
// past the sector is shown only when the buffer holds it.
ULONG qrnFdskLvmDlf(const BYTE *sector, ULONG length);

// The partition on disk whose first sector is the entry's start, searched
// from the highest PID down; NULL when none.  Does not read the disks.
QRNPARTINFO *qrnFdskDlatEntry2Part(const S_LVPART *entry, USHORT disk);

// The one-sector views of the LVM information, signature, drive-letter
// and bad-block sectors.
ULONG qrnFdskLvmInfo(const BYTE *sector);
ULONG qrnFdskLvmSign(const BYTE *sector);
ULONG qrnFdskLvmDlf(const BYTE *sector);
ULONG qrnFdskLvmDlt(const BYTE *sector);
ULONG qrnFdskLvmBBf(const BYTE *sector);
ULONG qrnFdskLvmBBt(const BYTE *sector);
