// Searching the sectors of the default store for sector types and byte
// patterns, and the cylinder-aligned stepping that the search and the
// cylinder sector list share.
#pragma once

#include "lib/ovtypes.h"

constexpr ULONG QRN_FIND_PATTERN = 512;    // longest primary or AND pattern

// The find command: options, patterns and start from the current command,
// defOptions replaced by -o.  0 with at least one hit (or after the usage),
// 232 without.
ULONG qrnFindSectorData(const char *command, const char *defOptions);

// One search step by step from start (an RSN with 'S', else an LSN); TRUE
// on a qualifying sector with *lsn the hit and *offset the hit position,
// FALSE with *lsn the last sector examined.  *offset at or above the sector
// size continues with the next position.
BOOL  qrnFindTypeContaining(const char *options, ULN64 start, ULN64 step, const char *types,
                            USHORT plen, const BYTE *pattern, USHORT alen, const BYTE *andPattern,
                            ULN64 limit, ULN64 *lsn, BYTE *found, ULONG *offset);

// Next (or previous) cylinder position of the store's geometry; the
// superblock kind visits more sectors at the start of each cylinder.
ULN64 qrnIterateCylAligned(ULN64 lsn, BOOL backward, BOOL superblock);
// The cylinder positions merged with the MiB boundaries; starts afresh
// after qrnFindResetCylMiB.
ULN64 qrnIterateCylAndMiB(ULN64 lsn, BOOL backward, BOOL superblock);
void  qrnFindResetCylMiB(ULN64 lsn);

// TRUE when the hit at pos of the read buffer lies in a directory entry of
// the kind wanted (FAT and exFAT modes).
BOOL  qrnFtcFilterFatFound(const BYTE *buffer, ULONG pos, USHORT plen, char kind);

// Narrows the superblock type 's' of the searches that follow to one
// filesystem: its name as QRNDISK's -s takes it (REISER, EXT, XFS, HFS,
// NTFS, HPFS, JFS); NULL, empty or ANY is every kind.  FALSE, with the
// kind unchanged, for a name that is none of them.
BOOL  qrnFindSetSuperKind(const char *name);

// The usage lines, from the name to -c, of the file-search words that
// find files by their name in the directory records.
extern const char qrnFindEntryOptions[];

// The sector types a file-search word of a module looks for: directories
// only, regular files only or both, the deleted kinds instead or with
// them besides.
const char *qrnFindEntryTypes(BOOL dirsOnly, BOOL filesOnly, BOOL all, BOOL deleted);
