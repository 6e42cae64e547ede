// DUMPFS mode: the OS/2 dump header shown as the partition's superblock,
// with how much of the partition the dump occupies.
#pragma once

#include "fs/dump/dump_ondisk.h"
#include "lib/ovtypes.h"

struct QRNDUMPANCHOR
{
  BYTE  *sup;                  // one sector: the header
  ULONG  used;                 // sectors the dump occupies, the header included
};

extern QRNDUMPANCHOR *dumpfs;

// TRUE when the sector is a dump header; label (or NULL) then receives
// "DUMPpresent" or "DUMP empty".
BOOL  qrnBootsecIsDumpFS(const BYTE *sector, char *label);

// Sectors a dump of size bytes occupies: the header alone for size 0.
ULONG qrnDumpUsedSectors(ULONG size, USHORT bps);

// Filled cells and percentage of the one-bar map of width cells for the
// maximum m and used u sectors; cylinder is the store's cylinder size.
void  qrnDumpBarFill(ULONG m, ULONG u, ULONG width, ULN64 cylinder, ULONG *filled, ULONG *percent);

ULONG qrnDumpInit(const char *name);
ULONG qrnDumpClose(ULN64, ULN64, char *, void *);
ULONG qrnDumpIdent(ULN64 lsn, ULN64, char *type, void *sector);
ULONG qrnDumpAllocated(ULN64 lsn, ULN64, char *, void *);
ULONG qrnDumpAllocMap(ULN64, ULN64, char *, void *);

ULONG qrnDumpAreaInit();
ULONG qrnDumpAreaClose(ULN64, ULN64, char *, void *);

// Fills the module's row of the filesystem probe table (partition/fsprobe.h).
void  qrnDumpProbeRegister();
