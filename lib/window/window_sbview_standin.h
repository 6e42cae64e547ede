// STAND-IN declaration of the output window's default status texts, until
// the scroll-buffer output window lands.
#pragma once

#include "lib/ovtypes.h"

// Switches the output window's own status texts (line and column counters,
// key hints) off (0) while a progress display owns the status area, and on (1).
void ovwDefaultStatusShow(BOOL on);
