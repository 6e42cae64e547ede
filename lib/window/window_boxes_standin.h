// STAND-IN for the window-system services the library's commands, the
// directory lister and the volume pick list use before the window system
// provides them: help files, the scroll-buffer save and copy, the output
// window's colour value and the scheme's line style (the help dialog came
// with its own header, included below for the files that reach it here).  The names, argument
// orders and results are the ones the library relies on; every body here
// is weak, so the window system's own wins at link time as it lands.
#pragma once

#include "lib/ovtypes.h"
#include "lib/window/selist.h"
#include "lib/window/selsort.h"
#include "lib/window/window_standin.h"

// The help dialog itself lives in helpdlg.h.
#include "lib/window/helpdlg.h"
// 0 when the help section of the file was loaded and registered.
ULONG ovwLoadRegisterHelpFile(const char *fname, const char *descr, ULONG base, BOOL script);
// The scroll-buffer save and copy (ovwSaveToMemSB, ovwSavePrintfSB).
#include "lib/window/sbview.h"

// Output window's colour value (bits 1 invert, 2 bright, 4 blue/brown
// background) and the current scheme's line style 0..3.
extern ULONG ovwSbColor;
