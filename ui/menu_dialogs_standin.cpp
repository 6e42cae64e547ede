// STAND-IN for the dialogs behind some run-time menu codes and for the
// actions of the fixed menu codes, until the layers that build them land.
// Weak, so their real definitions replace these at link time.
#include "ui/menu_codes.h"
#include "ui/stdproc.h"

#include "lib/print.h"

__attribute__((weak)) ULONG qrnMenuDialogCode(OVWHANDLE, ULONG base, ULONG n)
{
  OvPrint("\nThe command 'menu code %u' is not available in this build\n", base + 100 + n);
  return rc_cmd_failed;
}

__attribute__((weak)) ULONG qrnMenuFixedCode(OVWHANDLE, ULONG code)
{
  if (code == 3349)
  {
    return RC_CMD_UNKNOWN;                 // Alt-I has no action in any build
  }
  OvPrint("\nThe command 'menu code %u' is not available in this build\n", code);
  return rc_cmd_failed;
}
