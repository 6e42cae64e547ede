// Keyboard primitives on standard input (Unix).
#include "lib/kbd.h"
#include "lib/keys.h"

#include <cerrno>

#include <sys/select.h>
#include <termios.h>
#include <unistd.h>

static BOOL ovKbdEof = FALSE;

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

BOOL kbhit()
{
  struct termios saved;
  BOOL   restore;
  fd_set fds;
  struct timeval tv = {0, 0};
  int    ready;

  if (ovKeyBytesAhead())
  {
    return TRUE;                        // the key reader holds the next event's bytes
  }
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

int getch()
{
  struct termios saved;
  BOOL   restore = ovKbdRawMode(&saved, FALSE);
  BYTE   byte = 0;
  ssize_t got;

  do
  {
    got = read(STDIN_FILENO, &byte, 1);
  } while (got < 0 && errno == EINTR);
  if (restore)
  {
    tcsetattr(STDIN_FILENO, TCSADRAIN, &saved);
  }
  ovKbdEof = (got != 1) ? TRUE : FALSE;
  return (got == 1) ? byte : 0;
}

BOOL ovKbdEndOfInput()
{
  return ovKbdEof;
}
