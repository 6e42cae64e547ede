// The multi-command runner: the one entry through which every command
// string of the program runs, split at the separator character.
#include <cstdint>
#include <cstring>

#include "command/command.h"
#include "command/uihooks.h"
#include "lib/abort.h"
#include "lib/args.h"
#include "lib/optvalue.h"
#include "lib/memory.h"
#include "lib/print.h"
#include "lib/script/runner.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "lib/window/ovwindow.h"
#include "store/anchor.h"
#include "store/modecalls.h"
#include "store/rctext.h"
#include "store/store.h"

constexpr ULONG MCM_MESSAGE_SIZE = 160;      // resolution messages (at least 142)
constexpr size_t MCM_RCTEXT_SIZE  = QRN_RCSTRING_SIZE;
constexpr ULONG MCM_MENU_LETTER  = 3030;     // open the pulldown of menuLetter
constexpr ULONG MCM_MENU_REFRESH = 3040;

// Ends one work level; the return to level 0 tells the windowed
// application that a whole user action is over, so it refreshes its menus
// once per action and not once per inner command.
void qrnWorkLevelDone()
{
  ENTER();
  if (qrna->worklevel != 0)
  {
    qrna->worklevel--;
    if (qrna->worklevel == 0)
    {
      if (qrna->menuLetter != 0)
      {
        (void)ovwPostMsg(qrna->menuTarget, WM_COMMAND, (void *)(uintptr_t)MCM_MENU_LETTER, nullptr);
      }
      else if (qrna->menuTarget != 0)
      {
        (void)ovwPostMsg(qrna->menuTarget, WM_COMMAND, (void *)(uintptr_t)MCM_MENU_REFRESH, nullptr);
      }
    }
  }
  VRETURN();
}

static void mcmSetWindowTitle()
{
  char  desc[512];
  char  title[128];
  char *d = qrntStoreDescription1(qrntGetDefaultStore(), desc);

  ENTER();
  d = ((d != nullptr) && (strlen(d) > 10)) ? d + 10 : (char *)"";
  snprintf(title, sizeof(title), "%s %s %s", QrnPlatformText, QrnVersion, d);
  qrnSetAppWindowTitle(title);
  VRETURN();
}

ULONG qrnCommandTooLong()
{
  OvPrint("\nCommand line longer than %u characters, ignored\n", QRN_CMD_SIZE - 1);
  return rc_value_error;
}

// A line or piece whose first non-blank character is ';' is a comment:
// the parser would make it an empty command, which runs <Enter>.
static BOOL mcmIsComment(const char *text, size_t len)
{
  size_t i = 0;

  while ((i < len) && ((text[i] == ' ') || (text[i] == '\t')))
  {
    i++;
  }
  return ((i < len) && (text[i] == ';')) ? TRUE : FALSE;
}

ULONG qrnMultiCommand(char *cmd, ULONG lineNr, BOOL echo, BOOL prompt, BOOL output)
{
  ULONG  rc       = rc_ok;
  char  *piece;
  char   message[MCM_MESSAGE_SIZE];
  char   failure[MCM_RCTEXT_SIZE];      // copied into cmd only after the loop
  BOOL   failed   = FALSE;

  ENTER();
  TRACES(30, "cmd: '%s' lineNr: %u echo: %d prompt: %d output: %d", cmd, lineNr, echo, prompt, output);
  qrna->worklevel++;
  qrna->explainRc = 1;

  if (mcmIsComment(cmd, strlen(cmd)))
  {
    rc = rc_ok;
  }
  else if (cmd[0] == 0)
  {
    char blank[2] = " ";

    rc = qrnSingleCommand(blank, TRUE, prompt, TRUE);
  }
  else if ((piece = (char *)OvAllocMemory(1, QRN_CMD_SIZE)) == nullptr)
  {
    rc = rc_alloc_error;
  }
  else
  {
    const char  sep  = qrna->separator[0];
    const char *next = cmd;

    while (next != nullptr)
    {
      const char *start = next;
      const char *end   = (sep != 0) ? strchr(start, sep) : nullptr;
      size_t      len   = (end != nullptr) ? (size_t)(end - start) : strlen(start);
      BOOL        last  = (end == nullptr);
      BOOL        run   = TRUE;

      if (OvAbort())
      {
        break;
      }
      if ((rc != rc_ok) && (qrna->eStrategy == 'q'))
      {
        break;
      }
      next = last ? nullptr : end + 1;
      if (len >= QRN_CMD_SIZE)
      {
        len = QRN_CMD_SIZE - 1;
      }
      memcpy(piece, start, len);
      piece[len] = 0;

      // An empty piece is pending whether or not variables are resolved:
      // the resolver would call it "nothing to run" (0), and a trailing or
      // doubled separator must still stop the rest under the quit strategy.
      if (piece[0] == 0)
      {
        rc  = rc_pending;
        run = FALSE;
      }
      else if (mcmIsComment(piece, len))
      {
        rc  = rc_ok;
        run = FALSE;
      }
      else if (qrna->resolveVars)
      {
        // Error positions count from the start of the whole line.
        const char *ref = (const char *)((uintptr_t)piece - (uintptr_t)(start - cmd));
        ULONG       vrc;

        message[0] = 0;
        vrc = ovsResolveExpressions(ref, lineNr, 0, piece, QRN_CMD_SIZE, message);
        if (vrc != rc_pending)
        {
          run = FALSE;
          rc  = vrc;
          if (ovRcCode(vrc) != 0)
          {
            OvPrint("\n%s\n", message);
            if (lineNr != 0)
            {
              OvCopy(failure, message, sizeof(failure));
              failed        = TRUE;
              ovsErrorShown = TRUE;     // the script runner need not show it again
            }
          }
        }
      }
      if (run && (piece[0] == 0))
      {
        rc = rc_pending;                // resolved to nothing at all
      }
      else if (run)
      {
        ULN64 explain = qrna->explainRc;

        OvCancelAbort();
        rc = qrnSingleCommand(piece, echo, (last && !qrna->autoQuit) ? prompt : FALSE, output);
        if ((lineNr != 0) && (ovRcCode(rc) != 0))
        {
          qrnGetRcString(rc, failure);
          failed = TRUE;
          // explained (or said by the command itself) once is enough
          ovsErrorShown = (explain != 0) && (qrna->explainRc == 0);
        }
      }
      if (rc & RC_QUIT_BIT)
      {
        break;                          // nothing runs after a request to quit
      }
    }
    OvFreeMemory(piece);
  }
  if (failed)
  {
    OvCopy(cmd, failure, QRN_CMD_SIZE);
  }
  qrnWorkLevelDone();
  mcmSetWindowTitle();

  if ((rc & RC_QUIT_BIT) && OvaOptionYes(OVA_SEL_FIRST, 'S'))
  {
    OvPrint("\nQuarn is running in SHELL mode, quit is not allowed ...\n");
    rc = rc_ok;
  }
  RETURN(rc);
}

// A memory disk made from a template runs its geometry through the runner,
// from within the store.
static const bool qrnMultiCommandRegistered = [] {
  qrntMode.multiCommand = qrnMultiCommand;
  return true;
}();
