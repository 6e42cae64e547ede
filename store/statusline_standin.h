// STAND-IN declaration of the status line printed after each command at the
// prompt; the store layer's display header replaces it as it lands.
#pragma once

#include "lib/ovtypes.h"

// Prints the status line for a result (its low 16 bits are shown).
void qrnOvPrintStatusLine(ULONG rc);
