// The recovery table over the real-disk corpus: for every filesystem in
// every container, a recursive save of the whole tree from the root in
// batch mode must give back what the filesystem's own reader gives back
// from the same volume (diff -r empty: names, contents, no metadata files
// mixed in), and the result is 0 exactly when it does.  The volumes the
// kernel's ext4 driver wrote have rows of their own.
#include <string>

#include <gtest/gtest.h>

#include "tests/command/e2e_harness.h"
#include "tests/fixtures/corpus/corpus.h"
#include "tests/support/testutil.h"

namespace
{
using qrncorpus::Row;
using qrntest::shellQuote;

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

  // In the sanitizer build the program reports its own faults.
  for (const char *fault : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:"})
  {
    size_t at = r.output.find(fault);

    EXPECT_EQ(std::string::npos, at) << r.output.substr(at == std::string::npos ? 0 : at, 3000);
  }

  // Without a tree there is nothing to compare: the run itself failed.
  ASSERT_EQ(0, qrntest::run("test -d " + shellQuote(out)).exitCode) << r.output;
  std::string diff = qrntest::run("LC_ALL=C diff -r " + shellQuote(qrncorpus::peer(row.fs)) + " " + shellQuote(out) +
                                  " 2>&1 | head -40").output;

  EXPECT_EQ("", diff) << "result " << r.exitCode;
  // 0 exactly when every file came back: a loss with result 0 is the fault
  // the table exists for, and so is a whole tree that reports a failure.
  EXPECT_EQ(diff.empty(), r.exitCode == 0) << "result " << r.exitCode << "\n"
                                           << r.output.substr(r.output.size() > 4000 ? r.output.size() - 4000 : 0);
}

INSTANTIATE_TEST_SUITE_P(Corpus, RecoverCorpus, ::testing::ValuesIn(qrncorpus::rows()),
                         qrncorpus::rowName<::testing::TestParamInfo<Row>>);
INSTANTIATE_TEST_SUITE_P(KernelExt, RecoverCorpus, ::testing::ValuesIn(qrncorpus::rows(qrncorpus::kernelExt())),
                         qrncorpus::rowName<::testing::TestParamInfo<Row>>);
}

namespace
{
// Recovery runs whose answer is not a whole corpus tree: each case makes
// what it needs in its own folder, runs the program in batch mode and
// checks what it left behind.
TEST(RecoverE2e, EngineCases)
{
  std::string fat16 = qrncorpus::image("fat16", "vol");
  std::string found = "im -R " + fat16 + "#dirfind#recover out *";
  // 70 levels of folders, deeper than the old fixed limit, from mke2fs -d.
  const char *deepTree =
    "p=src; for i in $(seq -w 1 70); do p=$p/l$i; done; mkdir -p $p && echo bottom >$p/bottom.txt && "
    "echo top >src/top.txt && mke2fs -q -F -t ext4 -d src deep.img 8M";
  // A deleted file whose clusters another file (in another folder, so the
  // entry stays) took over: its recovery saves zeros there, never the other
  // file's bytes, and fails; the other deleted file's succeeds.
  const char *reused =
    "mkfs.fat -F 16 -C f.img 16384 >/dev/null && head -c 8192 /dev/urandom >a && head -c 8192 /dev/urandom >b && "
    "export MTOOLS_SKIP_CHECK=1 && mmd -i f.img ::/d && mcopy -i f.img a ::/gone.bin && mcopy -i f.img b ::/keep.bin && "
    "mdel -i f.img ::/gone.bin && mcopy -i f.img b ::/d/over.bin && mdel -i f.img ::/keep.bin";
  const qrne2e::Verified cases[] = {
    // Without slt first, a found list still saves every file under its folders.
    {{"found list keeps its paths", found.c_str(), 0, {"Start recovery", " files recovered, "}, {"Specify selection"},
      {}, "-d- -b -w- -B- -Q -E:i"},
     "test -f out/nest/n1/n2/n3/f3.txt && test -f out/A/file1.txt && test -f out/B/file1.txt && "
     "test ! -e out/file1.txt && test ! -e 'out/file1 (2).txt'"},
    {{"70 levels come back", "im -R deep.img#browse /#recover out * -r", 0, {" files recovered, 0 failed"},
      {"not entered", "levels deep"}, {}, nullptr, nullptr, nullptr, deepTree},
     "rm -rf out/lost+found && diff -r src out"},
    {{"no selection in batch is the whole folder", "im -R deep.img#browse /#recover out", 0,
      {"using selection: '*'", " files recovered, 0 failed"}, {"Specify selection"}, {}, nullptr, nullptr, nullptr,
      deepTree},
     "test -f out/top.txt"},
    {{"ignored failure still ends non-zero", "im -R f.img#delfind#recover -u -E:i out *", 207,
      {"the file is incomplete", "1 files recovered, 1 failed out of a total of 2."}, {}, {}, nullptr, nullptr,
      nullptr, reused},
     "f=$(ls out/*one.bin) && test -s \"$f\" && test -z \"$(tr -d '\\0' < \"$f\")\""},
  };
  qrne2e::checkVerified(cases);
}
}
