// Printed text goes to the terminal as it is: the terminal itself
// interprets the colour and cursor sequences.
//
// A pipe or a file gets the text through standard output's own buffer in
// large writes: a listing of ten thousand lines must not cost ten thousand
// write() calls.  Every other writer of standard output uses the same stdio
// stream, so the order stays; what reads input, waits, runs another program
// or ends the program flushes first.
#include "lib/print.h"

#include <csignal>
#include <cstdio>
#include <ctime>
#include <unistd.h>

constexpr size_t OV_PRINT_OUTBUF   = 64 * 1024;
constexpr long   OV_PRINT_LATENCY  = 100;        // ms a text may wait in the buffer

static BOOL                  ovPrintBuffered = FALSE;
static volatile sig_atomic_t ovPrintBusy     = 0;  // stdout's buffer is being changed here
static long                  ovPrintLastMs   = 0;

static long ovPrintNowMs()
{
  struct timespec ts;

  clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
  return (long)ts.tv_sec * 1000L + ts.tv_nsec / 1000000L;
}

void OvPrintBufferOutput()
{
  if (!ovPrintBuffered && !isatty(STDOUT_FILENO))
  {
    fflush(stdout);
    if (setvbuf(stdout, nullptr, _IOFBF, OV_PRINT_OUTBUF) == 0)
    {
      ovPrintBuffered = TRUE;
      ovPrintLastMs   = ovPrintNowMs();
    }
  }
}

void OvPrintFlush()
{
  ovPrintBusy = 1;
  fflush(stdout);
  ovPrintBusy = 0;
  if (ovPrintBuffered)
  {
    ovPrintLastMs = ovPrintNowMs();
  }
}

void ovPrintSignalFlush()
{
  // Interrupted while the buffer is being changed its state is not to be
  // trusted: the text is lost rather than written twice or torn.
  if (ovPrintBuffered && ovPrintBusy == 0)
  {
    fflush(stdout);
  }
}

void ovPrintScreenText(const char *text, ULONG length)
{
  ovPrintBusy = 1;
  fwrite(text, 1, length, stdout);
  if (!ovPrintBuffered)
  {
    fflush(stdout);
  }
  else
  {
    // Slow work that prints now and then still shows on a pipe while it runs.
    long now = ovPrintNowMs();
    if (now - ovPrintLastMs >= OV_PRINT_LATENCY)
    {
      fflush(stdout);
      ovPrintLastMs = now;
    }
  }
  ovPrintBusy = 0;
}

BOOL ovPrintToTerminal()
{
  return isatty(STDOUT_FILENO) ? TRUE : FALSE;
}

BOOL ovInputFromTerminal()
{
  return isatty(STDIN_FILENO) ? TRUE : FALSE;
}
