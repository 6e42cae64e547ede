// The header of a partition-information save file, which the partition
// editor writes and a memory disk made from a template reads: a text ended
// by 0x1A at 383, two magic values and a copy of the disk's geometry.
#pragma once

#include "lib/ovtypes.h"

constexpr ULONG  QRN_PS_HEADER     = 512;
constexpr ULONG  QRN_PS_TEXT_END   = 383;     // 0x1A here ends the header text
constexpr ULONG  QRN_PS_MAGIC1_AT  = 384;
constexpr ULONG  QRN_PS_MAGIC2_AT  = 392;
constexpr ULONG  QRN_PS_GEO_AT     = 400;     // geometry copy; 392 in the 32-bit layout
constexpr ULN64  QRN_PS_MAGIC1     = 0xFACE5AFE;
constexpr ULN64  QRN_PS_MAGIC2     = 0xDEADBEEF;
constexpr ULONG  QRN_PS_DESCR_MARK = 200;

// Geometry copy, offsets from QRN_PS_GEO_AT.
constexpr ULONG QRN_PSG_PRIMARIES = 0;
constexpr ULONG QRN_PSG_PARTS     = 2;
constexpr ULONG QRN_PSG_FIRST     = 4;
constexpr ULONG QRN_PSG_LAST      = 6;
constexpr ULONG QRN_PSG_CYLS      = 8;
constexpr ULONG QRN_PSG_HEADS     = 12;
constexpr ULONG QRN_PSG_SECTS     = 16;
constexpr ULONG QRN_PSG_CYLSIZE   = 34;
constexpr ULONG QRN_PSG_SIZE      = 38;
constexpr ULONG QRN_PSG_FLAGS     = 46;
constexpr ULONG QRN_PSG_NTSIG     = 50;
constexpr ULONG QRN_PSG_NAME      = 62;
constexpr ULONG QRN_PSG_BPS       = 83;

// TRUE when the 512 header bytes are those of a save file: 0x1A at 383
// and both magic values in the 64-bit (or the 32-bit) layout, or "Psave "
// in the text of an older file.  *geoAt gets the geometry copy's offset,
// *wide whether its size field is 64 bits wide.
BOOL  qrnPsaveHeaderValid(const BYTE *header, ULONG *geoAt, BOOL *wide);

// A little-endian field of 'bytes' bytes of the geometry copy.
ULN64 qrnPsaveGeoValue(const BYTE *header, ULONG geoAt, ULONG field, int bytes);
