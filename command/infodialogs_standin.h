// The windowed application's dialogs that the analysis, GENPART and log
// commands open when the desktop exists, declared here so that the command
// and FDISK layers need no window headers.  The analysis and log dialogs
// are linked from the windowed application.  GENPART's keeps a STAND-IN
// body for programs that link FDISK mode without the windowed application:
// it says that the dialog is not available and fails with 252.
#pragma once

#include "lib/ovtypes.h"

ULONG qrnQrnDiskDialog(USHORT disk, const char *base);
ULONG qrnQrnFastDialog(USHORT disk, const char *base);
ULONG qrnGenPartDialog(USHORT disk, const char *start, BOOL sectorBased, BOOL noFreespace);
ULONG qrnLogDialog(const char *start, ULONG helpid, BOOL reopen, const char *line3);
