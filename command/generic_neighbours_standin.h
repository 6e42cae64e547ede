// STAND-IN declaration of the output window's search request until the
// window system's scroll-buffer view lands; replace by its header then.
#pragma once

#include "lib/ovtypes.h"

// With an output window: keeps text (when not NULL) as the search argument
// and posts request 2 search, 3 find next, 4 find next as list, 5 grep; 0.
ULONG ovwSbViewFindRequest(ULONG request, const char *text);
