// EXT allocation in process: every block's answer against debugfs's testb,
// on 1 KiB and 4 KiB blocks, with BLOCK_UNINIT groups and a last partial
// group; the inode bitmap's numbering; and the answers past the end.
#include "fs/ext/ext_mode.h"
#include "store/anchor.h"
#include "tests/fs/volumes.h"
#include "tests/identify/identutil.h"
#include "tests/support/capture.h"
#include "tests/support/stores.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <vector>

namespace
{
using fsvol::shellQuote;
using fsvol::tool;

struct Format
{
  const char *name;
  const char *options;
  const char *size;
};

void PrintTo(const Format &f, std::ostream *os)
{
  *os << f.name;
}

class ExtAlloc : public ::testing::TestWithParam<Format>
{
};

// debugfs's answer for every block: 1 in use, 0 free.
std::vector<char> testb(const std::string &img, unsigned long long blocks)
{
  // Each entry starts as 2, neither of the real answers, so a block whose line never arrived stays
  // apart from a free or a used one.
  std::vector<char>  used(blocks, 2);
  // debugfs refuses block 0, which every volume has in use.
  std::istringstream lines(tool("debugfs -R \"testb 1 " + std::to_string(blocks - 1) + "\" " + shellQuote(img)));
  // Hundreds of thousands of lines: scanned, not matched by a regex.
  for (std::string line; std::getline(lines, line);)
  {
    unsigned long long b = 0;
    char               word[16] = "";

    if ((sscanf(line.c_str(), "Block %llu %15s", &b, word) == 2) && (b < blocks))
    {
      // The third word decides, "marked" against "not"; another word leaves 2, which the caller
      // counts as a missing answer.
      used[b] = (strcmp(word, "marked") == 0) ? 1 : (strcmp(word, "not") == 0) ? 0 : 2;
    }
  }
  return used;
}

TEST_P(ExtAlloc, EveryBlockAnswersAsDebugfsTests)
{
  qrntest::TempDir dir;
  std::string      img = dir.file("x.img");

  tool("truncate -s " + std::string(GetParam().size) + " " + shellQuote(img));
  tool(std::string("mke2fs -q -F ") + GetParam().options + " " + shellQuote(img));
  qrnid::resetStores();
  ASSERT_EQ(qrnid::openImage(img), rc_ok);
  {
    qrntest::PrintCapture out;

    ASSERT_EQ(qrnExtInit("EXT"), rc_ok) << out.text();
  }
  // Has to hold before testb runs: with no blocks, blocks - 1 would wrap and expect.begin() + 1
  // would pass the end.
  ASSERT_NE(ext->blocks, 0u);
  std::vector<char> expect = testb(img, ext->blocks);
  ULONG             wrong  = 0;
  ULONG             uninit = 0;
  ULONG             free   = 0;

  ASSERT_EQ(std::count(expect.begin() + 1, expect.end(), 2), 0) << "debugfs answered for every block";

  for (ULN64 b = 0; b < ext->blocks; b++)
  {
    if (b >= ext->firstData)
    {
      // Groups are counted from firstData: with firstData 1 and 8192 blocks per group, block 8193
      // is the first of group 1. The check above keeps the unsigned subtraction from wrapping.
      const S_EXT_GROUPDESC *d = qrnExtGroupDesc((ULONG)((b - ext->firstData) / ext->perGroup));

      // Counted at a group's first block only, so uninit is a number of groups, not of blocks.
      uninit += (d != nullptr) && (d->bg_flags & EXT_BG_BLOCK_UNINIT) && ((b - ext->firstData) % ext->perGroup == 0);
    }
    if (b == 0)
    {
      continue;
    }
    free += (expect[b] == 0);
    // The sector asked moves through the block: with 8 sectors per block, block 10 is asked at 10
    // * 8 + 2 = 82, so sectors other than a block's first are tried too.
    ULONG got = qrnExtAllocated(b * ext->sectsPerBlock + (b % ext->sectsPerBlock), 0, nullptr, nullptr);

    if (got != (ULONG)expect[b])
    {
      EXPECT_LT(wrong++, 5u) << "block " << b << " answered " << got << ", debugfs " << (int)expect[b];
    }
  }
  EXPECT_EQ(wrong, 0u);
  // Without a free block on the volume, a routine that answered 1 everywhere would pass.
  EXPECT_GT(free, 0u);
  // The word "groups" in a format's name switches these two checks on, so renaming a format can
  // drop them unnoticed.
  if (std::string(GetParam().name).find("groups") != std::string::npos)
  {
    EXPECT_GT(uninit, 0u) << "the case should cover BLOCK_UNINIT groups";
    EXPECT_NE(ext->blocks % ext->perGroup, 0u) << "the case should end in a partial group";
  }
  EXPECT_EQ(qrnExtAllocated(ext->sectors, 0, nullptr, nullptr), 1u);
  EXPECT_EQ(qrnExtAllocated(ext->sectors + 12345, 0, nullptr, nullptr), 1u);

  // Inode 1 is bit 0 of group 0; inode (inodes per group + 1) bit 0 of group 1.
  ULONG ipg = ext->sup->s_inodes_per_group;

  EXPECT_EQ(qrnExtInoBitmapCache(1), 1u);
  EXPECT_EQ(qrnExtInoBitmapCache(2), 1u);
  if (ext->groups > 1)
  {
    EXPECT_EQ(qrnExtInoBitmapCache(ipg + 1), 0u);
  }
  EXPECT_EQ(qrnExtClose(0, 0, nullptr, nullptr), rc_ok);
  EXPECT_EQ(qrnExtAllocated(0, 0, nullptr, nullptr), (ULONG)rc_psn_limit);
  qrntest::closeStoresAndMappings();
}

// Sizes are chosen against the group size: 1100M in 4 KiB blocks is 281600 blocks, eight groups of
// 32768 and a ninth of 19456.
INSTANTIATE_TEST_SUITE_P(Formats, ExtAlloc, ::testing::Values(
  Format{"ext4_1k", "-t ext4", "16M"},
  Format{"ext4_1k_groups", "-t ext4 -b 1024", "300M"},
  Format{"ext4_4k_groups", "-t ext4 -b 4096", "1100M"},
  Format{"ext2_1k", "-t ext2 -b 1024", "32M"},
  Format{"uninit_bg", "-t ext4 -O ^metadata_csum,^64bit,uninit_bg", "300M"}),
  [](const auto &info) { return std::string(info.param.name); });
}
