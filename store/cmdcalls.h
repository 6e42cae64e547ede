// The command interpreter and the mode selection, which sit above every
// layer that composes a command string or changes what the default store
// holds.  The command layer fills this table when it starts; while a slot
// is empty no command runs (222, RC_CMD_UNKNOWN) and no mode is chosen.
#pragma once

#include "lib/ovtypes.h"

constexpr ULONG QRN_CMD_SIZE = 512;          // one command line, terminator included

struct QRNCMDCALLS
{
  // Runs a string of commands split at the separator.  With lineNr not 0
  // the text of a failure is left in cmd (QRN_CMD_SIZE bytes) after the run.
  ULONG (*multiCommand)(char *cmd, ULONG lineNr, BOOL echo, BOOL prompt, BOOL output);
  // Chooses and installs the analysis mode for the default store's object;
  // the result of that mode's Init.
  ULONG (*initFileSystem)();
};

extern QRNCMDCALLS qrntCmd;

// The calls through the table, answering as described when a slot is empty.
ULONG qrntMultiCommand(char *cmd, ULONG lineNr, BOOL echo, BOOL prompt, BOOL output);
ULONG qrntInitFileSystem();

// A file name to be pasted into a command string between single quotes:
// FALSE, after saying why, when quoting cannot keep it one safe argument
// (the separator, both kinds of quote, or "$" and "{{" while variables
// are resolved).  quote receives the quote character to use.
BOOL  qrnGenQuotableName(const char *name, char *quote);

// FALSE, after saying why, when a text typed by the user cannot be pasted
// into a composed command as one argument: it holds a quote or the
// command separator.
BOOL  qrnSafeUserText(const char *what, const char *text);
