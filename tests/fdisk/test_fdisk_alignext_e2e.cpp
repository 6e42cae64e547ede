// ALIGNEXT on sfdisk chains whose first logical sits too close to its EBR
// (inside the DLAT track) or too far from it (wasted space): after the EBR
// is put one track before the logical, the next listing, with every warning
// shown, has neither the warning that named ALIGNEXT nor a new one about
// the container ALIGNEXT made; the logical keeps its place, size and data,
// and the container its MBR slot.
#include "tests/fdisk/disk_images.h"

using qrntest::contains;

namespace
{
struct AlignCase
{
  const char *name;
  uint64_t    logical;                     // first sector of the logical
  const char *warning;
};

const AlignCase kAlign[] = {
  {"logical_in_the_dlat_track", 20488, "Start partition overlaps DLAT"},
  {"wasted_space_before_the_logical", 24576, "Wasted freespace inside extended container"},
};

class AlignExt : public testing::TestWithParam<AlignCase>
{
};
}

TEST_P(AlignExt, WarningIsGoneOnTheNextListing)
{
  const AlignCase    &c = GetParam();
  qrntest::DiskImages disks;
  const std::string   start = std::to_string(c.logical);

  disks.add("64M", "label: dos\nstart=2048, size=8192, type=83\nstart=20480, type=5\nstart=" + start +
                     ", size=8192, type=83\n");
  const std::string marker = "logical's own first sector";
  disks.poke(c.logical * 512, marker);

  qrntest::RunResult r = disks.quarn("part -w -t-");
  ASSERT_TRUE(contains(r.output, c.warning)) << r.output;
  ASSERT_TRUE(contains(r.output, "Use the ALIGNEXT command")) << r.output;

  r = disks.quarn("alignext 1");
  EXPECT_EQ(0, r.exitCode) << r.output;

  r = disks.quarn("part -w -t-");
  SCOPED_TRACE(r.output);
  EXPECT_FALSE(contains(r.output, c.warning));
  EXPECT_FALSE(contains(r.output, "Use the ALIGNEXT command"));
  EXPECT_FALSE(contains(r.output, "Extended does not start on"));

  std::string table = disks.tool("sfdisk -d");
  EXPECT_TRUE(contains(table, "5 : start=       " + start + ", size=        8192, type=83")) << table;
  EXPECT_TRUE(contains(table, "\n2 : start=       " + std::to_string(c.logical - 32))) << "container left slot 2\n"
                                                                                     << table;
  EXPECT_EQ(marker, disks.sector(c.logical).substr(0, marker.size()));
  EXPECT_EQ("\x55\xAA", disks.sector(c.logical - 32).substr(510, 2)) << "no EBR one track before the logical";
  EXPECT_TRUE(contains(disks.tool("sfdisk --verify"), "No errors detected"));
}

INSTANTIATE_TEST_SUITE_P(Chains, AlignExt, testing::ValuesIn(kAlign),
                         [](const testing::TestParamInfo<AlignCase> &i) { return std::string(i.param.name); });
