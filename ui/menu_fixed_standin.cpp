// STAND-IN for the actions of the fixed menu codes, until the menu
// commands land.  Weak, so their real definition replaces this at link
// time.
#include "ui/stdproc.h"

#include "lib/print.h"

__attribute__((weak)) ULONG qrnMenuFixedCode(OVWHANDLE, ULONG code)
{
  if (code == 3349)
  {
    return RC_CMD_UNKNOWN;                 // Alt-I has no action in any build
  }
  OvPrint("\nThe command 'menu code %u' is not available in this build\n", code);
  return rc_cmd_failed;
}
