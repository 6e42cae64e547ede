// The lookup-table and allocation commands through the program in FDISK
// mode, on the sfdisk image of the allocation-map fixtures: partition 1 and
// the gap after it taken from sfdisk --json.
#include "tests/command/e2e_harness.h"

#include <cstdio>
#include <regex>
#include <string>

namespace
{
// Runs commands through the program as table rows and has qrne2e::checkCase compare each with its
// expected output. The first test reads both partitions' start and size from the JSON beside the
// image, and builds the smart command lines and their expected status texts from the same numbers.
// The second attaches no image and looks for usage texts.
std::string image() { return qrntest::fixtureDir() + "/allocmap_free.img"; }

// start and size of partition n (1-based) as sfdisk reports them.
std::pair<unsigned long, unsigned long> partition(int n)
{
  std::string json = qrntest::readFile(qrntest::fixtureDir() + "/allocmap_free.json");
  // Matches only where size directly follows start; group 1 is the start, group 2 the size.
  std::regex  entry("\"start\":\\s*([0-9]+),\\s*\"size\":\\s*([0-9]+)");
  auto        it = std::sregex_iterator(json.begin(), json.end(), entry);

  // Matches come in file order, so n = 1 takes no step and n = 2 takes one.
  for (int i = 1; i < n && it != std::sregex_iterator(); i++) ++it;
  return {std::stoul((*it)[1]), std::stoul((*it)[2])};
}

std::string hex(unsigned long v)
{
  char text[32];
  snprintf(text, sizeof(text), "0x%lx", v);
  return text;
}

TEST(SltCmdsE2e, FdiskMode)
{
  auto        p1 = partition(1);
  auto        p2 = partition(2);
  std::string attach = "attach -i:" + image();
  std::string inside = attach + "#smart " + hex(p1.first + 100);
  // Start plus size is the first sector past the partition: with start 2048 and size 1000 that is
  // 3048, and 3058 is probed.
  std::string gap    = attach + "#smart " + hex(p1.first + p1.second + 10);
  std::string slt    = attach + "#slt";
  std::string check  = attach + "#check";
  std::string al     = attach + "#al -w:0 0x800 5";
  char        inText[96], gapText[96];

  ASSERT_LT(p1.first + p1.second + 10, p2.first);          // the fixture has its gap
  // The output pads to eight digits where hex() does not: sector 2148 is typed as 0x864 but
  // expected as 0x00000864.
  snprintf(inText, sizeof(inText), "LSN: 0x%8.8lx status: Allocated", p1.first + 100);
  snprintf(gapText, sizeof(gapText), "LSN: 0x%8.8lx status: Free", p1.first + p1.second + 10);
  const qrne2e::Case cases[] = {
    {"slt_shows_the_boot_sector_area", slt.c_str(), 0, {"Display Sector Lookup Table", "         0 none ", "Fsys boot sector"}},
    {"check_is_clean", check.c_str(), 0, {"slt 0 * -m -1- -d-", "Total errors/warnings detected:   0"}},
    {"smart_inside_partition_1", inside.c_str(), 0, {"Allocation area   : '", inText}},
    {"smart_in_the_gap", gap.c_str(), 0, {"Allocation area   : '", gapText}},
    {"al_write_is_refused_once", al.c_str(), 0, {"'al -w' command (write) not supported for filesystem FDISK"}, {},
     {{"not supported for filesystem", 1}}},
  };
  for (const qrne2e::Case &c : cases)
  {
    // Names the row in any failure reported from inside checkCase.
    SCOPED_TRACE(c.name);
    qrne2e::checkCase(c);
  }
}

TEST(SltCmdsE2e, LookupTableWordsWithoutFilesystemMode)
{
  // Here al is given bare, the other words with -?.
  const qrne2e::Case cases[] = {
    {"slt_usage", "slt -?", 0, {"Display Sector Lookup Table at specified position and size", "usage: SLT   [pos  [size]]"}},
    {"id_usage", "id -?", 0, {"Identify specified or current sector using the SLT", "-L       = Use LSN of LAST used sector in FS"}},
    {"check_usage", "check -?", 0, {"Check current filesystem for problems, using the SLT command"}},
    {"slt2list_usage", "slt2list -?", 0, {"Add (selected) sectors from the SLT to the Sectorlist"}},
    {"al_usage", "al", 0, {"Display or write allocation bit for (range of) sectors/clusters/blocks"}},
    {"smart_usage", "smart -?", 0, {"Show allocation status (FDISK mode)"}},
  };
  for (const qrne2e::Case &c : cases)
  {
    SCOPED_TRACE(c.name);
    qrne2e::checkCase(c);
  }
}
}
