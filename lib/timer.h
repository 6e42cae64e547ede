// Nanosecond clock and simple expiry timers.  Timers only throttle updates
// of long operations; all values are relative to the base taken at start.
#pragma once

#include "lib/ovtypes.h"

extern ULN64 ovtmr_base;                 // stamp of OvTmrInitializeBase, 0 before it

// Takes the current stamp as the base of all timer values and returns it.
ULN64 OvTmrInitializeBase();

// Current time in nanoseconds (microsecond resolution); never smaller than
// an earlier reading of the run; 0 when the clock cannot be read.
ULN64 OvTmrGetNanoSecStamp();

// (now - base) + nsec: the expiry value of a timer; with 0 the nanoseconds
// since the base, which callers use as a start or last-use time.
ULN64 OvTmrSetTimer(ULN64 nsec);

// TRUE once (now - base) is greater than the expiry value.
BOOL  OvTmrTimerExpired(ULN64 expiry);
