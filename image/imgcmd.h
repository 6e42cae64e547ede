// The image commands: save a store to an image, restore, verify and
// compare, and the information display of an image file.
#pragma once

#include "lib/ovtypes.h"

// argc and the first three arguments of the command; create for image/sim.
ULONG qrnImageRestoreCommand(int argc, const char *arg1, const char *arg2, const char *arg3, BOOL create);

// 0; 202 when the file cannot be opened; 207 when 512 bytes cannot be read.
ULONG qrnImageInfoDisplay(const char *name);

// The windowed application's image and restore dialogs (ui/imagedlg.cpp):
// object kind (1 disk, 2 partition, 3 volume, 4 image file, 0 current),
// default file name, range; 206 when there is no desktop to show them on.
ULONG qrnImageDialog(ULONG kind, const char *start, BOOL mediaChange, ULONG limitMiB, ULN64 first, ULN64 size);
ULONG qrnRestoreDialog(ULONG kind, const char *start, BOOL verify, ULN64 first, ULN64 size);

// Fills the store layer's table of image readers; once at start-up.
void  qrnImageInit();
