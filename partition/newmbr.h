// Recognising the boot code of an MBR or EBR sector: a long description
// for displays, a short name (at most 8 characters) for the records.
#pragma once

#include "lib/ovtypes.h"

// CRC-32 of the first 384 bytes; with lead not NULL prints the line
// "<lead> <crc192> : 0x<crc384> = <description>".
ULONG qrnMbrEbrIdentifyDisplay(const BYTE *sector, const char *lead);

// CRC-32 of the first 384 bytes; name (9 bytes) receives the short name,
// empty when none is known.
ULONG qrnMbrEbrBootcodeDescription(const BYTE *sector, char *name);

// Reads the sector at psn of the default store and gives its short name;
// the name is set only when the read succeeded.  The read result.
ULONG qrnGetBootcodeDescription(ULN64 psn, char *name);

struct QRNPARTINFO;

// The built-in MBR: boot code in bytes 0..439, the disk signature
// 0xC0DE0154 at 440, an empty table and the 0xAA55 signature.  Both are
// generated, with the CRC-32 of the first 384 bytes, by
// partition/bootcode/make.sh into partition/bootcode_mbr.cpp.
extern const BYTE  qrnFdskMbrTemplate[512];
extern const ULONG qrnFdskMbrTemplateCrc;

// Writes new boot code into sector 0 of the disk, keeping its table unless
// clear is set (or the disk holds a whole-disk filesystem or is encrypted).
// Options of the current command: -f:disk (code from that disk's MBR),
// -I:file (code from an image file), -n / -N (zeroed code, -N with the
// signature), otherwise the built-in code.  Asks unless in batch mode.
// With clear it refuses (254, nothing written) a disk whose sector 0 holds
// a GPT guard entry while the GPT header at LBA 1 or at the disk's end
// checks, unless qrnFdskNewMbrReplacesGpt is set.
ULONG qrnFdskNewMbr(USHORT disk, BOOL clear);

// Set by the style conversions around their own newmbr -clean only: they
// replace the GPT on purpose, after their own question.
extern BOOL qrnFdskNewMbrReplacesGpt;

// Clears OS/2 LVM DLAT sectors in front of the first partition of the disk
// (PSN 1..254 on a disk without partitions), or of every disk for 0xFFFF;
// keep leaves the one at the end of the first track.  Asks once per disk
// holding such sectors unless in batch mode.
ULONG qrnFdskClearLvmSectors(USHORT disk, BOOL keep);

// Shows (-query) or sets the Windows disk signature at offset 440 of the
// disk's MBR; value is an mcs number text, or empty.
ULONG qrnFdskNtSignature(USHORT disk, const char *value);

// Sets the record's drive text from the first letter of letter ("-" for
// none), asking when a mounted volume already uses it.  0 for a NULL record.
ULONG qrnSetDriveLetter(QRNPARTINFO *p, const char *letter);
