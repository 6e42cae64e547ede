// STAND-IN for the text window system: the calls the base library makes
// before the window system exists.  No window ever exists here, so every
// call answers as "no desktop".  Replaced file by file as the window system lands.
#include "lib/window/window_standin.h"

#include <cstdio>
#include <cstring>

ULONG ovwStandinBoxAnswer = OVW_MBID_CANCEL;
char  ovwStandinLastText[1024];

// The message and prompt boxes themselves live in msgbox.cpp.
