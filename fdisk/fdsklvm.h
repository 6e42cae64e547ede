// OS/2 LVM information sectors: the LVM callback and the listing callback
// of the LVM walk.
#pragma once

#include "lib/ovtypes.h"
#include "partition/cbinfo.h"

// Sector callback of the LVM iteration: a table, DLAT or LVM signature
// sector at cbi->sn is shown and its PSN added to the sector list; any
// other sector is passed over.  Never asks for a write; always 0.
ULONG qrnFdskLvmWalk(BYTE *sector, ULONG phase, QRNCBINFO *cbi);

// The LVM callback (sector-callback shape; cbi->sn the sector).  With a
// partition in cbi->partInfo it edits that partition's LVM information;
// without, the disk form works on every LVM sector offered: disk name
// (vname), DLAT geometry (count 1), signature erase for partitions no
// longer of type 0x35 (allBbr), else the CRC check that also drops DLAT
// entries of partitions that are gone.  0 go on, 217 write, 252 skip.
ULONG qrnFdskLvmSetInfo(BYTE *sector, ULONG phase, QRNCBINFO *cbi);

// The FDISK command lvm on the current parsed command.
ULONG qrnFdskCmdLvm();
