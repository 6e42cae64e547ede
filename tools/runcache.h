// Runs of sectors kept across calls for the walks that read the same
// metadata again and again (directory blocks, fnodes, catalog nodes, MFT
// records, inode extents): a fixed number of slots, each good only while
// no write went to any store since it was filled (the store's write
// counter), replaced empty or stale first, else least recently used.
// Each cache says what its slots hold and how a request finds one; what
// it reads ahead on a miss stays its own.
#pragma once

#include "lib/ovtypes.h"
#include "tools/sspace.h"

#include <cstddef>
#include <vector>

template <size_t SLOTS, typename Extra = BYTE>
class QrnRunCache
{
public:
  struct Slot
  {
    ULN64             lsn     = QRN_NO_LSN;   // QRN_NO_LSN: empty
    ULONG             sectors = 0;            // of one record
    ULONG             count   = 0;            // records, back to back from lsn
    ULONG             store   = 0;
    ULN64             gen     = 0;
    ULN64             used    = 0;
    std::vector<BYTE> data;
    Extra             extra   = {};
  };

  // The first slot that holds taken, marked as used; NULL when none.
  template <typename Holds>
  Slot *findIf(Holds holds)
  {
    for (Slot &s : slots_)
    {
      if ((s.lsn != QRN_NO_LSN) && holds(s))
      {
        s.used = ++tick_;
        return &s;
      }
    }
    return nullptr;
  }

  // The fresh slot that holds the record of sectors at lsn of store;
  // records of a run are found at their own LSN only.  bytes is the
  // record's size: a slot of another sector size does not answer.
  Slot *find(ULONG store, ULN64 lsn, ULONG sectors, size_t bytes, ULN64 gen)
  {
    return findIf([&](const Slot &s) {
      return (s.gen == gen) && (s.store == store) && (s.sectors == sectors) && (lsn >= s.lsn) &&
             (lsn - s.lsn < (ULN64)s.count * sectors) && ((lsn - s.lsn) % sectors == 0) &&
             (s.data.size() == (size_t)s.count * bytes);
    });
  }

  // The fresh slot whose run covers count sectors at lsn.
  Slot *covering(ULONG store, ULN64 lsn, ULONG count, ULN64 gen)
  {
    return findIf([&](const Slot &s) {
      return (s.gen == gen) && (s.store == store) && (s.lsn <= lsn) &&
             (lsn + count <= s.lsn + (ULN64)s.count * s.sectors);
    });
  }

  // A slot found before, used again.
  void touch(Slot *s) { s->used = ++tick_; }

  // Every slot, for a cache whose slots own more than their data.
  template <typename Visit>
  void each(Visit visit)
  {
    for (Slot &s : slots_)
    {
      visit(s);
    }
  }

  // The slot to fill: an empty or stale one first (with otherStoreStale,
  // one of another store counts as stale), else the least recently used,
  // the first of equals.  Nothing in it changes until fill.
  Slot *victim(ULONG store, ULN64 gen, BOOL otherStoreStale)
  {
    auto age = [&](const Slot &s) {
      return ((s.lsn == QRN_NO_LSN) || (s.gen != gen) || (otherStoreStale && (s.store != store))) ? 0 : s.used;
    };
    Slot *v = &slots_[0];

    for (Slot &s : slots_)
    {
      if (age(s) < age(*v))
      {
        v = &s;
      }
    }
    return v;
  }

  // The slot holds count records of sectors each at lsn from now on, as
  // the most recently used; its data is the caller's to set.
  void fill(Slot *s, ULONG store, ULN64 lsn, ULONG sectors, ULONG count, ULN64 gen)
  {
    s->lsn     = lsn;
    s->sectors = sectors;
    s->count   = count;
    s->store   = store;
    s->gen     = gen;
    s->used    = ++tick_;
  }

  // Drops every slot and its memory.
  void forget()
  {
    for (Slot &s : slots_)
    {
      s.lsn = QRN_NO_LSN;
      s.count = 0;
      s.data.clear();
      s.data.shrink_to_fit();
    }
  }

private:
  Slot  slots_[SLOTS];
  ULN64 tick_ = 0;
};
