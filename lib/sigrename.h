// Files that a signal ending the program renames first: a partial image or
// clone target must not pass for a whole one by its name.
#pragma once

#include "lib/ovtypes.h"

constexpr ULONG OV_SIGRENAME_SLOTS = 2;

// From now on a fatal signal renames file to file + suffix and prints
// "<lead>: kept as <new name>" on one line; slot is below OV_SIGRENAME_SLOTS.
// A name that does not fit is not kept.
void OvSignalRenameSet(ULONG slot, const char *file, const char *suffix, const char *lead);

// The file of slot is whole or handled by the caller again.
void OvSignalRenameClear(ULONG slot);

// From a signal handler: renames the files that are set, with their lines.
void ovSignalRenameRun();
