// The actions of the fixed menu codes: most run one command, the others
// open a prompt, a viewer or a message first.  Codes not handled here yet
// fall through to ui/menu_fixed_standin.cpp.
#include "ui/stdproc.h"

#include <cstdint>
#include <cstdio>

#include "command/command.h"
#include "command/gencmds.h"
#include "command/generic.h"
#include "lib/abort.h"
#include "lib/libinit.h"
#include "lib/print.h"
#include "lib/script/runner.h"
#include "lib/stdcmd.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "lib/window/textview_dlg.h"
#include "partition/snnumber.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/sectortype.h"
#include "store/store.h"
#include "ui/filedlgs.h"
#include "ui/menu_fixed.h"
#include "ui/windowed.h"

const QRNFIXEDCMD qrnFixedCommands[] = {
  // Display
  {3505, 'R', "map -r"},
  {3510, 'R', "alloc"},
  {3515, 'R', "geo"},
  {3520, 'R', "dev"},
  {3530, 'R', "part -r"},
  {3541, 'R', "part -r -e"},
  {3535, 'R', "part -b-"},
  {3542, 'R', "part -r -n"},
  {3543, 'R', "part -r -n -e"},
  {3549, 'R', "part -r -s"},
  {3538, 'R', "part -w -t-"},
  {3539, 'R', "part -w:t -t-"},
  {3544, 'R', "part -r -v"},
  {3545, 'R', "part -r -V -a"},
  {3547, 'R', "pt * -r"},
  {3546, 'R', "part -r -c"},
  {3551, 'R', "base"},
  {3552, 'R', "store"},
  {3570, 'R', "d"},
  {3572, 'R', "u"},
  {3574, 'R', "x"},
  {3580, 'R', "t"},
  {3590, 'R', "t Hex"},
  {3595, 'R', "t text"},
  {3597, 'R', "speed"},
  {3598, 'R', "speed -w"},
  // Help
  {3961, 'Q', "help keyboard usage"},
  {3962, 'Q', "help mouse usage"},
  {3963, 'Q', "help clipboard"},
  {3964, 'Q', "help pull-down"},
  {3997, 'Q', "help s"},
  {3998, 'Q', "help"},
  {3999, 'Q', "about -r"},
};
const ULONG qrnFixedCommandCount = sizeof(qrnFixedCommands) / sizeof(qrnFixedCommands[0]);

const QRNFIXEDCMD *qrnFixedCommandOf(ULONG code)
{
  for (ULONG i = 0; i < qrnFixedCommandCount; i++)
  {
    if (qrnFixedCommands[i].code == code)
    {
      return &qrnFixedCommands[i];
    }
  }
  return nullptr;
}

// The viewer is modal; the work level keeps the automatic menu closed
// until it is left.
static ULONG mfViewText(const char *title, const char **lines)
{
  qrnWorkLevelStart();
  (void)ovwViewText(desktop, 0, 0, title, (char **)lines);
  qrnWorkLevelDone();
  return 0;
}

static ULONG mfGotoSector(OVWHANDLE hwnd)
{
  ULN64 sn = 0;
  ULONG rc;

  qrnWorkLevelStart();
  rc = qrnGetGotoLsnValue("Goto new LSN, default display", &sn);
  if (rc == 0)
  {
    char cmd[32];
    snprintf(cmd, sizeof(cmd), "0x%llx", (unsigned long long)sn);
    rc = qrnMenuRun(hwnd, 'R', cmd);
  }
  qrnWorkLevelDone();
  return rc;
}

// A 2 MiB buffer, whatever the sector size of the object.
static ULONG mfSpeedLarger(OVWHANDLE hwnd)
{
  USHORT bps = qrntGetSectorSize(qrntGetDefaultStore());
  char   cmd[32];

  snprintf(cmd, sizeof(cmd), "speed -b:%u", 2097152u / ((bps != 0) ? bps : 512u));
  return qrnMenuRun(hwnd, 'R', cmd);
}

// A script is a sequence of commands of its own: the "run" that starts it
// is no command worth recalling.
static ULONG mfRunScript()
{
  char  cmd[] = "run";
  ULONG rc;

  qrnWorkLevelStart();
  OvCancelAbort();
  rc = qrnMultiCommand(cmd, 0, TRUE, (BOOL)qrna->uiStatusLine, TRUE);
  qrnWorkLevelDone();
  return rc;
}

// The update scripts would fetch program code or a disk image and install
// or write it with no check of where it came from.
static ULONG mfProgramUpdates(ULONG code)
{
  qrnWorkLevelStart();
  (void)OvNamedMessage(TRUE, code, " INFO: Program updates ",
                       "This program does not download or install program code\n"
                       "or bootable images by itself.\n\n"
                       "Updates come from the packages of the operating system.");
  qrnWorkLevelDone();
  return 0;
}

static ULONG mfSectorTypes()
{
  char **text = qrnSectorTypes2Text();

  if (text == nullptr)
  {
    return 0;
  }
  (void)mfViewText("Quarn recognized sector types", (const char **)text);
  ovFreeText(text);
  return 0;
}

ULONG qrnMenuFixedCode(OVWHANDLE hwnd, ULONG code)
{
  const QRNFIXEDCMD *c = qrnFixedCommandOf(code);
  ULONG              rc;

  ENTER();
  if (c != nullptr)
  {
    RETURN(qrnMenuRun(hwnd, c->form, c->command));
  }
  switch (code)
  {
    case 3560: rc = mfGotoSector(hwnd);            break;
    case 3599: rc = mfSpeedLarger(hwnd);           break;
    case 3180: rc = mfRunScript();                 break;
    case 3950: case 3951: case 3955: case 3957: case 3958:
      rc = mfProgramUpdates(code);
      break;
    case 3985:
      qrnWorkLevelStart();
      (void)ovwSendMsg(entrwin, WM_HELP, nullptr, nullptr);
      qrnWorkLevelDone();
      rc = 0;
      break;
    case 3981: rc = mfViewText("Quarn generic command summary", qrnGenericHelp);                      break;
    case 3993: rc = mfViewText("OV library standard command summary", OvGetStdCmdHelp());            break;
    case 3982:
      rc = (qrna->modeHelp != nullptr)
         ? mfViewText("Quarn Mode=FS specific command summary", qrna->modeHelp) : 0;
      break;
    case 3984: rc = mfViewText("Quarn application startup switches summary", QuarnSwitchhelp);       break;
    case 3994:
      rc = mfViewText("OV library user-interface startup switches summary", (const char **)OvGetSwitchhelp());
      break;
    case 3983: rc = mfSectorTypes();                                                                 break;
    case 3972: rc = mfViewText("Quarn OVScript RUN command usage", ovScriptRunHelp);                 break;
    case 3973: rc = mfViewText("Quarn OVScript syntax and layout", ovScriptSyntaxHelp);              break;
    case 3975: rc = mfViewText("Quarn OVScript host-variable definitions", hostvarhelp);             break;
    case 3996: (void)qrnLoadHelpDialog(); rc = 0;                                                    break;
    default:   rc = qrnMenuFixedStandin(hwnd, code);                                                 break;
  }
  RETURN(rc);
}
