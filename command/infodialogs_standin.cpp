// STAND-IN bodies for infodialogs_standin.h (see there for the contract).
// Weak, so the windowed application's dialogs replace them.
#include "command/infodialogs_standin.h"

#include "lib/print.h"

static ULONG idsNotAvailable(const char *what)
{
  OvPrint("The command '%s' is not available in this build\n", what);
  return rc_cmd_failed;
}

__attribute__((weak)) ULONG qrnQrnDiskDialog(USHORT, const char *) { return idsNotAvailable("qrndisk -!"); }
__attribute__((weak)) ULONG qrnQrnFastDialog(USHORT, const char *) { return idsNotAvailable("qrnfast -!"); }
__attribute__((weak)) ULONG qrnGenPartDialog(USHORT, const char *, BOOL, BOOL) { return idsNotAvailable("genpart -!"); }
__attribute__((weak)) ULONG qrnLogDialog(ULONG, const char *, BOOL, const char *) { return idsNotAvailable("logfile"); }
