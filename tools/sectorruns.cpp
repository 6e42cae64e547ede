#include "tools/sectorruns.h"

#include "lib/memory.h"
#include "store/geometry.h"
#include "store/sectorio.h"
#include "store/store.h"

#include <algorithm>
#include <cstring>

QrnSectorRuns::Cache::Slot *QrnSectorRuns::kept(ULONG store, ULN64 lsn, ULONG bps, ULN64 gen)
{
  auto holds = [&](const Cache::Slot &r) {
    return (r.store == store) && (r.gen == gen) && (r.extra.bps == bps) && (lsn >= r.lsn) && (lsn - r.lsn < r.sectors);
  };

  if ((last_ != nullptr) && (last_->lsn != QRN_NO_LSN) && holds(*last_))
  {
    runs_.touch(last_);
    return last_;
  }
  return runs_.findIf(holds);
}

// The run around lsn read into the least recently used slot; NULL when it
// cannot be kept or read whole.
QrnSectorRuns::Cache::Slot *QrnSectorRuns::fill(ULONG store, ULN64 lsn, ULONG bps, ULN64 gen)
{
  ULN64 size = qrntGetLogicalSize(store);

  if ((bps == 0) || (bps > runBytes_) || (lsn >= size))
  {
    return nullptr;
  }
  // The run is aligned, and ends at the store's end: a read cut off there
  // would succeed with fill for what lies beyond.
  ULONG        per    = (ULONG)(runBytes_ / bps);
  ULN64        first  = lsn - lsn % per;
  ULN64        last   = std::min<ULN64>(first + per, size);
  Cache::Slot *victim = runs_.victim(store, gen, TRUE);

  if ((victim->extra.data == nullptr) && ((victim->extra.data = (BYTE *)OvAllocAligned(runBytes_, 1)) == nullptr))
  {
    return nullptr;
  }
  victim->lsn = QRN_NO_LSN;
  if (qrntReadLsn(store, first, (ULONG)(last - first), victim->extra.data) != rc_ok)
  {
    return nullptr;
  }
  runs_.fill(victim, store, first, (ULONG)(last - first), 1, gen);
  victim->extra.bps = bps;
  return victim;
}

const BYTE *QrnSectorRuns::at(ULONG store, ULN64 lsn)
{
  ULN64        gen = qrntWriteGeneration();
  ULONG        bps = qrntGetSectorSize(store);
  Cache::Slot *r   = kept(store, lsn, bps, gen);

  if ((r == nullptr) && ((r = fill(store, lsn, bps, gen)) == nullptr))
  {
    return nullptr;
  }
  last_ = r;
  return r->extra.data + (size_t)(lsn - r->lsn) * bps;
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
  runs_.each([](Cache::Slot &r) {
    OvFreeAligned(r.extra.data);
    r.extra = {};
  });
  runs_.forget();
  last_ = nullptr;
}
