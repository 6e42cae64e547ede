// Small sector and disk services many layers share: sector searches, CHS
// conversions on a given geometry, selecting a disk as the default store,
// the extended container, partition-type and size classes, allocation over
// a range through the current mode, sector copies, map-line pieces and the
// removable-medium questions around image files.  They print nothing
// unless their comment says so.
#pragma once

#include "lib/ovtypes.h"
#include "store/geometry.h"           // qrnGeoPsn2Chs, qrnGeoChs2Psn

// The first sector after first, up to first + count, whose first bytes
// (at most one sector) equal those of sector first; 0 when none, on a read
// error, an abort, or without memory.
ULONG qrnLocateDuplicateSector(ULONG first, ULONG count, ULONG bytes);

// The first sector of first .. first + count - 1 holding the signature at
// offset; 0 when none or on a read error.
ULONG qrnLocateSignatureSector(ULONG first, ULONG count, const BYTE *signature,
                               ULONG length, ULONG offset);

// TRUE when each whole 32-bit word of the buffer is its first byte four
// times; bytes after the last whole word are not looked at.
BOOL  qrnRleCompressable(const BYTE *buffer, ULONG length);

// Asks for another medium until the file exists; FALSE when the user says
// no, and at once in batch mode, where nobody can change it.
BOOL  qrnChangeReadMedium(const char *lead, const char *path);

// Asks before a file of at most maxBytes is written (batch mode answers
// yes) and makes its folder; FALSE when the user says no, or when the
// folder cannot be made in batch mode.
BOOL  qrnChangeWriteMedium(const char *path, ULN64 maxBytes);

// The type letter of a sector of the default store; 'H' when it cannot be read.
BYTE  qrnReadIdentifySector(ULN64 lsn);

// Allocates (allocate set) or frees the clusters start, start + step, ...
// below start + count through the mode; 217 when the mode cannot.
ULONG qrnSetAllocForRange(ULN64 start, ULONG count, ULONG step, BOOL allocate);

// 0 when every cluster of the range is allocated (allocated set) or free;
// else 231, and counter (may be NULL) grows by step for each that is not.
ULONG qrnCheckAllocForRange(ULN64 start, ULN64 count, ULONG step, BOOL allocated, ULN64 *counter);

// Appends first, second, fill repeated times, third and fourth to dest; the
// appended piece holds at most 4095 characters.
void  qrnRstr(char *dest, const char *first, const char *second, const char *fill,
              USHORT repeat, const char *third, const char *fourth);

// The serial with its low 12 bits replaced by the hexadecimal value of text.
ULONG qrnLvmIdMangle(ULONG serial, const char *text);

// Copies count sectors of the default store from one LSN to another; safe
// for overlapping ranges.  0, the first I/O error, or 208.
ULONG qrnCopySectorData(ULN64 from, ULN64 to, ULONG count);

// The head at which a track starts at psn (0 on a cylinder boundary), or
// QRN_NOT_ON_TRACK; 0 for the invalid PSN.
constexpr ULONG QRN_NOT_ON_TRACK = 0xFFFFFFFF;
ULONG qrnOnTrackBoundary(ULN64 psn, ULONG heads, ULONG secs);

// Opens the disk as the default store over its whole size and makes it
// the current disk; the result of the open.
ULONG qrnSelectDisk(USHORT disk, BOOL verbose, BOOL reset);

// Relative start of the first extended entry of the MBR of the default
// store; 0 when none, unreadable or without signature.
ULONG qrnEbrBase();

// TRUE for the extended-container types 0x05, 0x0F, 0x15, 0x85, 0x8F.
BOOL  qrnIsExtendedType(BYTE type);

// Size class of a sector count: 1 below 4096, else 2 * log2(sectors / 2048) + 1.
USHORT qrnLogarithmicSize(ULONG sectors);
