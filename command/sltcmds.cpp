// Sector lookup table and allocation commands of the generic set.  The
// allocation map is the current mode's FsAllocMap handler; the command only
// checks that one exists and hands it the detail argument (the handler
// reads the options itself).
#include "command/gencmds.h"

#include "command/command.h"
#include "command/generic.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "store/anchor.h"

#include <cstdio>
#include <cstring>

static const char *sltAllocUsage[] =
{
  "",
  "Show disk/filesystem data distribution, RESIZE limits",
  "",
  " Usage:  %s  [~ | - | + | * | $ | spc | -l:x]",
  "",
  "   @        = exactly 1 line, no map shown (compute the figures only)",
  "   ~        = 2 to 4 lines",
  "   -        = 8 to 16 lines",
  "   +        = 32 to 64 lines",
  "   *        = 128 to 256 lines",
  "   $        = 512 to 1024 lines",
  "   spc      = size per character, as mcs number: clusters, KiB, MiB or GiB",
  "   -l:x     = number of lines for the map",
  "   -c:x     = number of characters per line",
  "   -f       = show the FAT area instead of the bitmap (exFAT only)",
  "",
  nullptr
};

static ULONG sltAlloc(const char *word)
{
  char  detail[QRN_CMD_SIZE];
  ULONG rc;

  ENTER();
  if (qrnGenOption('?'))
  {
    for (int i = 0; sltAllocUsage[i] != nullptr; i++)
    {
      OvPrint(sltAllocUsage[i], word);
      OvPrint("\n");
    }
    RETURN(rc_ok);
  }
  if (qrna->FsAllocMap == nullptr)
  {
    qrnGenNotImplemented(word);
    RETURN(rc_ok);
  }
  snprintf(detail, sizeof(detail), "%s", (qrnGenArgc() > 1) ? qrnGenArg(1) : "");
  rc = qrna->FsAllocMap(0, 0, detail, nullptr);
  if (rc == rc_pending)
  {
    qrnGenNotImplemented(word);
    rc = rc_ok;
  }
  RETURN(rc);
}

ULONG qrnGenSltCommand(ULONG code, const char *word)
{
  ULONG rc = rc_ok;

  ENTER();
  switch (code)
  {
    case QRNG_ALLOC:
      rc = sltAlloc(word);
      break;

    default:
      // STAND-IN for the lookup-table words (slt, id, smart, al, slt2list,
      // check) until the lookup table lands: taken, so that they never
      // reach the operating system as external commands, and refused.
      TRACES(30, "generic command %u '%s' is not built yet\n", (unsigned)code, word);
      rc = qrnGenNotBuilt(word);
      break;
  }
  RETURN(rc);
}
