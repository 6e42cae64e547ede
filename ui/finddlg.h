// The find dialog: search strings and options turned into a find command.
#pragma once

#include "lib/ovtypes.h"

struct QRNDLGCMD;

constexpr ULONG QRN_FIND_HELP = 3248;
constexpr ULN64 QRN_FIND_NOSTART = ~0ULL;

// The find command opens it through store/uicalls.h; 206 when there is no
// desktop to show it on.
ULONG qrnFindDialog(BOOL single, BOOL quiet, BOOL again, ULN64 start, ULONG offset);
