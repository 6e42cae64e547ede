// The clone and comp commands of the generic set, and the clone dialog
// that takes over when their objects or options are incomplete.
#pragma once

#include "lib/ovtypes.h"

// words: the command word and the arguments; at and size the first two
// arguments.  clone TRUE for clone, FALSE for compare.
ULONG qrnCloneCompCommand(int words, const char *at, const char *size, BOOL clone);

void  qrnCloneUsage();

// The windowed clone dialog (ui/clonedlg.cpp) over the objects (kinds of
// QRNFSINFO) and values the command got so far; its result is the
// command's, 206 when there is no desktop to show it on.
ULONG qrnCloneDialog(BOOL clone, ULONG fromKind, ULN64 fromFirst, ULONG toKind, ULN64 toFirst, ULN64 size,
                     ULN64 skip);
