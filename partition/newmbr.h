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

// The built-in MBR: boot code in bytes 0..439, the disk signature
// 0xC0DE0154 at 440, an empty table and the 0xAA55 signature.
extern const BYTE qrnFdskMbrTemplate[512];
