// The disk map end to end, on images written by sfdisk and mkfs.fat and
// attached as disks.  Box widths follow the logarithmic size classes: for
// qm_mbr3.img (79 columns) the areas of 1, 3, 16 and 20 MiB have classes
// 1, 3, 9 and 9, the three 20 MiB partitions class 9 each, so of the 44
// spare columns an area gets 5 + 44 x class / 49 and a partition 4 + that,
// and the 20 MiB gap, the first of the largest items, takes the 2 left over.
// The terminal layer draws the code page 437 frames as '+', '-', '=', '|'.
#include "tests/command/image_cases.h"

#include <sstream>

namespace
{
using imgcase::Case;

class MapE2e : public ::testing::TestWithParam<Case>
{
};

TEST_P(MapE2e, Runs)
{
  imgcase::checkCase(GetParam());
}

const char *kMbr3  = "qm_mbr3.img";
const char *kTib   = "qm_tib.img";
const char *kSmall = "qm_small.img";
const char *kEmpty = "qm_empty.img";
const char *kFso   = "qm_fso.img";
#define ATTACH_MBR3  "attach -o- -i:qm_mbr3.img#"
#define ATTACH_SMALL "attach -o- -i:qm_small.img#"
#define ATTACH_EMPTY "attach -o- -i:qm_empty.img#"

const char *kMbr3Line0 = "|m|1  ||1         ||2    ||2         ||3            ||3         ||4          ||\n";
const char *kMbr3Top   = "| |   |+==========+|     |+==========+|             |+==========+|           ||\n";

const Case kCases[] = {
  {"usage", {}, "map -?", 0,
   {"\nShow pseudo graphical allocation map for one or more disks\n", " Usage: MAP   [disknr | * | .]  [+ | -]\n",
    "   disknr|*|.   : disknumber to show map for, * = all; . = current\n",
    "   -M           : Display a partitionable Media map too\n",
    "   -r           : Re-read partition-tables from disk  (refresh)\n"}},
  {"widths_follow_the_size_classes", {kMbr3}, ATTACH_MBR3 "map", 0,
   {"Executing: map\n", "+-<MBR disk  1>--</dev/Ida>--<", kMbr3Top, kMbr3Line0,
    "|b|   ||          ||     ||          ||             ||          ||           ||\n",
    "|r|Fre||FAT16     ||FreeS||unknown   ||FreeSpace Pri||-         ||FreeSpace P||\n",
    "| |   ||QMFAT     ||     ||          ||             ||          ||           ||\n",
    // a narrow area carries the rest of its description on the lower frame
    "| |ace||          ||ace P||          ||             ||          ||           ||\n",
    "| |Pri|+==========+|Pri/L|+==========+|             |+==========+|           ||\n",
    "+-----------------------------------------------------------------------------+\n"},
   {"||20.0      ||", "||/dev/Ida1 ||"}},
  {"minimal_map_has_no_frame_lines", {kMbr3}, ATTACH_MBR3 "map 1 -", 0,
   {"+-<MBR disk  1>", kMbr3Line0, "|b|", "|r|", "| |   ||QMFAT", "+------"}, {kMbr3Top, "+==========+"}},
  {"verbose_map_shows_sizes_types_and_devices", {kMbr3}, ATTACH_MBR3 "map 1 +", 0,
   {kMbr3Line0, "| |1  ||20.0      ||3.0  ||20.0      ||20.0         ||20.0      ||16.0       ||\n",
    "|b|", "|r|Fre||FAT16     |", "| |   ||06        ||     ||83        ||             ||07        ||",
    "| |   ||QMFAT     |", "| |   ||/dev/Ida1 ||     ||/dev/Ida2 ||             ||/dev/Ida3 ||"}},
  {"media_map_comes_first_with_M", {kMbr3}, ATTACH_MBR3 "map -M", 0,
   {"Executing: map -M\n", "Image filename or", "qm_mbr3.img", "+-<MBR disk  1>", kMbr3Line0}},
  {"logicals_hang_under_the_container_line", {kSmall}, ATTACH_SMALL "map", 0,
   {"| |          |+=========+======================|                             ||\n",
    "| |          ||         |+---------++---------+|                             ||\n",
    "|m|1         ||1        ||2        ||3        ||4                            ||\n",
    "|r|FreeSpace ||unknown  ||unknown  ||unknown  ||FreeSpace Pri/Log            ||\n",
    "| |          ||         |+---------++---------+|                             ||\n",
    "| |          |+=========+======================|                             ||\n"}},
  {"disk_without_partitions_is_one_area", {kEmpty}, ATTACH_EMPTY "map 1 +", 0,
   {"|m|1                                                                         ||\n",
    "| |16.0                                                                      ||\n",
    "| |16.0                                                                      ||\n",
    "|r|FreeSpace Pri/Log                                                         ||\n"}},
  {"whole_disk_filesystem_is_one_box_without_the_m", {kFso}, "attach -o- -i:qm_fso.img#map 1 +", 0,
   {"+-<FSO disk  1>", "| |FileSystem ONLY, large floppy!          ", "|r|FAT16     ", "| |WHOLEFAT     "},
   {"|m|"}},
  {"one_disk_of_several", {kMbr3, kSmall}, ATTACH_MBR3 ATTACH_SMALL "map 2", 0,
   {"+-<MBR disk  2>", "|m|4"}, {"<MBR disk  1>"}},
  {"disk_beyond_the_last_is_refused", {kMbr3}, ATTACH_MBR3 "map 5", 0, {"Invalid disk nr   : 5\n"},
   {"<MBR disk"}},
  {"no_disks_no_map", {}, "map", 0, {"Executing: map\n"}, {"<MBR disk", "Invalid disk nr"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, MapE2e, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The closing line of each disk's map, in drawing order.
std::vector<size_t> closingWidths(const std::string &text)
{
  std::vector<size_t> widths;
  std::istringstream  lines(text);
  std::string         line;

  while (std::getline(lines, line))
  {
    if ((line.size() > 2) && (line.front() == '+') && (line.back() == '+') &&
        (line.find_first_not_of('-', 1) == line.size() - 1))
    {
      widths.push_back(line.size());
    }
  }
  return widths;
}

TEST(MapWidths, SmallerDisksAreDrawnTwoNarrowerPerLargerDisk)
{
  qrntest::TempDir dir;

  imgcase::copyImages(dir, {kTib, kMbr3, kSmall});
  qrntest::RunResult r = imgcase::runIn(dir, "attach -o- -i:qm_tib.img#attach -o- -i:qm_mbr3.img#"
                                             "attach -o- -i:qm_small.img#map");
  SCOPED_TRACE(r.output);
  ASSERT_EQ(0, r.exitCode);
  std::vector<size_t> widths = closingWidths(r.output.substr(r.output.rfind("Executing: map")));
  ASSERT_EQ(3u, widths.size());
  EXPECT_EQ(widths[0] - 2, widths[1]);     // 1 TiB, then 100 MiB: one larger disk
  EXPECT_EQ(widths[0] - 4, widths[2]);     // 8 MiB: two larger disks
}

// A disk with more boxes than a line holds: each line stops adding
// partitions, closes with its border and ends; none runs into the next.
TEST(MapWidths, CrowdedDiskStillGivesWholeLines)
{
  qrntest::TempDir dir;

  imgcase::copyImages(dir, {"qm_gaps.img"});
  qrntest::RunResult r = imgcase::runIn(dir, "attach -o- -i:qm_gaps.img#map");
  SCOPED_TRACE(r.output);
  ASSERT_EQ(0, r.exitCode);
  std::istringstream lines(r.output.substr(r.output.rfind("Executing: map")));
  std::string        line;
  std::vector<std::string> map;

  while (std::getline(lines, line))
  {
    if ((line.size() > 2) && ((line.front() == '|') || (line.front() == '+')))
    {
      map.push_back(line);
    }
  }
  ASSERT_EQ(10u, map.size());                    // header, 2 + 4 + 2 lines, closing
  for (const std::string &l : map)
  {
    EXPECT_TRUE((l.back() == '|') || (l.back() == '+')) << l;
    EXPECT_LT(l.size(), 800u) << l;
  }
  EXPECT_NE(std::string::npos, map[3].find("|m|1  ||1 ||2  ||2 ||3  |"));
}
}
