// Keyboard primitives on standard input for the Unix builds.  Each call
// switches the terminal for its own duration and restores it afterwards.
#pragma once

#include <cstddef>

#include "lib/ovtypes.h"

// TRUE when a byte is waiting on standard input (end of input counts).
BOOL kbhit();

// TRUE when standard input can be read now (select on the descriptor).
BOOL ovKbdDevicePending();

// The next byte from standard input, 0 when nothing could be read.
int  getch();

// TRUE when the last read found the end of standard input (or failed), so a
// question reading keys can tell a typed NUL from a closed input.
BOOL ovKbdEndOfInput();

// TRUE when bytes read from standard input wait in the shared buffer.
BOOL ovKbdBuffered();

// Puts bytes back in front of the shared buffer, to be read next; FALSE
// (nothing put back) when they do not fit.
BOOL ovKbdUnread(const char *bytes, size_t length);

// One line from standard input in the terminal's own (canonical) mode, so
// the user sees it typed: without its line end, CR dropped, at most size - 1
// characters.  0, 1 when the line was longer (the rest is dropped), 2 when
// Ctrl-C or an Esc alone cancelled it (the buffer is empty), -1 at the end of input before
// any byte.  Control bytes are left out (a tab reads as a blank), and so
// are the escape sequences of keys.
int  ovKbdReadLine(char *buffer, ULONG size);

// The terminal settings at start: kept once, put back at the end and when
// a signal ends the program.  The restore is async-signal-safe.
void ovKbdSaveTerminal();
void ovKbdRestoreTerminal();

// Echo of typed keys off while a reader decodes raw keys (window desktop,
// key test), back to the start's setting after.
void ovKbdEcho(BOOL on);

// TRUE: keys typed from now on are not echoed, so that they do not land in
// a progress line (the abort poll still reads them); FALSE puts the echo
// back when this turned it off.  Nothing changes where the echo was off.
void ovKbdHideTyping(BOOL hide);
