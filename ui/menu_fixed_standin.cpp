// STAND-IN for the actions of the fixed menu codes that ui/menu_fixed.cpp
// does not handle yet: the file-find, number, IAG, boot drive-letter and
// loader-image prompts of the filesystem modes, the JFS version and
// signature prompts, the BOOT.INI fix prompt, 3980 and 3992 (their help
// tables do not exist yet), 3156 and the macOS SIP entry 3173.
#include "ui/menu_fixed.h"

#include "lib/print.h"
#include "ui/stdproc.h"

ULONG qrnMenuFixedStandin(OVWHANDLE, ULONG code)
{
  if (code == 3349)
  {
    return RC_CMD_UNKNOWN;                 // Alt-I has no action in any build
  }
  OvPrint("\nThe command 'menu code %u' is not available in this build\n", code);
  return rc_cmd_failed;
}
