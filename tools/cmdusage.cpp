// Usage texts of the command forms that several filesystem modules share.
#include "tools/cmdusage.h"

#include "lib/print.h"

void qrnBlockCmdUsage(const char *word)
{
  OvPrint("\nTranslate 'this' LSN to a block number, or a block number to LSN and display it\n");
  // The command name is passed as an argument, not joined into the format, so a percent sign in it
  // would print as it stands.
  OvPrint("\nUsage: %s  [block  [cmd]]\n\n     block : block number to translate to an LSN\n"
          "       cmd : command to display the LSN with, default a sector display\n"
          "             without block, 'this' LSN is shown as a block number\n", word);
}

void qrnSuperCmdUsage(const char *word)
{
  OvPrint("\nDisplay the filesystem SUPERBLOCK sector\n\nUsage: %s\n", word);
}

void qrnCheckAllocUsage(const char *word, const char *what)
{
  OvPrint("\nCheck Allocation integrity for (current) %s lsn\n", what);
  // The arguments must follow the order of the two %s, word and then what; both are strings, so
  // the compiler would not notice a swap.
  OvPrint("\nUsage: %s  [lsn  [options]]\n\n       lsn : sector of the %s, default 'this'\n"
          "   options : check options, default 'v' (verbose)\n", word, what);
}
