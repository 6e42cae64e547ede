// What the sector list uses of the layer above it: the multi-command
// runner.  Its definition lives in command/; every program that reaches
// this call links it.
#pragma once

#include "lib/ovtypes.h"

// The command interpreter's runner of '#'-separated command strings.
ULONG qrnMultiCommand(char *cmd, ULONG lineNr, BOOL echo, BOOL prompt, BOOL output);
