// Checksums against published check values and independent references.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "lib/checksum.h"

namespace
{
// Bit-at-a-time CRC-32, no table: an independent reference.
ULONG bitwiseCrc32(const BYTE *p, size_t n)
{
  ULONG crc = 0xFFFFFFFF;
  for (size_t i = 0; i < n; i++)
  {
    crc ^= p[i];
    for (int b = 0; b < 8; b++)
    {
      crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320 : crc >> 1;
    }
  }
  return ~crc;
}
}

TEST(Crc32, CheckValues)
{
  struct { const char *text; ULONG crc; } cases[] = {
    {"123456789", 0xCBF43926},
    {"a", 0xE8B7BE43},
    {"The quick brown fox jumps over the lazy dog", 0x414FA339},
  };
  for (const auto &c : cases)
  {
    EXPECT_EQ(OvCrc32(c.text, strlen(c.text)), c.crc) << c.text;
  }
  EXPECT_EQ(OvCrc32("ignored", 0), 0u);
}

TEST(Crc32, EveryLengthAndAlignmentMatchesReference)
{
  std::vector<BYTE> data(600);
  for (size_t i = 0; i < data.size(); i++)
  {
    data[i] = (BYTE)(i * 37 + 11);
  }
  for (size_t start = 0; start < 4; start++)
  {
    for (size_t len = 1; len <= 520; len += 7)
    {
      ASSERT_EQ(OvCrc32(data.data() + start, len), bitwiseCrc32(data.data() + start, len))
        << "start " << start << " length " << len;
    }
  }
}

// Large blocks take the folding paths on hosts that have them: every length
// from its smallest on, and the tail the tables finish, agree with the
// reference.
TEST(Crc32, LargeBlocksMatchReference)
{
  std::vector<BYTE> data(70000);
  for (size_t i = 0; i < data.size(); i++)
  {
    data[i] = (BYTE)((i * 2654435761u) >> 13);
  }
  for (size_t start = 0; start < 3; start++)
  {
    for (size_t len = 240; len <= 1200; len++)
    {
      ASSERT_EQ(OvCrc32(data.data() + start, len), bitwiseCrc32(data.data() + start, len))
        << "start " << start << " length " << len;
    }
  }
  EXPECT_EQ(OvCrc32(data.data(), 65536), bitwiseCrc32(data.data(), 65536));
  EXPECT_EQ(OvCrc32(data.data() + 1, 69999), bitwiseCrc32(data.data() + 1, 69999));
}

TEST(LvmCrc, ValuesAndRelationToCrc32)
{
  EXPECT_EQ(OvCalculateLvmCrc("abc", 3), 0xCADBBE3Du);
  EXPECT_EQ(OvCalculateLvmCrc("abc", 0), 0xFFFFFFFFu);

  // Same polynomial and start, no final complement.
  BYTE sector[512];
  for (int i = 0; i < 512; i++)
  {
    sector[i] = (BYTE)(i ^ 0x5A);
  }
  EXPECT_EQ(OvCalculateLvmCrc(sector, 512), ~OvCrc32(sector, 512));
}

TEST(HpfsCheckSum, Sectors)
{
  struct { BYTE fill; BYTE first; ULONG sum; } cases[] = {
    {0x00, 0x00, 0x00000000},
    {0x00, 0x01, 0x00000001},     // rotated 3,584 bits: a multiple of 32
    {0xF6, 0xF6, 0xFFFFFFF0},
    {0xFE, 0xFE, 0xFFFFFFC0},     // an unreadable sector
  };
  for (const auto &c : cases)
  {
    BYTE sector[512];
    memset(sector, c.fill, sizeof(sector));
    sector[0] = c.first;
    EXPECT_EQ(OvHpfsCheckSum(sector), c.sum) << std::hex << (int)c.fill;
  }
}
