// STAND-IN: the exFAT command set (BOOTSYNC, FATSELECT, FATSHOW, FATSIM,
// FATWRIM, FINDROOT, SETROOT, PATH, DIRTY, FIXBOOT, BSCLEAR, NOBADS,
// FILEFIND, DELFIND) is not in this build.  Its words are refused as not
// available, never answered as done; every other word goes on to the
// generic commands (217), LABEL and SERIAL among them.
#include "fs/exfat/exfat_dir.h"

#include "lib/print.h"

#include <cstring>
#include <strings.h>

ULONG qrnEfatCommand(ULN64, ULN64, char *text, void *)
{
  static const char *const words[] = {"bootsync", "fatselect", "fatshow", "fatsim",  "fatwrim",
                                      "findroot", "setroot",   "path",    "dirty",   "fixboot",
                                      "bsclear",  "nobads",    "filefind", "delfind"};
  const char              *t       = (text != nullptr) ? text : "";
  size_t                   n       = strcspn(t, " \t");

  for (const char *w : words)
  {
    if ((n == strlen(w)) && (strncasecmp(t, w, n) == 0))
    {
      OvPrint("The command '%s' is not available in this build\n", w);
      return rc_cmd_failed;
    }
  }
  return rc_pending;
}
