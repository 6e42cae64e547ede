// STAND-IN line-mode forms of the browse and recovery-directory dialogs,
// while no desktop exists to show them on.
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

// A line prompt preset to the current destination; an empty answer cancels.
__attribute__((weak)) ULONG qrnDirSelectDialog(ULONG helpid, const char *, char *path, BOOL *, BOOL *, BOOL *,
                                               BOOL *, BOOL *, BOOL *)
{
  if (!OvPrompt(helpid, QRN_MAXPATH - 1, path, "Destination directory for the recovered file(s)") || (path[0] == 0))
  {
    return rc_no_change;
  }
  return rc_ok;
}
