// The exFAT volume of the real-disk corpus (written through exfat-fuse) in
// every container: a search and save without a lookup table gives back the
// tree exfat-fuse reads, without the allocation bitmap and the up-case
// table that the search lists beside it, and the table, its check and the
// search see every entry.
#include "tests/fs/fat/corpus_rows.h"

#include <regex>

namespace
{
class ExfatCorpus : public ::testing::TestWithParam<fatcorpus::Row>
{
};

// The name beyond U+FFFF is left to the library's UTF-16 conversion, which
// has its own cases; everything else must match.
TEST_P(ExfatCorpus, SavesTheWholeTreeAndSeesEveryEntry)
{
  fatcorpus::checkRow(GetParam(), "smile *", 2);
}

// The allocation map by the bitmap frees what dump.exfat counts free; the
// map by the FAT frees the clusters whose FAT entry is 0, counted by a
// reader of the boot sector and the FAT of the same volume (files written
// without a chain keep their FAT entries 0).
TEST_P(ExfatCorpus, AllocCountsWhatTheBitmapAndTheFatHold)
{
  const fatcorpus::Row &row = GetParam();

  if (!qrncorpus::skipped(row.fs).empty())
  {
    GTEST_SKIP() << qrncorpus::skipped(row.fs);
  }
  qrntest::TempDir dir;
  std::string      bare = fatcorpus::bareVolume(dir, row);
  std::string      dump = fatcorpus::sh("dump.exfat " + fatcorpus::shellQuote(bare) + " 2>&1");
  std::string      fat  = fatcorpus::sh(
    "python3 -c 'import struct,sys\n"
    "b=open(sys.argv[1],\"rb\").read()\n"
    "fo,fl,ho,cc=struct.unpack_from(\"<IIII\",b,80)\n"
    "ss=1<<b[108]\n"
    "e=struct.unpack_from(\"<%dI\"%(cc+2),b,fo*ss)\n"
    "print(sum(1 for v in e[2:] if v==0), (1<<b[109]))' " + fatcorpus::shellQuote(bare));
  std::smatch      freeBm, freeFat;

  ASSERT_TRUE(std::regex_search(dump, freeBm, std::regex("Free Clusters:\\s+(\\d+)"))) << dump;
  ASSERT_TRUE(std::regex_search(fat, freeFat, std::regex("(\\d+) (\\d+)"))) << fat;
  long long spc = std::stoll(freeFat[2].str());

  qrntest::RunResult bm = fatcorpus::run(dir, row, "alloc");
  qrntest::RunResult byFat = fatcorpus::run(dir, row, "alloc -f");

  EXPECT_EQ(bm.exitCode, 0) << bm.output;
  EXPECT_EQ(byFat.exitCode, 0) << byFat.output;
  EXPECT_EQ(fatcorpus::allocSectors(bm.output), std::stoll(freeBm[1].str()) * spc) << bm.output;
  EXPECT_EQ(fatcorpus::allocSectors(byFat.output), std::stoll(freeFat[1].str()) * spc)
    << byFat.output;
}

INSTANTIATE_TEST_SUITE_P(Corpus, ExfatCorpus, ::testing::ValuesIn(fatcorpus::rows({"exfat"})), fatcorpus::rowName);
}
