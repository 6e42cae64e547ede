// The two windows over a FAT (FAT12/16/32 and exFAT alike): which one holds
// a cluster, and which one gives way when neither does.
#pragma once

#include "fs/fat/fat_ondisk.h"
#include "lib/ovtypes.h"

#include <initializer_list>

// Finds the window of a and b holding the cluster, or makes one hold it
// with load(cluster, window), which writes back what the window holds
// first; forWrite chooses which window gives way.  A read of the range
// failedFirst, whose last load failed, gets failedRc again instead of
// another read.  found stays NULL on an error.
template <class Load>
ULONG qrnFatFindWindow(QRNFATCACHE *a, QRNFATCACHE *b, ULONG failedFirst, ULONG failedRc, ULONG cluster,
                       BOOL forWrite, Load load, QRNFATCACHE **found)
{
  QRNFATCACHE *victim;
  ULONG        rc;

  *found = nullptr;
  for (QRNFATCACHE *w : {a, b})
  {
    if ((w->First != QRNFAT_EMPTY) && (cluster >= w->First) && (cluster - w->First < QRNFAT_WINDOW))
    {
      *found = w;
      return rc_ok;
    }
  }
  if ((a->Value == nullptr) || (b->Value == nullptr))
  {
    return rc_invalid_data;
  }
  if (!forWrite && ((cluster & ~(QRNFAT_WINDOW - 1)) == failedFirst))
  {
    return failedRc;
  }
  if (a->Dirty != b->Dirty)
  {
    // Reads keep the window that collects changes, writes the one that
    // serves reads.
    victim = ((a->Dirty != 0) == (forWrite != 0)) ? a : b;
  }
  else
  {
    victim = (b->Stamp < a->Stamp) ? b : a;
  }
  if ((rc = load(cluster, victim)) == rc_ok)
  {
    *found = victim;
  }
  return rc;
}
