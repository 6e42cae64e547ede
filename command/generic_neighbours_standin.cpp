// STAND-IN body of the output window's search request: line mode has no
// output window, so there is nothing to search.  Weak, so the window
// system's body replaces it.
#include "command/generic_neighbours_standin.h"

__attribute__((weak)) ULONG ovwSbViewFindRequest(ULONG, const char *)
{
  return 0;
}
