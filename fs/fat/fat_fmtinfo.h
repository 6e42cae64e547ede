// The FAT format request that FORMAT fills and the windowed application's
// format dialog (ui/fatfmtdlg.h) edits.
#pragma once

#include "lib/ovtypes.h"

struct QRNFATFMTINFO
{
  ULONG  Sectors;              // sectors of the object
  USHORT Allowed;              // FAT types that fit: 0x0C FAT12, 0x10 FAT16, 0x20 FAT32
  USHORT Bits;                 // FAT type to create: 12, 16 or 32
  USHORT MinClust12;           // smallest cluster (512-byte units) for FAT12
  USHORT MinClust16;           // the same for FAT16
  USHORT SectorUnits;          // bytes per sector / 512: the smallest for FAT32
  USHORT DefaultClust;         // cluster size by size class
  USHORT ClustSize;            // requested cluster size, 0 = automatic
  USHORT RootEntries;
  ULONG  Serial;
  ULONG  Offset;               // reserved sectors before the first FAT
  BOOL   Long;                 // clear the data area
  char   Label[32];
  char   OsLetter[32];         // boot-code choice, first character used
};
// The choices of the format dialog that fit the selected FAT type.
void  qrnFatFmtSetControls(QRNFATFMTINFO *info);
