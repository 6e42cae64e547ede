// Start and stop of the base library, and its switch help.
#include "lib/libinit.h"
#include "lib/abort.h"
#include "lib/anchor.h"
#include "lib/args.h"
#include "lib/keys.h"
#include "lib/logfile.h"
#include "lib/optvalue.h"
#include "lib/print.h"
#include "lib/screen.h"
#include "lib/timer.h"
#include "lib/trace.h"
#include "lib/volume.h"

#include <cstdlib>
#include <sys/wait.h>

// The closing nullptr is the only mark of the end, so new lines go before it.
const char *OvLibSwitchhelp[] =
{
  "",
  "OV library / user-interface specific switches:",
  "==============================================",
  "",
  " -123[t][s][l][r][dxx] = trace level 123, [t]stamp; [s]creen, No [l]ogging",
  "                         [r]e-open, [d]elay program xx ms per trace line",
  "",
  " -7            = use 7-bit ASCII only (no 'graphic' or drawing characters)",
  " -7-           = use 8-bit ASCII incl graphic/drawing characters (default)",
  " -$            = do variable/expression substitution in commands (default)",
  " -$-           = no variable/expression substitution   (see 'SET var off')",
  " -a            = switch off usage of ANSI escape characters for color",
  " -a-           = ANSI color also into a pipe or file (default: terminal only)",
  " -color:value  = output colors, 0..7 add any: 0=std 1=invert 2=bright 4=blue",
  " -C:[2|88|256] = Force number of colors in palette to 1, 2, 8, 16, 88 or 256",
  " -dir:path     = Default data directory for File Open/Save and related cmds",
  " -E:[c|i|q]    = default error strategy Confirm, Ignore or Quit the command",
  " -f            = Use a border frame on output-window and desktop    (default)",
  " -f-           = Suppress border frames where possible, allowing more lines",
  " -insert-      = start with keyboard INSERT mode OFF, using OVERWRITE mode",
  " -l:logfile    = start logging immediately to 7bit ascii file 'logfile.log'",
  " -l            = present file-save dialog at startup, start logging to file",
  " -l-           = do NOT present dialog at startup to start logging   (default)",
  " -logauto      = automatically number logfiles when started from dialog",
  " -menu         = startup with the menu active, default menu selected (default)",
  " -menu-        = do not start the menu at startup, start on the commandline",
  " -menu:letter  = startup with menu dropdown indicated by 'letter' activated",
  " -M:[0 .. 5]   = menu-style: 0=AutoDrop, none of the values added up (default)",
  "                             1=no-submenu-open-on-right-arrow, open next menu",
  "                             2=No-auto-drop on open, or on move to next menu",
  "                             4=Delayed-drop-on-F10-open when auto-drop is ON",
  " -mouse        = Program specific mouse-handling, click, drag, mark   (default)",
  " -mouse-       = No Quarn specific mouse-handling, disable mouse completely",
  "                 (may allow the OS environment to use native mouse operations)",
  " -O:[n|v|q|m]  = default output verbosity Normal, Verbose, Quiet, Maximum",
  " -refresh      = Refresh whole screen at every update of the statusline",
  " -reset        = resets screen/terminal on exit (UNIX: reset, others: CLS)",
  " -scheme:name  = window scheme: grey|m3d|nobl|cmdr|half|full|white|black|quarn",
  " -screen:WCxR  = explicit size; Cols x Rows, like W80x25 or W120x39 (Linux/Mac)",
  " -sigint-      = Use Ctrl-C for the 'Copy to Clipboard' function      (default)",
  "                 (abort running operations with the <Esc> key instead)",
  " -sigint       = Let Ctrl-C exit the program immediately   (aka emergency exit)",
  " -style:value  = line style, 0..3: 0=std-double 1=3d 2=halfblock 3=fullblock",
  "",
  nullptr,
};

// Hands out the table itself, not a copy. The cast only changes the type: the lines are string
// literals and must not be written to.
char **OvGetSwitchhelp()
{
  return const_cast<char **>(OvLibSwitchhelp);
}

// Sets the colour and 7-bit modes, then claims the keyboard. The claim's result is held in a
// variable because the bright background mode is still to be set before returning.
BOOL OvPrintInit(BOOL noansi, BOOL ascii7)
{
  BOOL claimed;

  ENTER();
  OvSetAnsiMode(noansi ? OV_ANSI_OFF : OV_ANSI_ON);
  OvSetAscii7Mode(ascii7);
  TRACES(70, "ASCII7 set 2: %s\n", ascii7 ? "TRUE" : "FALSE");
  claimed = OvClaimKeyboard();
  OvSetBrightBgMode(TRUE);
  BRETURN(claimed);
}

void OvPrintTerminate()
{
}

// TRUE when the program switch is given with a value that means no, as in
// -insert- or -mouse:no.
static BOOL ovLibSwitchOff(ULONG code)
{
  // An absent switch is not off: without -mouse the result is FALSE and the setting stays as it
  // was, with -mouse- it is TRUE. Testing OvaOptionYes alone could not tell a missing switch from
  // a refused one.
  return OvaGetOption(OVA_SEL_FIRST, code) != nullptr && !OvaOptionYes(OVA_SEL_FIRST, code);
}

// The switches must be parsed before this call, as nearly every step asks for one. Colour is
// decided in the OvPrintInit call: into a pipe without -a, ovPrintToTerminal is false and 'a' is
// not switched off, so noansi is TRUE; with -a- the last test fails and colour stays on, unless
// quiet is set.
void OvLibraryInit(BOOL quiet)
{
  ENTER();
  OvTmrInitializeBase();
  if (quiet)
  {
    OvScreenState(1);
    OvSetAnsiMode(OV_ANSI_OFF);
  }
  // OvLibraryExit undoes this with the same call and FALSE.
  OvFsSetCritErrHandler(TRUE);
  // Only a refusal is acted on here and for the mouse: a plain -insert or -mouse leaves the value
  // already in ovwa.
  if (ovLibSwitchOff(OVA_OPT_INSERT))
  {
    ovwa->insert = FALSE;
  }
  if (ovLibSwitchOff(OVA_OPT_MOUSE))
  {
    ovwa->mouse = FALSE;
  }
  if (OvaOptionYes(OVA_SEL_FIRST, 'p'))
  {
    ovwa->msgEcho = TRUE;
  }
  if (OvaOptionYes(OVA_SEL_FIRST, OVA_OPT_RESET))
  {
    ovwa->resetterm = TRUE;
  }
  // Quiet keeps colour off too: the print set-up would switch it back on.
  // A pipe or a file gets plain text unless -a- asks for colour there: a
  // reader such as grep would otherwise see the raw sequences.
  OvPrintInit(quiet || OvaOptionYes(OVA_SEL_FIRST, 'a') || (!ovPrintToTerminal() && !ovLibSwitchOff('a')),
              OvaOptionYes(OVA_SEL_FIRST, '7'));
  OvInputInitialize();
  VRETURN();
}

// The result is 0 unless -reset was given; then it is the exit code of the reset command.
int OvLibraryExit()
{
  int rc;

  ENTER();
  // An empty name opens nothing and just closes the current log. Being verbose, it prints a
  // closing message when a log is open, so it comes before the screen is shut down.
  OvAppendToLogFile("", TRUE);
  OvFsSetCritErrHandler(FALSE);
  OvInputTerminate();
  OvScreenTerminate();
  // The reset command writes to the terminal from another process. Text still buffered here would
  // otherwise appear after it.
  fflush(stdout);
  rc = 0;
  if (ovwa->resetterm)
  {
    rc = system("reset");
    // system returns a wait status, not an exit code. On Linux an exit code of 1 arrives as 256
    // and WEXITSTATUS turns it back into 1. A result of -1 means no child could be run, so it is
    // not decoded, and a status from a child ended by a signal is passed on as it is.
    if (rc != -1 && WIFEXITED(rc))
    {
      rc = WEXITSTATUS(rc);
    }
  }
  RETURN((ULONG)rc);
}
