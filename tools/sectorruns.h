// Single sectors read through runs kept across calls, for the lookups and
// walks that read the sectors of a directory one at a time: a sector not
// kept is read with the run around it, and the last runs are kept, only
// while no write went to any store since.  A run that cannot be read whole
// is not kept: then the sector alone is read, and that read's result is
// the answer.  Each module keeps its own and forgets it whenever its
// volume is set up or closed.
#pragma once

#include "lib/ovtypes.h"
#include "tools/runcache.h"

#include <cstddef>

class QrnSectorRuns
{
public:
  QrnSectorRuns() = default;
  // Runs of runBytes (a multiple of the sector size, at least 16 KiB).
  explicit QrnSectorRuns(size_t runBytes) : runBytes_((runBytes > RUN_BYTES) ? runBytes : RUN_BYTES) {}
  ~QrnSectorRuns() { forget(); }
  QrnSectorRuns(const QrnSectorRuns &)            = delete;
  QrnSectorRuns &operator=(const QrnSectorRuns &) = delete;

  // One sector at lsn of the store into buf.
  [[nodiscard]] ULONG read(ULONG store, ULN64 lsn, BYTE *buf);

  // The sector at lsn as kept in its run, valid until the next call; NULL
  // when it cannot be kept (then read answers for it).
  [[nodiscard]] const BYTE *at(ULONG store, ULN64 lsn);

  // Drops every run and its buffer.
  void forget();

private:
  static constexpr size_t SLOTS     = 16;
  static constexpr size_t RUN_BYTES = 16384;

  // A run's sectors sit in a page-aligned buffer of runBytes_ of its own.
  struct Run
  {
    BYTE *data = nullptr;
    ULONG bps  = 0;
  };
  using Cache = QrnRunCache<SLOTS, Run>;

  Cache::Slot *kept(ULONG store, ULN64 lsn, ULONG bps, ULN64 gen);
  Cache::Slot *fill(ULONG store, ULN64 lsn, ULONG bps, ULN64 gen);

  Cache         runs_;
  Cache::Slot  *last_     = nullptr;      // the run of the last hit, looked at first
  size_t        runBytes_ = RUN_BYTES;
};
