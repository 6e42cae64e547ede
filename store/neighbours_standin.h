// STAND-IN declarations of what the store records call in the command
// layer above them: the mode selection and FDISK mode's Init.  The store's
// own test programs do not link that layer, so the bodies stay here, weak,
// and the real definitions replace them wherever the command layer is
// linked.  Everything else the store records use comes from the real
// headers of the disk model, the media map, the memory disks and the
// library.
#pragma once

#include "lib/ovtypes.h"
#include "store/memdisk.h"      // qrnShowMdiskStatus, for includers that still name this header

// Mode selection and FDISK mode
ULONG qrnInitFileSystem();
ULONG qrnFdskInit();
