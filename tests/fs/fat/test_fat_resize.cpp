// The renumbering of a FAT resize: the rule on its own, then the FAT and
// every directory entry of a volume mtools filled, read back through the
// cache and the directory sectors.
#include "fs/fat/fat_dir.h"
#include "fs/fat/fat_mode.h"
#include "fs/fat/fat_resize.h"
#include "tests/fs/fsimage.h"
#include "tools/sspace.h"

#include <algorithm>

namespace
{
class FatRenumber : public ::testing::Test
{
protected:
  void SetUp() override { saved_ = fat_anchor; }
  void TearDown() override { fat_anchor = saved_; }

  QRNFATINFO saved_;
};

TEST_F(FatRenumber, RuleForTwoFatsOneClusterEach)
{
  fat->NrOfFats = 2;
  fat->RawClust = 100000;
  fat->MinClust = 1000;
  struct
  {
    ULONG from, to;
  } cases[] = {
    {2, 998}, {3, 999}, {4, 2}, {999, 997}, {0, 0}, {1, 1},
    {0x0FFFFFFF, 0x0FFFFFFF}, {0x0FFFFFF7, 0x0FFFFFF7}, {100000, 100000}, {99999, 99997},
  };

  for (const auto &c : cases)
  {
    EXPECT_EQ(c.to, qrnFatResizedValue(c.from, 1)) << c.from;
  }
}

// A large growth on a nearly empty volume: the moved clusters go behind
// the grown FATs, and no number falls below 2.
TEST_F(FatRenumber, BaseStaysAboveTheGrownFats)
{
  fat->NrOfFats = 2;
  fat->RawClust = 100000;
  fat->MinClust = 3;
  for (ULONG v = 2; v < 40; v++)
  {
    EXPECT_GE(qrnFatResizedValue(v, 5), 2u) << v;
  }
  EXPECT_EQ(2u, qrnFatResizedValue(2, 5));     // moved to 12, renumbered 10 down
  EXPECT_EQ(11u, qrnFatResizedValue(11, 5));
  EXPECT_EQ(2u, qrnFatResizedValue(12, 5));
}

TEST(FatRenumberVolume, FatAndDirectoriesFollowTheRule)
{
  qrntest::TempDir dir;
  std::string      img = dir.file("v.img");

  ASSERT_EQ(fsimg::run("cd " + fsimg::shellQuote(dir.path()) + " && export MTOOLS_SKIP_CHECK=1 && mkfs.fat -C -F 16 "
                       "v.img 65536 >/dev/null && mmd -i v.img ::/d1 ::/d1/d2 && printf 'hello\\n' > a.txt && mcopy "
                       "-i v.img a.txt ::/d1/d2/ && head -c 70000 /dev/urandom > b.bin && mcopy -i v.img b.bin ::/d1/")
              .exitCode, 0);
  std::vector<ULONG> d1 = fsimg::showfatChain(img, "::/d1");
  std::vector<ULONG> d2 = fsimg::showfatChain(img, "::/d1/d2");
  std::vector<ULONG> a  = fsimg::showfatChain(img, "::/d1/d2/a.txt");
  std::vector<ULONG> b  = fsimg::showfatChain(img, "::/d1/b.bin");

  ASSERT_EQ(d1, std::vector<ULONG>{2});
  ASSERT_EQ(d2, std::vector<ULONG>{3});
  auto renumbered = [&](std::vector<ULONG> chain) {
    for (ULONG &c : chain)
    {
      c = (c < 4) ? c + b.back() + 1 - 4 : c - 2;
    }
    return chain;
  };
  fsimg::Image v(img, 512, false, true);
  ULONG        chunks = 0;
  S_SPACE     *space  = nullptr;

  fsimg::fillFatRecord(img);
  // The walk tells directory sectors by the mode's identification.
  qrna->FsIdent = qrnFatIdent;
  qrna->fsMode  = QRNFS_FAT;
  fat->MinClust = b.back() + 1;
  ASSERT_EQ(rc_ok, qrnFatAllDirs2Space(0, &chunks, &space));
  ASSERT_EQ(40u, qrnSspaceSectors(FALSE, chunks, space));    // the root and both subdirectories
  ASSERT_EQ(rc_ok, qrnFatFixDirs4Resize(1, chunks, space));
  OvFreeMemory(space);
  ASSERT_EQ(rc_ok, qrnFatFixRfat4Resize(1));
  // Read back from the disk, not from the windows.
  fat->CacheA.First = QRNFAT_EMPTY;
  fat->CacheB.First = QRNFAT_EMPTY;
  for (const std::vector<ULONG> *chain : {&d1, &d2, &a, &b})
  {
    std::vector<ULONG> want = renumbered(*chain);

    EXPECT_EQ(want, fsimg::cacheChain(want.front()));
  }
  // The copies behind the last used cluster are free again.
  EXPECT_EQ(0u, qrnFatValue(b.back() + 1));
  EXPECT_EQ(0u, qrnFatValue(b.back() + 2));

  // The entries where they are on the disk: D1 in the root, D2 and B.BIN
  // in d1's sector, "." of d1 and ".." of d2 (its parent d1).
  std::vector<BYTE> sec(512);
  auto cluster = [&](ULN64 lsn, const char *name) -> ULONG {
    EXPECT_EQ(rc_ok, qrntReadLsn(1, lsn, 1, sec.data()));
    for (ULONG at = 0; at < 512; at += 32)
    {
      if (memcmp(sec.data() + at, name, 11) == 0)
      {
        return sec[at + 26] | (sec[at + 27] << 8);
      }
    }
    ADD_FAILURE() << "no " << name;
    return 0;
  };
  EXPECT_EQ(renumbered(d1).front(), cluster(fat->Root, "D1         "));
  EXPECT_EQ(renumbered(d1).front(), cluster(fat->ClTwo, ".          "));
  EXPECT_EQ(renumbered(d2).front(), cluster(fat->ClTwo, "D2         "));
  EXPECT_EQ(renumbered(b).front(), cluster(fat->ClTwo, "B       BIN"));
  EXPECT_EQ(renumbered(d1).front(), cluster(fat->ClTwo + fat->ClustSize, "..         "));
  EXPECT_EQ(renumbered(a).front(), cluster(fat->ClTwo + fat->ClustSize, "A       TXT"));
  fsimg::freeFatRecord();
  qrna->FsIdent = nullptr;
}
}
