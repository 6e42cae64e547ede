// The GUID, GPT and style-conversion words end to end on images sgdisk and
// sfdisk write at test time; what they wrote is read back by those tools
// and from the raw header sectors, and a read-only store is never written.
#include "tests/fdisk/disk_images.h"

#include <regex>

using qrntest::contains;

namespace
{
constexpr uint64_t kLastSector = 64ull * 1024 * 1024 / 512 - 1;

const char *kDos = "label: dos\n"
                   "start=2048, size=8192, type=7\n"
                   "start=10240, size=8192, type=83\n";

// A GPT whose first slot holds the partition that starts last.
void addUnsortedGpt(qrntest::DiskImages &disks)
{
  std::string path = disks.add("64M");

  EXPECT_EQ(0, qrntest::run("sgdisk -n 2:2048:+8M -n 1:0:+4M " + qrntest::shellQuote(path)).exitCode);
}

bool isGptHeader(const std::string &sector)
{
  return sector.compare(0, 8, "EFI PART") == 0;
}
}

TEST(FdiskUuidGen, TextSurvivesTheRoundTrip)
{
  qrntest::DiskImages disks;

  disks.add("8M");
  qrntest::RunResult r = disks.quarn("uuidgen#uuidgen -i:7");
  SCOPED_TRACE(r.output);
  EXPECT_EQ(0, r.exitCode);

  std::regex  pair("Generated GUID is : (\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\})\n"
                   "Double conversion : (\\{[^}]*\\})", std::regex::icase);
  std::smatch m;
  std::string rest = r.output;
  std::string first;

  for (int i = 0; i < 2; i++)
  {
    ASSERT_TRUE(std::regex_search(rest, m, pair)) << "pair " << i;
    EXPECT_EQ(m[1].str(), m[2].str());
    if (i == 0)
    {
      first = m[1].str();
    }
    else
    {
      EXPECT_NE(first, m[1].str());
    }
    rest = m.suffix().str();
  }
}

// The fix sorts the slots; a rename in the same run must reach the entry
// that now holds the partition, not the slot it had before the sort.
TEST(FdiskGpt, FixSortsTheEntriesAndARenameFollows)
{
  qrntest::DiskImages disks;

  addUnsortedGpt(disks);
  qrntest::RunResult r = disks.quarn("gpt 1#gpt 1 -fix#gpt 2 -name:Data");
  SCOPED_TRACE(r.output);
  EXPECT_EQ(0, r.exitCode);
  EXPECT_TRUE(contains(r.output, "Currently loaded GPT header and partition table array for disk 1"));
  EXPECT_TRUE(contains(disks.tool("sgdisk -v"), "No problems found"));

  std::string list = disks.tool("sgdisk -p");

  EXPECT_TRUE(std::regex_search(list, std::regex("\n +1 +2048 +18431 ")));
  EXPECT_TRUE(std::regex_search(list, std::regex("\n +2 +18432 +26623 .*Data")));
  EXPECT_TRUE(contains(disks.tool("sgdisk -i 2"), "Partition name: 'Data'"));
}

TEST(FdiskGpt, RefusedNames)
{
  const struct
  {
    bool        gpt;
    const char *command;
    int         exitCode;
    const char *shows;
  } cases[] = {
    {false, "gpt 2 -name:Data", 231, "Partition 2 is NOT a GPT style partition"},
    {true, "gpt 2 -name:", 231, "You MUST specify a name value!"},
    {true, "gpt 9 -name:Data", 232, "Partition '9' not found"},
    {true, "gpt * -name:Data", 252, "'gpt -name' on all partitions not supported"},
    {true, "gpt 9", 231, "Disknr is invalid : 9"},
  };

  for (const auto &c : cases)
  {
    qrntest::DiskImages disks;

    if (c.gpt)
    {
      addUnsortedGpt(disks);
    }
    else
    {
      disks.add("64M", kDos);
    }
    std::string        before = disks.checksum();
    qrntest::RunResult r      = disks.quarn(c.command);

    SCOPED_TRACE(std::string(c.command) + "\n" + r.output);
    EXPECT_EQ(c.exitCode, r.exitCode);
    EXPECT_TRUE(contains(r.output, c.shows));
    EXPECT_EQ(before, disks.checksum());
  }
}

TEST(FdiskMbr2Gpt, BatchConvertsAndNoWritesNothing)
{
  qrntest::DiskImages disks;

  disks.add("64M", kDos);
  std::string        before = disks.checksum();
  qrntest::RunResult no     = disks.answered("mbr2gpt 1", "n\n");

  SCOPED_TRACE(no.output);
  EXPECT_EQ(250, no.exitCode);
  EXPECT_TRUE(contains(no.output, "Convert disk 1 to GPT and remove ALL current MBR partitions ?"));
  EXPECT_EQ(before, disks.checksum());

  qrntest::RunResult r = disks.quarn("mbr2gpt 1");
  SCOPED_TRACE(r.output);
  EXPECT_EQ(0, r.exitCode);
  EXPECT_TRUE(contains(disks.tool("sgdisk -v"), "No problems found"));

  std::string nested = disks.tool("sfdisk -d --label-nested dos");

  EXPECT_TRUE(std::regex_search(nested, std::regex("\n[^\n]*: start= +1, size= +131071, type=ee\n")));
  EXPECT_FALSE(contains(nested, "type=7"));
  EXPECT_TRUE(contains(disks.tool("sfdisk -d"), "label: gpt"));
}

TEST(FdiskGpt2Mbr, HeadersAndTablesByOption)
{
  const struct
  {
    const char *options;
    bool        dosLabel;       // sfdisk reads a dos label afterwards
    bool        primaryKept;
    bool        alternateKept;
  } cases[] = {
    {"-a", true, false, false},
    {"-a-", true, false, true},
    {"-p- -a", false, true, false},
    {"-p- -a-", false, true, true},
  };

  for (const auto &c : cases)
  {
    qrntest::DiskImages disks;

    addUnsortedGpt(disks);
    qrntest::RunResult r = disks.quarn(std::string("gpt2mbr 1 ") + c.options);

    SCOPED_TRACE(std::string(c.options) + "\n" + r.output);
    EXPECT_EQ(0, r.exitCode);
    EXPECT_EQ(c.dosLabel, contains(disks.tool("sfdisk -d"), "label: dos"));
    EXPECT_EQ(c.primaryKept, isGptHeader(disks.sector(1)));
    EXPECT_EQ(c.alternateKept, isGptHeader(disks.sector(kLastSector)));
  }
}

TEST(FdiskGpt2Mbr, DeclinedWritesNothing)
{
  qrntest::DiskImages disks;

  addUnsortedGpt(disks);
  std::string        before = disks.checksum();
  qrntest::RunResult r      = disks.answered("gpt2mbr 1 -a", "n\n");

  SCOPED_TRACE(r.output);
  EXPECT_EQ(250, r.exitCode);
  EXPECT_TRUE(contains(r.output, "Convert disk 1 to MBR-style, removing ALL current GPT partitions ?"));
  EXPECT_EQ(before, disks.checksum());
}

// Each edit refused by the read-only store; a write allowed afterwards
// (which sorts the slots, as every GPT write does) carries none of them along.
TEST(FdiskGpt, ReadOnlyStoreKeepsTheImage)
{
  const char *edits[] = {"gpt 1 -fix", "gpt 2 -name:Data", "mbr2gpt 1", "gpt2mbr 1 -a"};

  for (const char *edit : edits)
  {
    qrntest::DiskImages disks;

    addUnsortedGpt(disks);
    std::string        before = disks.checksum();
    qrntest::RunResult r      = disks.quarn(std::string("disk 1 -R#") + edit);

    SCOPED_TRACE(std::string(edit) + "\n" + r.output);
    EXPECT_NE(0, r.exitCode);
    EXPECT_EQ(before, disks.checksum());

    r = disks.quarn(std::string("disk 1 -R#") + edit + "#store a -R-#gpt 1 -name:Keep", "-d- -b -w- -B- -Q -E:i");
    EXPECT_EQ(0, r.exitCode);
    EXPECT_TRUE(contains(disks.tool("sgdisk -v"), "No problems found"));

    std::string list = disks.tool("sgdisk -p");

    EXPECT_TRUE(std::regex_search(list, std::regex("\n +1 +2048 +18431 .*Keep\n")));
    EXPECT_TRUE(std::regex_search(list, std::regex("\n +2 +18432 +26623 +4.0 MiB +8300 +\n")));
    EXPECT_TRUE(isGptHeader(disks.sector(1)));
    EXPECT_TRUE(isGptHeader(disks.sector(kLastSector)));
  }
}

// A GPT whose primary header is gone but whose alternate is sound is a GPT:
// its partitions come from the alternate copy, the protective entry is no
// partition beside them (it would overlap them all), the missing primary is
// told, and the fix writes it again.
TEST(FdiskGpt, PrimaryHeaderZeroedIsReadFromTheAlternate)
{
  qrntest::DiskImages disks;
  std::string         path = disks.add("64M");

  ASSERT_EQ(0, qrntest::run("sgdisk -n1:0:+8M -n2:0:+8M -n3:0:+8M -n4:0:+8M -n5:0:+8M " + qrntest::shellQuote(path) +
                            " >/dev/null").exitCode);
  std::string sgdisk = disks.tool("sgdisk -p");
  ASSERT_EQ(0, qrntest::run("dd if=/dev/zero of=" + qrntest::shellQuote(path) +
                            " bs=512 seek=1 count=1 conv=notrunc status=none").exitCode);
  ASSERT_TRUE(contains(disks.tool("sgdisk -v"), "invalid main GPT header, but valid backup"));

  qrntest::RunResult r = disks.quarn("part#query dtotal 1", qrne2e::kDefaultSwitches);
  SCOPED_TRACE(r.output);
  EXPECT_EQ(5, r.exitCode) << "the query's value";
  EXPECT_TRUE(contains(r.output, "GPT disk  1"));
  EXPECT_TRUE(contains(r.output, "Value      dtotal : 0x0005 =    5  on disk 1"));
  EXPECT_TRUE(contains(r.output, "GPT primary header info at disk start is missing or invalid"));
  EXPECT_FALSE(contains(r.output, "OVERLAPS"));
  EXPECT_FALSE(contains(r.output, "DLAT"));
  EXPECT_FALSE(contains(r.output, "GPT-guard"));

  qrntest::RunResult fix = disks.quarn("disk 1#gpt -fix", qrne2e::kDefaultSwitches);
  EXPECT_EQ(0, fix.exitCode) << fix.output;
  EXPECT_TRUE(contains(disks.tool("sgdisk -v"), "No problems found"));
  EXPECT_EQ(disks.tool("sgdisk -p"), sgdisk);
}
