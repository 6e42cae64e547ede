// STAND-IN helpers of the colour schemes, used by the window core until the
// scheme records exist; replaced by the colour-scheme code.
#pragma once

#include "lib/ovtypes.h"

// Output colour style of the current scheme, given to a new output window.
ULONG ovwStandinSchemeColorStyle();

// Line style of the current scheme, as the desktop's -style switch sets it.
void  ovwStandinSetLineStyle(ULONG style);
ULONG ovwStandinLineStyle();
