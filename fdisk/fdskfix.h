// Repairs of MBR-style tables: CHS fields that disagree with the LBA
// fields under the logical geometry, the type of the extended-container
// entries, and the alignment of a logical's EBR to the track before it.
#pragma once

#include "lib/ovtypes.h"
#include "partition/cbinfo.h"
#include "partition/diskinfo.h"

// TRUE when the CHS field pair does not match psn under the default
// store's geometry and CHS style; with update it is rewritten.  A label
// prints what changed; without one the check is silent.
BOOL  qrnFixChsI13Changed(const char *label, BOOL update, ULN64 psn, QRN_LE16 *secCyl, BYTE *head);

// Begin and end CHS of one non-empty entry of the table at tablePsn;
// TRUE when either was wrong (and rewritten).
BOOL  qrnFixChsEntry(S_PARTENTRY *entry, ULN64 tablePsn, ULN64 ebrBase);

// Sector callback over the MBR and EBRs (qrnIteratePlvm with Flag).
ULONG qrnFdskFixChs(BYTE *sector, ULONG phase, QRNCBINFO *cbi);

// Container entries of the disk's chain to newType (oldType 0: any).
ULONG qrnFixExtType(USHORT disk, BYTE oldType, BYTE newType);

// Re-creates a logical so that its EBR is the track before it.
ULONG qrnAlignPartContainer(QRNPARTINFO *p);
ULONG qrnAlignDiskContainer(USHORT disk);
