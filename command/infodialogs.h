// The windowed application's dialogs that the analysis, GENPART and log
// commands open when the desktop exists, declared here so that the command
// and FDISK layers need no window headers; the bodies are in ui/.
#pragma once

#include "lib/ovtypes.h"

ULONG qrnQrnDiskDialog(USHORT disk, const char *base);
ULONG qrnQrnFastDialog(USHORT disk, const char *base);
ULONG qrnGenPartDialog(USHORT disk, const char *start, BOOL sectorBased, BOOL noFreespace);
ULONG qrnLogDialog(const char *start, ULONG helpid, BOOL reopen, const char *line3);
