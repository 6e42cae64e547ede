// The display of a directory entry named by its sector and slot (info:
// 0x8000 | slot), as the modules whose folders are arrays of fixed-size
// entries show it: the path to the root first, then the entry itself.
#pragma once

#include "lib/ovtypes.h"

struct QrnEntryInfoCalls
{
  ULONG perSector;                                      // entries a sector
  ULONG (*toPath)(ULN64 lsn, ULN64 info, char *path);   // QRN_MAXPATH bytes
  ULONG (*show)(ULN64 lsn, ULONG index);
  BOOL  latin1;   // the path holds 16-bit names kept to their low byte
};

// rc_pending without an entry slot, rc_st_mismatch for a slot past the
// sector; nav.xtra gets the sector.
ULONG qrnDisplayEntryInfo(ULN64 lsn, ULN64 info, const QrnEntryInfoCalls &calls);

// The start of a folder listing: a sector buffer (general heap, NULL
// without memory, and then nothing is printed), the header line that
// header prints with first as its lead, and an empty list for the entries
// when they are to be listed.
BYTE *qrnDirListingStart(ULONG bps, void (*header)(const char *lead, BOOL footer), const char *first, BOOL list);

// How the path of an entry is put together from the sector lookup table.
struct QrnEntryPathCalls
{
  ULONG (*name)(ULN64 lsn, ULN64 info, char *name);   // QRN_MAXPATH bytes
  BOOL  keepEnd;   // a path too long keeps its end, the entry's own name
  BOOL  dotDot;    // an entry named ".." stands for the folder above it
};

// The path from the root to the entry at lsn and info, one folder name a
// level of the table (20 at the most): rc_cmd_warning with only the
// entry's name while the table is not ready, rc_not_found when no folder
// owns the sector.
ULONG qrnEntryPathFromTable(ULN64 lsn, ULN64 info, char *path, const QrnEntryPathCalls &calls);
