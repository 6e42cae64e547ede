// The library's standard command set, as the application's dispatcher
// calls it.  It lives with the window system, whose help, output window
// and colour schemes most of its commands drive.
#pragma once

#include "lib/ovtypes.h"

// Runs the current parsed command (set 3) when it is one of the library's
// standard commands; 222 when it is none of them, 228 after "mode".  line
// is the command as typed: "cmd" hands its rest to the system whole,
// option words included, which the parsed record holds apart.
ULONG OvStdCommand(const char *line = nullptr);

// The help lines of the standard commands, NULL-terminated.
const char **OvGetStdCmdHelp();
