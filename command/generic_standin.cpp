// STAND-IN for the generic command set until it is built.
// Contract: 0 or the command's result for a word of the set, 222 for a word
// it does not know, 217 after rewriting the current command, the quit bit
// for q.  This stand-in accepts the words of the default start-up command
// and the banner (map, part, fdisk, about) doing nothing, so that no
// start-up word reaches the operating system, and quits on q and Q.
#include <cstring>
#include <strings.h>

#include "command/command.h"
#include "lib/args.h"
#include "lib/trace.h"
#include "store/anchor.h"

ULONG qrnGenericCommand()
{
  static const char *accepted[] = {"map", "part", "fdisk", "about"};
  const char *word = OvaGetArgv(OVA_SEL_CURRENT, 0);

  ENTER();
  if ((strcmp(word, "q") == 0) || (strcmp(word, "Q") == 0))
  {
    qrna->explainRc = 0;
    RETURN(RC_QUIT_BIT);
  }
  for (const char *w : accepted)
  {
    if (strcasecmp(word, w) == 0)
    {
      RETURN(rc_ok);
    }
  }
  RETURN(RC_CMD_UNKNOWN);
}
