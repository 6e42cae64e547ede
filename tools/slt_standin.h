// STAND-IN declarations of the sector lookup table's queries, until the
// table itself is built: status, lookup and the short status text.
#pragma once

#include "lib/ovtypes.h"

// 0 ready, 1 being built, 2 overflow, 3 abort requested, 217 not built;
// *areas (when given) gets the number of areas.
ULONG qrnSlTableStatus(ULONG *areas);

// TRUE when an area holds the LSN (the smallest such area), with its owning
// sector (all ones for none), its info and its sector type; *index is where
// the next listing starts.
BOOL  qrnSlTableFind(ULN64 lsn, ULN64 *reference, USHORT *info, BYTE *type, ULONG *index);

// "SLT: " and the number of areas, " ERR" after an overflow, " UPD" while built.
void  qrnSlTableStatusString(char *text);
