// The process priority the "prio" command and the set property keep, and
// the platform body that applies it to the calling thread.
#pragma once

#include "lib/ovtypes.h"

// Records the process priority letter M, L, S (initial), H or X when one
// of "mlshxMLSHX" is given (stored in upper case); any other value only
// queries.  Returns the current letter.  Unix changes no scheduling.
char OvSetPriority(char priority);

// Platform body: gives the calling thread the priority of a letter of
// "MLSHX" (lowest .. highest).
void ovSetThreadPriority(char letter);
