// The library anchor lives for the whole run; ovwa is how everyone reaches it.
#include "lib/anchor.h"

OVWANCHOR ovwanchor =
{
  16,       // colors, until the terminal set-up chooses a palette
  TRUE,     // insert
  TRUE,     // typeahead
  FALSE,    // resetterm
  0,        // historyMode
  0,        // radixclass
  TRUE,     // mouse
  FALSE,    // msgEcho
  0,        // focus
  0,        // desktop
  0,        // sbview
  0,        // clipSelect
};

OVWANCHOR *ovwa = &ovwanchor;
