// Only macOS hides its boot disk behind an integrity protection; elsewhere
// the entry is not in the menu and its code has nothing to show.
#include "ui/menu_fixed.h"

#include "lib/print.h"
#include "lib/ovtypes.h"

ULONG qrnMenuSipStatus(OVWHANDLE)
{
  OvPrint("\nThe command 'menu code 3173' is not available in this build\n");
  return rc_cmd_failed;
}
