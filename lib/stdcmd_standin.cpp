// STAND-IN for the library's standard command set until it is built.
// Contract: run the current parsed command when it is a standard command
// (log, trace, cmd, display, help, mode, ...), 228 after mode, 222 for any
// other word.  This stand-in knows no standard command, so every word goes
// on to the application's own command sets.
#include "lib/stdcmd.h"
#include "lib/trace.h"

ULONG OvStdCommand()
{
  ENTER();
  RETURN(RC_CMD_UNKNOWN);
}
