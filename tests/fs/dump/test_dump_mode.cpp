// DUMPFS mode: a dump header the test writes into a partition of an
// sfdisk disk, read through the partition listing, the mode and its
// display; the header test and the bar arithmetic in process.
#include "fs/dump/dump_mode.h"
#include "tests/fs/volumes.h"

#include <cstring>

namespace
{
using fsvol::shellQuote;
using fsvol::tool;

// 1,000,000 bytes of dump, room for 4,096 sectors, completed
// 2024-05-17 12:34:56 (BCD).
S_DUMPHDR header(ULONG size = 1000000, ULONG size2 = 1000000, ULONG max = 4096)
{
  // Zeroed first because the header test refuses a header whose first or last word is set.
  S_DUMPHDR h = {};

  h.size       = size;
  h.one        = 1;
  h.eleven     = 11;
  // BCD digits are written as hex: 0x34 is 34 minutes, not 52. The year 2024 is split into century
  // 0x20 and year 0x24.
  h.minutes    = 0x34;
  h.hours      = 0x12;
  h.seconds    = 0x56;
  h.year       = 0x24;
  h.century    = 0x20;
  h.day        = 0x17;
  h.month      = 0x05;
  h.maxSectors = max;
  h.size2      = size2;
  return h;
}

// Makes a 16 MiB disk with one partition of 8,192 sectors (4 MiB), more than the default maximum
// of 4,096 dump sectors. The type is the hex code sfdisk takes.
void dumpDisk(const qrntest::TempDir &dir, const S_DUMPHDR &h, const char *type = "7f")
{
  std::string img = dir.file("d.img");

  tool("truncate -s 16M " + shellQuote(img));
  tool(std::string("printf 'label: dos\\nstart=2048, size=8192, type=") + type + "\\n' | sfdisk -q " + shellQuote(img));
  // Byte 1,048,576 is the partition's first sector; the 2048 must follow the start given to
  // sfdisk.
  fsvol::writeAt(img, 2048 * 512, &h, sizeof(h));
}

struct DumpCase
{
  const char               *name;
  S_DUMPHDR                 hdr;
  const char               *type;
  const char               *commands;
  std::vector<const char *> expect;
  std::vector<const char *> absent;
};

void PrintTo(const DumpCase &c, std::ostream *os)
{
  *os << c.name;
}

class DumpPartition : public ::testing::TestWithParam<DumpCase>
{
};

TEST_P(DumpPartition, ListingAndDisplay)
{
  const DumpCase  &c = GetParam();
  qrntest::TempDir dir;

  dumpDisk(dir, c.hdr, c.type);
  // The listing runs first and the row's commands follow in the same session, so one output holds
  // both texts.
  qrntest::RunResult r = imgcase::runIn(dir, (std::string("attach -i:d.img#part -r#") + c.commands).c_str());

  EXPECT_EQ(r.exitCode, 0) << r.output;
  imgcase::expectInOrder(r.output, c.expect, c.absent);
}

// 1,000,000 bytes take 1,954 sectors of 512 (0x7A2), the last one partly filled. In the row with
// differing sizes, 999,999 bytes round up to the same 1,954, so the figure does not depend on
// which size is used. An empty dump still counts one sector.
INSTANTIATE_TEST_SUITE_P(Headers, DumpPartition, ::testing::Values(
  DumpCase{"dump_present", header(), "7f", "part 1#super",
           {"DUMPFS", "DUMPpresent", "Allocated sectors : ",
            "Max  DUMP sectors : 0x00001000 = ", "Dump sectors used : 0x000007A2 = ",
            "DUMPDATA.001 size : 0x000F4240 =   1000000 bytes", "Dump completed at : 2024-05-17   12:34:56",
            "Allocated sectors : 0x000007A2"},
           {"inconsistent", "EMPTY"}},
  DumpCase{"dump_empty", header(0, 0), "7f", "part 1#super",
           {"DUMPFS", "DUMP empty", "The DUMP filesystem is currently EMPTY, no dump present",
            "Allocated sectors : 0x00000001"},
           {"Dump completed", "DUMPpresent"}},
  DumpCase{"sizes_differ", header(1000000, 999999), "7f", "part 1#super",
           {"WARNING: Dumpfile size values are inconsistent!", "Dump sectors used : 0x000007A2"}, {}},
  DumpCase{"maximum_zero_is_no_header", header(1000000, 1000000, 0), "7f", "part 1", {"Prim 7f"}, {"DUMPFS"}},
  // Linux types have a rule of their own: the header is not read there.
  DumpCase{"type_with_its_own_rule", header(), "83", "part 1", {"Prim 83"}, {"DUMPFS", "DUMPpresent"}}),
  [](const auto &info) { return std::string(info.param.name); });

// There is no partition table here, so the fs command selects the mode. 5,120 bytes are 10 sectors
// (0x0A), and the header followed by 2,047 zero sectors matches the maximum of 2,048 (0x800).
TEST(DumpMode, ForcedOnAWholeImage)
{
  qrntest::TempDir dir;
  S_DUMPHDR        h = header(512 * 10, 512 * 10, 2048);

  qrntest::writeFile(dir.file("w.img"), std::string((const char *)&h, sizeof(h)) + std::string(2047 * 512, '\0'));
  qrntest::RunResult r = imgcase::runIn(dir, "im w.img#fs DUMPFS#super#?");

  EXPECT_EQ(r.exitCode, 0) << r.output;
  imgcase::expectInOrder(r.output, {"DUMPFS superblock", "Max  DUMP sectors : 0x00000800", "Dump sectors used : 0x0000000A",
                                    "Active filesystem : OS/2 DUMPFS, specific commands are:"}, {});
}

// Checks both the verdict and the label. The label buffer starts empty for each case, so a refused
// header must leave it without text.
TEST(DumpMode, HeaderTestNamesTheState)
{
  struct { const char *name; S_DUMPHDR h; int patchAt; BOOL dump; const char *label; } cases[] =   // patchAt -1: as made
  {
    {"present", header(), -1, TRUE, "DUMPpresent"},
    {"empty", header(0, 0), -1, TRUE, "DUMP empty"},
    {"maximum_zero", header(1, 1, 0), -1, FALSE, ""},
    {"first_word_set", header(), 0x00, FALSE, ""},
    {"last_word_set", header(), 0x1FC, FALSE, ""},
  };
  // The loop variable is a plain reference because the patch is written into the case's own
  // header.
  for (auto &c : cases)
  {
    char label[32] = "";

    if (c.patchAt >= 0)
    {
      ((BYTE *)&c.h)[c.patchAt] = 1;
    }
    EXPECT_EQ(qrnBootsecIsDumpFS((const BYTE *)&c.h, label), c.dump) << c.name;
    EXPECT_STREQ(label, c.label) << c.name;
  }
  // The count rounds up and is at least 1: 512 bytes fill one sector, 513 need a second, and 0
  // still gives 1.
  EXPECT_EQ(qrnDumpUsedSectors(1000000, 512), 1954u);
  EXPECT_EQ(qrnDumpUsedSectors(0, 512), 1u);
  EXPECT_EQ(qrnDumpUsedSectors(512, 512), 1u);
  EXPECT_EQ(qrnDumpUsedSectors(513, 512), 2u);
}

TEST(DumpMode, BarFillNeverDividesByZero)
{
  // The expected values fit a step size with fractions dropped: 4096 / 64 is 64 and 1954 / 64
  // gives 30; 4096 / 100 is 40 and 1954 / 40 gives 48. For a maximum of 80 the bar step is 1,
  // hence 40 cells. A maximum of 50 would make the step 0, and 12 is 10 * 64 / 50. In the second
  // row 1,096 sectors are free, less than the cylinder of 2,048, so the bar counts as full.
  struct { const char *name; ULONG m, u, w; ULN64 cyl; ULONG filled, percent; } cases[] =
  {
    {"part_filled", 4096, 1954, 64, 2048, 30, 48},
    {"free_part_within_a_cylinder", 4096, 3000, 64, 2048, 64, 100},
    {"maximum_below_the_width", 50, 10, 64, 1, 12, 20},
    {"maximum_below_100", 80, 40, 64, 1, 40, 50},
    {"maximum_zero", 0, 1, 64, 0, 0, 0},
  };
  for (const auto &c : cases)
  {
    // No row expects 99, so an output that is left unwritten shows up as a failure.
    ULONG f = 99;
    ULONG p = 99;

    qrnDumpBarFill(c.m, c.u, c.w, c.cyl, &f, &p);
    EXPECT_EQ(f, c.filled) << c.name;
    EXPECT_EQ(p, c.percent) << c.name;
  }
}
}
