// STAND-IN for the command families of the generic set that are not built
// yet.  Contract of each family handler: run the command of the code (the
// word as typed is given too) and return its result; -? prints the usage.
// Until a family lands its handler takes every word of its family, so that
// a generic command never reaches the operating system as an external
// command, and answers that the command is not available (252).  A family
// that lands removes its function here; the information family also
// replaces qrnGenInfoFamilyBuilt, which lets the start-up show "about".
#include "command/generic.h"

#include "lib/trace.h"

static ULONG genStandin(ULONG code, const char *word)
{
  TRACES(30, "generic command %u '%s' is not built yet\n", (unsigned)code, word);
  return qrnGenNotBuilt(word);
}

__attribute__((weak)) ULONG qrnGenInfoCommand(ULONG code, const char *word)   { return genStandin(code, word); }
__attribute__((weak)) BOOL  qrnGenInfoFamilyBuilt()                           { return FALSE; }
