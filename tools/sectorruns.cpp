#include "tools/sectorruns.h"

#include "lib/memory.h"
#include "store/geometry.h"
#include "store/sectorio.h"
#include "store/store.h"

#include <algorithm>
#include <cstring>

QrnSectorRuns::Run *QrnSectorRuns::kept(ULONG store, ULN64 lsn, ULONG bps, ULN64 gen)
{
  auto holds = [&](const Run &r) {
    return (r.sectors != 0) && (r.store == store) && (r.gen == gen) && (r.bps == bps) && (lsn >= r.lsn) &&
           (lsn - r.lsn < r.sectors);
  };

  if ((last_ != nullptr) && holds(*last_))
  {
    return last_;
  }
  for (Run &r : runs_)
  {
    if (holds(r))
    {
      return &r;
    }
  }
  return nullptr;
}

// The run around lsn read into the least recently used slot; NULL when it
// cannot be kept or read whole.
QrnSectorRuns::Run *QrnSectorRuns::fill(ULONG store, ULN64 lsn, ULONG bps, ULN64 gen)
{
  ULN64 size = qrntGetLogicalSize(store);

  if ((bps == 0) || (bps > runBytes_) || (lsn >= size))
  {
    return nullptr;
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
    return nullptr;
  }
  victim->sectors = 0;
  if (qrntReadLsn(store, first, (ULONG)(last - first), victim->data) != rc_ok)
  {
    return nullptr;
  }
  victim->lsn     = first;
  victim->sectors = (ULONG)(last - first);
  victim->store   = store;
  victim->bps     = bps;
  victim->gen     = gen;
  return victim;
}

const BYTE *QrnSectorRuns::at(ULONG store, ULN64 lsn)
{
  ULN64 gen = qrntWriteGeneration();
  ULONG bps = qrntGetSectorSize(store);
  Run  *r   = kept(store, lsn, bps, gen);

  if ((r == nullptr) && ((r = fill(store, lsn, bps, gen)) == nullptr))
  {
    return nullptr;
  }
  r->used = ++tick_;
  last_   = r;
  return r->data + (size_t)(lsn - r->lsn) * bps;
}

ULONG QrnSectorRuns::read(ULONG store, ULN64 lsn, BYTE *buf)
{
  const BYTE *sec = at(store, lsn);

  if (sec == nullptr)
  {
    return qrntReadLsn(store, lsn, 1, buf);
  }
  memcpy(buf, sec, qrntGetSectorSize(store));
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
  last_ = nullptr;
}
