// Keyboard primitives on standard input for the Unix builds.  Each call
// switches the terminal for its own duration and restores it afterwards.
#pragma once

#include "lib/ovtypes.h"

// TRUE when a byte is waiting on standard input (end of input counts).
BOOL kbhit();

// The next byte from standard input, 0 when nothing could be read.
int  getch();

// TRUE when the last read found the end of standard input (or failed), so a
// question reading keys can tell a typed NUL from a closed input.
BOOL ovKbdEndOfInput();
