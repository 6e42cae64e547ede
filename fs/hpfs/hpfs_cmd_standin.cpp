// STAND-IN: the HPFS commands that are not in this build yet.  Each one
// says so and fails, so that no script takes a missing repair or search for
// a successful one; any other word goes on to the generic command set.
#include "fs/hpfs/hpfs_mode.h"

#include "lib/print.h"

#include <strings.h>

ULONG qrnHpfsStandinCommand(const char *word)
{
  static const char *const words[] =
  {
    "findbase", "autobase",
  };
  BOOL known = FALSE;

  for (const char *w : words)
  {
    known = known || (strcasecmp(word, w) == 0);
  }
  if (!known)
  {
    return rc_cmd_unknown;
  }
  OvPrint("\nThe command '%s' is not available in this build\n", word);
  return rc_cmd_failed;
}
