// What every layer that composes a command string for the interpreter
// needs: the size of one command line and the checks of text pasted into
// it, which each applies the same way.  The runner itself is reached
// through store/modecalls.h.
#pragma once

#include "lib/ovtypes.h"

constexpr ULONG QRN_CMD_SIZE = 512;          // one command line, terminator included

// A file name to be pasted into a command string between single quotes:
// FALSE, after saying why, when quoting cannot keep it one safe argument
// (the separator, both kinds of quote, or "$" and "{{" while variables
// are resolved).  quote receives the quote character to use.
BOOL  qrnGenQuotableName(const char *name, char *quote);

// FALSE, after saying why, when a text typed by the user cannot be pasted
// into a composed command as one argument: it holds a quote or the
// command separator.
BOOL  qrnSafeUserText(const char *what, const char *text);
