#include "lib/memory.h"

#include <gtest/gtest.h>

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
