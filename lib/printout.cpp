// Printed text goes to the terminal as it is: the terminal itself
// interprets the colour and cursor sequences.
#include "lib/print.h"

#include <cstdio>
#include <unistd.h>

void ovPrintScreenText(const char *text, ULONG length)
{
  fwrite(text, 1, length, stdout);
  fflush(stdout);
}

BOOL ovPrintToTerminal()
{
  return isatty(STDOUT_FILENO) ? TRUE : FALSE;
}
