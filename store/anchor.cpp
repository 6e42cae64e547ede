// The one instance of the mode anchor, the shared buffers, the texts that
// name the program, and the display width read from the anchor.
#include "store/anchor.h"

#include "lib/trace.h"

#if defined(_WIN32)
const char QrnPlatformText[] = "Quarn Win32";
#elif defined(__APPLE__)
const char QrnPlatformText[] = "Quarn macOS";
#else
const char QrnPlatformText[] = "Quarn Linux";
#endif
const char QrnVersion[]     = "1.0";
const char QrnVersionDate[] = "1.0 2026-12-27";
const char QrnNotice[]      = "(c) 2026 the Quarn developers";

BYTE *rbuf = nullptr;
BYTE *brec = nullptr;

char qrnSeparatorText[16] = "#";
char qrnRecoverWork[QRN_MAXPATH];

OV_STARTUP_DATA QRNANCHOR qrn_anchor;
QRNANCHOR *qrna = &qrn_anchor;

ULONG qrnGetDisplayMargin()
{
  ENTER();
  RETURN((qrna->margin != 0) ? (ULONG)qrna->margin : (ULONG)qrna->displayWidth);
}
