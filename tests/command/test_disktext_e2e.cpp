// Labels and names are disk text: a volume label or GPT partition name
// holding ESC, BEL or 0x01 must never reach the terminal raw from the mode's
// set-up, its superblock display, its label question, the root listing or
// the partition displays.  The volumes are made by each filesystem's own
// tool with such a label; ESC is followed by ']' so that the program's own
// colour sequences (ESC '[') stay apart from it.
#include <string>

#include <gtest/gtest.h>

#include "tests/command/e2e_harness.h"
#include "tests/support/testutil.h"

namespace
{
using qrntest::shellQuote;

struct Labelled
{
  const char *name;
  const char *make;       // shell commands making v.img, $L the label
  const char *open;       // how the program opens it
  std::vector<const char *> commands;
};

void PrintTo(const Labelled &l, std::ostream *os)
{
  *os << l.name;
}

const Labelled kLabelled[] = {
  {"ntfs", "truncate -s 16M v.img && mkntfs -q -F -f -L \"$L\" v.img >/dev/null 2>&1", "im v.img",
   {"ver", "super", "label", "part", "browse /"}},
  {"ext4", "mke2fs -q -F -t ext4 -L \"$L\" v.img 16M", "im v.img", {"ver", "super", "label", "browse /"}},
  {"jfs", "truncate -s 16M v.img && mkfs.jfs -q -L \"$L\" v.img >/dev/null", "im v.img",
   {"ver", "super", "label", "browse /"}},
  {"xfs", "truncate -s 300M v.img && mkfs.xfs -q -f -L \"$L\" v.img", "im v.img",
   {"ver", "super", "label", "browse /"}},
  {"reiserfs", "truncate -s 40M v.img && mkreiserfs -q -f -f -l \"$L\" v.img >/dev/null 2>&1", "im v.img",
   {"ver", "super", "label", "browse /"}},
  {"gpt_name", "truncate -s 4M v.img && sgdisk -n 1:2048:4095 -c 1:\"$L\" v.img >/dev/null", "attach -i:v.img",
   {"part", "walk 1"}},
};

class DiskText : public ::testing::TestWithParam<Labelled>
{
};

TEST_P(DiskText, LabelNeverReachesTheTerminalRaw)
{
  const Labelled  &l = GetParam();
  qrntest::TempDir dir;
  std::string      in = "cd " + shellQuote(dir.path()) + " && ";

  ASSERT_EQ(0, qrntest::run(in + "L=$(printf 'A\\033]Q\\007B\\001C') && " + l.make).exitCode) << l.make;
  // The tool wrote the label as given: otherwise the row proves nothing.
  ASSERT_EQ(0, qrntest::run(in + "LC_ALL=C grep -c -a \"$(printf '\\033]Q')\" v.img >/dev/null || "
                                 "LC_ALL=C grep -c -a -P 'Q\\x00\\x07\\x00' v.img >/dev/null").exitCode);
  std::string sum = qrntest::run(in + "sha256sum v.img").output;

  for (const char *command : l.commands)
  {
    SCOPED_TRACE(command);
    // Not in batch mode, so that the label question is shown and declined.
    qrntest::RunResult r = qrntest::run(in + "printf 'n\\nn\\n' | timeout 30 " + shellQuote(qrne2e::program()) +
                                        " -d- -w- -B- -Q " + shellQuote(std::string(l.open) + "#" + command));

    EXPECT_GE(r.exitCode, 0);
    for (const char *raw : {"\x1b]", "\x07", "\x01"})
    {
      EXPECT_EQ(std::string::npos, r.output.find(raw))
        << "raw " << shellQuote(raw) << " in:\n" << qrne2e::plainText(r.output);
    }
  }
  EXPECT_EQ(sum, qrntest::run(in + "sha256sum v.img").output) << "a declined or display command wrote";
}

INSTANTIATE_TEST_SUITE_P(Labels, DiskText, ::testing::ValuesIn(kLabelled),
                         [](const ::testing::TestParamInfo<Labelled> &info) { return std::string(info.param.name); });
}
