// GPT reading and validation: the header and entry layouts, the CRC-32 the
// format uses, reading entry arrays and headers from the default store,
// loading a disk's header and array copies (falling back to the alternate
// copy at the disk end), entry access and stepping for the editors, and the
// test for sectors of the table areas.
//
// Header sector (LBA 1 for the primary, the last sector for the alternate):
//     0   8  Signature "EFI PART"        56  16  DiskGUID
//     8   4  Revision                    72   8  PartitionEntryLBA
//    12   4  HeaderSize                  80   4  NumberOfPartitionEntries
//    16   4  HeaderCRC32 (zero while     84   4  SizeOfPartitionEntry
//            computed)                   88   4  PartitionEntryArrayCRC32
//    20   4  Reserved                    92      rest of the sector, zero
//    24   8  MyLBA
//    32   8  AlternateLBA
//    40   8  FirstUsableLBA
//    48   8  LastUsableLBA
// Entry (SizeOfPartitionEntry bytes, only the first 128 are defined):
//     0  16  PartitionTypeGUID           40   8  EndingLBA (inclusive)
//    16  16  UniquePartitionGUID         48   8  Attributes
//    32   8  StartingLBA                 56  72  PartitionName, 36 UTF-16 units
#pragma once

#include "lib/ovtypes.h"
#include "partition/diskinfo.h"

#pragma pack(push, 1)
struct S_GPTHDR
{
  char     Signature[8];              // 0x00
  QRN_LE32 Revision;                  // 0x08
  QRN_LE32 HeaderSize;                // 0x0C
  QRN_LE32 HeaderCRC32;               // 0x10
  QRN_LE32 Reserved;                  // 0x14
  QRN_LE64 MyLBA;                     // 0x18
  QRN_LE64 AlternateLBA;              // 0x20
  QRN_LE64 FirstUsableLBA;            // 0x28
  QRN_LE64 LastUsableLBA;             // 0x30
  BYTE     DiskGUID[16];              // 0x38
  QRN_LE64 PartitionEntryLBA;         // 0x48
  QRN_LE32 NumberOfPartitionEntries;  // 0x50
  QRN_LE32 SizeOfPartitionEntry;      // 0x54
  QRN_LE32 PartitionEntryArrayCRC32;  // 0x58
};

struct S_GPTENTRY
{
  BYTE     PartitionTypeGUID[16];     // 0x00
  BYTE     UniquePartitionGUID[16];   // 0x10
  QRN_LE64 StartingLBA;               // 0x20
  QRN_LE64 EndingLBA;                 // 0x28
  QRN_LE64 Attributes;                // 0x30
  BYTE     PartitionName[72];         // 0x38
};
#pragma pack(pop)
static_assert(sizeof(S_GPTHDR) == 92);
static_assert(sizeof(S_GPTENTRY) == 128);

constexpr ULONG QRN_GPT_HDRSIZE      = 92;
constexpr ULONG QRN_GPT_NAMELEN      = 36;      // UTF-16 units of PartitionName
constexpr ULONG QRN_GPT_MIN_ENTRIES  = 4;
constexpr ULONG QRN_GPT_MAX_ENTRIES  = 4096;
constexpr ULONG QRN_GPT_MIN_ENTRYSZ  = 128;
constexpr ULONG QRN_GPT_MAX_ENTRYSZ  = 4096;
constexpr ULONG QRN_GPT_NO_ENTRY     = 0xFFFFFFFF;

struct QRNCBINFO;

// IEEE 802.3 CRC-32, reflected table form; 0 for length 0.
extern const ULONG (&qrnGptCrc32Table)[256];
ULONG qrnGptCrc32(const void *data, ULONG length);

// CRC over the first length bytes of a header with its HeaderCRC32 field
// taken as zero; the header itself is not changed.
ULONG qrnGptHeaderCrc(const BYTE *hdr, ULONG length);

// TRUE when the signature reads "EFI PART".
BOOL  qrnGptHasSignature(const BYTE *hdr);

// TRUE when the header's entry count and entry size lie in the ranges the
// reader accepts; with entries/size not NULL they receive the two values.
BOOL  qrnGptArrayShape(const BYTE *hdr, ULONG *entries, ULONG *size);

// Sectors of an array of entries x size bytes on the default store.
ULONG qrnGptArraySectors(ULONG entries, ULONG size);

// TRUE when the entry's first 128 bytes are not all zero.
BOOL  qrnGptEntryUsed(const BYTE *entry);

// Reads ceil(entries x size / sector size) sectors at psn into a new buffer
// the caller owns; 207 for counts out of range (nothing read); *array is
// NULL on failure.
[[nodiscard]] ULONG qrnGptReadPta(ULN64 psn, ULONG entries, ULONG size, BYTE **array);

// 0 valid; 246 no signature or HeaderSize beyond the sector; 207 a CRC
// mismatch or counts out of range; else the array read's result.  With
// array not NULL it receives the array read (NULL when not read), also
// with 207.  The header is not changed.
[[nodiscard]] ULONG qrnGptValidateHdr(const BYTE *hdr, BYTE **array);

// Reads one sector at PSN lba and validates it.  The header goes to *hdr
// when the result is 0 or 207 and hdr is not NULL, else it is freed.
[[nodiscard]] ULONG qrnGptReadValidateLba(ULN64 lba, BYTE **hdr, BYTE **array);

// Loads the disk's copies: the primary at LBA 1, or the alternate at
// altPsn when the primary is bad.  The flags (may be NULL) tell which copy
// validated.  0 when a valid copy is loaded, else the primary's result;
// with 207 the disk keeps the primary's copies.
ULONG qrnGptReadAlternate(QRNDISKINFO *d, ULN64 altPsn, BOOL *primaryValid, BOOL *alternateValid);

// The entry number cbi->entry of the loaded array of disk cbi->disknr,
// after selecting that disk; the out pointers (may be NULL) receive the
// loaded header and array.  NULL when there is none.
BYTE *qrnGptDiskGetEntry(QRNCBINFO *cbi, BYTE **hdr, BYTE **array);

// Step to the next (previous) used entry: cbi->entry becomes its index and
// cbi->sn its StartingLBA.  FALSE, with the block unchanged, when none.
BOOL  qrnGptNextEntry(QRNCBINFO *cbi);
BOOL  qrnGptPrevEntry(QRNCBINFO *cbi);

// TRUE when sn lies before FirstUsableLBA or after LastUsableLBA of the
// disk's loaded GPT; first and last receive that table area.
BOOL  qrnGptLsnInTableArea(const QRNDISKINFO *d, ULN64 sn, ULN64 *first, ULN64 *last);
