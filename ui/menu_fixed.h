// The fixed menu codes that run one command as they stand.
#pragma once

#include "lib/ovtypes.h"
#include "lib/window/ovwindow.h"

struct QRNFIXEDCMD
{
  ULONG       code;
  char        form;            // 'R', 'N' or 'Q' of qrnMenuRun
  const char *command;
};

extern const QRNFIXEDCMD qrnFixedCommands[];
extern const ULONG       qrnFixedCommandCount;
// NULL when the code does more than run a command, or is not handled yet.
const QRNFIXEDCMD *qrnFixedCommandOf(ULONG code);

// The macOS form shows what the system's integrity protection hides and
// asks the system for its state; other systems have no such entry.
ULONG qrnMenuSipStatus(OVWHANDLE hwnd);
