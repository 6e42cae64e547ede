// HPFS on-disk records as the module reads them, their signatures, the
// band and bitmap arithmetic, and the module's sector-type letters.
//
// All numbers are little-endian; sector numbers inside HPFS structures are
// 32-bit LSNs relative to the volume's first sector, of 512 bytes.
//
//   LSN 0      boot record          LSN 16  superblock     LSN 17  spareblock
//   LSN 1..15  micro filesystem     LSN 18..19 reserved
// Bands of 16384 sectors each have a 2048-byte bitmap inside the band (set
// bit = free); the bitmap table lists the first sector of every band's
// bitmap and ends in 0.
#pragma once

#include "lib/ovtypes.h"
#include "partition/diskinfo.h"     // QRN_LE16 / QRN_LE32

constexpr ULONG HPFS_SECTOR      = 512;
constexpr ULONG HPFS_LSN_SUPER   = 16;
constexpr ULONG HPFS_LSN_SPARE   = 17;
constexpr ULONG HPFS_BAND        = 16384;     // sectors per band
constexpr ULONG HPFS_BAND_BYTES  = 2048;      // bitmap bytes of a whole band
constexpr ULONG HPFS_DIRBLOCK    = 4;         // sectors of a directory block
constexpr ULONG HPFS_DIRENT_MAX  = 289;       // longer entries are damage
constexpr ULONG HPFS_INTERNAL    = 316;       // bytes of the fnode's ACL/EA area
constexpr ULONG HPFS_EA_MAX      = 0x10000;   // bytes of the largest EA list

// Signatures (the first words of the sector)
constexpr ULONG sg_super[2] = {0xF995E849, 0xFA53E9C5};
constexpr ULONG sg_spare[2] = {0xF9911849, 0xFA5229C5};
constexpr ULONG sg_fnode    = 0xF7E40AAE;
constexpr ULONG sg_fndel    = 0x00000000;
constexpr ULONG sg_fd386    = 0xF7E40A00;
constexpr ULONG sg_dirbl    = 0x77E40AAE;
constexpr ULONG sg_alloc    = 0x37E40AAE;
constexpr ULONG sg_cpinf    = 0x494521F7;
constexpr ULONG sg_cpdat    = 0x894521F7;
constexpr ULONG sg_uitab    = 0xFAFAFFFF;     // at offset 4

// Spareblock status flags (byte 0x08) and second flag byte (0x09)
enum : BYTE
{
  HPFS_SP_DIRTY = 0x01, HPFS_SP_SPAREDIRS = 0x02, HPFS_SP_HOTFIX = 0x04, HPFS_SP_CORRUPT = 0x08,
  HPFS_SP_BADBITMAP = 0x10, HPFS_SP_FASTFMT = 0x20, HPFS_SP_OLDUTIL = 0x80,
};
enum : BYTE
{
  HPFS_SP2_INSTDASD = 0x01, HPFS_SP2_RESYNC = 0x02, HPFS_SP2_DASD = 0x04, HPFS_SP2_MM = 0x08,
  HPFS_SP2_DCEACL = 0x10, HPFS_SP2_DASDDIRTY = 0x20,
};

// B+tree header flags and directory-entry flags
constexpr BYTE HPFS_BT_NODE   = 0x80;
constexpr BYTE HPFS_BT_FNODE  = 0x20;
constexpr BYTE HPFS_DE_SPECIAL = 0x01;
constexpr BYTE HPFS_DE_DOWN    = 0x04;
constexpr BYTE HPFS_DE_END     = 0x08;

#pragma pack(push, 1)
// Superblock, sector 16
//   0x08 version / functional version   0x0C root fnode     0x10 sectors
//   0x14 bad sectors   0x18 bitmap table   0x20 bad list    0x28/0x2C times
//   0x30..0x3C directory band size, start, end, bitmap      0x40 volume name
//   0x60 user-id table
struct S_SUPER
{
  QRN_LE32 Signature[2];          // 0x00
  BYTE     Version;               // 0x08
  BYTE     FuncVersion;           // 0x09
  QRN_LE16 Zero1;                 // 0x0A
  QRN_LE32 RootFnode;             // 0x0C
  QRN_LE32 Sectors;               // 0x10
  QRN_LE32 BadSectors;            // 0x14
  QRN_LE32 BitmapTable;           // 0x18
  QRN_LE32 Zero2;                 // 0x1C
  QRN_LE32 BadList;               // 0x20
  QRN_LE32 Zero3;                 // 0x24
  QRN_LE32 LastChkdsk;            // 0x28
  QRN_LE32 LastOptimize;          // 0x2C
  QRN_LE32 DirBandSize;           // 0x30
  QRN_LE32 DirBandStart;          // 0x34
  QRN_LE32 DirBandEnd;            // 0x38
  QRN_LE32 DirBandMap;            // 0x3C
  char     VolumeName[32];        // 0x40, not terminated
  QRN_LE32 UserIdTable;           // 0x60
  BYTE     Rest[512 - 0x64];      // 0x64
};
static_assert(sizeof(S_SUPER) == 512);

// Spareblock, sector 17
//   0x08 flags  0x09 flags 2  0x0C hotfix table  0x10/0x14 hotfixes used/max
//   0x18/0x1C spare dirblocks used/max  0x20 code-page info  0x24 code pages
//   0x28 superblock checksum  0x2C spareblock checksum  0x6C spare dirblocks
struct S_SPARE
{
  QRN_LE32 Signature[2];          // 0x00
  BYTE     Flags;                 // 0x08
  BYTE     Flags2;                // 0x09
  BYTE     MmContiguity;          // 0x0A
  BYTE     Reserved;              // 0x0B
  QRN_LE32 HotfixTable;           // 0x0C
  QRN_LE32 HotfixUsed;            // 0x10
  QRN_LE32 HotfixMax;             // 0x14
  QRN_LE32 SpareDirUsed;          // 0x18
  QRN_LE32 SpareDirMax;           // 0x1C
  QRN_LE32 CodePageInfo;          // 0x20
  QRN_LE32 CodePages;             // 0x24
  QRN_LE32 SuperSum;              // 0x28
  QRN_LE32 SpareSum;              // 0x2C
  BYTE     Zero[60];              // 0x30
  QRN_LE32 SpareDirs[101];        // 0x6C
};
static_assert(sizeof(S_SPARE) == 512);

// Code-page information sector and its entries
struct S_CPIB
{
  QRN_LE16 Country;               // 0x00
  QRN_LE16 CodePage;              // 0x02
  QRN_LE32 CheckSum;              // 0x04
  QRN_LE32 DataLsn;               // 0x08
  QRN_LE16 VolumeIndex;           // 0x0C
  QRN_LE16 DbcsRanges;            // 0x0E
};
static_assert(sizeof(S_CPIB) == 16);

struct S_CPINF
{
  QRN_LE32 Signature;             // 0x00
  QRN_LE32 Count;                 // 0x04, at most 31
  QRN_LE32 Unused;                // 0x08
  QRN_LE32 Next;                  // 0x0C
  S_CPIB   Entry[31];             // 0x10
};
static_assert(sizeof(S_CPINF) == 512);

// A code-page data block: the mapping of the characters 128 to 255
struct S_CPDB
{
  QRN_LE16 Country;               // 0x00
  QRN_LE16 CodePage;              // 0x02
  QRN_LE16 DbcsRanges;            // 0x04
  BYTE     Map[128];              // 0x06
};
static_assert(sizeof(S_CPDB) == 134);

struct S_CPDAT
{
  QRN_LE32 Signature;             // 0x00
  QRN_LE16 Count;                 // 0x04, at most 3
  QRN_LE16 Unused;                // 0x06
  QRN_LE32 CheckSum[3];           // 0x08
  QRN_LE16 Offset[3];             // 0x14
  BYTE     Data[512 - 0x1A];      // 0x1A
};
static_assert(sizeof(S_CPDAT) == 512);

// User-id table (HPFS386), 8 sectors
struct S_UITAB
{
  QRN_LE32 Count;                 // 0x00, entries + 1
  QRN_LE32 Signature;             // 0x04, sg_uitab
};

// B+tree header (at 0x38 in an fnode, 0x0C in an allocation sector) and
// its entries
struct S_BTHDR
{
  BYTE     Flags;                 // 0
  BYTE     Reserved[3];           // 1
  BYTE     Free;                  // 4
  BYTE     Used;                  // 5
  QRN_LE16 FirstFree;             // 6
};
static_assert(sizeof(S_BTHDR) == 8);

struct S_BTLEAF
{
  QRN_LE32 RelSector;             // 0
  QRN_LE32 Length;                // 4
  QRN_LE32 Lsn;                   // 8
};
static_assert(sizeof(S_BTLEAF) == 12);

struct S_BTNODE
{
  QRN_LE32 NextRel;               // 0, 0xFFFFFFFF for the last subtree
  QRN_LE32 Lsn;                   // 4
};
static_assert(sizeof(S_BTNODE) == 8);

// Fnode, one sector
//   0x0C name length  0x0D first 15 characters  0x1C parent fnode
//   0x20/0x24 external ACL size/LSN  0x28 internal ACL size
//   0x2C/0x30 external EA size/LSN   0x34 internal EA size  0x37 directory
//   0x38 B+tree header  0x40 entries (directory: 0x48 top dirblock)
//   0xA0 file length  0xBA..0xC0 DASD fields  0xC4 internal ACL/EA area
struct S_FNODE
{
  QRN_LE32 Signature;             // 0x00
  BYTE     Unused1[8];            // 0x04
  BYTE     NameLength;            // 0x0C
  char     Name[15];              // 0x0D
  QRN_LE32 Parent;                // 0x1C
  QRN_LE32 AclExtSize;            // 0x20
  QRN_LE32 AclExtLsn;             // 0x24
  QRN_LE16 AclIntSize;            // 0x28
  BYTE     Unused2[2];            // 0x2A
  QRN_LE32 EaExtSize;             // 0x2C
  QRN_LE32 EaExtLsn;              // 0x30
  QRN_LE16 EaIntSize;             // 0x34
  BYTE     Unused3;               // 0x36
  BYTE     DirFlag;               // 0x37
  S_BTHDR  Tree;                  // 0x38
  BYTE     Entries[96];           // 0x40: 8 leaves or 12 nodes
  QRN_LE32 FileLength;            // 0xA0
  BYTE     Unused4[0xBA - 0xA4];  // 0xA4
  BYTE     DasdAlert;             // 0xBA
  BYTE     DasdDelta;             // 0xBB
  QRN_LE32 DasdLimit;             // 0xBC
  QRN_LE32 DasdUsage;             // 0xC0
  BYTE     Internal[HPFS_INTERNAL]; // 0xC4
};
static_assert(sizeof(S_FNODE) == 512);

// Allocation sector
struct S_ALLOC
{
  QRN_LE32 Signature;             // 0x00
  QRN_LE32 Self;                  // 0x04
  QRN_LE32 Parent;                // 0x08
  S_BTHDR  Tree;                  // 0x0C
  BYTE     Entries[512 - 0x14];   // 0x14
};
static_assert(sizeof(S_ALLOC) == 512);

// Directory block, 4 sectors
struct S_DIRBL
{
  QRN_LE32 Signature;             // 0x00
  QRN_LE32 Unused;                // 0x04
  QRN_LE32 Change;                // 0x08, bit 0: top block of its directory
  QRN_LE32 Parent;                // 0x0C
  QRN_LE32 Self;                  // 0x10
  BYTE     Entries[2048 - 0x14];  // 0x14
};
static_assert(sizeof(S_DIRBL) == 2048);

// Directory entry: 32 fixed bytes, the name, and with HPFS_DE_DOWN the LSN
// of the block below in its last 4 bytes.
struct S_DIRENT
{
  QRN_LE16 Length;                // 0x00
  BYTE     Flags;                 // 0x02
  BYTE     Attributes;            // 0x03
  QRN_LE32 Fnode;                 // 0x04
  QRN_LE32 Modified;              // 0x08
  QRN_LE32 FileSize;              // 0x0C
  QRN_LE32 Accessed;              // 0x10
  QRN_LE32 Created;               // 0x14
  QRN_LE32 EaSize;                // 0x18
  BYTE     Unused;                // 0x1C
  BYTE     CodePage;              // 0x1D
  BYTE     NameLength;            // 0x1E
  char     Name[1];               // 0x1F
};
static_assert(sizeof(S_DIRENT) == 32);
#pragma pack(pop)

// Sector-type letters of the mode, in the order of the type string.
enum : BYTE
{
  ST_HPEA   = 'E' + 0x80, ST_HPACL  = 'A' + 0x80, ST_MINIF = 'B' + 0x80, ST_SUPER = 's', ST_SPARE = 'p',
  ST_HOTFT  = 'U' + 0x80, ST_HOTFD  = 'u' + 0x80, ST_SPDIR = 'S' + 0x80, ST_BADSL = 'x' + 0x80,
  ST_FNODE  = 'f', ST_FNDIR  = 'D', ST_FNDDE = 'y', ST_FNDDF = 'z', ST_ALLOC = 'a', ST_ALDEL = 'Z',
  ST_DIRBL  = 'd', ST_DBAND  = 'P' + 0x80, ST_DBMAP = 'Q' + 0x80, ST_CPINF = 'c', ST_CPDAT = 'C',
  ST_USRID  = 'i' + 0x80, ST_BMTAB = 'm', ST_BMDAT = 'M' + 0x80,
};

// Bitmap-table bytes, the bytes of the last (partial) band's bitmap (0 when
// the volume ends on a band boundary), and the directory-band bitmap bytes.
constexpr ULONG hpfsBmTableBytes(ULONG sectors)    { return (sectors >> 14) * 4 + 8; }
constexpr ULONG hpfsLastBandBytes(ULONG sectors)   { return (sectors >> 3) & 0x7FF; }
constexpr ULONG hpfsDirBandMapBytes(ULONG sectors) { return (sectors + 31) >> 5; }

// The superblock checksum, and the spareblock's own with its dirty bit and
// checksum field taken as 0, so that the dirty bit leaves it valid.
ULONG qrnHpfsSuperSum(const BYTE *super);
ULONG qrnHpfsSpareSum(const BYTE *spare);
// The 17-character description of a type letter of the mode, null for
// letters that are not the mode's.
const char *qrnHpfsTypeText(BYTE type);
