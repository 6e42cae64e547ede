// Hybrid MBRs that sgdisk writes in front of a GPT holding an EFI system,
// an ext4, a swap and a ReiserFS partition: the free space the program
// lists and creates into must stay off every GPT partition, as sgdisk sees
// them, and the hybrid MBR itself stays as sgdisk wrote it.
#include "tests/fdisk/disk_images.h"

#include <regex>

using qrntest::contains;

namespace
{
struct Range
{
  uint64_t first;
  uint64_t last;
};

bool overlaps(const Range &a, const Range &b)
{
  return (a.first <= b.last) && (b.first <= a.last);
}

// The partitions of 'sgdisk -p', in its order.
std::vector<Range> gptPartitions(const std::string &listing)
{
  std::regex         line("\n +[0-9]+ +([0-9]+) +([0-9]+) ");
  std::vector<Range> parts;

  for (std::sregex_iterator m(listing.begin(), listing.end(), line), end; m != end; ++m)
  {
    parts.push_back({std::stoull((*m)[1]), std::stoull((*m)[2])});
  }
  return parts;
}

// Freespace id and sector range of each "Free" line of 'query -f', its
// cylinders converted with the logical geometry the run printed.
struct FreeArea
{
  int   id;
  Range sectors;
};

std::vector<FreeArea> freeAreas(const std::string &output)
{
  std::regex            geoLine("L-Geo [^\n]* Cyl : *[0-9]+ H: *([0-9]+) S:([0-9]+)");
  std::vector<FreeArea> areas;
  uint64_t              cyl = 0;

  // the last geometry line: the one the listing was made with
  for (std::sregex_iterator m(output.begin(), output.end(), geoLine), end; m != end; ++m)
  {
    cyl = std::stoull((*m)[1]) * std::stoull((*m)[2]);
  }
  EXPECT_NE(0u, cyl) << output;
  std::regex  line("\n *([0-9]+) +1 +Free +([0-9]+) +([0-9]+) ");

  for (std::sregex_iterator m(output.begin(), output.end(), line), end; m != end; ++m)
  {
    areas.push_back({std::stoi((*m)[1]), {std::stoull((*m)[2]) * cyl, (std::stoull((*m)[3]) + 1) * cyl - 1}});
  }
  return areas;
}

struct HybridForm
{
  const char *name;
  const char *partitions;                  // sgdisk -h argument
};

// Each filesystem made in a file of its own, then put at its partition.
void buildDisk(qrntest::DiskImages &disks, const char *form)
{
  const std::string img = qrntest::shellQuote(disks.add("128M"));
  const std::string fs  = qrntest::shellQuote(disks.dir.file("fs"));
  struct
  {
    const char *mkfs;
    const char *size;
    uint64_t    start;
  } parts[] = {{"mkfs.fat -F 16", "16M", 2048},
               {"mkfs.ext4 -q -F", "24M", 34816},
               {"mkswap", "8M", 83968},
               {"mkfs.reiserfs -q -f", "40M", 100352}};

  ASSERT_EQ(0, qrntest::run("sgdisk -n1:2048:+16M -t1:ef00 -n2:0:+24M -t2:8300 -n3:0:+8M -t3:8200 "
                            "-n4:0:+40M -t4:8300 " + img + " >/dev/null")
                 .exitCode);
  for (const auto &p : parts)
  {
    ASSERT_EQ(0, qrntest::run("rm -f " + fs + " && truncate -s " + p.size + " " + fs + " && " + p.mkfs + " " + fs +
                              " >/dev/null 2>&1 && dd if=" + fs + " of=" + img + " bs=512 seek=" +
                              std::to_string(p.start) + " conv=notrunc status=none")
                   .exitCode)
      << p.mkfs;
  }
  ASSERT_EQ(0, qrntest::run(std::string("sgdisk -h ") + form + " " + img + " >/dev/null").exitCode);
}

std::string rangeSum(qrntest::DiskImages &disks, const Range &r)
{
  return qrntest::run("dd if=" + qrntest::shellQuote(disks.path()) + " bs=512 skip=" + std::to_string(r.first) +
                      " count=" + std::to_string(r.last - r.first + 1) + " status=none | sha256sum")
    .output;
}

class HybridMbr : public testing::TestWithParam<HybridForm>
{
};
}

TEST_P(HybridMbr, FreeSpaceAndCreatesStayOffTheGptPartitions)
{
  qrntest::DiskImages disks;

  buildDisk(disks, GetParam().partitions);
  if (HasFatalFailure())
  {
    return;
  }
  const std::string        mbr   = disks.sector(0);
  const std::vector<Range> parts = gptPartitions(disks.tool("sgdisk -p"));
  std::vector<std::string> sums;
  ASSERT_EQ(4u, parts.size()) << disks.tool("sgdisk -p");
  for (const Range &p : parts)
  {
    sums.push_back(rangeSum(disks, p));
  }

  qrntest::RunResult r = disks.quarn("part -w -t-#query -f");
  SCOPED_TRACE(r.output);
  EXPECT_EQ(0, r.exitCode);
  EXPECT_FALSE(contains(r.output, "multiple GPT guards"));
  EXPECT_TRUE(contains(r.output, "GPT disk  1"));
  for (const char *fs : {" ef FAT", " 83 EXT4", " 82 SWAP", " 83 Reis"})
  {
    EXPECT_TRUE(contains(r.output, fs)) << fs;
  }
  std::vector<FreeArea> areas = freeAreas(r.output);
  ASSERT_FALSE(areas.empty());
  for (const FreeArea &a : areas)
  {
    for (const Range &p : parts)
    {
      EXPECT_FALSE(overlaps(a.sectors, p)) << "free area " << a.id << " at " << a.sectors.first << " covers "
                                           << p.first;
    }
  }

  // The XML overview sees the same four partitions.
  r = disks.quarn("part -xml -file:o.rdf");
  EXPECT_EQ(0, r.exitCode);
  std::string xml = qrntest::run("cat " + qrntest::shellQuote(disks.dir.file("o.rdf"))).output;
  EXPECT_EQ(4u, qrntest::countOf(xml, "qrndisks:diskstyle=\"GPT\"")) << xml;

  // A create into each listed area, the last one first so that the ids
  // of the others stay.
  for (auto a = areas.rbegin(); a != areas.rend(); ++a)
  {
    r = disks.quarn("cr gpt lin 0 -f:" + std::to_string(a->id));
    EXPECT_TRUE((r.exitCode == 0) || contains(r.output, "not found")) << r.output;
  }
  std::string              after = disks.tool("sgdisk -p");
  const std::vector<Range> now   = gptPartitions(after);
  EXPECT_TRUE(contains(disks.tool("sgdisk -v"), "No problems found")) << disks.tool("sgdisk -v");
  ASSERT_GT(now.size(), parts.size()) << after;
  for (size_t i = 0; i < now.size(); i++)
  {
    for (size_t j = i + 1; j < now.size(); j++)
    {
      EXPECT_FALSE(overlaps(now[i], now[j])) << after;
    }
  }
  // The writer keeps the array sorted by start, so an old partition may
  // have a new number: each is looked for by its sectors.
  for (size_t i = 0; i < parts.size(); i++)
  {
    size_t kept = 0;

    for (const Range &n : now)
    {
      kept += (n.first == parts[i].first) && (n.last == parts[i].last);
    }
    EXPECT_EQ(1u, kept) << "partition at " << parts[i].first << "\n" << after;
    EXPECT_EQ(sums[i], rangeSum(disks, parts[i])) << "partition at " << parts[i].first << " changed";
  }
  EXPECT_EQ(mbr, disks.sector(0)) << "the hybrid MBR was rewritten";
}

INSTANTIATE_TEST_SUITE_P(Sgdisk, HybridMbr,
                         testing::Values(HybridForm{"efi_and_ext4", "1:2"}, HybridForm{"ext4_swap_reiser", "2:3:4"}),
                         [](const testing::TestParamInfo<HybridForm> &i) { return std::string(i.param.name); });

// A second 0xEE entry is named by its own slot; the EFI system entry of a
// hybrid between them is no guard.
TEST(HybridMbrGuards, SecondGuardIsNamedByItsEntry)
{
  qrntest::DiskImages disks;

  buildDisk(disks, "1:2");
  if (HasFatalFailure())
  {
    return;
  }
  std::string mbr = disks.sector(0);
  ASSERT_EQ('\xEE', mbr[446 + 4]);
  ASSERT_EQ('\xEF', mbr[462 + 4]);
  disks.poke(478, mbr.substr(446, 16));               // slot 2 becomes a copy of the guard

  qrntest::RunResult r = disks.quarn("part -w -t-");
  EXPECT_TRUE(contains(r.output, "MBR contains multiple GPT guards (0xEE), entry:2")) << r.output;
  EXPECT_FALSE(contains(r.output, "entry:1")) << r.output;
  EXPECT_FALSE(contains(r.output, "entry:3")) << r.output;
}
