// The sector lookup table in the test mode: the build with its free-space
// walk, allocation check and split, overflow, find (against the plain walk
// on random overlapping tables), the free-space search and allocation,
// runs and spaces added, range to sector list, the status texts and the
// reset protocol with a build on a second thread.
#include "tests/tools/testmode.h"

#include "command/statusline.h"
#include "tools/sspace.h"

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

namespace
{
using qrntest::Area;
using qrntest::PrintCapture;
using qrntest::TestMode;

// Holds a copy of one table entry so that tests can compare by value. The area's reference is not
// among the fields, so two entries that differ in their reference alone compare equal.
struct Entry
{
  ULN64 start;
  ULN64 size;
  BYTE  type;
  ULONG flags;
  bool operator==(const Entry &o) const { return start == o.start && size == o.size && type == o.type && flags == o.flags; }
};
// Lets a failed comparison print entries readably. The type goes out as a letter, and the stream
// is set back to decimal after the flags, or the numbers of the next entry would come out in hex.
std::ostream &operator<<(std::ostream &os, const Entry &e)
{
  return os << "{" << e.start << "," << e.size << ",'" << (char)e.type << "'," << std::hex << e.flags << std::dec << "}";
}

// Copies entries from index 0 until qrnSlTableEntry returns null, so a table that was reset gives
// an empty vector. The copies stay valid when the table is changed or freed later.
std::vector<Entry> table()
{
  std::vector<Entry> out;
  for (ULONG i = 0; const LSNI *e = qrnSlTableEntry(i); i++)
  {
    out.push_back({e->start, e->size, e->type, e->flags});
  }
  return out;
}

// The lookup as a walk from entry 0, for comparison.
bool walkFind(ULN64 lsn, BYTE *type, ULONG *index)
{
  // Signed, so that -1 for "no area yet" stays distinct from entry 0.
  LLONG best = -1;
  *index = 0xFFFFFFFF;
  for (ULONG i = 0; const LSNI *e = qrnSlTableEntry(i); i++)
  {
    // Entries are in order of start, so none after this one can hold the sector. The index is then
    // the last entry that starts at or before lsn, whether or not that entry reaches it.
    if (e->start > lsn) break;
    *index = i;
    // Subtracting first keeps the size test free of overflow. The second test drops an area whose
    // end wraps: 95000 with size ~0 ends at 94999. The strict comparison keeps the first of
    // several areas of equal size.
    if ((lsn - e->start < e->size) && (e->start + e->size > e->start) &&
        ((best < 0) || (e->size < qrnSlTableEntry((ULONG)best)->size)))
    {
      best = i;
    }
  }
  // On a miss the caller's type is left as it was, so it may be compared only when the sector was
  // found.
  if (best >= 0) *type = qrnSlTableEntry((ULONG)best)->type;
  return best >= 0;
}

class Slt : public qrntest::ToolTest
{
protected:
  // Hands the areas to the test mode and creates the table while cmd is the current command, so
  // that its options reach the build: "slt -c" checks the allocation, plain "slt" does not.
  void build(const std::vector<Area> &areas, const char *cmd = "slt")
  {
    TestMode::get().areas = areas;
    qrntest::withCommand(cmd, [] { qrnSlTableCreate(qrna->modeRecord); });
  }
};

// Sectors 1 to 99 lie between the boot sector and the area at 100 and become a free area. Nothing
// is added after the last area, so 150 to 999 are in no entry.
TEST_F(Slt, BuildAddsBootSectorAndFreeSpaceBetweenAreas)
{
  openImage(1000, false);
  build({{100, 50, 'd', ~0ULL}});
  EXPECT_EQ(QRN_SLT_READY, qrnSlTableStatus(nullptr));
  EXPECT_EQ((std::vector<Entry>{{0, 1, 'b', 0}, {1, 99, '@', 0}, {100, 50, 'd', 0}}), table());
}

TEST_F(Slt, DirtyFilesystemMarksTheBootArea)
{
  openImage(100, false);
  qrna->DirtyStatus = QRN_DIRTY_DIRTY;
  build({});
  // The status is in the shared qrna, so it is put back as soon as the build has used it.
  qrna->DirtyStatus = QRN_DIRTY_UNKNOWN;
  EXPECT_EQ((std::vector<Entry>{{0, 1, 'b', QRN_SLT_DIRTY}}), table());
}

// A mode may leave the build handler null. The create must then skip the call, still add the boot
// sector and end ready.
TEST_F(Slt, ModeWithoutBuildHandlerGetsTheBootSectorOnly)
{
  openImage(100, false);
  qrna->FsSltBuild = nullptr;
  build({});
  EXPECT_EQ(QRN_SLT_READY, qrnSlTableStatus(nullptr));
  EXPECT_EQ((std::vector<Entry>{{0, 1, 'b', 0}}), table());
}

TEST_F(Slt, OverflowKeepsCapacityLessOneAndShowsInTheStatus)
{
  openImage(100000, false);
  std::vector<Area> areas;
  // The boot sector and these 4094 areas make 4095 entries, the capacity of 4096 less one, so no
  // room is left for the gaps between them.
  for (ULN64 i = 0; i < QRN_SLT_MIN_SIZE - 2; i++)
  {
    areas.push_back({10 + 2 * i, 1, 'd', ~0ULL});         // a gap after each: the walk overflows
  }
  build(areas);
  ULONG count = 0;

  EXPECT_EQ(QRN_SLT_READY, qrnSlTableStatus(&count));    // an overflowing build still ends ready
  EXPECT_EQ(QRN_SLT_MIN_SIZE - 1, count);
  EXPECT_EQ(QRN_SLT_MIN_SIZE, qrnSlTableCapacity());
  qrnSlTableAdd(5, 1, 'x', ~0ULL, 0, 0);                  // the Nth add after the build
  EXPECT_EQ(QRN_SLT_OVERFLOW, qrnSlTableStatus(&count));
  EXPECT_EQ(QRN_SLT_MIN_SIZE - 1, count);
  // The count is also the first index without an entry, even though the capacity is one larger.
  EXPECT_EQ(nullptr, qrnSlTableEntry(count));
  char text[64];
  qrnSlTableStatusString(text);
  EXPECT_STREQ("SLT: 4095 ERR", text);
  PrintCapture out;
  qrnOvPrintStatusLine(0);
  EXPECT_NE(std::string::npos, out.text().find("SLT: 4095 ERR")) << out.text();
}

// The short text is empty until there is a table, while the long one already says that it is to be
// built. The 3 entries are the boot sector, the gap 1 to 9 and the area at 10.
TEST_F(Slt, StatusTexts)
{
  openImage(100, false);
  char text[128];

  qrnSlTableStatusString(text);
  EXPECT_STREQ("", text);
  qrnGetSltStatusString(text, "fat");
  EXPECT_STREQ("SLT Areas: 0          fat               status: To be built ...", text);
  build({{10, 5, 'd', ~0ULL}});
  qrnSlTableStatusString(text);
  EXPECT_STREQ("SLT: 3", text);
  // With a listing position set, the long text shows that index in the place where the filesystem
  // name stood.
  nav.sltPos = 2;
  qrnGetSltStatusString(text, "fat");
  EXPECT_STREQ("SLT Areas: 3          index: 2          status: Ready for action", text);
}

// Type and index answer different questions. The type comes from the smallest area holding the
// sector, the index from the last entry starting at or before it. Sector 408 is just past 'H' (400
// to 407), so its type is '@' from entry 1 while the index stays 2. Sector 0 is in both entries 0
// and 1 and takes 'b', the smaller. The value ~0 is no sector and gets no index.
TEST_F(Slt, FindPicksTheSmallestArea)
{
  openImage(2000, false);
  build({{0, 1000, '@', ~0ULL}, {400, 8, 'H', ~0ULL}});
  struct
  {
    ULN64 lsn;
    BOOL  found;
    BYTE  type;
    ULONG index;
  } cases[] = {
    {403, TRUE, 'H', 2}, {408, TRUE, '@', 2}, {0, TRUE, 'b', 1}, {1500, FALSE, 0, 2}, {~0ULL, FALSE, 0, 0xFFFFFFFF},
  };
  for (const auto &c : cases)
  {
    BYTE  type  = 0;
    // Starts at a value that no case expects, so an index that was not written shows up.
    ULONG index = 7;

    EXPECT_EQ(c.found, qrnSlTableFind(c.lsn, nullptr, nullptr, &type, &index)) << c.lsn;
    EXPECT_EQ(c.type, c.found ? type : 0) << c.lsn;
    EXPECT_EQ(c.index, index) << c.lsn;
  }
}

// The outputs that the caller does not want may be null, and the index is still set to say that
// there is no entry.
TEST_F(Slt, FindOnAnEmptyTable)
{
  ULONG index = 0;

  EXPECT_FALSE(qrnSlTableFind(5, nullptr, nullptr, nullptr, &index));
  EXPECT_EQ(0xFFFFFFFFu, index);
}

TEST_F(Slt, FindAnswersAsTheWalkOnRandomOverlappingTables)
{
  openImage(100000, false);
  // The fixed seed makes the same tables and lookups in each run, so a failure can be repeated.
  std::mt19937_64 rnd(26);

  for (int round = 0; round < 5; round++)
  {
    std::vector<Area> areas;
    for (int i = 0; i < 3000; i++)
    {
      ULN64 start = rnd() % 90000;
      // About one area in four may be up to 5000 sectors long and the others at most 40, so that
      // small areas often lie inside large ones and the smallest has to be picked among several.
      ULN64 size  = (rnd() % 4 == 0) ? 1 + rnd() % 5000 : 1 + rnd() % 40;
      areas.push_back({start, size, (BYTE)('a' + rnd() % 20), ~0ULL});
      // The same range under another type makes a tie in size, where both lookups must settle on
      // the same entry.
      if (rnd() % 10 == 0) areas.push_back({start, size, 'z', ~0ULL});   // equal areas
    }
    // The end of this area wraps below its start, the case that a plain start plus size comparison
    // gets wrong.
    areas.push_back({95000, ~0ULL, 0xAE, ~0ULL});
    qrnSlTableReset();
    build(areas);
    for (int i = 0; i < 3000; i++)
    {
      ULN64 lsn = rnd() % 100000;
      BYTE  t1 = 0, t2 = 0;
      ULONG i1 = 0, i2 = 0;
      bool  f1 = qrnSlTableFind(lsn, nullptr, nullptr, &t1, &i1);
      bool  f2 = walkFind(lsn, &t2, &i2);

      ASSERT_EQ(f2, f1) << lsn;
      ASSERT_EQ(i2, i1) << lsn;
      if (f1)
      {
        ASSERT_EQ(t2, t1) << lsn;
      }
    }
  }
}

class SltFree : public Slt
{
protected:
  void SetUp() override
  {
    Slt::SetUp();
    // With 8 sectors to a cluster the areas below leave 100 to 399, 500 to 619 and 720 to 799
    // free. None of their clusters is marked in use until a test does so.
    openImage(1000, false, 8);
    // free areas of 300, 120 and 80 sectors, in that order
    build({{1, 99, 'd', ~0ULL}, {400, 100, 'd', ~0ULL}, {620, 100, 'd', ~0ULL}, {800, 200, 'd', ~0ULL}});
  }
};

// For 100 sectors the area of 80 is too small and both others would do, so the one of 120 is
// taken. The 100 sectors need 13 clusters of 8, hence the size of 104.
TEST_F(SltFree, SearchTakesTheBestFittingArea)
{
  S_SPACE chunks[3];
  ULONG   used = 0;

  ASSERT_TRUE(qrnSlTableSearchFree(100, 8, 3, &used, chunks));
  EXPECT_EQ(1u, used);
  EXPECT_EQ(500, chunks[0].start);
  EXPECT_EQ(104u, chunks[0].size);                        // the last part in whole clusters
  EXPECT_EQ(Entry({500, 120, '@', 0}), table()[chunks[0].index]);
}

// In whole clusters the areas give 296, 120 and 80 sectors, 496 together and so short of 500. On
// failure the used count is left alone, but the chunks have been written and must not be relied
// on.
TEST_F(SltFree, SearchFailsWhenAllAreasTogetherAreTooSmall)
{
  S_SPACE chunks[3];
  ULONG   used = 99;

  EXPECT_FALSE(qrnSlTableSearchFree(500, 8, 3, &used, chunks));
  EXPECT_EQ(99u, used);
  EXPECT_EQ(296u, chunks[0].size);
  EXPECT_EQ(120u, chunks[1].size);
  EXPECT_EQ(80u, chunks[2].size);
}

TEST_F(SltFree, SearchSkipsAreasWithAllocatedClusters)
{
  S_SPACE chunks[3];
  ULONG   used = 0;

  // Cluster 64 covers sectors 512 to 519. One used cluster rules out the whole area, although more
  // than 100 sectors after it are free, and the search falls back to the area at 100.
  TestMode::get().use(500 / 8 + 2, 1);                  // in use inside the 120-sector area
  ASSERT_TRUE(qrnSlTableSearchFree(100, 8, 3, &used, chunks));
  EXPECT_EQ(100, chunks[0].start);
}

// The free entry 500 to 619 becomes a file area of 104 sectors and a free rest of 16. The
// allocation must use the chunks of the search just before, since they carry the index of the
// entry to cut.
TEST_F(SltFree, AllocateCutsTheAreaAndMarksItsClusters)
{
  S_SPACE chunks[3];
  ULONG   used = 0;

  ASSERT_TRUE(qrnSlTableSearchFree(100, 8, 3, &used, chunks));
  qrnSlTableAllocate(100, 8, used, 'f', 0x77, 0, chunks);
  std::vector<Entry> t = table();
  EXPECT_NE(t.end(), std::find(t.begin(), t.end(), Entry{500, 104, 'f', 0}));
  EXPECT_NE(t.end(), std::find(t.begin(), t.end(), Entry{604, 16, '@', 0}));
  std::vector<ULN64> expect;
  // The test mode notes the first sector of each cluster it is told to mark: 500, 508 and so on up
  // to 596.
  for (ULN64 s = 500; s < 604; s += 8) expect.push_back(s);
  EXPECT_EQ(expect, TestMode::get().setAlloc);          // 13 clusters
  // the remainder is offered again: a whole free cluster-aligned area
  TestMode::get().setAlloc.clear();
  ASSERT_TRUE(qrnSlTableSearchFree(16, 8, 3, &used, chunks));
  EXPECT_EQ(604, chunks[0].start);
}

TEST_F(Slt, RunsAndSpacesBecomeAreas)
{
  openImage(1000, false);
  // Both arrays are static because the handler below is a plain function pointer, and a lambda
  // that captures cannot become one. With 4 sectors to a run, 10, 14 and 18 join into one area of
  // 12 and 40 stays apart.
  static const ULONG runs[] = {10, 14, 18, 40};
  static const S_SPACE space[] = {{100, 8, 0, 0}, {QRN_SPARSE_LSN, 16, 0, 0}, {200, 8, 0, 0}, {-1, 4, 0, 0}};

  qrna->FsSltBuild = [](ULN64, ULN64, char *, void *) -> ULONG {
    qrnSlTableListSn32(runs, 4, 4, 'r', 0xFFFFFFFF, 0, 0);
    (void)qrnSlTableSpaceAdd(4, space, 's', ~0ULL, 0, 0);
    return rc_ok;
  };
  build({});
  std::vector<Entry> t = table();
  for (const Entry &e : {Entry{10, 12, 'r', 0}, Entry{40, 4, 'r', 0}, Entry{100, 8, 's', 0}, Entry{200, 8, 's', 0}})
  {
    EXPECT_NE(t.end(), std::find(t.begin(), t.end(), e)) << e;
  }
  // The entries starting at QRN_SPARSE_LSN and at -1 must not become areas, which leaves two of
  // type 's'.
  EXPECT_EQ(0, std::count_if(t.begin(), t.end(), [](const Entry &e) { return e.type == 's'; }) - 2);
}

// The free area 40 to 79 is kept whole, and each allocated stretch in it is added as a smaller 'H'
// area on top. Find prefers the smallest area, so sector 50 gives 'H' and sector 60 still gives
// '@'. The file area 80 to 103 is not split: its one unallocated cluster, 100 to 103, flags all of
// it.
TEST_F(Slt, AllocationCheckFlagsAndSplitsLostClusters)
{
  openImage(200, false, 4);
  TestMode &m = TestMode::get();
  m.use(0, 10);                                          // 0..39: the file area and the boot sector
  m.use(12, 2);                                          // 48..55 allocated inside the free area
  m.use(16, 1);                                          // 64..67
  m.use(20, 5);                                          // the second file area except its last cluster
  build({{1, 39, 'd', ~0ULL}, {80, 24, 'f', 0x10}}, "slt -c");
  std::vector<Entry> t = table();

  EXPECT_NE(t.end(), std::find(t.begin(), t.end(), Entry{40, 40, '@', 0})) << testing::PrintToString(t);
  EXPECT_NE(t.end(), std::find(t.begin(), t.end(), Entry{48, 8, 'H', QRN_SLT_ALLOC_NO_LINK}));
  EXPECT_NE(t.end(), std::find(t.begin(), t.end(), Entry{64, 4, 'H', QRN_SLT_ALLOC_NO_LINK}));
  EXPECT_NE(t.end(), std::find(t.begin(), t.end(), Entry{80, 24, 'f', QRN_SLT_LINK_NO_ALLOC}));
  EXPECT_NE(t.end(), std::find(t.begin(), t.end(), Entry{1, 39, 'd', 0}));
  BYTE type = 0;
  EXPECT_TRUE(qrnSlTableFind(50, nullptr, nullptr, &type, nullptr));
  EXPECT_EQ('H', type);
  EXPECT_TRUE(qrnSlTableFind(60, nullptr, nullptr, &type, nullptr));
  EXPECT_EQ('@', type);

  PrintCapture out;
  ULONG listed = 0;
  EXPECT_EQ(0u, qrnSlTableDisplay(0, 1000, '*', 0xFFFFFFFF, TRUE, FALSE, &listed));
  EXPECT_EQ(3u, listed);
  EXPECT_NE(std::string::npos, out.text().find("Total errors/warnings detected:   3")) << out.text();
  EXPECT_NE(std::string::npos, out.text().find("Areas allocated but not linked:   2")) << out.text();
  EXPECT_NE(std::string::npos, out.text().find("Areas linked but not allocated:   1")) << out.text();
  EXPECT_NE(std::string::npos, out.text().find("Allocation set but area not in FS-administration")) << out.text();
}

// Clusters 12 and 13 are in use without an owner, yet a plain build must neither ask for any
// allocation nor set a flag.
TEST_F(Slt, WithoutTheCheckOptionNothingIsProbed)
{
  openImage(200, false, 4);
  TestMode::get().use(12, 2);
  build({{1, 39, 'd', ~0ULL}});
  EXPECT_EQ(0u, TestMode::get().allocAsked);
  for (const Entry &e : table()) EXPECT_EQ(0u, e.flags) << e;
}

TEST_F(Slt, RangeToListSelectsByTypeMaskAndRange)
{
  openImage(20000, false, 4);
  std::vector<Area> areas;
  for (ULN64 i = 0; i < 300; i++) areas.push_back({10 + 40 * i, 20, (BYTE)((i % 3 == 0) ? 'H' : 'f'), 0x1000 + i});
  build(areas);
  const std::vector<Entry> t = table();
  // Element 0 of the sector list is the count and the sectors follow from element 1.
  auto listed = [] { return std::vector<ULN64>(qrna->snlist + 1, qrna->snlist + 1 + qrna->snlist[0]); };
  struct Row
  {
    const char *name;
    ULN64       first;
    ULONG       mask;
    bool        ref;
    char        selector;
    std::function<bool(const Entry &)> want;
  } rows[] = {
    {"plus_skips_lost", 0, 0, false, '+', [](const Entry &e) { return e.type != 'H'; }},
    {"letter", 0, 0, false, 'H', [](const Entry &e) { return e.type == 'H'; }},
    {"from_5000", 5000, 0, false, '*', [](const Entry &e) { return e.start >= 5000; }},
  };
  for (const Row &r : rows)
  {
    SCOPED_TRACE(r.name);
    qrna->snlist[0] = 0;
    // The first argument is the number of sectors taken from each area: 1 gives the start alone, 2
    // gives 19990 and 19991 for the area added below.
    EXPECT_EQ(rc_ok, qrnSltRange2List(1, r.first, 20000 - r.first, r.mask, r.ref, r.selector));
    std::vector<ULN64> expect;
    for (const Entry &e : t) if (r.want(e)) expect.push_back(e.start);
    EXPECT_EQ(expect, listed());
  }
  // mask 2: only areas flagged allocated-but-not-linked; none here, then one
  qrna->snlist[0] = 0;
  EXPECT_EQ(rc_ok, qrnSltRange2List(2, 0, 20000, QRN_SLT_ALLOC_NO_LINK, FALSE, '*'));
  EXPECT_TRUE(listed().empty());
  qrnSlTableAdd(19990, 4, 'H', ~0ULL, 0, QRN_SLT_ALLOC_NO_LINK);
  EXPECT_EQ(rc_ok, qrnSltRange2List(2, 0, 20000, QRN_SLT_ALLOC_NO_LINK, FALSE, '*'));
  EXPECT_EQ((std::vector<ULN64>{19990, 19991}), listed());
  qrna->snlist[0] = 0;
  // With the reference flag set, the list receives the area's reference instead of its sector.
  // Only the first area, at 10, is in this range, so the result is 0x1000.
  EXPECT_EQ(rc_ok, qrnSltRange2List(1, 10, 1, 0, TRUE, '*'));
  EXPECT_EQ((std::vector<ULN64>{0x1000}), listed());
}

TEST_F(Slt, ResetWithoutBuildFreesAtOnce)
{
  openImage(100, false);
  build({{10, 5, 'd', ~0ULL}});
  qrnSlTableReset();
  ULONG count = 9;
  EXPECT_EQ(QRN_SLT_NONE, qrnSlTableStatus(&count));
  EXPECT_EQ(0u, count);
  EXPECT_EQ(nullptr, qrnSlTableEntry(0));
}

// Set by the build handler on its own thread, so that the test resets only once the build is
// really running.
std::atomic<bool> building{false};

TEST_F(Slt, ResetDuringABuildOnAnotherThreadWaitsForIt)
{
  openImage(100, false);
  qrna->FsSltBuild = [](ULN64, ULN64, char *, void *) -> ULONG {
    building = true;
    // Only the reset's request ends this loop, so the build cannot finish before the reset has
    // begun to wait.
    while (qrnSlTableStatus(nullptr) != QRN_SLT_ABORTING)
    {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Keeps the build busy after it has seen the request. A reset that did not wait would free the
    // table during this time.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return rc_ok;
  };
  std::thread builder([] { qrnSlTableCreate(qrna->modeRecord); });
  while (!building) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(QRN_SLT_BUILDING, qrnSlTableStatus(nullptr));
  auto start = std::chrono::steady_clock::now();

  qrnSlTableReset();
  double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  builder.join();
  EXPECT_EQ(QRN_SLT_NONE, qrnSlTableStatus(nullptr));
  EXPECT_GE(waited, 0.5);                               // one 500 ms step at least
  EXPECT_EQ(nullptr, qrnSlTableEntry(0));
}
}

namespace
{
// An overflow after the abort request must not hide that request: the
// reset would stop waiting and free the table under the build.
TEST_F(Slt, OverflowDuringAnAbortKeepsTheResetWaiting)
{
  openImage(100, false);
  // The test above leaves the flag set. Without clearing it the reset could run before the build
  // has started.
  building = false;
  qrna->FsSltBuild = [](ULN64, ULN64, char *, void *) -> ULONG {
    building = true;
    while (qrnSlTableStatus(nullptr) != QRN_SLT_ABORTING)
    {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Twice the minimum size is more than the table holds, so adds are refused while the abort is
    // pending.
    for (ULN64 i = 0; i < 2 * QRN_SLT_MIN_SIZE; i++)
    {
      qrnSlTableAdd(10 + i, 1, 'd', ~0ULL, 0, 0);
    }
    EXPECT_EQ(QRN_SLT_ABORTING, qrnSlTableStatus(nullptr));
    return rc_ok;
  };
  std::thread builder([] { qrnSlTableCreate(qrna->modeRecord); });
  while (!building) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  qrnSlTableReset();
  builder.join();
  EXPECT_EQ(QRN_SLT_NONE, qrnSlTableStatus(nullptr));
}
}

namespace
{
// The FAT and EFAT modes need the table to find names, so it is built and a message says so. In
// NTFS mode neither the table nor the message may appear.
TEST_F(Slt, NameLookupPreparationBuildsTheTableInTheModesThatClimbIt)
{
  struct Row
  {
    ULONG fsMode;
    ULONG status;
  } rows[] = {{QRNFS_FAT, QRN_SLT_READY}, {QRNFS_EFAT, QRN_SLT_READY}, {QRNFS_NTFS, QRN_SLT_NONE}};
  for (const Row &r : rows)
  {
    openImage(100, false);
    qrna->fsMode = r.fsMode;
    PrintCapture out;

    qrntest::withCommand("list", [] { EXPECT_EQ(rc_ok, qrnSltPrepareNameLookup()); });
    EXPECT_EQ(r.status, qrnSlTableStatus(nullptr)) << r.fsMode;
    EXPECT_EQ(r.status == QRN_SLT_READY, out.text().find("Building SLT for filename lookup") != std::string::npos);
    // The table and the mode are shared state, so both are put back before the next row opens its
    // image.
    qrnSlTableReset();
    qrna->fsMode = QRNFS_AUX;
    (void)qrntClose(store_);
  }
}
}
