// Image files attached as disks: slots 1..23 of the image-disk table
// (QRNIDISK, qrnidisk), mapped into the media map as 'I' (RAW), 'Z' (IMZ)
// or 'B' (VDI).  The file stays open from attaching until the id is
// removed from the media map, which closes it.
#pragma once

#include "lib/ovtypes.h"
#include "store/devaccess_standin.h"   // QRNIDISK, qrnidisk, qrnGetImageDiskInfo

constexpr USHORT QRNM_IMGDISK_SLOTS = 23;

// Opens the image and attaches it as the next disk.  0; the open failure;
// 244 with all slots in use; 232 with the media map full; 252 for a VDI
// (its chain comes with the disk-image code).  On every failure the file
// is closed again and the slot is free.
ULONG qrnmCreateImageDisk(const char *path);

// Removes the id (0: every id); with ids left over the disks are read
// again.  The result of removing the id, 0 when all are removed.
ULONG qrnmDetachMedium(USHORT diskId, ULONG show);
