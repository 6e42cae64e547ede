// STAND-IN declarations of the windowed application's dialogs that the
// analysis, GENPART and log commands open when the desktop exists.
// Contract: each shows its dialog with the values given, runs the command
// the user confirms and returns its result.  Line mode never opens them;
// until the windowed application builds them they say that they are not
// available and fail with 252.  Replace this header and
// infodialogs_standin.cpp by the real ones.
#pragma once

#include "lib/ovtypes.h"

ULONG qrnQrnDiskDialog(USHORT disk, const char *baseName);
ULONG qrnQrnFastDialog(USHORT disk, const char *baseName);
ULONG qrnGenPartDialog(USHORT disk, const char *baseName, BOOL sectors, BOOL noLocation);
ULONG qrnLogDialog(ULONG helpid, const char *name, BOOL reuse, const char *message);
