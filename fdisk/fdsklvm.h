// OS/2 LVM information sectors: the listing callback of the LVM walk.
#pragma once

#include "lib/ovtypes.h"
#include "partition/cbinfo.h"

// Sector callback of the LVM iteration: a table, DLAT or LVM signature
// sector at cbi->sn is shown and its PSN added to the sector list; any
// other sector is passed over.  Never asks for a write; always 0.
ULONG qrnFdskLvmWalk(BYTE *sector, ULONG phase, QRNCBINFO *cbi);
