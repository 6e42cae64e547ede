// STAND-IN for running operating-system commands until the library's
// external-command runner is built.
// Contract: run the command with its output captured into OvPrint; the
// result is its exit code, 1041 when the program does not exist; first words
// outside the trusted list need a confirmation unless batch mode is on.
// Until the trusted list and the confirmation exist nothing is run: every
// command counts as a program that does not exist.
#include "lib/stdcmd.h"
#include "lib/trace.h"

ULONG OvExternalCommand(const char *command)
{
  ENTER();
  TRACES(30, "command: '%s'", command);
  RETURN(rc_not_a_cmd);
}
