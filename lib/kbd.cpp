// Keyboard primitives on standard input (Unix).
//
// Every reader of standard input (the command line, answers to questions,
// single keys) takes its bytes from one buffer: a reader that went to the
// descriptor past another's buffer would find the answer already taken,
// and the answer would then run as the next command.
#include "lib/kbd.h"
#include "lib/keys.h"
#include "lib/print.h"

#include <cerrno>
#include <cstring>

#include <sys/select.h>
#include <termios.h>
#include <unistd.h>

static BOOL ovKbdEof = FALSE;

static BOOL ovKbdTypingHidden = FALSE;   // echo turned off for a progress line

static BYTE  ovKbdBuf[4096];
static ULONG ovKbdPos  = 0;
static ULONG ovKbdEnd  = 0;

// The terminal as it was at start, put back at the end and by the signal
// handlers.
static struct termios ovKbdStart;
static volatile sig_atomic_t ovKbdHaveStart = 0;

// Non-canonical, flow control off, signals on, one byte at a time; echo
// off only when asked.  FALSE when standard input is no terminal: then it
// is used as it is.
static BOOL ovKbdRawMode(struct termios *saved, BOOL echoOff)
{
  struct termios t;

  if (tcgetattr(STDIN_FILENO, saved) != 0)
  {
    return FALSE;
  }
  t = *saved;
  t.c_lflag &= ~(tcflag_t)ICANON;
  if (echoOff)
  {
    t.c_lflag &= ~(tcflag_t)ECHO;
  }
  t.c_lflag |= ISIG;
  t.c_iflag &= ~(tcflag_t)(IXON | IXOFF);
  t.c_cc[VMIN]  = 1;
  t.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSADRAIN, &t);
  return TRUE;
}

// Waits until standard input can be read (TRUE) or Ctrl-C arrived as a
// signal (FALSE).  The read itself would not return for the signal: its
// handler lets interrupted calls restart.
static BOOL ovKbdWaitForInput()
{
  for (;;)
  {
    fd_set         fds;
    struct timeval tv = {0, 50000};

    if (ovSigintCount != 0)
    {
      return FALSE;
    }
    FD_ZERO(&fds);
    FD_SET(STDIN_FILENO, &fds);
    int ready = select(STDIN_FILENO + 1, &fds, NULL, NULL, &tv);
    if ((ready > 0) || ((ready < 0) && (errno != EINTR)))
    {
      return TRUE;                        // the read reports what there is
    }
  }
}

// Reads what the descriptor has into the empty buffer; FALSE at the end
// of input or on an error.
static BOOL ovKbdFill()
{
  ssize_t got;

  OvPrintFlush();                         // the question must show before its answer is awaited
  if (isatty(STDIN_FILENO) && !ovKbdWaitForInput())
  {
    // Ctrl-C caught as a signal while a key was awaited is that key: a
    // question waiting for its answer is cancelled by it.
    ovSigintCount = 0;
    ovKbdBuf[0]   = 0x03;
    ovKbdPos      = 0;
    ovKbdEnd      = 1;
    ovKbdEof      = FALSE;
    return TRUE;
  }
  do
  {
    got = read(STDIN_FILENO, ovKbdBuf, sizeof(ovKbdBuf));
  } while (got < 0 && errno == EINTR);
  ovKbdPos = 0;
  ovKbdEnd = (got > 0) ? (ULONG)got : 0;
  ovKbdEof = (got > 0) ? FALSE : TRUE;
  return (got > 0) ? TRUE : FALSE;
}

BOOL ovKbdBuffered()
{
  return (ovKbdPos < ovKbdEnd) ? TRUE : FALSE;
}

BOOL ovKbdUnread(const char *bytes, size_t length)
{
  ULONG kept = ovKbdEnd - ovKbdPos;

  if (length + kept > sizeof(ovKbdBuf))
  {
    return FALSE;
  }
  memmove(ovKbdBuf + length, ovKbdBuf + ovKbdPos, kept);
  memcpy(ovKbdBuf, bytes, length);
  ovKbdPos = 0;
  ovKbdEnd = (ULONG)(length + kept);
  ovKbdEof = FALSE;
  return TRUE;
}

BOOL ovKbdDevicePending()
{
  struct termios saved;
  BOOL   restore;
  fd_set fds;
  struct timeval tv = {0, 0};
  int    ready;

  restore = ovKbdRawMode(&saved, TRUE);
  FD_ZERO(&fds);
  FD_SET(STDIN_FILENO, &fds);
  ready = select(STDIN_FILENO + 1, &fds, NULL, NULL, &tv);
  if (restore)
  {
    tcsetattr(STDIN_FILENO, TCSADRAIN, &saved);
  }
  return (ready > 0) ? TRUE : FALSE;
}

BOOL kbhit()
{
  if (ovKeyBytesAhead() || ovKbdBuffered())
  {
    return TRUE;                        // read before, not yet taken
  }
  return ovKeyInputWaiting();
}

int getch()
{
  if (!ovKbdBuffered())
  {
    struct termios saved;
    BOOL   restore = ovKbdRawMode(&saved, FALSE);
    BOOL   got     = ovKbdFill();

    if (restore)
    {
      tcsetattr(STDIN_FILENO, TCSADRAIN, &saved);
    }
    if (!got)
    {
      return 0;
    }
  }
  ovKbdEof = FALSE;
  return ovKbdBuf[ovKbdPos++];
}

BOOL ovKbdEndOfInput()
{
  return ovKbdEof;
}

int ovKbdReadLine(char *buffer, ULONG size)
{
  ULONG used   = 0;
  BOOL  cut    = FALSE;
  BOOL  any    = FALSE;
  BOOL  cancel = FALSE;
  int   escape = 0;                       // 1 after ESC, 2 inside its sequence

  // a progress that ended without its end call must not hide what is typed now
  ovKbdHideTyping(FALSE);

  for (;;)
  {
    if (!ovKbdBuffered() && !ovKbdFill())
    {
      break;
    }
    any = TRUE;
    BYTE ch = ovKbdBuf[ovKbdPos++];

    if (ch == '\n')
    {
      break;
    }
    if (ch == '\r')
    {
      continue;
    }
    if (ch == 0x03)
    {
      // Ctrl-C: what was typed of this line is dropped, and so is the rest
      // of it (a terminal flushed that already, nothing more is awaited).
      cancel = TRUE;
      used   = 0;
      cut    = FALSE;
      if (isatty(STDIN_FILENO))
      {
        break;
      }
    }
    if (cancel)
    {
      continue;
    }
    // No control byte becomes part of a line: a key's escape sequence
    // (arrows in a terminal's own line editing) goes whole, a tab is a blank.
    if (escape == 1)
    {
      escape = ((ch == '[') || (ch == 'O')) ? 2 : 0;
      continue;
    }
    if (escape == 2)
    {
      escape = ((ch >= 0x40) && (ch <= 0x7E)) ? 0 : 2;
      continue;
    }
    if (ch == 0x1B)
    {
      escape = 1;
      continue;
    }
    if (ch == '\t')
    {
      ch = ' ';
    }
    else if ((ch < 0x20) || (ch == 0x7F))
    {
      continue;
    }
    if (used + 1 < size)
    {
      buffer[used++] = (char)ch;
    }
    else
    {
      cut = TRUE;
    }
  }
  if (size != 0)
  {
    buffer[used] = 0;
  }
  if (!any)
  {
    return -1;
  }
  if ((escape == 1) && (used == 0))
  {
    cancel = TRUE;                        // Esc alone on its line: a cancel too
  }
  ovKbdEof = FALSE;
  return cancel ? 2 : cut ? 1 : 0;
}

void ovKbdSaveTerminal()
{
  if (!ovKbdHaveStart && (tcgetattr(STDIN_FILENO, &ovKbdStart) == 0))
  {
    ovKbdHaveStart = 1;
  }
}

// Only tcsetattr: the signal handlers call this.
void ovKbdRestoreTerminal()
{
  if (ovKbdHaveStart)
  {
    tcsetattr(STDIN_FILENO, TCSANOW, &ovKbdStart);
  }
}

void ovKbdHideTyping(BOOL hide)
{
  struct termios t;

  if (hide == ovKbdTypingHidden)
  {
    return;
  }
  if (hide && ((tcgetattr(STDIN_FILENO, &t) != 0) || !(t.c_lflag & ECHO)))
  {
    return;                             // no terminal, or a reader has echo off
  }
  ovKbdTypingHidden = hide;
  ovKbdEcho(!hide);
}

void ovKbdEcho(BOOL on)
{
  struct termios t;

  if (tcgetattr(STDIN_FILENO, &t) != 0)
  {
    return;
  }
  if (on)
  {
    t.c_lflag = (t.c_lflag & ~(tcflag_t)ECHO) |
                (ovKbdHaveStart ? (ovKbdStart.c_lflag & (tcflag_t)ECHO) : (tcflag_t)ECHO);
  }
  else
  {
    t.c_lflag &= ~(tcflag_t)ECHO;
  }
  tcsetattr(STDIN_FILENO, TCSADRAIN, &t);
}
