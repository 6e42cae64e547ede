// The question form every filesystem label command shares: batch mode
// takes the label as given, the windowed interface offers it in a prompt
// box (unless -!-), line mode asks yes or no.
#pragma once

#include "lib/ovtypes.h"

// label (in/out, at least maxLength + 1 bytes) is the proposed label; where
// names the label in the box ("Volume label in $Volume MFT record"), target
// in the question ("$Volume").  0 to write it, 250 when the answer is no,
// 2 when the box was cancelled.
// batch: the program's batch mode; store: the description of the object.
ULONG OvLabelAsk(BOOL batch, const char *store, ULONG helpid, const char *title, const char *where, const char *target,
                 ULONG maxLength, char *label);
