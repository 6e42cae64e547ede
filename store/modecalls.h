// What the store asks of the analysis-mode layers above it, when the
// default store changes or a disk it held goes away (the mode selection,
// FDISK mode's Init) and when a memory disk is set up from a template (the
// command runner).  The command and FDISK layers fill this table when they
// are linked in; while a slot is empty the call answers as said below.
#pragma once

#include "lib/ovtypes.h"

struct QRNMODECALLS
{
  ULONG (*initFileSystem)();    // select the analysis mode of the default store
  ULONG (*fdskInit)();          // FDISK mode's Init
  // Runs a '#'-separated command string.
  ULONG (*multiCommand)(char *cmd, ULONG lineNr, BOOL echo, BOOL prompt, BOOL output);
};

extern QRNMODECALLS qrntMode;

// The calls through the table: without a mode layer there is no mode to
// change (0), without the interpreter no command is known (222).
ULONG qrntInitFileSystem();
ULONG qrntFdskInit();
ULONG qrntMultiCommand(char *cmd, ULONG lineNr, BOOL echo, BOOL prompt, BOOL output);
