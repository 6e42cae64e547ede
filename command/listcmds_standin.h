// STAND-IN declarations of the windowed application's dialogs that the
// sector-list commands open.  The weak bodies in listcmds_standin.cpp are
// line-mode forms; the windowed application replaces them.
#pragma once

#include "lib/ovtypes.h"

// The file browser over the SN list; its result is the browse command's.
ULONG qrnBrowseSectorList(const char *filter, ULONG flags, USHORT sort);

// Destination directory (512 bytes, in and out) and recovery options;
// 0 when confirmed, 250 when cancelled.
ULONG qrnDirSelectDialog(ULONG helpid, const char *title, char *path, BOOL *ignoreErrors, BOOL *recurse,
                         BOOL *name83, BOOL *unique, BOOL *discardPath, BOOL *noAllocCheck);
