// The slots of a run cache: which request a slot answers (a record at its
// own LSN in a run of records, a range inside a run, nothing stale or of
// another store or sector size) and which slot a miss takes (empty, then
// stale, then least recently used, the first of equals; another store's
// slot only where the cache says so).
#include "tools/runcache.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Cache = QrnRunCache<4>;

constexpr ULN64 kGen = 7;

// Slot i holds 2 records of 4 sectors at 100 * (i + 1) in store 1, used in
// the order given, the data of 512-byte sectors.
void fillAll(Cache &c, std::vector<int> order)
{
  for (int i : order)
  {
    Cache::Slot *s = c.victim(1, kGen, FALSE);

    s->data.assign(2 * 4 * 512, (BYTE)i);
    c.fill(s, 1, 100 * (ULN64)(i + 1), 4, 2, kGen);
  }
}

struct FindCase
{
  const char *name;
  ULONG       store;
  ULN64       lsn;
  ULONG       sectors;
  size_t      bytes;
  ULN64       gen;
  int         slot;       // data byte of the slot that answers, -1 none
};

void PrintTo(const FindCase &c, std::ostream *os)
{
  *os << c.name;
}

class RunCacheFind : public ::testing::TestWithParam<FindCase>
{
};

TEST_P(RunCacheFind, AnswersOnlyItsOwnRecords)
{
  const FindCase &c = GetParam();
  Cache           cache;

  fillAll(cache, {0, 1, 2, 3});
  Cache::Slot *s = cache.find(c.store, c.lsn, c.sectors, c.bytes, c.gen);

  EXPECT_EQ(c.slot, (s == nullptr) ? -1 : (int)s->data[0]);
}

INSTANTIATE_TEST_SUITE_P(
  Requests, RunCacheFind,
  ::testing::Values(FindCase{"first_record", 1, 200, 4, 2048, kGen, 1},
                    FindCase{"second_record_of_the_run", 1, 204, 4, 2048, kGen, 1},
                    FindCase{"inside_a_record", 1, 202, 4, 2048, kGen, -1},
                    FindCase{"past_the_run", 1, 208, 4, 2048, kGen, -1},
                    FindCase{"before_the_run", 1, 199, 4, 2048, kGen, -1},
                    FindCase{"other_record_size", 1, 200, 2, 1024, kGen, -1},
                    FindCase{"other_sector_size", 1, 200, 4, 4 * 4096, kGen, -1},
                    FindCase{"other_store", 2, 200, 4, 2048, kGen, -1},
                    FindCase{"after_a_write", 1, 200, 4, 2048, kGen + 1, -1}));

TEST(RunCacheCovering, RangesInsideARunOnly)
{
  Cache cache;

  fillAll(cache, {0, 1});
  struct
  {
    ULN64 lsn;
    ULONG count;
    int   slot;
  } const rows[] = {{100, 8, 0}, {103, 5, 0}, {107, 1, 0}, {107, 2, -1}, {99, 2, -1}, {200, 1, 1}, {300, 1, -1}};

  for (const auto &r : rows)
  {
    Cache::Slot *s = cache.covering(1, r.lsn, r.count, kGen);

    EXPECT_EQ(r.slot, (s == nullptr) ? -1 : (int)s->data[0]) << r.lsn << "+" << r.count;
  }
  EXPECT_EQ(nullptr, cache.covering(1, 100, 1, kGen + 1));
}

struct VictimCase
{
  const char      *name;
  std::vector<int> order;            // slots filled, in this order
  std::vector<int> use;              // then found again, in this order
  ULONG            store;            // of the miss
  ULN64            gen;
  BOOL             otherStoreStale;
  int              victim;           // data byte of the slot taken, 4 for an empty one
};

void PrintTo(const VictimCase &c, std::ostream *os)
{
  *os << c.name;
}

class RunCacheVictim : public ::testing::TestWithParam<VictimCase>
{
};

TEST_P(RunCacheVictim, TakesEmptyStaleThenLeastRecentlyUsed)
{
  const VictimCase &c = GetParam();
  Cache             cache;

  fillAll(cache, c.order);
  for (int i : c.use)
  {
    ASSERT_NE(nullptr, cache.find(1, 100 * (ULN64)(i + 1), 4, 2048, kGen)) << i;
  }
  Cache::Slot *v = cache.victim(c.store, c.gen, c.otherStoreStale);

  EXPECT_EQ(c.victim, v->data.empty() ? 4 : (int)v->data[0]);
}

INSTANTIATE_TEST_SUITE_P(
  Misses, RunCacheVictim,
  ::testing::Values(VictimCase{"empty_first", {0, 1}, {0}, 1, kGen, FALSE, 4},
                    VictimCase{"least_recently_filled", {2, 0, 3, 1}, {}, 1, kGen, FALSE, 2},
                    VictimCase{"a_hit_keeps_a_slot", {2, 0, 3, 1}, {2}, 1, kGen, FALSE, 0},
                    VictimCase{"after_a_write_the_first_slot", {2, 0, 3, 1}, {2, 0}, 1, kGen + 1, FALSE, 2},
                    VictimCase{"other_store_by_age", {2, 0, 3, 1}, {2}, 2, kGen, FALSE, 0},
                    VictimCase{"other_store_as_stale", {2, 0, 3, 1}, {2}, 2, kGen, TRUE, 2}));

TEST(RunCacheForget, DropsEverySlot)
{
  Cache cache;

  fillAll(cache, {0, 1, 2, 3});
  cache.forget();
  for (ULN64 lsn : {100ULL, 200ULL, 300ULL, 400ULL})
  {
    EXPECT_EQ(nullptr, cache.find(1, lsn, 4, 2048, kGen)) << lsn;
  }
  cache.each([](const Cache::Slot &s) { EXPECT_TRUE(s.data.empty() && (s.data.capacity() == 0)); });
}
}  // namespace
