// The one instance of the mode anchor, and the display width read from it.
#include "store/anchor.h"

#include "lib/trace.h"

char qrnSeparatorText[16] = "#";
char qrnRecoverWork[QRN_MAXPATH];

QRNANCHOR  qrn_anchor;
QRNANCHOR *qrna = &qrn_anchor;

ULONG qrnGetDisplayMargin()
{
  ENTER();
  RETURN((qrna->margin != 0) ? (ULONG)qrna->margin : (ULONG)qrna->displayWidth);
}
