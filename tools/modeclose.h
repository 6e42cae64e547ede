// Dropping the current analysis mode: every module's FsClose ends here,
// and so does the mode selection before it installs another mode.
#pragma once

#include "lib/ovtypes.h"

// Empties the handler table and the mode fields, the lookup table the mode
// built and a directory listing it left in the sector list; always 0.
ULONG qrnCloseFileSystem();
