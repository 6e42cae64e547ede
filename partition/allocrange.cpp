// Cluster ranges allocated, freed and checked through the mode's handlers.
#include "partition/allocrange.h"

#include "lib/trace.h"
#include "store/anchor.h"

// Setting stops at the first handler error without undoing earlier clusters, while checking visits
// the whole range so that its counter is complete.
ULONG qrnSetAllocForRange(ULN64 start, ULONG count, ULONG step, BOOL allocate)
{
  static char allocText[] = "1";
  ULONG       rc = rc_ok;

  ENTER();
  if (qrna->FsSetAlloc == NULL)
  {
    RETURN(rc_pending);
  }
  if (step == 0)
  {
    // A zero step would never advance sn.
    step = 1;
  }
  for (ULN64 sn = start; (sn < start + count) && (rc == rc_ok); sn += step)
  {
    rc = qrna->FsSetAlloc(sn, 0, allocate ? allocText : NULL, NULL);
  }
  RETURN(rc);
}

ULONG qrnCheckAllocForRange(ULN64 start, ULN64 count, ULONG step, BOOL allocated, ULN64 *counter)
{
  ULONG rc = rc_ok;

  ENTER();
  if (step == 0)
  {
    step = 1;
  }
  for (ULN64 sn = start; sn < start + count; sn += step)
  {
    // Without a handler, each cluster counts as in use.
    BOOL inUse = (qrna->FsAllocated == NULL) || (qrna->FsAllocated(sn, 0, NULL, NULL) != 0);

    if ((inUse != FALSE) != (allocated != FALSE))
    {
      rc = rc_value_error;
      // Adds to the caller's value: with step 4, two mismatches add 8.
      if (counter != NULL)
      {
        *counter += step;
      }
    }
  }
  RETURN(rc);
}
