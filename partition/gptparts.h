// The GUID partition table of one disk into its disk record and one
// partition record per used entry.
#pragma once

#include "lib/ovtypes.h"

// 0; 207 when the header cannot be used (also when it gives no entry
// array); 208 without memory; 246 or a read error when no GPT header is
// found; 98 when the model becomes full.
ULONG qrnReadGptPartitionInfo(USHORT disk);
