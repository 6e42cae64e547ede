// The clone and comp commands of the generic set, and the clone dialog
// that takes over when their objects or options are incomplete.
#pragma once

#include "lib/ovtypes.h"

// words: the command word and the arguments; at and size the first two
// arguments.  clone TRUE for clone, FALSE for compare.
ULONG qrnCloneCompCommand(int words, const char *at, const char *size, BOOL clone);

void  qrnCloneUsage();

// The windowed clone dialog over the values the command got so far; its
// result is the command's.
ULONG qrnCloneDialog(BOOL clone, ULN64 fromStart, ULN64 toStart, ULN64 size);
