// TEST FAKE of the analysis-mode call the GPT writer makes (FDISK mode's
// AutoShow request), for the partition tests that fake the command runner
// themselves or run commands without the program's start-up: the real call
// would link the command interpreter with its own runner, and install
// analysis modes that need the start-up's buffers.  It does the least its
// contract allows: no display to ask for.
#include "fdisk/fdisk.h"

void  qrnFdskSingleAutoShow(USHORT) {}
