// A FAT16 and a FAT32 tree written through fusefat (its own short names,
// directory sizes and cluster order), bare and as an MBR primary: the
// recovered tree equals what fusefat's read-only mount shows, and the
// result is 0 because all of it came back.
#include <iostream>
#include <string>

#include <gtest/gtest.h>

#include "tests/command/e2e_harness.h"
#include "tests/support/testutil.h"

namespace
{
using qrntest::shellQuote;

struct Row
{
  const char *bits;
  const char *container;
  const char *open;
};

class FusefatTreeE2e : public ::testing::TestWithParam<Row>
{
};

TEST_P(FusefatTreeE2e, RecoveredTreeIsTheMountsTree)
{
  qrntest::TempDir   dir;
  std::string        source = __FILE__;
  qrntest::RunResult made   = qrntest::run("bash " + shellQuote(source.substr(0, source.rfind('/')) +
                                                                "/fat_fusefat_tree.sh") +
                                           " " + shellQuote(dir.path()) + " " + GetParam().bits + " 2>&1");

  if (made.exitCode == 77)
  {
    GTEST_SKIP() << made.output;
  }
  ASSERT_EQ(0, made.exitCode) << made.output;
  std::string in = "cd " + shellQuote(dir.path()) + " && ";
  std::string commands = std::string(GetParam().open) + "#browse /#recover out * -r";
  qrntest::RunResult r = qrntest::run(in + shellQuote(qrne2e::program()) + " -d- -b -w- -B- -Q " +
                                      shellQuote(commands));

  EXPECT_EQ(0, r.exitCode) << qrne2e::plainText(r.output);
  qrntest::RunResult diff = qrntest::run(in + "diff -r peer out");
  EXPECT_EQ(0, diff.exitCode) << diff.output;
  EXPECT_EQ(0, qrntest::run(in + "diff -r tree peer").exitCode) << "the mount shows another tree than was written";
}

const Row kRows[] = {
  {"16", "bare", "im -R vol.img"},
  {"16", "mbr", "attach -i:mbr.img#part 1 -R"},
  {"32", "bare", "im -R vol.img"},
  {"32", "mbr", "attach -i:mbr.img#part 1 -R"},
};

INSTANTIATE_TEST_SUITE_P(Writers, FusefatTreeE2e, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row> &info) {
                           return std::string("fat") + info.param.bits + "_" + info.param.container;
                         });
}
