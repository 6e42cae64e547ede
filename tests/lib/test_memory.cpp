#include "lib/memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

TEST(Memory, BlocksAreZeroFilledAndCounted)
{
  long before = ovMemoryBlocksInUse();
  auto *p = static_cast<unsigned char *>(OvAllocMemory(100, 7));
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 700; i++)
  {
    ASSERT_EQ(p[i], 0) << "byte " << i;
  }
  EXPECT_EQ(ovMemoryBlocksInUse(), before + 1);
  OvFreeMemory(p);
  EXPECT_EQ(ovMemoryBlocksInUse(), before);
}

TEST(Memory, EdgeCases)
{
  long before = ovMemoryBlocksInUse();
  void *z = OvAllocMemory(0, 16);   // count 0 gives a freeable block or NULL
  OvFreeMemory(z);
  OvFreeMemory(nullptr);            // ignored
  EXPECT_EQ(OvAllocMemory(SIZE_MAX / 2, 4), nullptr) << "count * size overflow must fail";
  EXPECT_EQ(ovMemoryBlocksInUse(), before);
}

// A buffer kept for the whole run leaves the count of blocks in use, under
// its name, so a leak check around a run does not mistake it for a leak.
TEST(Memory, KeptBuffersAreExemptByName)
{
  long before = ovMemoryBlocksInUse();
  void *kept = OvAllocMemory(1, 64);
  ASSERT_NE(kept, nullptr);
  ASSERT_TRUE(ovMemoryKeptForRun(kept, "test table"));
  EXPECT_TRUE(ovMemoryKeptForRun(kept, "test table")) << "marking twice must not count twice";
  EXPECT_EQ(ovMemoryBlocksInUse(), before);
  EXPECT_FALSE(ovMemoryKeptForRun(nullptr, "nothing"));

  int found = 0;
  for (int i = 0; ovMemoryKeptName(i) != nullptr; i++)
  {
    found += strcmp(ovMemoryKeptName(i), "test table") == 0;
  }
  EXPECT_EQ(found, 1);

  OvFreeMemory(kept);                    // given back after all
  EXPECT_EQ(ovMemoryBlocksInUse(), before);
  for (int i = 0; ovMemoryKeptName(i) != nullptr; i++)
  {
    EXPECT_STRNE(ovMemoryKeptName(i), "test table");
  }
}

// Bulk buffers start on a page and read as zeros also where the heap hands
// out a block that an earlier one dirtied; the count sees them as blocks.
TEST(Memory, AlignedBlocksStartOnAPageAndAreZero)
{
  struct Case
  {
    size_t count, size;
  };
  const Case cases[] = {{1, 7}, {200, 512}, {2048, 512}, {131072, 512}};

  for (const Case &c : cases)
  {
    size_t bytes  = c.count * c.size;
    long   before = ovMemoryBlocksInUse();

    for (int round = 0; round < 2; round++)        // the second gets what the first dirtied, where reused
    {
      auto *p = static_cast<unsigned char *>(OvAllocAligned(c.count, c.size));
      ASSERT_NE(p, nullptr) << bytes;
      EXPECT_EQ((uintptr_t)p % 4096, 0u) << bytes;
      EXPECT_EQ(ovMemoryBlocksInUse(), before + 1);
      size_t nonzero = 0;
      for (size_t i = 0; i < bytes; i++)
      {
        nonzero += (p[i] != 0);
      }
      EXPECT_EQ(nonzero, 0u) << bytes << " bytes, round " << round;
      memset(p, 0xAA, bytes);
      OvFreeAligned(p);
      EXPECT_EQ(ovMemoryBlocksInUse(), before);
    }
  }
  OvFreeAligned(nullptr);
  EXPECT_EQ(OvAllocAligned(SIZE_MAX / 2, 4), nullptr) << "count * size overflow must fail";
  EXPECT_EQ(OvAllocAligned(SIZE_MAX - 16, 1), nullptr) << "the alignment gap must not wrap the size";
}

// The blocks of bulk reads come page-aligned from OvAllocMemory itself, are
// zero also where one that an earlier block dirtied is handed out again,
// and are given back whichever order they go in among small blocks.
TEST(Memory, LargeBlocksStartOnAPage)
{
  struct Case
  {
    size_t count, size;
    bool   aligned;
  };
  const Case cases[] = {{1, 65535, false}, {1, 65536, true}, {128, 512, true}, {2048, 512, true}, {131072, 512, true}};
  long       before = ovMemoryBlocksInUse();

  for (int round = 0; round < 2; round++)
  {
    std::vector<unsigned char *> taken;

    for (const Case &c : cases)
    {
      size_t bytes = c.count * c.size;
      auto  *p     = static_cast<unsigned char *>(OvAllocMemory(c.count, c.size));
      auto  *small = static_cast<unsigned char *>(OvAllocMemory(1, 48));

      ASSERT_NE(p, nullptr) << bytes;
      ASSERT_NE(small, nullptr);
      if (c.aligned)
      {
        EXPECT_EQ((uintptr_t)p % 4096, 0u) << bytes;
      }
      size_t nonzero = 0;
      for (size_t i = 0; i < bytes; i++)
      {
        nonzero += (p[i] != 0);
      }
      EXPECT_EQ(nonzero, 0u) << bytes << " bytes, round " << round;
      memset(p, 0xAA, bytes);
      taken.push_back(p);
      taken.push_back(small);
    }
    EXPECT_EQ(ovMemoryBlocksInUse(), before + (long)taken.size());
    for (size_t i = 0; i < taken.size(); i += 2)       // the small ones last
    {
      OvFreeMemory(taken[i]);
    }
    for (size_t i = 1; i < taken.size(); i += 2)
    {
      OvFreeMemory(taken[i]);
    }
    EXPECT_EQ(ovMemoryBlocksInUse(), before);
  }
}
