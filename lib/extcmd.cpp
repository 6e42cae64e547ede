// Operating-system commands: the trusted-word check and the printing or
// capture of what the shell run (ovcRunShell, per platform) hands over.
//
// The output is never parked in a file: a fixed name in a shared temporary
// folder could be a planted link, and the program usually runs as root.
#include "lib/extcmd.h"

#include <cstring>

#include "lib/abort.h"
#include "lib/deskcalls.h"
#include "lib/memory.h"
#include "lib/print.h"
#include "lib/trace.h"

const char ovcTrustedExternals[] =
  " LS LL CD RM CHMOD CAT CLEAR CP SU MV DU DF WGET UNZIP ZIP  MOUNT UMOUNT LSBLK ";

static constexpr int OVC_WORD_SIZE = 31;         // first word: at most 30 characters

// --------------------------------------------------------- printed output

struct OVC_LINES
{
  char  line[OVC_LINE_SIZE];
  ULONG used;
  BOOL  stopped;                                  // aborted: the rest is drained unseen
};

// One piece as a line reader of 511 characters would have returned it.
static void ovcPrintPiece(OVC_LINES *lines)
{
  char text[OVC_LINE_SIZE * 8];
  int  n = 0;

  lines->line[lines->used] = 0;
  lines->used = 0;
  if (strstr(lines->line, "0K .") != nullptr && strstr(lines->line, "% ") != nullptr)
  {
    return;                                       // download progress
  }
  for (const char *s = lines->line; *s != 0; s++)
  {
    if (*s == '\t')
    {
      memset(text + n, ' ', 8);
      n += 8;
    }
    else
    {
      text[n++] = *s;
    }
  }
  text[n] = 0;
  OvPrint("%s", text);
  if (OvAbort())
  {
    lines->stopped = TRUE;
  }
}

static void ovcLineSink(const char *data, size_t length, void *context)
{
  OVC_LINES *lines = (OVC_LINES *)context;

  for (size_t i = 0; i < length && !lines->stopped; i++)
  {
    lines->line[lines->used++] = data[i];
    if (data[i] == '\n' || lines->used == OVC_LINE_SIZE - 1)
    {
      ovcPrintPiece(lines);
    }
  }
}

static OVC_ENDED ovcEnded = {FALSE, FALSE, 0};

void ovcForgetEnded()
{
  ovcEnded = {FALSE, FALSE, 0};
}

BOOL ovcLastEnded(OVC_ENDED *ended)
{
  *ended = ovcEnded;
  return ovcEnded.valid;
}

static const char *ovcSkipBlanks(const char *command)
{
  while (*command == ' ')
  {
    command++;
  }
  return command;
}

ULONG OvExternalConfirm(const char *command)
{
  char word[OVC_WORD_SIZE + 2];
  int  n = 0;

  ENTER();
  command = ovcSkipBlanks(command);
  word[n++] = ' ';
  for (const char *s = command; *s != 0 && *s != ' ' && n <= OVC_WORD_SIZE - 1; s++)
  {
    char c = *s;
    word[n++] = (c >= 'a' && c <= 'z') ? (char)(c - 'a' + 'A') : c;
  }
  word[n++] = ' ';
  word[n] = 0;

  if (!OvBatchMode() && strstr(ovcTrustedExternals, word) == nullptr)
  {
    word[n - 1] = 0;
    // A mistyped internal command lands here: only an explicit Yes runs it.
    if (!OvConfirmNoByDefault(900600,
                              "%s%s%s is not a trusted command!\nIt could be an incorrectly typed internal "
                              "command ...\n\nAre you sure you want to have :\n\n%s%s%s\n\nexecuted as an "
                              "external command ? [Y/N] : ",
                              ansi[12], word + 1, ansi[OV_ANSI_RESET], ansi[10], command,
                              ansi[OV_ANSI_RESET]))
    {
      OvCancelAbort();                            // the question is answered, nothing to stop
      RETURN(rc_no_change);
    }
  }
  RETURN(rc_ok);
}

ULONG OvExternalRun(const char *command)
{
  ULONG     rc;
  ULONG     status = 0;
  OVC_LINES lines  = {};

  ENTER();
  command = ovcSkipBlanks(command);
  ovcForgetEnded();
  rc = ovcRunShell(command, nullptr, ovcLineSink, &lines, &status);
  if (rc == 0)
  {
    if (lines.used != 0 && !lines.stopped)
    {
      ovcPrintPiece(&lines);                      // a last line without line end
    }
    ULONG code   = (status >> 8) & 0xFF;
    ULONG signal = status & 0x7F;
    if (signal != 0)
    {
      // The shell's convention: 128 plus the signal number.
      ovcEnded = {TRUE, TRUE, signal};
      rc       = 128 + signal;
    }
    else if (code == 126 || code == 127)
    {
      rc = rc_not_a_cmd;
    }
    else
    {
      ovcEnded = {code != 0, FALSE, code};
      rc       = code;
    }
  }
  if (ovIsWindow(OVW_DESKTOP))
  {
    ovInvalidateAll();                           // the command may have drawn on the terminal
  }
  TRACES(70, "Command executed: '%s'   rc: %u\n", command, rc);
  RETURN(rc);
}

ULONG OvExternalCommand(const char *command)
{
  ULONG rc;

  ENTER();
  TRACES(30, "command: '%s'\n", command);
  rc = OvExternalConfirm(command);
  if (rc == rc_ok)
  {
    rc = OvExternalRun(command);
  }
  RETURN(rc);
}

// ------------------------------------------------------- captured output

struct OVC_CAPTURE
{
  char  *text;
  size_t used;
  size_t size;
  BOOL   failed;                                  // out of memory: no text at all
};

static void ovcCaptureSink(const char *data, size_t length, void *context)
{
  OVC_CAPTURE *cap = (OVC_CAPTURE *)context;

  if (cap->failed || cap->used >= OVC_CAPTURE_LIMIT)
  {
    return;                                       // drained, not kept
  }
  if (length > OVC_CAPTURE_LIMIT - cap->used)
  {
    length = OVC_CAPTURE_LIMIT - cap->used;
  }
  if (cap->used + length + 1 > cap->size)
  {
    size_t size = cap->size ? cap->size : 4096;
    while (size < cap->used + length + 1)
    {
      size *= 2;
    }
    if (size > OVC_CAPTURE_LIMIT + 1)
    {
      size = OVC_CAPTURE_LIMIT + 1;
    }
    char *grown = (char *)OvAllocMemory(1, size);
    if (grown == nullptr)
    {
      OvFreeMemory(cap->text);
      cap->text = nullptr;
      cap->failed = TRUE;
      return;
    }
    if (cap->text != nullptr)
    {
      memcpy(grown, cap->text, cap->used);
      OvFreeMemory(cap->text);
    }
    cap->text = grown;
    cap->size = size;
  }
  memcpy(cap->text + cap->used, data, length);
  cap->used += length;
}

static void ovcDiscardSink(const char *, size_t, void *)
{
}

ULONG ovcExecRedirectIO(const char *command, const char *input, char **output)
{
  ULONG       rc;
  ULONG       status = 0;
  OVC_CAPTURE cap    = {};

  ENTER();
  if (output != nullptr)
  {
    *output = nullptr;
  }
  rc = ovcRunShell(command, input, output ? ovcCaptureSink : ovcDiscardSink, &cap, &status);
  if (rc == 0)
  {
    rc = status;
    if (output != nullptr && !cap.failed)
    {
      if (cap.text == nullptr)
      {
        cap.text = (char *)OvAllocMemory(1, 1);  // no output is an empty text
      }
      *output = cap.text;                         // zero-filled: terminated already
    }
  }
  TRACES(70, "Command executed: '%s'   rc: %u\n", command, rc);
  RETURN(rc);
}
