// exFAT on-disk records, the exFAT mode's sector-type letters and the
// module state record.
//
// LSN 0..11 hold the boot region (boot sector, 8 extended boot sectors, OEM
// parameters, a reserved sector, the checksum sector), LSN 12..23 its spare.
#pragma once

#include "fs/fat/fat_ondisk.h"      // QRNFATCACHE
#include "lib/ovtypes.h"
#include "partition/bootsec_display.h"  // S_EXFATBS
#include "partition/diskinfo.h"     // QRN_LE16 / QRN_LE32 / QRN_LE64
#include "partition/exfat_bootsum.h"  // QRNEX_REGION / QRNEX_SPARE / QRNEX_SUMSECTOR

struct S_SPACE;

// The boot sector is the disk model's exFAT view (S_EXFATBS); the boot
// signature 0xAA55 sits at 0x1FE.
typedef S_EXFATBS S_EFAT;
constexpr ULONG EFAT_SIGNATURE_AT = 0x1FE;

#pragma pack(push, 1)
// Directory entries, 32 bytes; byte 0 is the type, bit 7 in use.
//   file 0x85:    0x01 secondary count, 0x02 set checksum, 0x04 attributes,
//                 0x08 create, 0x0C modified, 0x10 accessed (time, date
//                 words), 0x14 create / 0x15 modified 10 ms, 0x16..0x18 UTC
//   stream 0xC0:  0x01 flags (bit 1 no FAT chain), 0x03 name length,
//                 0x04 name hash, 0x08 valid data length, 0x14 first cluster,
//                 0x18 data length
//   name 0xC1:    0x01 flags, 0x02 15 UTF-16 characters
//   bitmap 0x81:  0x01 flags, 0x14 first cluster, 0x18 data length
//   up-case 0x82: 0x04 table checksum, 0x14 first cluster, 0x18 data length
//   label 0x83:   0x01 character count, 0x02 11 UTF-16 characters
struct S_EFATFILE
{
  BYTE     EntryType;                    // 0x00
  BYTE     SecondaryCount;               // 0x01
  QRN_LE16 SetChecksum;                  // 0x02
  QRN_LE16 FileAttributes;               // 0x04
  QRN_LE16 Reserved1;                    // 0x06
  QRN_LE16 CreateTime;                   // 0x08
  QRN_LE16 CreateDate;                   // 0x0A
  QRN_LE16 ModifiedTime;                 // 0x0C
  QRN_LE16 ModifiedDate;                 // 0x0E
  QRN_LE16 AccessedTime;                 // 0x10
  QRN_LE16 AccessedDate;                 // 0x12
  BYTE     Create10ms;                   // 0x14
  BYTE     Modified10ms;                 // 0x15
  BYTE     CreateUtcOffset;              // 0x16
  BYTE     ModifiedUtcOffset;            // 0x17
  BYTE     AccessedUtcOffset;            // 0x18
  BYTE     Reserved2[7];                 // 0x19
};
struct S_EFATSTREAM
{
  BYTE     EntryType;                    // 0x00
  BYTE     GeneralSecondaryFlags;        // 0x01
  BYTE     Reserved1;                    // 0x02
  BYTE     NameLength;                   // 0x03
  QRN_LE16 NameHash;                     // 0x04
  QRN_LE16 Reserved2;                    // 0x06
  QRN_LE64 ValidDataLength;              // 0x08
  QRN_LE32 Reserved3;                    // 0x10
  QRN_LE32 FirstCluster;                 // 0x14
  QRN_LE64 DataLength;                   // 0x18
};
struct S_EFATNAME
{
  BYTE     EntryType;                    // 0x00
  BYTE     GeneralSecondaryFlags;        // 0x01
  QRN_LE16 FileName[15];                 // 0x02
};
struct S_EFATBITMAP
{
  BYTE     EntryType;                    // 0x00
  BYTE     BitmapFlags;                  // 0x01
  BYTE     Reserved[18];                 // 0x02
  QRN_LE32 FirstCluster;                 // 0x14
  QRN_LE64 DataLength;                   // 0x18
};
struct S_EFATUPCASE
{
  BYTE     EntryType;                    // 0x00
  BYTE     Reserved1[3];                 // 0x01
  QRN_LE32 TableChecksum;                // 0x04
  BYTE     Reserved2[12];                // 0x08
  QRN_LE32 FirstCluster;                 // 0x14
  QRN_LE64 DataLength;                   // 0x18
};
struct S_EFATLABEL
{
  BYTE     EntryType;                    // 0x00
  BYTE     CharacterCount;               // 0x01
  QRN_LE16 VolumeLabel[11];              // 0x02
  BYTE     Reserved[8];                  // 0x18
};
union S_EFATDIR
{
  BYTE          EntryType;
  S_EFATFILE    File;
  S_EFATSTREAM  Stream;
  S_EFATNAME    Name;
  S_EFATBITMAP  Bitmap;
  S_EFATUPCASE  Upcase;
  S_EFATLABEL   Label;
  BYTE          Raw[32];
};
#pragma pack(pop)
static_assert(sizeof(S_EFATFILE) == 32);
static_assert(sizeof(S_EFATSTREAM) == 32);
static_assert(sizeof(S_EFATNAME) == 32);
static_assert(sizeof(S_EFATBITMAP) == 32);
static_assert(sizeof(S_EFATUPCASE) == 32);
static_assert(sizeof(S_EFATLABEL) == 32);
static_assert(sizeof(S_EFATDIR) == 32);

constexpr BYTE EFAT_INUSE     = 0x80;
constexpr BYTE EFAT_END       = 0x00;
constexpr BYTE EFAT_BITMAP    = 0x81;
constexpr BYTE EFAT_UPCASE    = 0x82;
constexpr BYTE EFAT_LABEL     = 0x83;
constexpr BYTE EFAT_FILE      = 0x85;
constexpr BYTE EFAT_GUID      = 0xA0;
constexpr BYTE EFAT_STREAM    = 0xC0;
constexpr BYTE EFAT_FILENAME  = 0xC1;
constexpr BYTE EFAT_NOFATCHAIN = 0x02;   // stream flags: contiguous data
constexpr USHORT EFAT_DIRTY   = 0x0002;  // VolumeFlags

// Sector-type letters of the exFAT mode.
constexpr BYTE ST_EFAT_1ST   = 0xB1;
constexpr BYTE ST_EFAT_2ND   = 0xB2;
constexpr BYTE ST_EFAT_START = '8';
constexpr BYTE ST_EFAT_ROOT  = 0xDC;
constexpr BYTE ST_EFAT_DIRDT = 'D';

extern const char qrnEfatSectorTypes[];
const char *qrnEfatSectorTypeText(BYTE letter);

// The allocation-bitmap cache.  Limit is 64-bit: beyond 2^32 sectors a
// 32-bit limit would put most of the heap "beyond the bitmap".
struct QRNEXBITMAP
{
  ULONG     Chunks;
  S_SPACE  *Space;
  ULN64     Limit;               // LSN just past the last cluster described
  ULONG     First;               // first sector held, relative to the file
  ULONG     Size;                // sectors held; 0 no bitmap
  BOOL      Dirty;
  BYTE     *Buffer;
  BOOL      Valid;               // the window's read succeeded
  ULONG     Held;                // sectors of the window that exist in the file
};

// One entry of the directory-parent cache; ParentLsn is 64-bit for the same
// reason as Limit.
struct QRNEXDPITEM
{
  ULONG     Cluster;             // a cluster of a directory
  ULN64     ParentLsn;           // sector holding that directory's file entry
  BYTE      ParentIdx;           // index of that entry in its sector
};

struct QRNEXINFO
{
  ULN64        Fat1;
  ULN64        Fat2;             // Fat1 with one FAT
  ULN64        ClHeap;           // first sector of cluster 2
  ULN64        Root;             // first cluster of the root directory
  ULONG        Roots;            // one cluster
  USHORT       NrOfFats;
  ULONG        FatOffset;        // below: boot region; from here to ClHeap: FAT area
  ULONG        FatSectors;
  ULN64        Sectors;
  ULONG        RawClust;
  ULONG        MapClust;
  ULONG        MinClust;
  ULONG        FreeClust;
  ULONG        ClustSize;
  ULN64        MapEnd;
  BOOL         Restricted;
  ULN64        FatInUse;
  QRNFATCACHE  CacheA;
  QRNFATCACHE  CacheB;
  QRNEXBITMAP  Bm;
  ULONG        BmCluster;
  ULN64        BmLength;
  ULONG        DpSize;
  ULONG        DpCount;
  QRNEXDPITEM *DpCache;
  S_EFATDIR    DirEntry;
};

extern QRNEXINFO  efat_anchor;
extern QRNEXINFO *efat;
