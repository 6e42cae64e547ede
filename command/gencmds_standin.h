// STAND-IN declarations of what the navigation, object and image commands
// call in parts that are built later: the
// windowed application's dialogs and the wipe and IMGRAB commands.  The bodies in gencmds_standin.cpp are weak;
// replace this header by the real ones as they land.
#pragma once

#include "lib/ovtypes.h"

struct QRNPARTINFO;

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
