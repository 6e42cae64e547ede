// Matching OS/2 LVM information sectors (DLATs and LVM signature sectors)
// to the partition records while the disks are read.
#pragma once

#include "lib/ovtypes.h"
#include "partition/cbinfo.h"   // QRNCBINFO

// Boot-disk serial of the first DLAT seen in the last reading, 0 none.
extern ULONG qrnLvmBootSerial;

// Sector callback for qrnIteratePlvm: acts in phase 1 only and always
// answers 0, so nothing is written.
ULONG  qrnPartLvmMatch(BYTE *sector, ULONG phase, QRNCBINFO *cbi);

// The lowest PID on the disk with LVM information of that partition
// serial, 0 when none.
USHORT qrnLvmSnP2PartId(USHORT disk, ULONG serial);
