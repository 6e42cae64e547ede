// FAT12, FAT16 and FAT32 volumes of the real-disk corpus in every
// container: a search and save without a lookup table gives back mcopy's
// tree (40-level paths, Greek, Cyrillic and CJK folder names that the
// display shows as '*', long names whose slots cross the clusters of a
// fragmented directory, files dated 2107 and 0 in a later cluster of the
// root, an empty file), and the table, its check and the search see every
// entry.
#include "tests/fs/fat/corpus_rows.h"

#include <regex>

namespace
{
class FatCorpus : public ::testing::TestWithParam<fatcorpus::Row>
{
};

TEST_P(FatCorpus, SavesTheWholeTreeAndSeesEveryEntry)
{
  fatcorpus::checkRow(GetParam(), "", 0);
}

// The free space of the allocation map is what fsck.fat counts on the same
// volume: free clusters times the cluster size, in every container.
TEST_P(FatCorpus, AllocCountsTheFreeClustersFsckCounts)
{
  const fatcorpus::Row &row = GetParam();

  if (!qrncorpus::skipped(row.fs).empty())
  {
    GTEST_SKIP() << qrncorpus::skipped(row.fs);
  }
  qrntest::TempDir   dir;
  std::string        v = fatcorpus::sh("fsck.fat -n -v " + fatcorpus::shellQuote(fatcorpus::bareVolume(dir, row)) + " 2>&1");
  std::smatch        used, size;
  qrntest::RunResult r = fatcorpus::run(dir, row, "alloc");

  ASSERT_TRUE(std::regex_search(v, used, std::regex("(\\d+)/(\\d+) clusters"))) << v;
  ASSERT_TRUE(std::regex_search(v, size, std::regex("(\\d+) bytes per cluster"))) << v;
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(fatcorpus::allocFreeBytes(r.output),
            (std::stoll(used[2].str()) - std::stoll(used[1].str())) * std::stoll(size[1].str()))
    << r.output;
}

// A FAT32 boot sector whose total-sector count reaches far past its FAT:
// the map still counts every cluster the FAT maps, fsck.fat's answer on the
// intact volume, and names the rest as not mapped.
TEST(FatCorpusDamaged, AllocCountsTheMappedClustersOfAnOversizedVolume)
{
  if (!qrncorpus::skipped("fat32").empty())
  {
    GTEST_SKIP() << qrncorpus::skipped("fat32");
  }
  for (const char *container : {"vol", "logical"})
  {
    SCOPED_TRACE(container);
    qrntest::TempDir   dir;
    fatcorpus::Row     row = {"fat32", container};
    std::string        img = dir.file("damaged.img");
    long long          at  = (std::string(container) == "vol") ? 32 : 4096 * 512 + 32;

    ASSERT_EQ(qrntest::run("cp " + fatcorpus::shellQuote(qrncorpus::image("fat32", container)) + " " +
                           fatcorpus::shellQuote(img) + " && printf '\\000\\000\\001\\252' | dd of=" +
                           fatcorpus::shellQuote(img) + " bs=1 seek=" + std::to_string(at) +
                           " conv=notrunc status=none").exitCode, 0);
    std::string open = (std::string(container) == "vol") ? "im -R damaged.img -q" : "attach -i:damaged.img#part 1 -R -q";
    qrntest::RunResult r = qrntest::run("cd " + fatcorpus::shellQuote(dir.path()) + " && " +
                                        fatcorpus::shellQuote(qrne2e::program()) + " -d- -b -w- -B- -Q " +
                                        fatcorpus::shellQuote(open + "#alloc"));

    EXPECT_EQ(r.exitCode, 0) << r.output;
    // The clusters of the intact volume count as fsck.fat counts them; the
    // FAT's spare entries past them now name clusters too, free ones; the
    // rest, not mapped, counts as unallocated and is named apart.
    std::string v = fatcorpus::sh("fsck.fat -n -v " + fatcorpus::shellQuote(fatcorpus::bareVolume(dir, row)) + " 2>&1");
    std::smatch clusters, size, fat;

    ASSERT_TRUE(std::regex_search(v, clusters, std::regex("(\\d+)/(\\d+) clusters"))) << v;
    ASSERT_TRUE(std::regex_search(v, size, std::regex("(\\d+) bytes per cluster"))) << v;
    ASSERT_TRUE(std::regex_search(v, fat, std::regex("(\\d+) bytes per FAT"))) << v;
    long long   bytes = std::stoll(size[1].str());
    long long   spare = std::stoll(fat[1].str()) / 4 - 2 - std::stoll(clusters[2].str());
    std::string notMapped = fatcorpus::allocLine(r.output, "NOT mapped by FAT : 0x");

    ASSERT_FALSE(notMapped.empty()) << r.output;
    EXPECT_EQ(fatcorpus::allocFreeBytes(r.output),
              (std::stoll(clusters[2].str()) - std::stoll(clusters[1].str()) + spare) * bytes +
                std::stoll(notMapped, nullptr, 16) * 512) << r.output;
  }
}

INSTANTIATE_TEST_SUITE_P(Corpus, FatCorpus, ::testing::ValuesIn(fatcorpus::rows({"fat12", "fat16", "fat32"})),
                         fatcorpus::rowName);
}
