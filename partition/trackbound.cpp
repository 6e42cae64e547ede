// Track boundaries from the CHS form of a PSN.
#include "partition/trackbound.h"

#include "lib/trace.h"

ULONG qrnOnTrackBoundary(ULN64 psn, ULONG heads, ULONG secs)
{
  ULONG cyl;
  ULONG head;
  ULONG sector;

  ENTER();
  if (qrnGeoPsn2Chs(psn, heads, secs, &cyl, &head, &sector) != rc_ok)
  {
    RETURN(0);
  }
  RETURN((sector == 1) ? head : QRN_NOT_ON_TRACK);
}
