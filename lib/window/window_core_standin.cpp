// STAND-IN for the colour-scheme values the window core reads, until it
// reads the scheme record itself.
#include "lib/window/window_core_standin.h"

#include "lib/window/scheme.h"

// STAND-IN: the window core reads and sets these through the current
// colour scheme until it uses the scheme record itself.
ULONG ovwStandinSchemeColorStyle()
{
  return ovwcs->sbStyle;
}

void ovwStandinSetLineStyle(ULONG style)
{
  ovwcs->style = style;
}

ULONG ovwStandinLineStyle()
{
  return ovwcs->style;
}
