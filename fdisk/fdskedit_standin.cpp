// STAND-IN bodies for fdskedit_standin.h (see there for the contract).
// Weak, so the real definitions replace them.
#include "fdisk/fdskedit_standin.h"

__attribute__((weak)) ULONG qrnFdskLvmSetDialog(QRNCBINFO *, BYTE *, S_LVPART *)
{
  return 0;
}

__attribute__((weak)) void qrnFdskLvmInitHelp()    {}
__attribute__((weak)) void qrnFdskPteMbrInitHelp() {}
__attribute__((weak)) void qrnFdskPteGptInitHelp() {}
