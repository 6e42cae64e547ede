// macOS form of the integrity-protection entry: what it hides, how to lift
// it for this work, and the system's own report of its state where the
// system has one.
#include "ui/menu_fixed.h"

#include "command/command.h"
#include "lib/osversion.h"
#include "lib/print.h"
#include "ui/stdproc.h"

ULONG qrnMenuSipStatus(OVWHANDLE hwnd)
{
  ULONG rc = 0;

  qrnWorkLevelStart();
  OvPrint("\n'System Integrity Protection' (SIP) will make the BOOT-DISK invisible to\n"
          " Quarn when enabled (starting with macOS version 10.13 aka High Sierra)\n\n");
  OvPrint("Boot from ANOTHER (external) disk to work on the primary system-disk, OR\n"
          "(temporarily) disable SIP, either completely or just the disk-protection:\n\n"
          "    csrutil disable                       # disable SIP completely\n"
          "    csrutil enable                        # enable  SIP again (when done)\n"
          "    csrutil enable --without fs           # enable, keep BOOT-DISK accessible\n\n");
  OvPrint("The csrutil commands MUST be executed from a RECOVERY BOOT to work, so restart\n"
          "and hold the 'Command' and 'R' keys pressed, then in the recovery screen select\n"
          "the Terminal from the Utility menu, execute a csrutil command, and reboot again.\n");
  if (OvOsVersion(nullptr) < 101100)
  {
    OvPrint("There is NO csrutil program, and no SIP in this version of macOS!\n");
  }
  else
  {
    rc = qrnMenuRun(hwnd, 'R', "cmd csrutil status");
  }
  qrnWorkLevelDone();
  return rc;
}
