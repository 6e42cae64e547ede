// The FAT format and boot-code dialogs, which FAT mode opens through
// store/uicalls.h.
#pragma once

#include "fs/fat/fat_fmtinfo.h"
#include "lib/ovtypes.h"

// Runs the format command built from the user's choices; 2 when cancelled.
ULONG qrnFatFormatDialog(QRNFATFMTINFO *info);
// Runs "fixboot" with the boot code picked (letter preselected); 0 when cancelled.
ULONG qrnFatFixBootDialog(char letter);
