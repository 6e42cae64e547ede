// The README's sample disk under the program's default start-up command:
// the media and disk map, FDISK mode and the partition table come up
// without an error, and nothing is written to the image.
#include "tests/command/e2e_harness.h"

#include <string>

namespace
{
TEST(SampleDiskE2e, DefaultStartupCommandRunsCleanAndWritesNothing)
{
  const std::string sample = qrntest::fixtureDir() + "/sample_disk.img";
  const std::string sum    = "sha256sum " + qrntest::shellQuote(sample);
  const std::string before = qrntest::run(sum).output;
  const std::string cmd    = "attach -i:" + sample + "#map -M -m#fdisk -r- -w-#part -t-";
  const qrne2e::Case c = {
    "default_startup", cmd.c_str(), 0,
    {"New Iraw Imagedisk: I1 created as disknr: 1",
     "Executing: map -M -m", "sample_disk.img", "<MBR disk  1>", "SAMPLE", "LOGICAL",
     "Executing: fdisk -r- -w-", "Prim 06 FAT16", "Prim 83 LinuxNatv", "Log  06 FAT16",
     "Executing: part -t-"},
    {"Msg:", "ERROR", "Error"},
    {},
    "-d- -b -w- -B- -Q -R"};

  ASSERT_NE(before.find("sample_disk.img"), std::string::npos) << before;
  qrne2e::checkCase(c);
  EXPECT_EQ(qrntest::run(sum).output, before) << "the sample image was written to";
}
}

namespace
{
// The last sector of the disk is the file's last one: geometry rounded up
// to whole cylinders is no sector that reads.
TEST(SampleDiskE2e, LastSectorIsTheFilesLast)
{
  const std::string sample = qrntest::fixtureDir() + "/sample_disk.img";
  const std::string cmd    = "attach -i:" + sample + "#x#psn 0x18000";
  const qrne2e::Case c = {
    "last_sector", cmd.c_str(), 245,
    {"Executing: x", "LSN : 0x00017FFF", "The sector is EMPTY", "Executing: psn 0x18000",
     "SN exceeds current limit"},
    {"Unknown error"},
    {},
    "-d- -b -w- -B- -Q -R -E:i"};

  qrne2e::checkCase(c);
}
}
