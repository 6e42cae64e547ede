// GPT header and entry-array views: the header fields with their CRC
// verdicts, then every used entry of the array the header names.
#pragma once

#include "lib/ovtypes.h"

constexpr size_t QRN_GPT_NAMETEXT = 160;   // buffer for an entry's name as 8-bit text
constexpr size_t QRN_GPT_NAMESHOWN = 4 * 72 + 3;   // buffer for it as terminal text

// The entry's PartitionName as 8-bit text, control characters made safe
// for the terminal; returns name (QRN_GPT_NAMETEXT bytes).
char *qrnGptEntryName(const BYTE *entry, char *name);

// The same name as the terminal shows it (QRN_GPT_NAMESHOWN bytes).
char *qrnGptNameShown(const BYTE *entry, char *out, size_t size);

// Lists the used entries of an array of entries x size bytes; the number
// of listed entries whose type is a known one.
ULONG qrnGptShowPta(const BYTE *array, ULONG entries, ULONG size);

// The view of a GPT header sector.
ULONG qrnGptHdr(const BYTE *sector);
