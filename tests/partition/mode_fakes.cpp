// TEST FAKES of the analysis-mode calls the store and the GPT writer make
// (the mode selection, FDISK mode's Init and its AutoShow request), for the
// partition tests that fake the command runner themselves or run commands
// without the program's start-up: the real calls would link the command
// interpreter with its own runner, and install analysis modes that need
// the start-up's buffers.  Each does the least its contract allows: no
// mode to change, no display to ask for.
#include "command/modeselect.h"
#include "fdisk/fdisk.h"

ULONG qrnInitFileSystem() { return rc_ok; }
ULONG qrnFdskInit() { return rc_ok; }
void  qrnFdskSingleAutoShow(USHORT) {}
