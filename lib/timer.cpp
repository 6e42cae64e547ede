// Nanosecond clock and expiry timers.
#include "lib/timer.h"
#include "lib/trace.h"

#include <cerrno>
#include <cstring>
#include <sys/time.h>

ULN64 ovtmr_base = 0;

static ULN64 ovtmr_last = 0;             // latest reading, keeps stamps from going back

ULN64 OvTmrInitializeBase()
{
  ENTER();
  ovtmr_base = OvTmrGetNanoSecStamp();
  TRACES(70, "Resolution nsec: unknown, minimum: 1000\n");
  RETN64(ovtmr_base);
}

// Not traced on entry: the trace leader reads the clock for its stamps.
ULN64 OvTmrGetNanoSecStamp()
{
  struct timeval tv = {0, 0};
  ULN64 rc = 0;

  if (gettimeofday(&tv, nullptr) == 0)
  {
    rc = (ULN64)tv.tv_sec * 1000000000ULL + (ULN64)tv.tv_usec * 1000ULL;
    if (rc < ovtmr_last)                 // wall clock set back: hold the time still
    {
      rc = ovtmr_last;
    }
    ovtmr_last = rc;
  }
  else if (OvTrLevel > 788)
  {
    TRACES(789, "gettimeofday error: %s\n", strerror(errno));
  }
  if (OvTrLevel > 788)
  {
    TRACES(789, "             OvTmr RAW sec:%8.8lx usec:%8.8lx  rc:%llx\n",
           (unsigned long)tv.tv_sec, (unsigned long)tv.tv_usec, (unsigned long long)rc);
  }
  return rc;
}

// Not traced: every trace line with a time stamp comes here.
ULN64 OvTmrSetTimer(ULN64 nsec)
{
  BOOL  stamps = OvTrTstamp;             // the trace leader calls us for its stamp
  ULN64 now;

  OvTrTstamp = FALSE;
  now = OvTmrGetNanoSecStamp();
  OvTrTstamp = stamps;
  now = (now > ovtmr_base) ? now - ovtmr_base : 0;   // a failing clock reads as 0
  return now + nsec;
}

BOOL OvTmrTimerExpired(ULN64 expiry)
{
  return OvTmrSetTimer(0) > expiry;
}
