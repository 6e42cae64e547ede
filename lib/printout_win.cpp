// Printed text on a console goes through the ANSI interpreter, which turns
// the colour and cursor sequences into console calls.  Redirected to a file
// or a pipe it goes through the C runtime unchanged, as on Unix: the
// console calls fail on such handles and every line would be lost.
// Each text is flushed here, redirected too: the console input paths do
// not flush before they wait.
#include "lib/print.h"

#include <cstdio>

#include "lib/wincon.h"

void ovPrintScreenText(const char *text, ULONG length)
{
  if (ovWinConIsConsole())
  {
    fflush(stdout);
    OvWinConAnsiWrite(text);
  }
  else
  {
    fwrite(text, 1, length, stdout);
  }
  fflush(stdout);
}

void OvPrintBufferOutput()
{
}

void OvPrintFlush()
{
  fflush(stdout);
}

void ovPrintSignalFlush()
{
  fflush(stdout);
}

BOOL ovPrintToTerminal()
{
  return ovWinConIsConsole();
}
