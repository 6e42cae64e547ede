// STAND-IN declaration of what the query command reads of the NTFS
// module, which lands later: its count of MFT chunks.  Replace by the
// module's header as it lands.
#pragma once

#include "lib/ovtypes.h"

// Chunks of the MFT's sector space of the NTFS volume last opened; 0 when
// no NTFS mode has initialised.
ULONG qrnNtfsMftChunks();
