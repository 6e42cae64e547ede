// Sector reads, copies and content tests of the default store.
#include "partition/sectordata.h"

#include "lib/memory.h"
#include "lib/timer.h"
#include "lib/trace.h"
#include "lib/window/ovwindow.h"
#include "lib/window/paint.h"               // ovwSetSbviewStatus
#include "partition/identify.h"
#include "partition/sectorbuf_int.h"
#include "store/anchor.h"
#include "store/sectorio.h"
#include "store/store.h"

#include <cstdio>
#include <cstring>

namespace
{
constexpr ULN64 QRN_NSEC_PER_SEC    = 1000000000ULL;
}

BOOL qrnRleCompressable(const BYTE *buffer, ULONG length)
{
  ULONG pattern;
  ULONG word;

  ENTER();
  if (length < 4)
  {
    BRETURN(TRUE);
  }
  memset(&pattern, buffer[0], sizeof(pattern));
  for (ULONG i = 0; i + 4 <= length; i += 4)
  {
    memcpy(&word, buffer + i, sizeof(word));
    if (word != pattern)
    {
      BRETURN(FALSE);
    }
  }
  BRETURN(TRUE);
}

BYTE qrnReadIdentifySector(ULN64 lsn)
{
  BYTE  type = 'H';
  BYTE *sec  = qrnSectorBuffer(1);

  ENTER();
  if (sec != NULL)
  {
    if (qrntReadLsn(qrntGetDefaultStore(), lsn, 1, sec) == rc_ok)
    {
      type = qrnIdentifySector(lsn, 0, sec);
    }
    OvFreeMemory(sec);
  }
  RETURN(type);
}

ULONG qrnCopySectorData(ULN64 from, ULN64 to, ULONG count)
{
  ULONG store    = qrntGetDefaultStore();
  BOOL  windowed = ovwIsWindow(OVW_DESKTOP);
  ULONG rc       = rc_ok;
  BYTE *sec      = qrnSectorBuffer(1);
  char  status[80];

  ENTER();
  if (sec == NULL)
  {
    RETURN(rc_alloc_error);
  }
  if (windowed)
  {
    qrna->statusTimer = OvTmrSetTimer(2 * QRN_NSEC_PER_SEC);
  }
  for (ULONG done = 0; (done < count) && (rc == rc_ok); done++)
  {
    // An overlapping move to higher sectors must start at the end, or it
    // would read sectors it has already overwritten.
    ULONG i = (from < to) ? count - 1 - done : done;

    rc = qrntReadLsn(store, from + i, 1, sec);
    if (rc == rc_ok)
    {
      rc = qrntWriteLsn(store, to + i, 1, sec);
    }
    if (windowed && OvTmrTimerExpired(qrna->statusTimer))
    {
      snprintf(status, sizeof(status), "Copy data area, sector %6u of %u", done + 1, count);
      ovwSetSbviewStatus(status, 0);
      qrna->statusTimer = OvTmrSetTimer(QRN_NSEC_PER_SEC / 2);
    }
  }
  OvFreeMemory(sec);
  RETURN(rc);
}
