// STAND-IN body of the GENPART dialog (see infodialogs_standin.h); weak, so
// the windowed application's dialog replaces it.
#include "command/infodialogs_standin.h"

#include "lib/print.h"

__attribute__((weak)) ULONG qrnGenPartDialog(USHORT, const char *, BOOL, BOOL)
{
  OvPrint("The command 'genpart -!' is not available in this build\n");
  return rc_cmd_failed;
}
