// What the partition-table writers, the boot-sector repairs and the FAT
// module call in FDISK mode, which sits above them: the request to list a
// disk again after a change, and the type change of a table entry.  FDISK
// mode fills the table when the program starts (command/layercalls.cpp);
// while a slot is empty no listing is requested and a type change fails
// with 252.
#pragma once

#include "lib/ovtypes.h"
#include "partition/iterate.h"      // QRN_PART_FUNC

struct QRNFDSKCALLS
{
  // Asks for the FDISK listing of one disk after the command that changed it.
  void          (*singleAutoShow)(USHORT disk) = nullptr;
  // The table-entry callback of a type change (cbi->string the new type).
  QRN_PART_FUNC setType = nullptr;
};

extern QRNFDSKCALLS qrnFdskCalls;

void  qrnSingleAutoShow(USHORT disk);
// The type-change callback through the table, for qrnExecOnBootRec.
ULONG qrnSetTypeEntry(QRNPARTINFO *p, BYTE *sector, ULONG phase, QRNCBINFO *cbi);
