// The partitioning-sector views end to end: the program opens an image
// made by the real tools and displays its sectors by number; what it shows
// must agree with sfdisk, minfo and dump.exfat on the same images.
#include "tests/command/e2e_harness.h"
#include "tests/partition/sectorviews_fixtures.h"

#include <regex>

namespace
{
using qrntest::toolValue;

std::string upper(std::string s)
{
  for (auto &c : s) c = (char)toupper((unsigned char)c);
  return s;
}

// Runs the commands and checks that the texts appear in this order.
void expectInOrder(const std::string &commands, const std::vector<std::string> &texts,
                   const std::vector<std::string> &absent = {})
{
  qrntest::TempDir dir;
  qrne2e::Case     c{};
  c.name     = "sectorviews";
  c.commands = commands.c_str();
  qrntest::RunResult r    = qrne2e::runCase(c, dir.path());
  std::string        text = qrne2e::plainText(r.output);
  size_t             at   = 0;

  EXPECT_EQ(r.exitCode, 0) << text;
  for (const auto &t : texts)
  {
    size_t found = text.find(t, at);
    EXPECT_NE(found, std::string::npos) << "missing in order: " << t << "\n" << text;
    if (found != std::string::npos) at = found + t.size();
  }
  for (const auto &t : absent)
  {
    EXPECT_EQ(text.find(t), std::string::npos) << "unexpected: " << t << "\n" << text;
  }
}
}

TEST(SectorViewsE2e, MbrAndEbrChainOfAnSfdiskImage)
{
  std::string img = qrnsv::image("mbr_ext.img");
  std::string sig = upper(toolValue("sfdisk --disk-id " + img, "0x([0-9a-f]{8})"));

  // The MBR, then its EBRs at the extended start (6144) and where its link
  // entry leads (6144 + 4096).
  expectInOrder("im -R- " + img + "#0#6144#10240",
                {"MBR informational : 0x" + sig + " = Possible NT Disk Administrator signature\n",
                 "Offset   Fl|BeginCHS|Tp| EndCHS | BR-offset  |sectors     [Partition Table ]\n",
                 "Partition index 0 : Type 0x06", "Partition index 1 : Type 0x07",
                 "Partition index 2 : Type 0x05",
                 "Partition index 0 : Type 0x83", " Begin sector PSN : 0x00002000 = ",
                 "Partition index 1 : Type 0x05", " Begin sector PSN : 0x00002800 = ",
                 "Partition index 0 : Type 0x82", " Begin sector PSN : 0x00003000 = "},
                {"Partition index 3"});
}

TEST(SectorViewsE2e, FilesystemBootSectors)
{
  std::string fat   = qrnsv::image("fat16.img");
  std::string exfat = qrnsv::image("exfat.img");

  expectInOrder("im -R- " + fat + "#0",
                {"Bootsector format : FAT16   \n", "Part. creator     : mkfs.fat\n",
                 "Partition label   : " + toolValue("minfo -i " + fat + " ::", "disk label=\"([^\"]*)\"") + "\n",
                 "Volume-serial nr  : 0x" + toolValue("minfo -i " + fat + " ::", "serial number: ([0-9A-F]{8})") + "\n"});
  expectInOrder("im -R- " + exfat + "#0",
                {"Bootsector format : EXFAT   \n",
                 "Partition label   : " + toolValue("dump.exfat " + exfat, "Volume label:\\s*(\\S*)") + "\n",
                 "Volume-serial nr  : 0x" + upper(toolValue("dump.exfat " + exfat, "Volume Serial:\\s*0x([0-9a-f]+)")) + "\n"},
                {"Part. creator"});
  expectInOrder("im -R- " + qrnsv::image("ntfs.img") + "#0",
                {"Bootsector format : NTFS    \n", "Part. creator     : Win NT\n", "Vol nr of sectors : "},
                {"Partition label"});
}
