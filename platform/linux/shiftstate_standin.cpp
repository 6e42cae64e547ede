// STAND-IN for the console shift state: the Linux console query replaces
// it.  No modifier is ever reported, which is also the right answer on a
// pseudo-terminal.
#include "lib/keys.h"

ULONG OvUnixShiftState()
{
  return 0;
}
