// STAND-IN for the SET built-in until its properties are built.
// Contract: every property prints its new or current state; the result is
// always 0.  This stand-in knows no property and changes nothing.
#include "command/command.h"
#include "lib/trace.h"

ULONG qrnSetProperties()
{
  ENTER();
  RETURN(rc_ok);
}
