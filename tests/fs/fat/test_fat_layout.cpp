// Cluster conversions and the boot-record tests on records set up by hand.
#include "fs/fat/fat_layout.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Works on the global FAT record itself: SetUp copies fat_anchor before overwriting fields through
// fat, and TearDown puts the copy back so that later tests don't inherit this geometry.
class FatLayout : public ::testing::Test
{
protected:
  void SetUp() override
  {
    saved_ = fat_anchor;
    // FAT16: FATs at 4 and 68, root at 132, cluster 2 at 164, 4 sectors.
    fat->Fat1      = 4;
    fat->Fat2      = 68;
    fat->Root      = 132;
    fat->Roots     = 32;
    fat->ClTwo     = 164;
    fat->ClustSize = 4;
    fat->Sectors   = 65536;
    // One past the highest cluster number: 65372 data sectors / 4 = 16343 clusters, plus 2 because
    // numbering starts at 2, gives 16345.
    fat->RawClust  = (65536 - 164) / 4 + 2;
    fat->FatBits   = 16;
  }
  void TearDown() override { fat_anchor = saved_; }

  QRNFATINFO saved_;
};

TEST_F(FatLayout, ClusterAndSectorConversions)
{
  struct
  {
    ULN64 cluster;
    // Clusters 0 and 1 both map to the root at 132; cluster 100 gives 164 + 98 * 4 = 556.
    ULONG lsn;
  } toLsn[] = {{0, 132}, {1, 132}, {2, 164}, {3, 168}, {100, 164 + 98 * 4}};
  struct
  {
    ULN64 lsn;
    // Sectors before the data area clamp to cluster 2 and the largest sector number clamps to
    // 16344, so a result stays a usable cluster number.
    ULONG cluster;
  } toCluster[] = {{0, 2}, {4, 2}, {70, 2}, {140, 2}, {163, 2}, {164, 2}, {167, 2}, {168, 3}, {~0ULL, fat->RawClust - 1}};

  for (const auto &c : toLsn)
  {
    EXPECT_EQ(qrnFatCl2Lsn(c.cluster, 0, nullptr, nullptr), c.lsn) << c.cluster;
  }
  for (const auto &c : toCluster)
  {
    EXPECT_EQ(qrnFatLsn2Cl(c.lsn, 0, nullptr, nullptr), c.cluster) << c.lsn;
  }
  // Without a root the arithmetic wraps below cluster 2.
  fat->Root = 0;
  // Cluster 0 lies two clusters before cluster 2: 164 - 2 * 4 = 156.
  EXPECT_EQ(qrnFatCl2Lsn(0, 0, nullptr, nullptr), (ULONG)(164 - 8));
}

TEST_F(FatLayout, FirstClusterOfAnEntry)
{
  S_FATDIR e = {};

  e.Cluster     = 0x1234;
  e.ClusterHigh = 0x0005;
  // With 16-bit FATs the high word is ignored, though it is set to 5 here.
  EXPECT_EQ(qrnFatDir2Clust(&e), 0x1234u);
  fat->FatBits = 32;
  EXPECT_EQ(qrnFatDir2Clust(&e), 0x51234u);
}

TEST(FatBootRecord, Validity)
{
  struct Case
  {
    const char *name;
    BYTE        spc;
    USHORT      fat16;
    ULONG       fat32;
    USHORT      sig;
    BOOL        asFat32;
    BOOL        valid;
  } cases[] = {
    {"usual", 4, 32, 0, 0xAA55, FALSE, TRUE},
    {"no_sectors_per_cluster", 0, 32, 0, 0xAA55, FALSE, FALSE},
    {"128_sectors_per_cluster", 128, 32, 0, 0xAA55, FALSE, TRUE},
    {"129_sectors_per_cluster", 129, 32, 0, 0xAA55, FALSE, FALSE},
    {"no_signature", 4, 32, 0, 0x0000, FALSE, FALSE},
    {"fat16_size_at_limit", 64, 320, 0, 0xAA55, FALSE, TRUE},
    {"fat16_size_beyond_limit", 64, 321, 0, 0xAA55, FALSE, FALSE},
    {"fat32_size", 8, 0, 1000, 0xAA55, TRUE, TRUE},
    {"fat32_size_zero", 8, 0, 0, 0xAA55, TRUE, FALSE},
  };

  for (const Case &c : cases)
  {
    S_BOOTR br = {};

    br.Bpb.SectorsPerCluster = c.spc;
    br.Bpb.FatSectors16      = c.fat16;
    // Only the rows with asFat32 set depend on this size; their 16-bit size is 0.
    br.F32.FatSectors        = c.fat32;
    br.F16.Signature         = c.sig;
    EXPECT_EQ(qrnFatValidBootRec(&br, c.asFat32, 256), c.valid) << c.name;
  }
}

TEST(FatBootRecord, Fat32TypeTextIgnoresCase)
{
  for (const char *text : {"FAT32   ", "fat32   ", "Fat32", "FAT16   ", "FAT3"})
  {
    S_BOOTR br = {};

    // Copied without a terminator into a zeroed record, so "FAT3" is followed by a zero byte and
    // must not match.
    memcpy(br.F32.FsType, text, strlen(text));
    EXPECT_EQ(qrnFatIsFat32Text(&br), strncasecmp(text, "FAT32", 5) == 0) << text;
  }
}
}
