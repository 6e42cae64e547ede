// Choosing the analysis mode for the object in the default store: identify
// sector 0, derive a mode name and call the Init of the module that claims
// it; and dropping a mode again.
#pragma once

#include "lib/ovtypes.h"

// The result of the installed mode's Init (0 on success).
ULONG qrnInitFileSystem();

// Empties the handler table and the mode fields; always 0.  Every module's
// FsClose ends here.
ULONG qrnCloseFileSystem();
