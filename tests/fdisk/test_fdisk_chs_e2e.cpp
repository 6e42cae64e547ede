// CHS values in tables that sfdisk, sgdisk and parted write: each tool
// fills them under its own geometry (sfdisk 255 x 63, parted 4 x 32 on a
// small image), consistently with the LBA fields, so the listing with every
// warning shown has no CHS mismatch; a table without usable CHS keeps the
// 1-MiB geometry the program falls back to, and its empty CHS still warn.
#include "tests/fdisk/disk_images.h"

using qrntest::contains;

namespace
{
struct ChsCase
{
  const char *name;
  const char *size;
  const char *setup;        // run with the image's path appended
  const char *commands;     // before the listing
};

const ChsCase kWritten[] = {
  {"sfdisk_logicals", "64M",
   "printf 'label: dos\\nstart=2048, size=8192, type=7\\nstart=10240, type=5\\nstart=12288, size=8192, "
   "type=83\\nstart=22528, size=8192, type=83\\n' | sfdisk -q",
   ""},
  // beyond cylinder 1023 sfdisk writes 1023/254/63, which says nothing
  {"sfdisk_beyond_cylinder_1023", "20G",
   "printf 'label: dos\\nstart=2048, size=1048576, type=83\\nstart=33554432, size=1048576, type=83\\n' | "
   "sfdisk -q",
   ""},
  {"sgdisk_gpt_to_mbr", "64M",
   "sgdisk -n1:2048:+8M -t1:0700 -n2:0:+8M -t2:8300 -n3:0:+8M -t3:8200 {} >/dev/null && sgdisk -m 1:2:3 {} "
   ">/dev/null 2>&1",
   ""},
  {"parted_logical", "64M",
   "parted -s {} mklabel msdos mkpart primary 1MiB 9MiB mkpart extended 9MiB 40MiB mkpart logical 10MiB 20MiB",
   ""},
  // a partition this program adds carries its own geometry's CHS
  {"sfdisk_then_created_here", "64M", "printf 'label: dos\\nstart=2048, size=8192, type=83\\n' | sfdisk -q",
   "cr pri 0x83 4#"},
};

class ChsWritten : public testing::TestWithParam<ChsCase>
{
};

// The set-up with "{}" replaced by the image, or the image appended.
std::string setupLine(const char *setup, const std::string &img)
{
  std::string line = setup;
  size_t      at   = line.find("{}");

  if (at == std::string::npos)
  {
    return line + " " + img;
  }
  while ((at = line.find("{}")) != std::string::npos)
  {
    line.replace(at, 2, img);
  }
  return line;
}
}

TEST_P(ChsWritten, ListingHasNoChsMismatch)
{
  qrntest::DiskImages disks;
  std::string         img = qrntest::shellQuote(disks.add(GetParam().size));

  ASSERT_EQ(0, qrntest::run(setupLine(GetParam().setup, img)).exitCode);
  qrntest::RunResult r = disks.quarn(std::string(GetParam().commands) + "part -w -t-");
  SCOPED_TRACE(r.output);
  EXPECT_EQ(0, r.exitCode);
  EXPECT_TRUE(contains(r.output, "Executing: part -w -t-"));
  EXPECT_FALSE(contains(r.output, "Mismatch Geometry + CHS"));
}

INSTANTIATE_TEST_SUITE_P(Tools, ChsWritten, testing::ValuesIn(kWritten),
                         [](const testing::TestParamInfo<ChsCase> &i) { return std::string(i.param.name); });

// LBA-only entries (all CHS bytes zero) and entries maxed out at
// 1023/254/63 on a small disk tell no geometry.
TEST(ChsUnusable, TablesKeepTheOneMibFallback)
{
  for (const char *fill : {"\x00\x00\x00", "\xFE\xFF\xFF"})
  {
    SCOPED_TRACE(fill[0] ? "maxed" : "zero");
    qrntest::DiskImages disks;

    disks.add("64M", "label: dos\nstart=2048, size=8192, type=83\nstart=10240, size=8192, type=83\n");
    for (int e = 0; e < 2; e++)
    {
      disks.poke(446 + 16 * e + 1, std::string(fill, 3));
      disks.poke(446 + 16 * e + 5, std::string(fill, 3));
    }
    qrntest::RunResult r = disks.quarn("part -w -t-");
    EXPECT_EQ(0, r.exitCode);
    EXPECT_TRUE(contains(r.output, "MBR table, likely 1-MiB cylinders")) << r.output;
    EXPECT_TRUE(contains(r.output, "H: 64 S:32")) << r.output;
    EXPECT_TRUE(contains(r.output, "Mismatch Geometry + CHS")) << r.output;
  }
}
