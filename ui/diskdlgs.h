// The disk-analysis dialogs (partition-script generator, the two analysis
// reports), the geometry dialog and the sector lookup table's display
// dialog; the layers below open them through store/uicalls.h.
#pragma once

#include "lib/ovtypes.h"
#include "lib/window/ovwindow.h"

// disk 0 or 0xFFFF: "All disks".  The command's result, 0 when cancelled.
ULONG qrnGenPartDialog(USHORT disk, const char *start, BOOL sectorBased, BOOL noFreespace);
ULONG qrnQrnDiskDialog(USHORT disk, const char *base);
ULONG qrnQrnFastDialog(USHORT disk, const char *base);
// The slt command's result, 250 when cancelled or without a desktop.
ULONG qrnSltDisplayDialog();
// The geometry dialog, which runs geo.
ULONG qrnGeoDialog();
ULONG qrnSltWinProc(OVWHANDLE hwnd, ULONG msg, void *mp1, void *mp2);
