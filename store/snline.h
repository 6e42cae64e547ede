// One line per sector position: the translation line (LSN, the three CHS
// bytes a partition-table entry stores, CHS, PSN) and the sector-type line
// (LSN, type description, CHS, PSN).  The geometry is an argument so that a
// sector can be shown under a geometry other than the store's.
#pragma once

#include "lib/ovtypes.h"

void  qrnGeoDispTransPsn(const char *lead, ULONG heads, ULONG sectors, ULN64 psn);
void  qrnGeoDispTransLsn(const char *lead, ULONG heads, ULONG sectors, ULN64 lsn);
void  qrnDisplayTransLsn(const char *lead, ULN64 lsn);

void  qrnGeoDispSnType(const char *lead, ULONG heads, ULONG sectors, ULN64 lsn,
                       USHORT sninfo, BYTE type);
void  qrnDisplaySnType(const char *lead, ULN64 lsn, USHORT sninfo, BYTE type);

// Reads and identifies the sector, then prints its type line ('H' when it
// cannot be read).
void  qrnDisplayLsnTypeChsPsn(const char *lead, ULN64 lsn, USHORT sninfo);
void  qrnGeoDispLsnTypeChsPsn(const char *lead, ULN64 lsn, USHORT sninfo);
