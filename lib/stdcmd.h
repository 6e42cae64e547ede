// The library's standard command set and the running of operating-system
// commands, as the application's dispatcher calls them.
#pragma once

#include "lib/ovtypes.h"

// Runs the current parsed command (set 3) when it is one of the library's
// standard commands; 222 when it is none of them, 228 after "mode".
ULONG OvStdCommand();

// Runs an operating-system command with its output passed through OvPrint;
// its exit code, 1041 when the program does not exist.
ULONG OvExternalCommand(const char *command);
