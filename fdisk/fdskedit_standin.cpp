// STAND-IN bodies for fdskedit_standin.h (see there for the contract).
// Weak, so the real definitions replace them.
#include "fdisk/fdskedit_standin.h"

__attribute__((weak)) void qrnFdskPteMbrInitHelp() {}
__attribute__((weak)) void qrnFdskPteGptInitHelp() {}
