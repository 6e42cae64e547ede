#include "tools/sectorruns.h"

#include "lib/memory.h"
#include "store/geometry.h"
#include "store/sectorio.h"
#include "store/store.h"

#include <algorithm>
#include <cstring>

ULONG QrnSectorRuns::read(ULONG store, ULN64 lsn, BYTE *buf)
{
  ULN64 gen  = qrntWriteGeneration();
  ULONG bps  = qrntGetSectorSize(store);
  ULN64 size = qrntGetLogicalSize(store);

  for (Run &r : runs_)
  {
    if ((r.sectors != 0) && (r.store == store) && (r.gen == gen) && (r.bps == bps) && (lsn >= r.lsn) &&
        (lsn - r.lsn < r.sectors))
    {
      memcpy(buf, r.data + (size_t)(lsn - r.lsn) * bps, bps);
      r.used = ++tick_;
      return rc_ok;
    }
  }
  if ((bps == 0) || (bps > runBytes_) || (lsn >= size))
  {
    return qrntReadLsn(store, lsn, 1, buf);
  }
  // The run is aligned, and ends at the store's end: a read cut off there
  // would succeed with fill for what lies beyond.
  ULONG per    = (ULONG)(runBytes_ / bps);
  ULN64 first  = lsn - lsn % per;
  ULN64 last   = std::min<ULN64>(first + per, size);
  Run  *victim = &runs_[0];
  auto  age    = [gen, store](const Run &x) {
    return ((x.sectors == 0) || (x.gen != gen) || (x.store != store)) ? 0 : x.used;
  };

  for (Run &r : runs_)
  {
    if (age(r) < age(*victim))
    {
      victim = &r;
    }
  }
  if ((victim->data == nullptr) && ((victim->data = (BYTE *)OvAllocAligned(runBytes_, 1)) == nullptr))
  {
    return qrntReadLsn(store, lsn, 1, buf);
  }
  victim->sectors = 0;
  if (qrntReadLsn(store, first, (ULONG)(last - first), victim->data) != rc_ok)
  {
    return qrntReadLsn(store, lsn, 1, buf);
  }
  victim->lsn     = first;
  victim->sectors = (ULONG)(last - first);
  victim->store   = store;
  victim->bps     = bps;
  victim->gen     = gen;
  victim->used    = ++tick_;
  memcpy(buf, victim->data + (size_t)(lsn - first) * bps, bps);
  return rc_ok;
}

void QrnSectorRuns::forget()
{
  for (Run &r : runs_)
  {
    r.sectors = 0;
    OvFreeAligned(r.data);
    r.data = nullptr;
  }
}
