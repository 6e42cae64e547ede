// The clone and comp commands of the generic set; the clone dialog
// (ui/imagedlg.h) takes over when their objects or options are incomplete.
#pragma once

#include "lib/ovtypes.h"

// words: the command word and the arguments; at and size the first two
// arguments.  clone TRUE for clone, FALSE for compare.
ULONG qrnCloneCompCommand(int words, const char *at, const char *size, BOOL clone);

void  qrnCloneUsage();
