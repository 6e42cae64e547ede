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

// STAND-IN (ui/menu_fixed_standin.cpp) for the fixed codes whose actions
// are not built yet: says so and fails.
ULONG qrnMenuFixedStandin(OVWHANDLE hwnd, ULONG code);
