// The recovery table over the real-disk corpus: for every filesystem in
// every container, a recursive save of the whole tree from the root in
// batch mode must give back what the filesystem's own reader gives back
// from the same volume (diff -r empty: names, contents, no metadata files
// mixed in), and the result is 0 exactly when it does.
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "tests/command/e2e_harness.h"
#include "tests/fixtures/corpus/corpus.h"
#include "tests/support/testutil.h"

namespace
{
using qrntest::shellQuote;

// Rows that still fail because of a fault inside a filesystem module, by
// filesystem or by filesystem/container, each with what goes wrong.  The module's developers take an
// entry out as they mend it; a row listed here that passes fails the table
// so the entry does not outlive the fault.
const std::map<std::string, const char *> kKnownModuleGaps = {
  {"fat12", "a long name whose slots continue in the next cluster of a fragmented directory is saved under its short name"},
  {"fat16", "a long name whose slots continue in the next cluster of a fragmented directory is saved under its short name"},
  {"fat32", "long names across a directory cluster boundary lost; the 2107- and zero-dated files in the root's later cluster are missing"},
  {"exfat", "the empty file fails to save (rc 208); the emoji name is saved as '__'"},
  {"ntfs", "compressed files saved as their raw clusters; hard links saved under the first name; names outside Latin-1 saved as '*'"},
  {"hfsplus", "names outside ASCII saved with '*' for each character"},
  {"hfsplus/gpt", "the volume in a GPT partition is not recognised as HFS+ (its first sector is empty): nothing saved"},
};

struct Row
{
  std::string fs;
  std::string container;
};

// Test names carry the row; the default would dump the record's bytes.
void PrintTo(const Row &row, std::ostream *os)
{
  *os << row.fs << "/" << row.container;
}

std::vector<Row> rows()
{
  std::vector<Row> all;

  for (const std::string &fs : qrncorpus::filesystems())
    for (const std::string &c : qrncorpus::containers())
      all.push_back({fs, c});
  return all;
}

class RecoverCorpus : public ::testing::TestWithParam<Row>
{
};

TEST_P(RecoverCorpus, RebuildsThePeersTree)
{
  const Row  &row = GetParam();
  std::string why = qrncorpus::skipped(row.fs);

  if (!why.empty())
    GTEST_SKIP() << why;
  qrntest::TempDir dir;
  std::string      out = dir.file("out");
  std::string      img = qrncorpus::image(row.fs, row.container);
  std::string      open = (row.container == "vol") ? "im -R " + img : "attach -i:" + img + " -R-#part 1";
  std::string      commands = open + "#browse /#recover " + out + " * -r";
  std::string      line = "cd " + shellQuote(dir.path()) + " && " + shellQuote(qrne2e::program()) +
                     " -d- -b -w- -B- -Q -E:i " + shellQuote(commands);
  qrntest::RunResult r = qrntest::run(line);
  auto gap = kKnownModuleGaps.find(row.fs + "/" + row.container);

  if (gap == kKnownModuleGaps.end())
    gap = kKnownModuleGaps.find(row.fs);
  // Without a tree there is nothing to compare: the run itself failed.
  if (gap == kKnownModuleGaps.end())
  {
    ASSERT_EQ(0, qrntest::run("test -d " + shellQuote(out)).exitCode) << r.output;
  }
  std::string diff = qrntest::run("LC_ALL=C diff -r " + shellQuote(qrncorpus::peer(row.fs)) + " " + shellQuote(out) +
                                  " 2>&1 | head -40").output;
  bool whole = diff.empty() && (r.exitCode == 0);

  if (gap != kKnownModuleGaps.end())
  {
    // A module gap: the run must still end by itself, not by a signal.
    EXPECT_GE(r.exitCode, 0) << r.output.substr(r.output.size() > 4000 ? r.output.size() - 4000 : 0);
    EXPECT_FALSE(whole) << row.fs << " now comes back whole: take it out of the known module gaps";
    std::cout << "known module gap, " << row.fs << " (" << row.container << "): " << gap->second << "\n"
              << "  result " << r.exitCode << ", differences:\n" << diff;
    return;
  }
  EXPECT_EQ("", diff) << "result " << r.exitCode;
  // 0 exactly when every file came back: a loss with result 0 is the fault
  // the table exists for, and so is a whole tree that reports a failure.
  EXPECT_EQ(diff.empty(), r.exitCode == 0) << "result " << r.exitCode << "\n"
                                           << r.output.substr(r.output.size() > 4000 ? r.output.size() - 4000 : 0);
}

INSTANTIATE_TEST_SUITE_P(Corpus, RecoverCorpus, ::testing::ValuesIn(rows()),
                         [](const ::testing::TestParamInfo<Row> &info) {
                           return info.param.fs + "_" + info.param.container;
                         });
}
