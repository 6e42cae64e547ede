// Labels and names are disk text: a volume label, OEM field, file name or
// GPT partition name holding ESC, BEL or 0x01 must never reach the terminal
// raw from the mode's set-up, its superblock and boot displays, its label
// question, the root listing or the partition displays.  The volumes are
// made by each filesystem's own tool with such a label (patched in where
// the tool refuses one); ESC is followed by ']' so that the program's own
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
  {"ntfs", "truncate -s 16M v.img && mkntfs -q -F -f -L \"$L\" v.img >/dev/null 2>&1 && echo x >f && "
           "ntfscp -q v.img f \"$L\"", "im v.img",
   {"ver", "super", "label", "part", "browse /", "\\#d"}},
  {"ext4", "mkdir d && echo x >\"d/$L\" && mke2fs -q -F -t ext4 -L \"$L\" -d d v.img 16M", "im v.img",
   {"ver", "super", "label", "browse /", "\\#d"}},
  // mkfs.fat refuses such a label: the OEM field and the label are patched
  {"fat", "mkfs.fat -C -n LABEL v.img 4096 >/dev/null && printf '%s' \"$L\" | "
          "dd of=v.img bs=1 seek=3 conv=notrunc status=none && printf '%s   ' \"$L\" | "
          "dd of=v.img bs=1 seek=43 conv=notrunc status=none", "im v.img",
   {"ver", "boot", "label", "browse /", "\\"}},
  {"exfat", "truncate -s 16M v.img && mkfs.exfat -L \"$L\" v.img >/dev/null", "im v.img",
   {"ver", "super", "label", "browse /", "\\"}},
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
    // No control byte but line ends, tabs and the program's own colour
    // sequences (ESC '[').
    for (size_t i = 0; i < r.output.size(); i++)
    {
      unsigned char c = (unsigned char)r.output[i];
      bool          colour = (c == 0x1B) && (i + 1 < r.output.size()) && (r.output[i + 1] == '[');

      if (((c < 0x20) && (c != '\n') && (c != '\r') && (c != '\t') && !colour) || (c == 0x7F))
      {
        ADD_FAILURE() << "raw byte " << (int)c << " at " << i << " in:\n"
                      << r.output.substr(i > 200 ? i - 200 : 0, 400);
        break;
      }
    }
  }
  EXPECT_EQ(sum, qrntest::run(in + "sha256sum v.img").output) << "a declined or display command wrote";
}

INSTANTIATE_TEST_SUITE_P(Labels, DiskText, ::testing::ValuesIn(kLabelled),
                         [](const ::testing::TestParamInfo<Labelled> &info) { return std::string(info.param.name); });
}

namespace
{
struct Kept
{
  const char *name;
  const char *make;       // shell commands making v.img with the label $L
  const char *read;       // the filesystem's own tool printing the label
  const char *label;      // as long as the field holds, or beyond Latin-1
};

void PrintTo(const Kept &k, std::ostream *os)
{
  *os << k.name;
}

const Kept kKept[] = {
  {"ext4", "mke2fs -q -F -t ext4 -L \"$L\" v.img 16M", "e2label v.img", "LongLabel1234567"},
  {"xfs", "truncate -s 300M v.img && mkfs.xfs -q -f -L \"$L\" v.img", "xfs_admin -l v.img | sed 's/^label = \"\\(.*\\)\"$/\\1/'",
   "LongLabel123"},
  {"reiserfs", "truncate -s 40M v.img && mkreiserfs -q -f -f -l \"$L\" v.img >/dev/null 2>&1",
   "debugreiserfs v.img 2>/dev/null | sed -n 's/^LABEL: //p'", "LongLabel1234567"},
  // read and written back as 8-bit text it came back as '*****'
  {"ntfs", "truncate -s 16M v.img && mkntfs -q -F -f -L \"$L\" v.img >/dev/null 2>&1", "ntfslabel v.img", "日本ラベル"},
};

class LabelKept : public ::testing::TestWithParam<Kept>
{
};

// Without an argument the label command proposes the superblock's own
// label; in batch mode it is written back as it was, never cut to the
// partition list's eleven characters or emptied on a bare image.
TEST_P(LabelKept, BatchLabelWithoutArgumentKeepsTheSuperblocksLabel)
{
  const Kept      &k = GetParam();
  qrntest::TempDir dir;
  std::string      in = "cd " + shellQuote(dir.path()) + " && ";

  ASSERT_EQ(0, qrntest::run(in + "L=" + k.label + " && " + k.make).exitCode) << k.make;
  ASSERT_EQ(std::string(k.label) + "\n", qrntest::run(in + k.read).output) << "the tool wrote the label as given";
  qrntest::RunResult r = qrntest::run(in + shellQuote(qrne2e::program()) + " -d- -b -w- -B- -Q " +
                                      shellQuote("im -R- v.img#label"));

  EXPECT_EQ(0, r.exitCode) << r.output;
  EXPECT_EQ(std::string(k.label) + "\n", qrntest::run(in + k.read).output) << r.output;
}

// A label typed on a UTF-8 terminal is stored as its characters, not as its
// bytes widened one by one; the field's limit counts characters.
TEST(LabelKept, NtfsLabelTypedOutsideAsciiReadsBack)
{
  qrntest::TempDir dir;
  std::string      in = "cd " + shellQuote(dir.path()) + " && ";
  struct
  {
    const char *label;
    int         exitCode;
    const char *after;
  } cases[] = {
    {"Données", 0, "Données"},
    {"Ελληνικά日本", 0, "Ελληνικά日本"},
    {"1234567890123456789012345678901ü", 0, "1234567890123456789012345678901ü"},   // 32 characters, 33 bytes
    {"1234567890123456789012345678901üx", 231, "1234567890123456789012345678901ü"},  // 33: refused, unchanged
  };

  ASSERT_EQ(0, qrntest::run(in + "truncate -s 16M v.img && mkntfs -q -F -f -L OLD v.img >/dev/null 2>&1").exitCode);
  for (const auto &c : cases)
  {
    qrntest::RunResult r = qrntest::run(in + shellQuote(qrne2e::program()) + " -d- -b -w- -B- -Q " +
                                        shellQuote(std::string("im -R- v.img#label ") + c.label));

    EXPECT_EQ(c.exitCode, r.exitCode) << c.label << "\n" << r.output;
    EXPECT_EQ(std::string(c.after) + "\n", qrntest::run(in + "ntfslabel v.img").output) << c.label;
  }
  EXPECT_EQ(0, qrntest::run(in + "ntfsfix -n v.img >/dev/null").exitCode);
}

INSTANTIATE_TEST_SUITE_P(Superblocks, LabelKept, ::testing::ValuesIn(kKept),
                         [](const ::testing::TestParamInfo<Kept> &info) { return std::string(info.param.name); });
}
