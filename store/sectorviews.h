// The identification and the views of partitioning sectors that the
// store's sector displays hand a sector to, and the sector lookup table's
// answers for the sector information.  They belong to the disk and
// partition model, FDISK mode and the sector tools, which fill this table
// when they are linked in; while a slot is empty a sector is of no known
// type ('H'), its checksum 0, its view shows nothing and the lookup table
// counts as not built.
#pragma once

#include "lib/ovtypes.h"

struct QRNSECTORVIEWS
{
  BYTE  (*identify)(ULN64 lsn, USHORT sninfo, const BYTE *sector);
  ULONG (*checkSum)(const BYTE *sector);
  ULONG (*mbrEbrIdentifyDisplay)(const BYTE *sector, const char *lead);
  ULONG (*partitionRecord)(const BYTE *sector, BYTE type, ULN64 psn);   // MBR or EBR
  ULONG (*bootSector)(const BYTE *sector);
  ULONG (*gptHdr)(const BYTE *sector);
  ULONG (*luksHdr)(const BYTE *sector);
  ULONG (*coreStg)(const BYTE *sector);
  ULONG (*lvmInfo)(const BYTE *sector);
  ULONG (*lvmSign)(const BYTE *sector);
  ULONG (*lvmDlf)(const BYTE *sector);
  ULONG (*lvmDlt)(const BYTE *sector);
  ULONG (*lvmBBf)(const BYTE *sector);
  ULONG (*lvmBBt)(const BYTE *sector);
  ULONG (*macDDM)(const BYTE *sector);
  ULONG (*macDPM)(const BYTE *sector);
  ULONG (*sltStatus)(ULONG *areas);                 // 0 once the lookup table is built
  BOOL  (*sltFind)(ULN64 lsn, ULN64 *reference, USHORT *info, BYTE *type, ULONG *index);
};

extern QRNSECTORVIEWS qrntViews;

BYTE  qrntIdentifySector(ULN64 lsn, USHORT sninfo, const BYTE *sector);
ULONG qrntCheckSum(const BYTE *sector);
ULONG qrntMbrEbrIdentifyDisplay(const BYTE *sector, const char *lead);
ULONG qrntPartitionRecord(const BYTE *sector, BYTE type, ULN64 psn);
// One of the one-sector views of the table.
ULONG qrntView(ULONG (*view)(const BYTE *sector), const BYTE *sector);
