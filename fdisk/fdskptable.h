// Table-entry listing, clearing and editing: the callbacks of PLIST and
// PCLEAR, the GPT name edit, and the entry rewrites of a resize.
#pragma once

#include "lib/ovtypes.h"
#include "partition/cbinfo.h"

struct QRNPARTINFO;

// Partition, container or freespace record listed (cbi->string the title);
// its first sector goes to the sector list.  Always 0.
ULONG qrnFdskListPinfo(QRNPARTINFO *p, BYTE *sector, ULONG phase, QRNCBINFO *cbi);
// A table or LVM sector zeroed, asked once per disk.
ULONG qrnFdskClearSect(BYTE *sectors, ULONG phase, QRNCBINFO *cbi);
// A partition's boot record zeroed, asked per partition.
ULONG qrnFdskClearBoot(QRNPARTINFO *p, BYTE *sector, ULONG phase, QRNCBINFO *cbi);

// GPT entry cbi->entry of disk cbi->disknr renamed to cbi->pname (35
// characters kept); the array takes the name only when it was written.
// cbi->nr is the PID shown in the question.  0, 207, 219, 250 declined.
ULONG qrnFdskGptSetName(QRNCBINFO *cbi);

// MBR/EBR entry of p rewritten to start cbi->sn, size cbi->nr, type
// cbi->ntype (cbi->Flag primary, cbi->count the gap of a logical).
ULONG qrnFdskTruncateMbr(QRNPARTINFO *p, BYTE *sector, ULONG phase, QRNCBINFO *cbi);
// GPT entry cbi->entry ends at cbi->sn + *cbi->newSize - 1.  0, 207, 219.
ULONG qrnFdskResizeGptEntry(QRNCBINFO *cbi);
