// STAND-IN for the windowed clone dialog, until the windowed application
// brings it.  Contract: with the clone flag, the FROM and TO starts and the
// size the command got, let the user complete the objects and options and
// run the clone; its result.  Without the desktop the usage is shown and
// the command fails with 252, as in batch mode.
#include "command/clonecmd.h"

#include "lib/trace.h"

__attribute__((weak)) ULONG qrnCloneDialog(BOOL clone, ULN64 fromStart, ULN64 toStart, ULN64 size)
{
  TRACES(30, "clone dialog %d 0x%llx 0x%llx 0x%llx is not built yet\n", (int)clone, (unsigned long long)fromStart,
         (unsigned long long)toStart, (unsigned long long)size);
  qrnCloneUsage();
  return rc_cmd_failed;
}
