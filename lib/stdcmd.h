// The library's standard command set, as the application's dispatcher
// calls it.
#pragma once

#include "lib/ovtypes.h"

// Runs the current parsed command (set 3) when it is one of the library's
// standard commands; 222 when it is none of them, 228 after "mode".  line
// is the command as typed: "cmd" hands its rest to the system whole,
// option words included, which the parsed record holds apart.
ULONG OvStdCommand(const char *line = nullptr);

// Records the process priority letter M, L, S (initial), H or X when one
// of "mlshxMLSHX" is given (stored in upper case); any other value only
// queries.  Returns the current letter.  Unix changes no scheduling.
char OvSetPriority(char priority);

// Platform body: gives the calling thread the priority of a letter of
// "MLSHX" (lowest .. highest).
void ovSetThreadPriority(char letter);

// The help lines of the standard commands, NULL-terminated.
const char **OvGetStdCmdHelp();
