// The image, restore and clone dialogs: an object chooser, sector range
// and options turned into an image, restore, clone or comp command.
#pragma once

#include "lib/ovtypes.h"
#include "lib/window/ovwindow.h"

// Object kinds of the choosers; anything else is the current object.
enum : ULONG
{
  QRN_DLGOBJ_CURRENT = 0,
  QRN_DLGOBJ_DISK    = 1,
  QRN_DLGOBJ_PART    = 2,
  QRN_DLGOBJ_VOLUME  = 3,
  QRN_DLGOBJ_IMAGE   = 4,
};

// The image layer and the clone command open them through store/uicalls.h;
// object kind (1 disk, 2 partition, 3 volume, 4 image file, 0 current),
// default file name, range; 206 when there is no desktop to show them on.
ULONG qrnImageDialog(ULONG kind, const char *start, BOOL mediaChange, ULONG limitMiB, ULN64 first, ULN64 size);
ULONG qrnRestoreDialog(ULONG kind, const char *start, BOOL verify, ULN64 first, ULN64 size);
ULONG qrnCloneDialog(BOOL clone, ULONG fromKind, ULN64 fromFirst, ULONG toKind, ULN64 toFirst, ULN64 size,
                     ULN64 skip);
ULONG qrnRcvWinProc(OVWHANDLE hwnd, ULONG msg, void *mp1, void *mp2);
ULONG qrnCloneWinProc(OVWHANDLE hwnd, ULONG msg, void *mp1, void *mp2);
