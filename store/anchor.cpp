// The one instance of the mode anchor.
#include "store/anchor.h"

char qrnSeparatorText[16] = "#";
char qrnRecoverWork[QRN_MAXPATH];

OV_STARTUP_DATA QRNANCHOR qrn_anchor;
QRNANCHOR *qrna = &qrn_anchor;
