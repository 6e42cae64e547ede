// Image files attached as disks: slots 1..23 of the image-disk table
// (QRNIDISK, qrnidisk), mapped into the media map as 'I' (RAW), 'Z' (IMZ)
// or 'B' (VDI).  The file stays open from attaching until the id is
// removed from the media map, which closes it.
#pragma once

#include "lib/ovtypes.h"

constexpr USHORT QRNM_IMGDISK_SLOTS = 23;

// Image disks: slots 1..24 of the image-disk table, slot 0 unused; a file
// handle of 0 marks a free slot.
struct QRNIDISK
{
  ULONG  cyls;
  ULONG  heads;
  ULONG  secs;
  ULONG  handle;
  ULN64  sectors;           // readable size, from the file (its geometry may round up)
  USHORT bps;               // the medium's own sector size: a device's logical one, an image header's; 0 = 512
  void  *access;            // IMZ index cache or VDI chain, NULL for RAW
  char   name[512];
};
extern QRNIDISK qrnidisk[25];

ULONG qrnGetImageDiskInfo(USHORT slot, char *name, ULONG *handle, void **access,
                          ULONG *cyls, ULONG *heads, ULONG *secs);

// Opens the image and attaches it as the next disk.  0; the open failure;
// 244 with all slots in use; 232 with the media map full; 252 for a VDI
// (its chain comes with the disk-image code).  On every failure the file
// is closed again and the slot is free.
ULONG qrnmCreateImageDisk(const char *path);

// Removes the id (0: every id); with ids left over the disks are read
// again.  The result of removing the id, 0 when all are removed.
ULONG qrnmDetachMedium(USHORT diskId, ULONG show);
