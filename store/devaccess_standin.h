// STAND-IN declarations of what the media map, the device access and the
// sector I/O use of parts built later: the disk model (reading the disks,
// selecting a disk, the boot-code line, the display margin), the output
// window's status area, the Linux device probe, and the memory-disk and
// image-disk tables.  The bodies in devaccess_standin.cpp are weak, so the
// real definitions replace them at link time; replace this header by the
// real ones as they land.
#pragma once

#include "lib/ovtypes.h"

// Disk model
ULONG  qrnReadDiskInfo(ULONG flags);                                 // rebuilds the disk model
ULONG  qrnMbrEbrIdentifyDisplay(const BYTE *sector, const char *lead);

// Memory disks: slots 1..23.
ULONG  qrnRemoveMemoryDisk(USHORT slot);
ULONG  qrnGetMdiskGeometry(USHORT slot, ULN64 *size, ULONG *cyls, ULONG *heads, ULONG *secs, USHORT *bps);
ULONG  qrnReadMdiskSector(USHORT slot, ULN64 psn, USHORT bps, BYTE *buf);
ULONG  qrnWriteMdiskSector(USHORT slot, ULN64 psn, USHORT bps, const BYTE *buf);

// Image disks: slots 1..24 of the image-disk table, slot 0 unused; a file
// handle of 0 marks a free slot.
struct QRNIDISK
{
  ULONG  cyls;
  ULONG  heads;
  ULONG  secs;
  ULONG  handle;
  ULN64  sectors;           // readable size, from the file (its geometry may round up)
  void  *access;            // IMZ index cache or VDI chain, NULL for RAW
  char   name[512];
};
extern QRNIDISK qrnidisk[25];

ULONG  qrnGetImageDiskInfo(USHORT slot, char *name, ULONG *handle, void **access,
                           ULONG *cyls, ULONG *heads, ULONG *secs);

// Removes a medium (0: all of them) from the media map.
ULONG  qrnmDetachMedium(USHORT diskId, ULONG flags);
