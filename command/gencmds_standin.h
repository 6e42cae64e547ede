// STAND-IN declarations of what the navigation, object and image commands
// call in parts that are built later: the disk-image subsystem, the
// windowed application's dialogs, the wipe and IMGRAB commands, FDISK
// mode's command interpreter, the partition listing and selection of the
// disk model and the disk map.  The bodies in gencmds_standin.cpp are weak;
// replace this header by the real ones as they land.
#pragma once

#include "lib/ovtypes.h"

struct QRNPARTINFO;

// Disk images: the image (create set) and restore commands; TRUE for an
// IMZ image, *kind 'r' for one of a partitioned disk; image information.
ULONG qrnImageRestoreCommand(int argc, const char *arg1, const char *arg2, const char *arg3,
                             BOOL create);
BOOL  qrnImageTypeIsImz(const char *file, BOOL verbose, char *kind);
ULONG qrnImageInfoDisplay(const char *file);

// Windowed application: select and open an image (media letter 'I', 'Z'
// or 'B'); the geometry dialog, which runs geo.
ULONG qrnImageSelectDialog(const char *path, char media, const char *ext);
ULONG qrnGeoDialog();

// Wipes count sectors from first with the repeated pattern; 0 or the
// write error that ended it.
ULONG qrnWipeArea(ULN64 first, ULN64 count, ULONG progress, const char *text, BOOL verify,
                  const BYTE *pattern, ULONG length);

// IMGRAB: selected partitions to a raw disk image.
ULONG qrnvGrabPartitions();

// FDISK mode's command interpreter: (0, 0, command text, 0); 222 for a
// word it does not know.
ULONG qrnFdskCommand(ULN64 sn, ULN64 info, char *text, void *data);

// Disk model: the partition overview of a disk (0xFFFF all); opening a
// partition as the default store's area (244 for an invalid PID); the
// verbose one-partition display.
ULONG qrnShowPartitions(USHORT disk);
ULONG qrnSelectPartition(USHORT pid);
void  qrnVerboseShowPart(QRNPARTINFO *p);

// Disk map of a disk (0 all) with detail '+' or '-'; the query command's
// value of an item.
ULONG qrnShowMap(USHORT disk, char detail);
ULONG qrnQueryValue(const char *item, const char *argument);
