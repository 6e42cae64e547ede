// The name blocks of the EXT and JFS name caches: every name kept reads
// back whole with its NUL however the names fall on the block ends, a
// name too long for a shared block gets one of its own without breaking
// the block being filled, and freeAll gives every block back.
#include "lib/memory.h"
#include "tools/namearena.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr size_t kBlock = QrnNameArena::BLOCK;

// Names of many lengths and every byte value but NUL, as damaged entries
// give them.
std::string nameOf(size_t i)
{
  std::string n(1 + (i * 37) % 300, ' ');

  for (size_t c = 0; c < n.size(); c++)
  {
    n[c] = (char)(1 + (i + c) % 255);
  }
  return n;
}

TEST(NameArena, NamesAcrossManyBlocksReadBackWhole)
{
  QrnNameArena             arena;
  std::vector<const char *> kept;
  size_t                   bytes = 0;

  for (size_t i = 0; i < 3000; i++)
  {
    std::string n = nameOf(i);
    const char *at = arena.keep(n.data(), n.size());

    ASSERT_NE(at, nullptr) << i;
    kept.push_back(at);
    bytes += n.size() + 1;
  }
  // Nothing later wrote over an earlier name or its NUL.
  for (size_t i = 0; i < kept.size(); i++)
  {
    std::string n = nameOf(i);

    ASSERT_EQ(0, memcmp(kept[i], n.data(), n.size() + 1)) << i;
  }
  EXPECT_GT(arena.blocks(), bytes / kBlock);
  EXPECT_LE(arena.blocks(), bytes / (kBlock - 300) + 1);
  arena.freeAll();
}

TEST(NameArena, BlockEndsAndNamesOfTheirOwn)
{
  struct Case
  {
    const char         *name;
    std::vector<size_t> lengths;   // kept in turn
    size_t              blocks;    // held after them
  };
  const Case cases[] = {
    {"four_quarters_fill_one_block", {kBlock / 4 - 1, kBlock / 4 - 1, kBlock / 4 - 1, kBlock / 4 - 1}, 1},
    {"one_byte_past_the_end_opens_the_next", {kBlock / 4 - 1, kBlock / 4 - 1, kBlock / 4 - 1, kBlock / 4 - 1, 0}, 2},
    {"past_a_quarter_has_its_own", {kBlock / 4}, 1},
    {"larger_than_a_block_has_its_own", {2 * kBlock}, 1},
    {"long_names_leave_the_filled_block_filled", {5, 2 * kBlock, kBlock / 4, 5}, 3},
    {"empty_names", {0, 0, 0}, 1},
  };

  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.name);
    QrnNameArena             arena;
    std::vector<std::string>  names;
    std::vector<const char *> kept;

    for (size_t len : c.lengths)
    {
      names.push_back(std::string(len, (char)('a' + names.size())));
      kept.push_back(arena.keep(names.back().data(), len));
      ASSERT_NE(kept.back(), nullptr);
    }
    for (size_t i = 0; i < kept.size(); i++)
    {
      EXPECT_EQ(std::string(kept[i]), names[i]) << i;
    }
    EXPECT_EQ(arena.blocks(), c.blocks);
    arena.freeAll();
  }
  // The short names around the long ones stand side by side in one block.
  QrnNameArena arena;
  const char  *first  = arena.keep("abcd", 4);
  std::string  big(2 * kBlock, 'x');

  ASSERT_NE(arena.keep(big.data(), big.size()), nullptr);
  EXPECT_EQ(arena.keep("efgh", 4), first + 5);
  arena.freeAll();
}

TEST(NameArena, FreeAllGivesEveryBlockBackAndKeepsAgain)
{
  long         before = ovMemoryBlocksInUse();
  QrnNameArena arena;
  std::string  big(kBlock, 'y');

  for (size_t i = 0; i < 2000; i++)
  {
    std::string n = nameOf(i);

    ASSERT_NE(arena.keep(n.data(), n.size()), nullptr);
  }
  ASSERT_NE(arena.keep(big.data(), big.size()), nullptr);
  EXPECT_GT(ovMemoryBlocksInUse(), before);
  arena.freeAll();
  EXPECT_EQ(arena.blocks(), 0u);
  EXPECT_EQ(ovMemoryBlocksInUse(), before);
  const char *again = arena.keep("again", 5);

  ASSERT_NE(again, nullptr);
  EXPECT_STREQ(again, "again");
  EXPECT_EQ(arena.blocks(), 1u);
  arena.freeAll();
}
}  // namespace
