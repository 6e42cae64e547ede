// A space built run by run: which runs join, what the volume bound cuts,
// what is handed over (and that the builder starts anew after it), and
// runs kept apart and joined behind a space that is already there.
#include "lib/memory.h"
#include "tools/spacebuild.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr LLONG H = QRN_SPARSE_LSN;

struct Chunk
{
  LLONG start;
  ULN64 sectors;
  ULONG kind;
};

struct BuildCase
{
  const char          *name;
  std::vector<Chunk>     add;
  ULN64                limit;       // 0: none
  BOOL                 trim;
  std::vector<Chunk>     expect;
  ULN64                cut;
};

void PrintTo(const BuildCase &c, std::ostream *os)
{
  *os << c.name;
}

class SpaceBuild : public ::testing::TestWithParam<BuildCase>
{
};

TEST_P(SpaceBuild, HandsOverTheJoinedRuns)
{
  const BuildCase &c = GetParam();
  QrnSpaceBuilder  b;
  QRNISPACE        is = {};

  for (const Chunk &r : c.add)
  {
    b.add(r.start, r.sectors, r.kind);
  }
  EXPECT_EQ(c.cut, (c.limit != 0) ? b.limit(c.limit) : 0);
  ASSERT_EQ(rc_ok, b.store(&is, c.trim));
  ASSERT_EQ(c.expect.size(), is.chunks);
  EXPECT_EQ(is.chunks, is.maxchunks);
  EXPECT_EQ(c.expect.empty(), is.space == nullptr);
  for (size_t i = 0; i < c.expect.size(); i++)
  {
    EXPECT_EQ(c.expect[i].start, is.space[i].start) << i;
    EXPECT_EQ(c.expect[i].sectors, is.space[i].size) << i;
    EXPECT_EQ(c.expect[i].kind, is.space[i].index) << i;
  }
  OvFreeMemory(is.space);
  // Handed over, the builder is empty: a second space starts from nothing.
  EXPECT_TRUE(b.empty());
  ULONG    n  = 99;
  S_SPACE *sp = (S_SPACE *)&n;

  ASSERT_EQ(rc_ok, b.store(&n, &sp));
  EXPECT_EQ(0U, n);
  EXPECT_EQ(nullptr, sp);
}

INSTANTIATE_TEST_SUITE_P(
  Runs, SpaceBuild,
  ::testing::Values(
    BuildCase{"nothing", {}, 0, FALSE, {}, 0},
    BuildCase{"empty_runs_add_nothing", {{100, 0, 0}, {H, 0, 0}}, 0, FALSE, {}, 0},
    BuildCase{"consecutive_runs_join", {{100, 8, 0}, {108, 8, 0}, {116, 1, 0}}, 0, FALSE, {{100, 17, 0}}, 0},
    BuildCase{"a_gap_starts_a_chunk", {{100, 8, 0}, {109, 8, 0}}, 0, FALSE, {{100, 8, 0}, {109, 8, 0}}, 0},
    BuildCase{"backwards_is_not_consecutive", {{108, 8, 0}, {100, 8, 0}}, 0, FALSE, {{108, 8, 0}, {100, 8, 0}}, 0},
    BuildCase{"another_kind_starts_a_chunk", {{100, 8, 0}, {108, 8, 1}, {116, 8, 1}}, 0, FALSE,
              {{100, 8, 0}, {108, 16, 1}}, 0},
    BuildCase{"holes_join_and_stay", {{H, 4, 0}, {H, 4, 0}, {50, 2, 0}, {H, 1, 0}}, 0, FALSE,
              {{H, 8, 0}, {50, 2, 0}, {H, 1, 0}}, 0},
    // A run that happens to start at the hole's sentinel value plus its
    // size is no continuation of a hole, nor a hole of a run.
    BuildCase{"hole_and_run_never_join", {{H, 6, 0}, {0, 6, 0}, {H, 2, 0}}, 0, FALSE,
              {{H, 6, 0}, {0, 6, 0}, {H, 2, 0}}, 0},
    BuildCase{"trim_drops_the_holes_at_the_end", {{H, 2, 0}, {10, 2, 0}, {H, 3, 0}, {H, 4, 1}}, 0, TRUE,
              {{H, 2, 0}, {10, 2, 0}}, 0},
    BuildCase{"trim_of_holes_only_leaves_nothing", {{H, 2, 0}}, 0, TRUE, {}, 0},
    BuildCase{"limit_cuts_the_run_across_the_end", {{90, 20, 0}, {H, 5, 0}}, 100, FALSE, {{90, 10, 0}, {H, 5, 0}}, 10},
    BuildCase{"limit_drops_runs_at_and_past_the_end", {{10, 5, 0}, {100, 1, 0}, {H, 3, 0}, {200, 7, 0}}, 100,
              FALSE, {{10, 5, 0}, {H, 3, 0}}, 8},
    BuildCase{"limit_leaves_a_run_ending_at_the_end", {{90, 10, 0}}, 100, FALSE, {{90, 10, 0}}, 0}));

TEST(SpaceBuildOne, KeepsTheChunkAsGivenEvenEmpty)
{
  for (ULN64 sectors : {0ULL, 1ULL, 0x100000000ULL})
  {
    ULONG    n  = 0;
    S_SPACE *sp = nullptr;

    ASSERT_EQ(rc_ok, QrnSpaceBuilder::one(77, sectors, &n, &sp));
    ASSERT_EQ(1U, n);
    EXPECT_EQ(77, sp[0].start);
    EXPECT_EQ(sectors, sp[0].size);
    OvFreeMemory(sp);
  }
}
}  // namespace

namespace
{
TEST(SpaceBuildAppend, KeepsRunsApartAndJoinsBehindASpace)
{
  QrnSpaceBuilder b;
  ULONG           n  = 1;
  S_SPACE        *sp = (S_SPACE *)OvAllocMemory(1, sizeof(S_SPACE));

  ASSERT_NE(nullptr, sp);
  sp[0] = {10, 5, 0, 0};
  // Nothing to add leaves the space as it is.
  ASSERT_EQ(rc_ok, b.joinTo(&n, &sp));
  ASSERT_EQ(1U, n);
  b.append({15, 5, 0, 0});
  b.append({20, 1, 0, 0});
  b.append({30, 0, 0, 0});
  EXPECT_EQ(3U, b.chunks().size());
  ASSERT_EQ(rc_ok, b.joinTo(&n, &sp));
  // The join runs the first added chunk on where the space ends; the
  // appended ones stay as they were given, the empty one too.
  ASSERT_EQ(3U, n);
  EXPECT_EQ(10, sp[0].start);
  EXPECT_EQ(10U, sp[0].size);
  EXPECT_EQ(20, sp[1].start);
  EXPECT_EQ(30, sp[2].start);
  EXPECT_EQ(0U, sp[2].size);
  EXPECT_TRUE(b.empty());
  OvFreeMemory(sp);
}
}  // namespace
