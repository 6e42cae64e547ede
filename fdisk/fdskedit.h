// The partition edits of FDISK mode that run as iterator callbacks: delete,
// type change, startable/hidden status, the IBM Boot Manager names of
// primaries and logicals, and the rewrite of a disk's extended chain with
// the clean-up of its ACTIVE flags.  Callbacks follow the three-phase
// protocol of partition/iterate.h: phase 0 checks and asks, phase 1 edits
// the sector buffer (217 asks for the write), phase 2 runs after the write
// only, so a refused or declined edit leaves disk and model as they were.
#pragma once

#include "lib/ovtypes.h"
#include "partition/cbinfo.h"

struct QRNPARTINFO;

// DELETE (cbi->Option: zero the whole entry, else status and type only).
ULONG qrnFdskDelete(QRNPARTINFO *p, BYTE *sector, ULONG phase, QRNCBINFO *cbi);
// SETTYPE: cbi->string the new type, cbi->typeSel the old type or 0.
ULONG qrnFdskSetType(QRNPARTINFO *p, BYTE *sector, ULONG phase, QRNCBINFO *cbi);
// STARTABLE (cbi->Flag) and SETACCESS (cbi->Option hide); cbi->clearFlag
// makes not startable, cbi->partInfo set allows several visible primaries.
ULONG qrnFdskSetStatus(QRNPARTINFO *p, BYTE *sector, ULONG phase, QRNCBINFO *cbi);

// Boot Manager menu entry of a primary: a name sets it, "" removes the
// name and keeps the entry, NULL deletes the entry.
ULONG qrnFdskSetPriBm(QRNPARTINFO *p, const char *name, BOOL confirmed);
ULONG qrnFdskPriBmName(BYTE *sectors, ULONG phase, QRNCBINFO *cbi);
// Boot Manager name of a logical, kept in its EBR; "" or NULL removes it.
ULONG qrnFdskSetLogBm(QRNPARTINFO *p, const char *name, BOOL confirmed);
ULONG qrnFdskLogBmName(QRNPARTINFO *p, BYTE *sector, ULONG phase, QRNCBINFO *cbi);

// Boot Manager boot area made CHKDSK-proof with right CHS values and the
// I13X check of the "-I13X" option; disk 0 is the Boot Manager's disk.
ULONG qrnFdskBmgrFixBootSec(USHORT disk, BOOL confirmed);
ULONG qrnFdskBmFixBootW2K(BYTE *sectors, ULONG phase, QRNCBINFO *cbi);

// Code of a long option name the program registered; 0 when none.
ULONG qrnFdskLongOption(const char *name);

// Recomputes and rewrites the EBR chain of one disk, then cleans the
// ACTIVE flags of its partitions.  0, 207 or the iterator's result.
ULONG qrnCleanupExtChain(USHORT disk, BOOL confirmed);
ULONG qrnFdskWriteExtChain(QRNPARTINFO *p, BYTE *sector, ULONG phase, QRNCBINFO *cbi);
ULONG qrnFdskCleanupAct(QRNPARTINFO *p, BYTE *sector, ULONG phase, QRNCBINFO *cbi);

// The first line set of every edit question: the partition, its label and
// its size, ending in an empty line.
void  qrnFdskPartQuestion(const QRNPARTINFO *p, char *text, size_t size);
