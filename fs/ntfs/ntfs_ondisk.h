// NTFS on-disk records as the module reads them, its sector-type letters
// and the module state record.
//
// Every multi-sector record (FILE, INDX, RSTR, RCRD) starts with the same
// eight bytes and carries an update-sequence ("fixup") table: on disk the
// last word of every 512-byte unit holds the sequence number, the real
// words wait in the table.  The unit is 512 bytes whatever the sector size.
#pragma once

#include "lib/ondisk.h"
#include "lib/ovtypes.h"
#include "partition/diskinfo.h"     // QRN_LE16 / QRN_LE32 / QRN_LE64
#include "store/anchor.h"
#include "tools/sspace.h"

constexpr ULONG  NTFS_UNIT        = 512;
constexpr ULONG  NTFS_ATTR_END    = 0xFFFFFFFF;
constexpr ULN64  NTFS_FIRST_USER_MFT = 24;    // records below are reserved for the system files
constexpr ULONG  NTFS_ATTR_ANY    = 0xFFF;      // search value: every type
constexpr USHORT NTFS_ID_ANY      = 0xFFFF;     // search value: every id
constexpr ULONG  NTFS_ATTR_WALK   = 30;         // attributes looked at in one record
constexpr ULN64  NTFS_REF_MASK    = 0x0000FFFFFFFFFFFFULL;
constexpr ULN64  NTFS_BAD_VCN_LSN = 0xBADBADBADULL;

enum : ULONG
{
  NTFS_A_STDINFO = 0x10, NTFS_A_LIST = 0x20, NTFS_A_NAME = 0x30, NTFS_A_VOLNAME = 0x60,
  NTFS_A_VOLINFO = 0x70, NTFS_A_DATA = 0x80, NTFS_A_INDXROOT = 0x90, NTFS_A_INDXALLOC = 0xA0,
  NTFS_A_BITMAP  = 0xB0,
};

// Sector types of the mode (descriptions in ntfs_ident.cpp).
enum : BYTE
{
  ST_NTLDR  = 's', ST_MFTFILE = 'f', ST_MFTDIR  = 'D', ST_MFTSECF = 'm', ST_MFTSECD = 'M',
  ST_MFTDELD = 'y', ST_MFTDELF = 'z', ST_NTDIR  = 'd', ST_NTSII   = 0xE9, ST_NTSDH = 0xD3,
  ST_LOGRSTR = 'j', ST_LOGRCRD = 'J', ST_MFGHOST = 0xDA, ST_MFTEMPT = 0xD9, ST_NTPAST = 0xE3,
  ST_HEX     = 'H',
};

// Boot record fields as read.
//   0x0B  2  bytes per sector       0x28  8  sectors of the volume
//   0x0D  1  sectors per cluster    0x30  8  $MFT start cluster
//                                   0x38  8  $MFTMirr start cluster
//                                   0x40  4  MFT record size code
//                                   0x44  4  INDX record size code
#pragma pack(push, 1)
struct S_BOOTNT
{
  BYTE     Jump[3];              // 0x00
  char     OemName[8];           // 0x03
  QRN_LE16 BytesPerSector;       // 0x0B
  BYTE     SectorsPerCluster;    // 0x0D
  BYTE     Fill1[0x28 - 0x0E];   // 0x0E
  QRN_LE64 VolSectors;           // 0x28
  QRN_LE64 MftCluster;           // 0x30
  QRN_LE64 MirCluster;           // 0x38
  QRN_LE32 MftSizeCode;          // 0x40
  QRN_LE32 DirSizeCode;          // 0x44
  BYTE     Fill2[512 - 0x48];    // 0x48
};
static_assert(sizeof(S_BOOTNT) == 512);

// Header of every multi-sector record.
//   0  4  signature   4  2  fixup table offset   6  2  fixup count (words)
struct S_MSHEAD
{
  char     Signature[4];         // 0
  QRN_LE16 FixupOffset;          // 4
  QRN_LE16 FixupCount;           // 6
};
static_assert(sizeof(S_MSHEAD) == 8);

// FILE record header.
//   8  8  LSN of $LogFile    20  2  first attribute   28  4  bytes allocated
//  16  2  sequence number    22  2  flags (1 in use,   32  8  base reference
//  18  2  hard links                2 directory)      40  2  next attribute id
//                            24  4  bytes in use
struct S_MFTFILE
{
  S_MSHEAD Head;                 // 0
  QRN_LE64 LogLsn;               // 8
  QRN_LE16 Sequence;             // 16
  QRN_LE16 Links;                // 18
  QRN_LE16 FirstAttr;            // 20
  QRN_LE16 Flags;                // 22
  QRN_LE32 Used;                 // 24
  QRN_LE32 Allocated;            // 28
  QRN_LE64 BaseRef;              // 32
  QRN_LE16 NextAttrId;           // 40
};
static_assert(sizeof(S_MFTFILE) == 42);

constexpr USHORT NTFS_FILE_INUSE = 0x0001;
constexpr USHORT NTFS_FILE_DIR   = 0x0002;

// INDX record header (node header at 24).
//  24  4  first entry, from 24   28  4  bytes in use   32  4  bytes allocated
struct S_DIRINDX
{
  S_MSHEAD Head;                 // 0
  QRN_LE16 Field1;               // 8
  QRN_LE16 Field2;               // 10
  QRN_LE32 Field3;               // 12
  QRN_LE64 Vcn;                  // 16
  QRN_LE32 EntryOffset;          // 24
  QRN_LE32 EntryUsed;            // 28
  QRN_LE32 EntryAlloc;           // 32
};
static_assert(sizeof(S_DIRINDX) == 36);

// Attribute header, resident and non-resident form.
//   0  4  type              12  2  flags            resident:  16  4  value length
//   4  4  length            14  2  id                          20  2  value offset
//   8  1  non-resident      non-resident: 16 8 first VCN, 24 8 last VCN,
//   9  1  name length         32 2 runlist offset, 34 2 compression unit,
//  10  2  name offset         40 8 allocated, 48 8 data, 56 8 initialised size
struct S_MFTATTR
{
  QRN_LE32 Type;                 // 0
  QRN_LE32 Length;               // 4
  BYTE     NonResident;          // 8
  BYTE     NameLength;           // 9
  QRN_LE16 NameOffset;           // 10
  QRN_LE16 Flags;                // 12
  QRN_LE16 Ident;                // 14
};
struct S_RESIDENT : S_MFTATTR
{
  QRN_LE32 ValueLength;          // 16
  QRN_LE16 ValueOffset;          // 20
};
struct S_NONRES : S_MFTATTR
{
  QRN_LE64 FirstVcn;             // 16
  QRN_LE64 LastVcn;              // 24
  QRN_LE16 RunOffset;            // 32
  QRN_LE16 CompUnit;             // 34
  BYTE     Fill[4];              // 36
  QRN_LE64 AllocSize;            // 40
  QRN_LE64 DataSize;             // 48
  QRN_LE64 InitSize;             // 56
};
static_assert(sizeof(S_MFTATTR) == 16);
static_assert(sizeof(S_RESIDENT) == 22);
static_assert(sizeof(S_NONRES) == 64);

// One attribute-list element.
//   0  4  type   4  2  length   6  1  name length   16  8  record reference
//  24  2  attribute id          26  name, UTF-16
struct A_ATTRELEM
{
  QRN_LE32 Type;                 // 0
  QRN_LE16 Length;               // 4
  BYTE     NameLength;           // 6
  BYTE     NameOffset;           // 7
  QRN_LE64 FirstVcn;             // 8
  QRN_LE64 Reference;            // 16
  QRN_LE16 Ident;                // 24
};
static_assert(sizeof(A_ATTRELEM) == 26);

// Index entry; the key (a file-name value in directories) follows at 16.
//   0  8  file reference   8  2  length   10  2  key length   12  1  flags
struct S_INDXENTRY
{
  QRN_LE64 Reference;            // 0
  QRN_LE16 Length;               // 8
  QRN_LE16 KeyLength;            // 10
  BYTE     Flags;                // 12
  BYTE     Fill[3];              // 13
};
static_assert(sizeof(S_INDXENTRY) == 16);

constexpr BYTE NTFS_IE_SUBNODE = 0x01;
constexpr BYTE NTFS_IE_LAST    = 0x02;

// File-name value.
//   0  8  parent reference   40  8  allocated   48  8  data size
//  64  1  name length        65  1  namespace   66  name, UTF-16
struct S_FILENAME
{
  QRN_LE64 Parent;               // 0
  BYTE     Times[32];            // 8
  QRN_LE64 AllocSize;            // 40
  QRN_LE64 DataSize;             // 48
  QRN_LE32 Attributes;           // 56
  QRN_LE32 Reparse;              // 60
  BYTE     NameLength;           // 64
  BYTE     NameSpace;            // 65
};
static_assert(sizeof(S_FILENAME) == 66);

constexpr BYTE NTFS_NS_DOS = 2;
#pragma pack(pop)

// The $Bitmap window.
struct NTFSBITMAP
{
  QRNISPACE Space;               // the $Bitmap data
  ULN64     Limit;               // sectors the bitmap describes
  ULN64     First;               // first bitmap sector in the window
  ULN64     Size;                // window sectors, 0 = no bitmap information
  ULN64     Dirty;
  BYTE     *Buffer;
};

// The module state record.
struct NTFSANCHOR
{
  ULN64      Clusters      = 0;
  ULONG      ClustSize     = 8;
  ULN64      LastSector    = 0;
  ULN64      MftLsn        = 0x600000;
  ULN64      MftRecords    = 16;
  USHORT     MftRecSize    = 2;
  USHORT     DirRecSize    = 8;
  int        TzOffset      = 0;
  QRNISPACE  MftSpace      = {};
  NTFSBITMAP Bm            = {};
  QRNISPACE  DirAlloc      = {};
  ULN64      DirAllocMft   = 0;
  ULONG      MftBitmapSize = 0;
  BYTE      *MftBitmap     = nullptr;
  ULN64      LastDirMft    = 5;
};

extern NTFSANCHOR  ntfs_anchor;
extern NTFSANCHOR *ntfs;

// The boot record of the open volume.
inline const S_BOOTNT *ntBoot() { return (const S_BOOTNT *)qrna->boot; }
