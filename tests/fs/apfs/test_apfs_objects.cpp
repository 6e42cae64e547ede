// APFS objects in process: Fletcher-64 on unit vectors, the block check,
// the type table and the time text.
#include "fs/apfs/apfs_mode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
TEST(ApfsObjects, Fletcher64OfUnitVectors)
{
  // One word of value 1 at index i of n: sum1 is 1, and sum2 counts the
  // words from i on.
  struct { ULONG n; ULONG i; } cases[] = {{1, 0}, {4, 0}, {4, 3}, {1024, 517}, {100000, 1}};

  for (const auto &c : cases)
  {
    std::vector<ULONG> w(c.n, 0);

    w[c.i] = 1;
    EXPECT_EQ(qrnApfsFletcher64(w.data(), c.n, 0), ((ULN64)(c.n - c.i) << 32) | 1) << c.n << " " << c.i;
  }
  // The modulus is 2^32 - 1: a word of all ones is zero.
  ULONG ones = 0xFFFFFFFF;

  EXPECT_EQ(qrnApfsFletcher64(&ones, 1, 0), 0u);
  // Long runs do not overflow: 2^20 words of all ones minus one.
  std::vector<ULONG> big(1 << 20, 0xFFFFFFFE);
  ULN64              v = qrnApfsFletcher64(big.data(), (ULONG)big.size(), 0);
  ULN64              s1 = (0xFFFFFFFEULL * big.size()) % 0xFFFFFFFF;

  EXPECT_EQ(v & 0xFFFFFFFF, s1);
}

// A block made valid the way the writer does: the two checksum words
// chosen so that the continued sums are both zero.
std::vector<BYTE> sealed(ULONG size, USHORT type)
{
  std::vector<BYTE> b(size, 0);

  for (ULONG i = 32; i < size; i++) b[i] = (BYTE)(i * 7);
  b[16] = 1;                            // transaction ID
  memcpy(&b[24], &type, 2);
  ULN64 v  = qrnApfsFletcher64((const ULONG *)(b.data() + 8), size / 4 - 2, 0);
  ULN64 s1 = v & 0xFFFFFFFF;
  ULN64 s2 = v >> 32;
  ULONG c0 = (ULONG)(0xFFFFFFFF - ((s1 + s2) % 0xFFFFFFFF));
  ULONG c1 = (ULONG)(0xFFFFFFFF - ((s1 + c0) % 0xFFFFFFFF));

  memcpy(&b[0], &c0, 4);
  memcpy(&b[4], &c1, 4);
  return b;
}

TEST(ApfsObjects, BlockCheck)
{
  std::vector<BYTE> b = sealed(4096, 13);

  EXPECT_TRUE(qrnApfsValidBlock(b.data(), 4096));
  b[100] ^= 1;
  EXPECT_FALSE(qrnApfsValidBlock(b.data(), 4096));
  std::vector<BYTE> zeros(4096, 0);

  EXPECT_FALSE(qrnApfsValidBlock(zeros.data(), 4096));
  std::vector<BYTE> ones = sealed(4096, 2);

  memset(ones.data(), 0xFF, 8);
  EXPECT_FALSE(qrnApfsValidBlock(ones.data(), 4096));
  EXPECT_TRUE(qrnApfsValidBlock(sealed(65536, 1).data(), 65536));
}

TEST(ApfsObjects, TypeLettersUseTheLow16Bits)
{
  struct { ULONG type; char letter; } cases[] =
  {
    {1, 's'}, {2, 'N'}, {3, '3'}, {5, 'M'}, {7, 'A'}, {11, 'B'}, {12, 'x'}, {13, 'D'}, {17, '1'},
    {4, 'H'}, {14, 'H'}, {18, 'H'}, {0, 'H'}, {0x40000002, 'N'}, {0x8000000B, 'B'}, {0x10001, 's'},
  };
  for (const auto &c : cases)
  {
    EXPECT_EQ(qrnApfsBlock2SecType(c.type), c.letter) << std::hex << c.type;
  }
}

TEST(ApfsObjects, TimeText)
{
  char text[64];

  EXPECT_STREQ(qrnApfsTime2str(0, 3, text), "-0000000000000000--.000");
  EXPECT_STREQ(qrnApfsTime2str(1715949296123456789ULL, 3, text), "2024-05-17 12:34:56.123");
  EXPECT_STREQ(qrnApfsTime2str(1715949296000000000ULL, 0, text), "2024-05-17 12:34:56");
}
}
