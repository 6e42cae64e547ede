// Runs one command string through the library's standard commands the way
// the dispatcher does: parsed onto the record stack, handled, dropped.
#pragma once

#include "lib/args.h"
#include "lib/window/stdcmd.h"

inline ULONG runStdCommand(const char *text)
{
  OVA_ELEMENT *el = nullptr;
  if (ova1st == nullptr)
  {
    // The program's own switches come first on the stack, as in a run; a
    // command parsed as the first record would read "/path" as a switch.
    static char  prog[] = "qrnlinx";
    static char *argv[] = {prog, nullptr};
    (void)OvaParseArgcArgv(1, argv, nullptr, FALSE, &el);
  }
  ULONG rc = OvaParseCommandString(text, TRUE, &el);
  if (rc == 0)
  {
    rc = OvStdCommand();
  }
  OvaDropParsedCommand(FALSE);
  return rc;
}
