// Commands that change a volume's state flags, bad-block list or version
// ask before they write, like every other write: "n" leaves the image as
// it was and ends 250, batch mode writes without asking.  Each volume is
// made by the filesystem's own tool.
#include <string>

#include <gtest/gtest.h>

#include "tests/command/e2e_harness.h"
#include "tests/support/testutil.h"

namespace
{
using qrntest::shellQuote;

struct Asking
{
  const char *name;
  const char *make;       // shell commands making v.img
  const char *command;
  const char *question;   // the start of the question, before its "[Y/N] : "
  bool        changes;    // the write changes bytes (clearing an empty bad-block list need not)
};

void PrintTo(const Asking &a, std::ostream *os)
{
  *os << a.name;
}

const char kFat[]   = "mkfs.fat -C v.img 8192 >/dev/null";
const char kExfat[] = "truncate -s 8M v.img && mkfs.exfat v.img >/dev/null";
const char kNtfs[]  = "truncate -s 16M v.img && mkntfs -q -F -f v.img >/dev/null 2>&1";
const char kJfs[]   = "truncate -s 16M v.img && mkfs.jfs -q v.img >/dev/null";

const Asking kAsking[] = {
  {"fat_dirty", kFat, "dirty dirty", "Set the FAT dirty status", true},
  {"exfat_dirty", kExfat, "dirty dirty", "Set the EFAT volume flags in the bootsector to DIRTY", true},
  {"ntfs_dirty", kNtfs, "dirty dirty", "Set the $Volume flags of this NTFS volume to DIRTY", true},
  {"ntfs_bsclear", kNtfs, "bsclear", "Reset $BadClus of this NTFS volume", false},
  {"jfs_dirty", kJfs, "dirty dirty", "Set the status of the JFS superblocks to 0x2 (dirty)", true},
  {"jfs_bsclear", kJfs, "bsclear", "Reset the bad-block list in Inode 0x5c", false},
  {"jfs_sbver", kJfs, "sbver linux", "Set the version in the JFS superblocks from 1 to 2", true},
};

class WriteAsks : public ::testing::TestWithParam<Asking>
{
};

TEST_P(WriteAsks, DeclinedLeavesTheImageBatchWrites)
{
  const Asking    &a = GetParam();
  qrntest::TempDir dir;
  std::string      in = "cd " + shellQuote(dir.path()) + " && ";
  std::string      open = shellQuote("im v.img -R-#" + std::string(a.command));
  std::string      program = shellQuote(qrne2e::program());

  ASSERT_EQ(0, qrntest::run(in + a.make).exitCode) << a.make;
  std::string before = qrntest::run(in + "sha256sum v.img").output;
  qrntest::RunResult no = qrntest::run(in + "printf 'n\\n' | timeout 30 " + program + " -d- -w- -B- -Q " + open);
  std::string text = qrne2e::plainText(no.output);

  EXPECT_EQ(250, no.exitCode) << text;
  EXPECT_NE(std::string::npos, text.find(a.question)) << text;
  EXPECT_NE(std::string::npos, text.find("[Y/N] : ")) << text;
  EXPECT_EQ(before, qrntest::run(in + "sha256sum v.img").output) << "written although declined:\n" << text;

  qrntest::RunResult batch = qrntest::run(in + "timeout 30 " + program + " " + qrne2e::kDefaultSwitches + " " + open);
  text = qrne2e::plainText(batch.output);
  EXPECT_EQ(0, batch.exitCode) << text;
  EXPECT_EQ(std::string::npos, text.find("[Y/N]")) << text;
  if (a.changes)
  {
    EXPECT_NE(before, qrntest::run(in + "sha256sum v.img").output) << "batch mode did not write:\n" << text;
  }
}

INSTANTIATE_TEST_SUITE_P(Commands, WriteAsks, ::testing::ValuesIn(kAsking),
                         [](const ::testing::TestParamInfo<Asking> &info) { return std::string(info.param.name); });
}
