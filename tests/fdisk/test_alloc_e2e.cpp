// The FDISK allocation map through the program: an attached sfdisk image,
// the legend left out with "~", and a 64 GiB sparse disk in seconds.
#include "tests/command/e2e_harness.h"

#include <chrono>
#include <string>

namespace
{
std::string image(const char *name)
{
  return qrntest::fixtureDir() + "/" + name;
}

TEST(FdiskAllocE2e, MapLegendAndTotals)
{
  const std::string free  = "attach -i:" + image("allocmap_free.img") + "#alloc";
  const std::string tilde = "attach -i:" + image("allocmap_free.img") + "#alloc ~";
  // In use: the first track (32 sectors with the 1-MiB cylinders the table
  // suggests), both primaries, the EBR up to and with the logical's first
  // sector, the logical; 0x6760 sectors of the image's 0x10000, less the
  // 8,033 one-sector clusters fsck.fat counts free in the FAT32 primary.
  const qrne2e::Case cases[] = {
    {"usage", "alloc -?", 0, {"Show disk/filesystem data distribution, RESIZE limits", " Usage:  alloc  [~ | - "}},
    {"legend_and_totals", free.c_str(), 0,
     {"Size for one line : ", "with ", " characters,", " size : ",
      " .-+=*!$@# = Allocation grade.  f=Free  B=Boot    ", " SmartBuf size : ", "0x00000000",
      "Unallocated sects : 0x0000B801", "SmartUse ", "Allocated sectors : 0x000047FF", "of total 0x00010000"},
     {"Allocation check and display aborted!"}},
    {"tilde_leaves_out_the_legend", tilde.c_str(), 0,
     {"0x00000000", "Unallocated sects : 0x0000B801", "Allocated sectors : 0x000047FF"},
     {"Size for one line : ", "Allocation grade."}},
  };
  for (const qrne2e::Case &c : cases)
  {
    qrne2e::checkCase(c);
  }
}

TEST(FdiskAllocE2e, SixtyFourGiBDiskInSeconds)
{
  const std::string  big = "attach -i:" + image("allocmap_big64.img") + "#alloc";
  const qrne2e::Case c   = {"big64", big.c_str(), 0,
                            {"Unallocated sects : ", "Allocated sectors : ", "of total 0x08000000"}};
  auto               start = std::chrono::steady_clock::now();

  qrne2e::checkCase(c);
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 10.0);
}
}
