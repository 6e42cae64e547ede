// Start and stop of the base library around the application, and the help
// lines of the library's own program switches.
#pragma once

#include "lib/ovtypes.h"

// Starts the library once the program switches are parsed and the terminal
// screen is set up: timers, critical-error handling, the library switches,
// text output, keyboard input and the script help.  With quiet, screen
// output and colour start off.
void  OvLibraryInit(BOOL quiet);

// Stops the library as the last call of the run: closes the log, removes
// the critical-error handling, stops input and screen, and restores the
// terminal ("reset" with -reset, else "stty echo").  Returns the shell's
// result of that command.
int   OvLibraryExit();

// ANSI mode 0 with noansi, else 27; 7-bit output from ascii7; claims the
// keyboard and returns the previous claim flag.
BOOL  OvPrintInit(BOOL noansi, BOOL ascii7);
void  OvPrintTerminate();

// NULL-terminated lines of the library switch help; do not write to them.
extern const char *OvLibSwitchhelp[];
char **OvGetSwitchhelp();
