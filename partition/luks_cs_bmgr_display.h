// The LUKS header and CoreStorage volume-header views, and the lookup of a
// partition's entry in the IBM Boot Manager's data sector.
#pragma once

#include "lib/ovtypes.h"
#include "partition/diskinfo.h"     // QRN_LE*, S_PARTENTRY

// LUKS version 1 header; its numbers are big-endian.
//   0    6  "LUKS" BA BE        104  4  payload offset (sectors)
//   6    2  version             108  4  key length (bytes)
//   8   32  cipher name         168 40  UUID text
//   40  32  cipher mode         208 + 48n  4  key slot n active marker
//   72  32  hash name
// Slots 6 and 7 do not lie wholly within the first 512 bytes.
constexpr ULONG QRN_LUKS_SLOT0       = 208;
constexpr ULONG QRN_LUKS_SLOT_SIZE   = 48;
constexpr ULONG QRN_LUKS_SLOTS_SEEN  = 6;
constexpr ULONG QRN_LUKS_KEY_ENABLED = 0x00AC71F3;

// CoreStorage volume header (little-endian).
//   0x08  2  header version        0xA8  4  crypto key length (bytes)
//   0x30  4  sector size           0xAC  4  crypto algorithm version
//   0x60  4  block size            0xB0 16  AES-XTS key 1 UUID
//   0x64  4  metadata block size   0x130 16 physical volume UUID
//   0x68  8  metadata label offset 0x140 16 logical volume group UUID
#pragma pack(push, 1)
struct S_CSVHDR
{
  BYTE     fill00[8];            // 0x000
  QRN_LE16 Version;              // 0x008
  BYTE     fill0A[38];           // 0x00A
  QRN_LE32 SectorSize;           // 0x030
  BYTE     fill34[44];           // 0x034
  QRN_LE32 BlockSize;            // 0x060
  QRN_LE32 MetaBlockSize;        // 0x064
  QRN_LE64 MetaLabelOffset;      // 0x068
  BYTE     fill70[56];           // 0x070
  QRN_LE32 KeyLength;            // 0x0A8
  QRN_LE32 CryptoAlgorithm;      // 0x0AC
  BYTE     AesXtsKey1[16];       // 0x0B0
  BYTE     fillC0[112];          // 0x0C0
  BYTE     PhysicalVolume[16];   // 0x130
  BYTE     LogicalVolGroup[16];  // 0x140
  BYTE     fill150[176];         // 0x150
};
#pragma pack(pop)
static_assert(sizeof(S_CSVHDR) == 512);

// Boot Manager data: 16-byte entries, four per disk, disks 1 to 23.  An
// entry's bytes 1 to 3 are the begin head and packed begin cylinder/sector
// of the table entry it belongs to.
constexpr USHORT QRN_BMI_DISKS      = 23;
constexpr ULONG  QRN_BMI_PER_DISK   = 4;
constexpr ULONG  QRN_BMI_ENTRY_SIZE = 16;
constexpr ULONG  QRN_BMI_NONE       = 0xFFFFFFFF;

// The entry of bmData that belongs to the table entry on disk: an exact
// match, else the first of the disk's entries no primary of the disk uses.
// TRUE with *index the entry number; FALSE with QRN_BMI_NONE.
BOOL qrnFdskGetBmiIndex(USHORT disk, const S_PARTENTRY *entry, const BYTE *bmData, ULONG *index);

// The views of a LUKS header and a Core Storage volume header.
ULONG qrnFdskLuksHdr(const BYTE *sector);
ULONG qrnFdskCoreStg(const BYTE *sector);
