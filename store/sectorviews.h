// Views of partitioning sectors that the sector display hands a sector to;
// they belong to the disk and partition model and to FDISK mode, which
// define them.  Each takes the sector contents and returns a result code.
#pragma once

#include "lib/ovtypes.h"

ULONG qrnPartitionRecord(const BYTE *sector, BYTE type, ULN64 psn);   // MBR or EBR
ULONG qrnBootSector(const BYTE *sector);
ULONG qrnGptHdr(const BYTE *sector);
ULONG qrnFdskLuksHdr(const BYTE *sector);
ULONG qrnFdskCoreStg(const BYTE *sector);
ULONG qrnFdskLvmInfo(const BYTE *sector);
ULONG qrnFdskLvmSign(const BYTE *sector);
ULONG qrnFdskLvmDlf(const BYTE *sector);
ULONG qrnFdskLvmDlt(const BYTE *sector);
ULONG qrnFdskLvmBBf(const BYTE *sector);
ULONG qrnFdskLvmBBt(const BYTE *sector);
ULONG qrnFdskMacDDM(const BYTE *sector);
ULONG qrnFdskMacDPM(const BYTE *sector);
