// Typed text (UTF-8) as UTF-16 code units, for comparing what a user types
// with names that a filesystem stores in UTF-16.
#pragma once

#include "lib/ovtypes.h"

// The count of units written, or -1 when the text is no well-formed UTF-8
// or needs more than room units.  No terminating zero is written.
int OvUtf8ToUnic(const char *text, USHORT *units, int room);
