// Abort polling, confirmation questions, messages and prompts.
#include "lib/abort.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#ifndef _WIN32
#include <termios.h>
#endif

#include "lib/anchor.h"
#include "lib/args.h"
#include "lib/deskcalls.h"
#include "lib/dump.h"
#include "lib/kbd.h"
#include "lib/keys.h"
#include "lib/optvalue.h"
#include "lib/print.h"
#include "lib/screen.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "lib/typeahead.h"

BYTE ovk_Abort = 0;
BOOL ovkThread = FALSE;

char ovConfirmTitle[OV_TITLE_SIZE] = " Confirmation request ";
char ovMsgWarnTitle[OV_TITLE_SIZE] = " Notification or warning message ";
char ovMsgPromTitle[OV_TITLE_SIZE] = " Request for additional input ";

static BOOL ovBatch = FALSE;

// Style bits of the window system's boxes.
static constexpr ULONG OV_STYLE_CONFIRM = 0xE005;   // Yes, No and Cancel
static constexpr ULONG OV_STYLE_MESSAGE = 0xE000;   // OK
static constexpr ULONG OV_STYLE_PROMPT  = 0x6000;

void OvSetBatchMode(BOOL batch)
{
  ovBatch = batch ? TRUE : FALSE;
}

BOOL OvBatchMode()
{
  return (ovBatch || OvaOptionYes(OVA_SEL_FIRST, 'b') || OvaOptionYes(OVA_SEL_CURRENT, 'B'))
           ? TRUE : FALSE;
}

BOOL OvClaimKeyboard()
{
  BOOL previous = ovkThread;

  // Input from a pipe or a file carries commands, not keystrokes: polling it
  // for Esc during long operations would eat the next command line.
  if (isatty(STDIN_FILENO))
  {
    ovkThread = TRUE;
  }
  return previous;
}

void OvCancelAbort()
{
  ovk_Abort = 0;
}

void OvSetPendingAbort()
{
  ovk_Abort = 1;
}

static BOOL ovWindowed()
{
  return (ovwa->desktop != 0) ? TRUE : FALSE;
}

BOOL OvAbort()
{
  ULONG key;

  if (ovk_Abort != 0)
  {
    return TRUE;
  }
  BOOL windowed = ovWindowed();
  if (!ovkThread || !(windowed ? ovInputWaiting() : kbhit()) || OvBatchMode())
  {
    return FALSE;
  }
  key = windowed ? ovInputReadKey() : ovwGetInputEvent(FALSE, NULL);
  // In the windows what is typed meanwhile is kept for after the command,
  // Enter and all: dropping the Enter left the line standing in the entry
  // field, and the next Enter ran it glued to what came after.
  BOOL keep = windowed && ovwa->typeahead && (key != 0) && (key != OV_KEY_MOUSE) &&
              (key != OV_KEY_ENDED) && (key < 0xFFFD);
  switch (key)
  {
    case a_SLASH:                              // cycle tracing while a long run goes on
      OvTrLevel = (OvTrLevel == 1) ? 100 : (OvTrLevel == 0) ? 1 : 0;
      return FALSE;

    case k_ESCAPE:
      // The run is given up, and with it what was typed for after it.
      OvSetPendingAbort();
      ovTypedKeysDrop();
      return TRUE;

    case k_ENTER:
    case OV_KEY_ENDED:
      if (keep)
      {
        (void)ovTypedKeyAdd(key);
      }
      return FALSE;

    default:
      if (keep)
      {
        (void)ovTypedKeyAdd(key);
      }
      else if (windowed)
      {
        ovFocusChar(key);
      }
      return FALSE;
  }
}

// The key that answers a question.  From a pipe or a file the answer is a
// whole line, its first character deciding ('\n' for an empty one): a key
// taken alone would leave the rest of its line to run as a command.  0 at
// the end of input.
static int ovAnswerKey()
{
  if (isatty(STDIN_FILENO))
  {
#ifndef _WIN32
    // The answer is printed after the question: echoed by the terminal as
    // well, it would show twice.
    struct termios saved;
    BOOL           quiet = (tcgetattr(STDIN_FILENO, &saved) == 0);

    if (quiet)
    {
      struct termios t = saved;

      t.c_lflag &= ~(tcflag_t)ECHO;
      tcsetattr(STDIN_FILENO, TCSADRAIN, &t);
    }
    int key = getch();

    if (quiet)
    {
      tcsetattr(STDIN_FILENO, TCSADRAIN, &saved);
    }
    return key;
#else
    return getch();
#endif
  }
  char line[OV_PROMPT_SIZE];

  int got = ovKbdReadLine(line, sizeof(line));
  if (got < 0)
  {
    return 0;
  }
  if (got == 2)
  {
    return k_ESCAPE;                      // a cancelled line cancels the question
  }
  return (line[0] != 0) ? (BYTE)line[0] : '\n';
}

// Prints text word-wrapped to the screen width minus margin (at least 20).
static void ovShowWrapped(const char *text, int margin)
{
  int    width = OvScreenCols() - margin;
  int    lines = 0;
  char **wrapped;

  if (width < 20)
  {
    width = 20;
  }
  wrapped = ovString2Text(text, &width, &lines);
  if (wrapped != NULL)
  {
    OvShowTxt(wrapped);
    ovFreeText(wrapped);
  }
  else
  {
    OvPrint("%s", text);
  }
}

// In windowed mode the text only reaches the log, unless -p asks for the
// screen too.  Returns the state to restore.
static int ovQuietInWindow()
{
  int previous = OvScreenState(2);
  if (ovWindowed() && !ovwa->msgEcho)
  {
    OvScreenState(1);
  }
  return previous;
}

// emptyIsNo: Enter alone answers No instead of waiting for a Y or N.
static BOOL ovConfirmAsk(ULONG helpid, OVWIDGETGROUP *widgets, char *text, BOOL emptyIsNo)
{
  char answer = 'n';
  int  state;

  ENTER();
  // A key typed before the question showed is no answer to it.
  ovTypedKeysDrop();
  if (!ovInputReaderSet())
  {
    ovKeyFlushInput();
  }
  state = ovQuietInWindow();
  OvPrint("\n");
  ovShowWrapped(text, 12);

  if (ovWindowed())
  {
    OvStripAnsiCodes(text);
    char *choice = strstr(text, "[Y/N]");
    if (choice != NULL)
    {
      *choice = 0;
    }
    ULONG button = ovMessageBox(OVW_DESKTOP, OVW_DESKTOP, widgets, text,
                                        ovConfirmTitle, helpid, OV_STYLE_CONFIRM);
    if (button == OVW_MBID_YES || button == OVW_MBID_OK)
    {
      answer = 'y';
    }
    else if (button == OVW_MBID_CANCEL)
    {
      OvSetPendingAbort();
      OvPrint("Abort");
      answer = '!';
    }
  }
  else if (OvAbort())
  {
    OvSetPendingAbort();
    OvPrint("Abort");
    answer = '!';
  }
  else
  {
    for (;;)
    {
      int key = ovAnswerKey();
      if (key == 0 && ovKbdEndOfInput())
      {
        // A closed or exhausted input can never answer: stop as if aborted
        // rather than wait forever.
        OvSetPendingAbort();
        OvPrint("Abort");
        answer = '!';
        break;
      }
      if (key == 'Y' || key == 'y' || key == 'J' || key == 'j')
      {
        answer = 'y';
        break;
      }
      if (key == 'N' || key == 'n' || (emptyIsNo && (key == '\n' || key == '\r')))
      {
        answer = 'n';
        break;
      }
      // Ctrl-C read as a key (the terminal in raw mode) cancels like Esc.
      if (key == k_ESCAPE || key == 0x03 || OvAbort())
      {
        OvSetPendingAbort();
        OvPrint("Abort");
        answer = '!';
        break;
      }
    }
  }
  OvPrint("%c\n", answer);
  OvScreenState(state);
  BRETURN((answer == 'y') ? TRUE : FALSE);
}

BOOL OvConfirmWidgets(ULONG helpid, OVWIDGETGROUP *widgets, char *text)
{
  return ovConfirmAsk(helpid, widgets, text, FALSE);
}

BOOL OvConfirm(ULONG helpid, const char *fmt, ...)
{
  char    text[OV_QUESTION_SIZE];
  va_list ap;

  va_start(ap, fmt);
  vsnprintf(text, sizeof(text), fmt, ap);
  va_end(ap);
  return OvConfirmWidgets(helpid, NULL, text);
}

BOOL OvConfirmNoByDefault(ULONG helpid, const char *fmt, ...)
{
  char    text[OV_QUESTION_SIZE];
  va_list ap;

  va_start(ap, fmt);
  vsnprintf(text, sizeof(text), fmt, ap);
  va_end(ap);
  return ovConfirmAsk(helpid, NULL, text, TRUE);
}

BOOL OvwConfirm(ULONG helpid, OVWIDGETGROUP *widgets, const char *fmt, ...)
{
  char    text[OV_QUESTION_SIZE];
  va_list ap;

  va_start(ap, fmt);
  vsnprintf(text, sizeof(text), fmt, ap);
  va_end(ap);
  return OvConfirmWidgets(helpid, widgets, text);
}

BOOL OvMessageWidgets(BOOL wait, ULONG helpid, OVWIDGETGROUP *widgets, const char *title,
                      char *text)
{
  BOOL result = TRUE;

  ENTER();
  if (!wait)
  {
    OvPrint("\n");
    ovShowWrapped(text, 4);
    OvPrint("\n");
    BRETURN(TRUE);
  }
  int state = ovQuietInWindow();
  OvPrint("\n");
  ovShowWrapped(text, 4);
  OvPrint("\n");
  if (ovWindowed())
  {
    OvStripAnsiCodes(text);
    ovTypedKeysDrop();                   // no key typed before the box is its answer
    ULONG button = ovMessageBox(OVW_DESKTOP, OVW_DESKTOP, widgets, text, title,
                                        helpid, OV_STYLE_MESSAGE);
    OvCancelAbort();
    result = (button == OVW_MBID_OK) ? TRUE : FALSE;
  }
  else if (OvBatchMode() || !isatty(STDIN_FILENO))
  {
    // Nobody is there to press a key: a pause taking a line of a pipe
    // would take the answer meant for the next question.
    result = TRUE;
  }
  else
  {
    OvPrint("Press [Space-bar] to continue ...\n");
    int key = ovAnswerKey();
    // At end of input nobody can continue: answer as for Esc.
    result = (key == k_ESCAPE || (key == 0 && ovKbdEndOfInput())) ? FALSE : TRUE;
  }
  OvScreenState(state);
  BRETURN(result);
}

BOOL OvMessage(BOOL wait, ULONG helpid, const char *fmt, ...)
{
  char    text[OV_QUESTION_SIZE];
  va_list ap;

  va_start(ap, fmt);
  vsnprintf(text, sizeof(text), fmt, ap);
  va_end(ap);
  return OvMessageWidgets(wait, helpid, NULL, ovMsgWarnTitle, text);
}

BOOL OvNamedMessage(BOOL wait, ULONG helpid, const char *title, const char *fmt, ...)
{
  char    text[OV_QUESTION_SIZE];
  va_list ap;

  va_start(ap, fmt);
  vsnprintf(text, sizeof(text), fmt, ap);
  va_end(ap);
  return OvMessageWidgets(wait, helpid, NULL, title, text);
}

BOOL OvwNamedMessage(BOOL wait, ULONG helpid, OVWIDGETGROUP *widgets, const char *title,
                     const char *fmt, ...)
{
  char    text[OV_QUESTION_SIZE];
  va_list ap;

  va_start(ap, fmt);
  vsnprintf(text, sizeof(text), fmt, ap);
  va_end(ap);
  return OvMessageWidgets(wait, helpid, widgets, title, text);
}

BOOL OvPrompt(ULONG helpid, ULONG length, char *buffer, const char *fmt, ...)
{
  char    text[OV_PROMPT_SIZE];
  va_list ap;
  int     state;

  ENTER();
  va_start(ap, fmt);
  vsnprintf(text, sizeof(text), fmt, ap);
  va_end(ap);
  if (length == 0)
  {
    BRETURN(FALSE);
  }
  state = ovQuietInWindow();
  OvPrint("\n");
  ovShowWrapped(text, 12);
  OvPrint("\n");

  if (ovWindowed())
  {
    OvStripAnsiCodes(text);
    ovTypedKeysDrop();
    ULONG button = ovPromptBox(OVW_DESKTOP, OVW_DESKTOP, NULL, text, ovMsgPromTitle, helpid,
                                OV_STYLE_PROMPT, length, buffer);
    if (button == OVW_MBID_CANCEL)
    {
      buffer[0] = 0;
      OvCancelAbort();
    }
  }
  else
  {
    char  def[OV_PROMPT_SIZE];
    ULONG keep = (length < OV_PROMPT_SIZE) ? length : OV_PROMPT_SIZE;
    strncpy(def, buffer, keep - 1);
    def[keep - 1] = 0;
    OvPrint("\nDefault on <Enter>: '%s'\n", def);
    OvPrint("or different value: ");
    if (ovKbdReadLine(buffer, length) == 2)
    {
      buffer[0] = 0;                      // Ctrl-C cancels the question
      OvPrint("\n");
      OvScreenState(state);
      BRETURN(FALSE);
    }
    OvPrint("\n");
    if (buffer[0] == 0)
    {
      strcpy(buffer, def);
    }
  }
  OvScreenState(state);
  BRETURN((buffer[0] != 0) ? TRUE : FALSE);
}
