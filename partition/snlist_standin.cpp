// STAND-IN body of the multi-command runner for programs without the
// command interpreter.  A program that links the interpreter after the
// sector list still takes this body when this object is pulled first, so
// its runner runs nothing there.
#include "partition/snlist_deps.h"

#include "lib/ovtypes.h"

__attribute__((weak)) ULONG qrnMultiCommand(char *, ULONG, BOOL, BOOL, BOOL)
{
  return rc_cmd_unknown;
}
