// The conventions the command-building dialogs share.
#include "ui/dlgconv.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "lib/abort.h"
#include "lib/keys.h"
#include "lib/trace.h"
#include "lib/window/filedlg.h"
#include "lib/window/history.h"
#include "store/anchor.h"
#include "ui/windowed.h"

QRNDLGRUNNER qrnDlgRunner = qrnDlgRunDefault;

// Appends at the current end of the text, so c->text must already be terminated; qrnDlgCmdStart
// sees to that.
static void dcAppend(QRNDLGCMD *c, const char *fmt, va_list ap)
{
  size_t used = strlen(c->text);
  int    n    = vsnprintf(c->text + used, sizeof(c->text) - used, fmt, ap);

  // vsnprintf returns the length it wanted without the terminator: with 10 bytes left, 9
  // characters fit and 10 do not.
  if ((n < 0) || ((size_t)n >= sizeof(c->text) - used))
  {
    c->full       = TRUE;
    c->text[used] = 0;                         // never a command cut in the middle
  }
}

void qrnDlgCmdStart(QRNDLGCMD *c, const char *fmt, ...)
{
  va_list ap;

  c->text[0] = 0;
  c->full    = FALSE;
  va_start(ap, fmt);
  dcAppend(c, fmt, ap);
  va_end(ap);
}

void qrnDlgCmdAdd(QRNDLGCMD *c, const char *fmt, ...)
{
  va_list ap;

  // A later, shorter piece might fit again and would leave a command with a gap in it.
  if (c->full)
  {
    return;
  }
  va_start(ap, fmt);
  dcAppend(c, fmt, ap);
  va_end(ap);
}

void qrnDlgBegin()
{
  // Every path out of a dialog must reach qrnDlgEnd, or the level stays raised.
  qrna->worklevel++;
  TRACES(70, "Begin, worklevel: %lu\n", (unsigned long)qrna->worklevel);
}

void qrnDlgEnd()
{
  TRACES(70, "End,   worklevel: %lu\n", (unsigned long)qrna->worklevel);
  qrnWorkLevelDone();
}

ULONG qrnDlgRunDefault(char *cmd, BOOL quiet)
{
  if (quiet)
  {
    return qrnMultiCommand(cmd, 0, TRUE, FALSE, FALSE);
  }
  (void)ovwSendMsg(sbufwin, WM_CHAR, nullptr, (void *)(uintptr_t)c_END);
  OvCancelAbort();
  (void)ovwAdd2History(entrwin, cmd);
  // The command is in the history by now, so it can be recalled even when it fails.
  return qrnMultiCommand(cmd, 0, TRUE, (BOOL)qrna->uiStatusLine, TRUE);
}

ULONG qrnDlgRun(QRNDLGCMD *c, BOOL quiet)
{
  ENTER();
  if (c->full)
  {
    (void)OvNamedMessage(TRUE, 0, " ERROR: Command too long ",
                         "The command built from the dialog does not fit in %u characters, "
                         "it is not run.\n\nUse shorter names or texts ...",
                         (unsigned)(QRN_CMD_SIZE - 1));
    RETURN(rc_cmd_failed);
  }
  TRACES(70, "dialog command: '%s'\n", c->text);
  RETURN(qrnDlgRunner(c->text, quiet));
}

BOOL qrnDlgFileName(const QRNDLGFILE *f, char *out)
{
  char name[OVFD_RESULT_SIZE];

  ENTER();
  for (;;)
  {
    BOOL ok = f->save ? ovwSaveAsFileDialog(f->wildcard, f->path, f->fdefault, f->helpid, f->group, f->title, name)
                      : ovwOpenFileDialog(f->wildcard, f->path, f->fdefault, f->helpid, f->group, f->title, name);
    if (!ok)
    {
      RETURN(FALSE);
    }
    // The stripped name goes straight to out, also when it is then refused, so out counts only
    // after TRUE.
    qrnDlgStrip(name, out, OVFD_RESULT_SIZE);
    // This check also turns backslashes into slashes in out, so the caller receives the converted
    // name.
    if (!qrnDlgNameIsFile(out))
    {
      (void)OvNamedMessage(TRUE, f->helpid, (f->errTitle != nullptr) ? f->errTitle : " ERROR: Invalid filename ",
                           "%s", f->refusal);
      continue;
    }
    // The double quote is barred because the callers put the name between double quotes.
    if (!qrnDlgTextFits(out, '"', FALSE))
    {
      qrnDlgTextRefused(f->helpid, "filename", out);
      continue;
    }
    RETURN(TRUE);
  }
}

