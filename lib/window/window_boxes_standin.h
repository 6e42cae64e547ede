// STAND-IN for the window-system services the library's commands, the
// directory lister and the volume pick list use before the window system
// provides them: the help dialog and help files, the scroll-buffer save and copy, the output
// window's colour value and the scheme's line style.  The names, argument
// orders and results are the ones the library relies on; every body here
// is weak, so the window system's own wins at link time as it lands.
#pragma once

#include "lib/ovtypes.h"
#include "lib/window/selist.h"
#include "lib/window/selsort.h"
#include "lib/window/window_standin.h"

// Modal help viewer; request 1 items, 2 sections, 3 letter F, 4 none, 5 search.
ULONG ovwHelpDialog(ULONG helpid, ULONG request, const char *text);
// 0 when the help section of the file was loaded and registered.
ULONG ovwLoadRegisterHelpFile(const char *fname, const char *descr, ULONG base, BOOL script);
// Lines copied from the output window's scroll buffer into new text (the
// caller frees it with OvFreeMemory).
ULONG ovwSaveToMemSB(ULONG lines, ULONG distance, char **text);
// Lines written from the scroll buffer to the file (errors printed here).
ULONG ovwSavePrintfSB(const char *fname, ULONG lines, BOOL fromEnd);

// Output window's colour value (bits 1 invert, 2 bright, 4 blue/brown
// background) and the current scheme's line style 0..3.
extern ULONG ovwSbColor;

// STAND-IN controls for tests: the request the help dialog got last, and a
// text that the scroll-buffer copy hands out as its lines (NULL: none).
extern ULONG       ovwStandinHelpRequest;
extern const char *ovwStandinSbText;
