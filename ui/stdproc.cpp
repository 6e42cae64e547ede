// The main window procedure: dispatch of keys and menu codes, the run
// forms, the work level and the automatic menu, and the documentation of
// the menus.
#include "ui/stdproc.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "command/command.h"
#include "lib/abort.h"
#include "lib/anchor.h"
#include "lib/keys.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "lib/window/accel.h"
#include "lib/window/defproc.h"
#include "lib/window/history.h"
#include "lib/window/menubar.h"
#include "lib/window/menudoc.h"
#include "lib/window/selist.h"
#include "store/anchor.h"
#include "ui/menus.h"
#include "ui/windowed.h"

// Every call needs a matching qrnWorkLevelDone on the same path, as in spChar and spInvalidCode.
void qrnWorkLevelStart()
{
  qrna->worklevel++;
}

ULONG qrnMenuRun(OVWHANDLE hwnd, char form, const char *command)
{
  char  cmd[QRN_CMD_SIZE];
  ULONG rc;

  ENTER();
  snprintf(cmd, sizeof(cmd), "%s", command);
  // 'R' first sends the End key to the output window. 'Q' differs further down, where it runs the
  // command with both display arguments FALSE; other letters take the second call.
  if (form == 'R')
  {
    (void)ovwSendMsg(sbufwin, WM_CHAR, nullptr, (void *)(uintptr_t)c_END);
  }
  OvCancelAbort();
  (void)ovwAdd2History(entrwin, cmd);
  if (form == 'Q')
  {
    rc = qrnMultiCommand(cmd, 0, FALSE, FALSE, TRUE);
  }
  else
  {
    rc = qrnMultiCommand(cmd, 0, TRUE, (BOOL)qrna->uiStatusLine, TRUE);
  }
  // The close is posted, not sent, so this function can still return its result before the window
  // handles it.
  if (rc & RC_QUIT_BIT)
  {
    (void)ovwPostMsg(hwnd, WM_CLOSE, nullptr, nullptr);
  }
  RETURN(rc);
}

// Ctrl-2 on the desktop or the entry field.
ULONG qrnMenuDocumentation()
{
  static const ULONG modes[] = {QRNFS_FDISK, QRNFS_EXT,  QRNFS_FAT,    QRNFS_HFS,  QRNFS_HPFS,
                                QRNFS_JFS,   QRNFS_NTFS, QRNFS_REISER, QRNFS_XFS,  QRNFS_SWAP,
                                QRNFS_DUMPFS, QRNFS_EFAT, QRNFS_AUX};
  // Slot 2 is left out because its contents depend on the mode; the second loop covers it with one
  // pulldown per mode.
  static const ULONG slots[] = {0, 1, 3, 4, 5, 6, 7};   // every slot but the mode pulldown
  ULONG pages = 0;

  ENTER();
  if (!OvConfirm(0, "Generate PHP menu documentation for all submenus ? [Y/N]: "))
  {
    RETURN(0);
  }
  // Each bar offers 7 fixed and 13 mode pulldowns, so a complete run returns 40. Pulldowns that
  // were not written successfully are not counted.
  for (int variant = 0; variant < 2; variant++)
  {
    OVMENUBAR  *bar  = (variant == 0) ? &qrnMenus().expert : &qrnMenus().basic;
    const char *base = (variant == 0) ? "qrnmenu-expert" : "qrnmenu-basic";

    if (variant == 1)
    {
      OvPrint("\n");
    }
    for (size_t i = 0; i < sizeof(slots) / sizeof(slots[0]); i++)
    {
      if (ovPullDownMenu2Html("Quarn", bar->heading, bar->style, bar->pulldown[slots[i]], nullptr, nullptr, base,
                              2) == rc_ok)
      {
        pages++;
      }
    }
    for (ULONG mode : modes)
    {
      if (ovPullDownMenu2Html("Quarn", bar->heading, bar->style, qrnModePulldown(mode, variant == 0), nullptr,
                              nullptr, base, 2) == rc_ok)
      {
        pages++;
      }
    }
  }
  RETURN(pages);
}

static ULONG spChar(OVWHANDLE hwnd, void *mp1, void *mp2)
{
  ULONG     key = (ULONG)(uintptr_t)mp2;
  OVWINDOW *w   = ovwWindowData(hwnd);

  // Keys for the output view, and keys that cannot be accelerators, skip the work level and go
  // straight to the default procedure.
  if ((w == nullptr) || (w->wclass == OVW_SBVIEW) || !ovwIsAccelCandidate(key))
  {
    return ovwDefWindowProc(hwnd, WM_CHAR, mp1, mp2);
  }
  ULONG rc = 0;
  qrnWorkLevelStart();
  // Ctrl-2 arrives as the NUL key.
  if (key == k_NUL)
  {
    (void)qrnMenuDocumentation();
  }
  else if ((key >= 32) && (key <= 128) && (w->wclass == OVW_ENTRYFIELD) && (w->ef.cursorPos > 0))
  {
    // Past the first position a printable character is text for the entry field. At position 0 it
    // is not inserted here, and 0 is returned instead.
    rc = ovwDefWindowProc(hwnd, WM_CHAR, mp1, mp2);
  }
  qrnWorkLevelDone();
  return rc;
}

// Consulted only for codes in the fixed range, so a new menu code has to lie there as well as be
// listed here.
static BOOL spOpensMenu(ULONG code)
{
  switch (code)
  {
    case 3030: case 3040: case 3100: case 3200: case 3300: case 3400: case 3500: case 3940:
      return TRUE;
    default:
      return FALSE;
  }
}

static void spInvalidCode(ULONG code)
{
  // The work level stays raised while the message is on screen.
  qrnWorkLevelStart();
  (void)OvNamedMessage(TRUE, QRN_HELP_BAD_CODE, " ERROR: Invalid menu code ",
                       "Unknown menu command-code %u,\nthis is a program bug.\n\nPlease report this to your "
                       "support contact for this software",
                       code);
  qrnWorkLevelDone();
}

// An accelerator clears the footer for the dialog or menu it may open;
// one that only runs a command (F5) leaves the focus where it was, so the
// entry field's footer is put back here.
static ULONG spFooterBack(ULONG rc)
{
  // The focus is tested after the command has run, so a window that took it over keeps its own
  // footer.
  if ((entrwin != 0) && (ovwa != nullptr) && (ovwa->focus == entrwin))
  {
    (void)ovwSendMsg(entrwin, WM_SETFOCUS, (void *)(uintptr_t)TRUE, nullptr);
  }
  return rc;
}

static ULONG spCommand(OVWHANDLE hwnd, ULONG code)
{
  ULONG rc;

  // Fixed codes, the menu cycle and run-time codes are tried in that order. A handler that answers
  // RC_CMD_UNKNOWN falls through to the error message at the end.
  if ((code >= QRN_MENU_FIRST_FIXED) && (code <= QRN_MENU_LAST_FIXED))
  {
    if (spOpensMenu(code))
    {
      return qrnMenuOpen(hwnd, code);
    }
    rc = qrnMenuFixedCode(hwnd, code);
    if (rc != RC_CMD_UNKNOWN)
    {
      return spFooterBack(rc);
    }
  }
  else if (code == MENU_CYCLE)
  {
    qrnWorkLevelStart();
    rc = qrnMenuRun(hwnd, 'R', "set expert toggle");
    // Target and letter are set after the toggle has run and before the work level is closed.
    qrna->menuTarget = entrwin;
    qrna->menuLetter = 'f';             // the default pulldown of both bars
    qrnWorkLevelDone();
    return rc;
  }
  else
  {
    rc = qrnMenuRunTimeCode(hwnd, code);
    if (rc != RC_CMD_UNKNOWN)
    {
      return spFooterBack(rc);
    }
  }
  spInvalidCode(code);
  return 0;
}

ULONG qrnStdWindowProc(OVWHANDLE hwnd, ULONG msg, void *mp1, void *mp2)
{
  // Stops a zero handle before it reaches the window calls below.
  if (hwnd == 0)
  {
    return OVW_RC_BADHANDLE;
  }
  switch (msg)
  {
    case WM_CHAR:
      return spChar(hwnd, mp1, mp2);
    case WM_COMMAND:
      return spCommand(hwnd, (ULONG)(uintptr_t)mp1);
    default:
      return ovwDefWindowProc(hwnd, msg, mp1, mp2);
  }
}
