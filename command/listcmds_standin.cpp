// STAND-IN line-mode form of the browse dialog, while no desktop exists to
// show it on.
#include "command/listcmds_standin.h"

#include "command/command.h"
#include "lib/abort.h"
#include "lib/print.h"
#include "store/anchor.h"

#include <cstdio>

// The entries with their paths, as the dialog would list them.
__attribute__((weak)) ULONG qrnBrowseSectorList(const char *, ULONG, USHORT)
{
  char cmd[] = "list -f *";

  (void)qrnMultiCommand(cmd, 0, FALSE, FALSE, TRUE);
  return rc_ok;
}
