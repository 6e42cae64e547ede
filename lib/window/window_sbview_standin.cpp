// STAND-IN: no output window exists yet, so there are no status texts to
// switch.  Weak, so the output window's own body replaces it.
#include "lib/window/window_sbview_standin.h"

__attribute__((weak)) void ovwDefaultStatusShow(BOOL) {}
