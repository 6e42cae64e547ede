// The two status lines printed after each command at the prompt: what the
// default store shows and in which mode, then the result of the command
// and the navigation sectors the next commands can name symbolically.
#pragma once

#include "lib/ovtypes.h"

// rc: the command's result; the dispatcher passes its low 16 bits.
void qrnOvPrintStatusLine(ULONG rc);
