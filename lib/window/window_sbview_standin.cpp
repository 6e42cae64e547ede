// The output window's default status texts are switched by window
// painting (paint.cpp); this header stays for the callers that include it.
#include "lib/window/window_sbview_standin.h"
