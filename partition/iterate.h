// Runners that read one sector (or a run of them), hand it to a callback
// in up to three phases and write it back when asked and allowed, and the
// iterators that walk the disk and partition records and call a runner
// for each record they select.
//
// Phases: 0 check and prepare (non-zero skips the sector, the runner ends
// with 250); 1 work (217 asks for the write, 0 done, 250 nothing changed,
// anything else a failure); 2 after the write, or instead of it with
// noWrite, its answer being the runner's result.
#pragma once

#include "lib/ovtypes.h"
#include "partition/cbinfo.h"   // QRNCBINFO

struct QRNPARTINFO;

constexpr ULONG QRN_PHASE_CHECK = 0;
constexpr ULONG QRN_PHASE_WORK  = 1;
constexpr ULONG QRN_PHASE_AFTER = 2;

typedef ULONG (*QRN_PART_FUNC)(QRNPARTINFO *p, BYTE *sector, ULONG phase, QRNCBINFO *cbi);
typedef ULONG (*QRN_SECT_FUNC)(BYTE *sectors, ULONG phase, QRNCBINFO *cbi);
typedef ULONG (*QRN_PSAVED_FUNC)(BYTE *sectors, BYTE *descriptor, QRNCBINFO *cbi);

// Size of a record descriptor of a partition-information save file.
constexpr ULONG QRN_PSAVED_DESCR = 256;
// Sector data of one save-file section, at most.
constexpr ULONG QRN_PSAVED_MAXDATA = 262144;

// The table sector of p (its first sector with cbi->bootRec).  disk 0 or
// 0xFFFF: no check; else it must be p's disk (232 otherwise).
ULONG qrnExecOnBootRec(QRNPARTINFO *p, USHORT disk, QRN_PART_FUNC func, QRNCBINFO *cbi);

// cbi->nr sectors from cbi->sn of disk cbi->disknr (0: the current store).
ULONG qrnExecOnSectors(QRN_SECT_FUNC func, QRNCBINFO *cbi);

// In the record iterators a skipped sector counts as done, while a refused
// write access ends the walk with 250.
ULONG qrnIteratePart(QRN_PART_FUNC func, QRNCBINFO *cbi);
ULONG qrnIteratePmbr(QRN_PART_FUNC func, QRNCBINFO *cbi);
ULONG qrnIterateExtContainers(QRN_PART_FUNC func, QRNCBINFO *cbi);
ULONG qrnIterateFree(QRN_PART_FUNC func, QRNCBINFO *cbi);

// OS/2 LVM information sectors: DLATs, LVM signature sectors (with
// Option), the MBR and EBR sectors themselves (with Flag or Related).
ULONG qrnIteratePlvm(QRN_SECT_FUNC func, QRNCBINFO *cbi);
ULONG qrnProcessPlvm(QRN_SECT_FUNC func, QRNCBINFO *cbi);

// Every section of the save file open as (FILE *) cbi->partInfo.  A
// section larger than the buffer is skipped after the message, never
// passed on: its rest would be read as the next descriptor.
ULONG qrnIteratePsaved(QRN_PSAVED_FUNC func, QRNCBINFO *cbi);

// Replaces the first link of the disk's EBR chain equal to oldLink (NULL:
// the end of the chain) by newRec; *replaced gets what it replaced.
BOOL  qrnInsertInMemEbrChain(USHORT disk, QRNPARTINFO *oldLink, QRNPARTINFO *newRec, QRNPARTINFO **replaced);
