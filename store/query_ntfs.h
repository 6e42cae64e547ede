// What the query command reads of the NTFS module (fs/ntfs), linked in
// behind the store: its count of MFT chunks.
#pragma once

#include "lib/ovtypes.h"

// Chunks of the MFT's sector space of the NTFS volume last opened; 0 when
// no NTFS mode has initialised.
ULONG qrnNtfsMftChunks();
