// Choosing the analysis mode for the object in the default store: identify
// sector 0, derive a mode name and call the Init of the module that claims
// it.  Dropping a mode again is tools/modeclose.h.
#pragma once

#include "lib/ovtypes.h"
#include "tools/modeclose.h"

// The result of the installed mode's Init (0 on success).
ULONG qrnInitFileSystem();
