// Generic sector identification: the one function that gives every sector
// its one-byte type, after the current mode had its say, and the two helpers
// that judge boot records and partition tables.
#pragma once

#include "lib/ovtypes.h"

// The types every mode knows, in listing order; bit 7 marks the types that
// the listings call not searchable.
extern const char qrnBaseSectorTypes[];

// Signatures at offset 0 of OS/2 LVM, Apple and LUKS sectors; the DLAT
// signature sg_lvinf is the geometry's (store/geometry.h).
extern const BYTE sg_lvsig[8];
extern const BYTE sg_lvrem[8];
extern const BYTE sg_lvdlf[4];
extern const BYTE sg_lvdlt[4];
extern const BYTE sg_lvbbf[4];
extern const BYTE sg_lvbbt[4];
extern const BYTE sg_mcddm[2];
extern const BYTE sg_mcdpm[2];
extern const BYTE sg_luksh[6];

// Type of a sector of the default store (LSN relative to it) that the
// caller has read; the 512 bytes are not changed.
BYTE  qrnIdentifySector(ULN64 lsn, USHORT sninfo, const BYTE *sector);

// Checksum of a sector with its volatile status bytes (FAT dirty flags, the
// HPFS spare block's dirty bit and counter) taken as 0.
ULONG qrnCheckSum(const BYTE *sector);

// TRUE when the four entries at offset 446 form a plausible MBR/EBR table.
BOOL  qrnValidXbrTableEntries(const BYTE *sector);
