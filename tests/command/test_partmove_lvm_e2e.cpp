// OS/2 LVM names read from the disk that move and IMGRAB would put into
// their composed commands: a name that cannot stay one quoted argument
// refuses the command before anything is written; plain names are passed.
// IMGRAB of an LVM volume: its signature area ends the copy in the image.
#include "tests/fdisk/lvm_sectors.h"

namespace
{
// The LVM disk of the FDISK tests, with the first volume's names replaced.
void lvmDisk(qrntest::DiskImages &disks, const std::string &volume, const std::string &part)
{
  qrntest::addLvmDisk(disks);
  disks.poke(31 * 512, qrntest::dlatSector(0x11110001, 64, 64, 32,
                                           {{0xAA01, 0x10000800, 8192, 2048, 'C', volume, part},
                                            {0, 0x10002800, 8192, 10240, 0, "", "P02"}}));
}

bool has(const std::string &text, const char *what)
{
  return text.find(what) != std::string::npos;
}

// Inside move's -Lvm:"..." the names take single quotes only: either quote
// character refuses the move.
TEST(PartMoveLvmE2e, QuoteInNameRefusesTheMove)
{
  for (const char *volume : {"SY'S", "SY\"S"})
  {
    qrntest::DiskImages disks;

    lvmDisk(disks, volume, "P-SYSTEM");
    std::string        before = disks.checksum();
    qrntest::RunResult r      = disks.quarn("part 1#move -b -B");

    SCOPED_TRACE(r.output);
    EXPECT_EQ(231, r.exitCode);
    EXPECT_TRUE(has(r.output, "* The LVM names of partition 1 cannot be passed on"));
    EXPECT_FALSE(has(r.output, "clone -!-"));
    EXPECT_FALSE(has(r.output, "delete -B"));
    EXPECT_EQ(before, disks.checksum());
  }
}

TEST(PartMoveLvmE2e, BothQuotesRefuseTheGrab)
{
  qrntest::DiskImages disks;

  lvmDisk(disks, "A'B\"C", "P-SYSTEM");
  std::string        before = disks.checksum();
  qrntest::RunResult r      = disks.quarn("imgrab g.hdd -g:'1'#disklist");

  SCOPED_TRACE(r.output);
  EXPECT_EQ(231, r.exitCode);
  EXPECT_TRUE(has(r.output, "The LVM names of partition 1 hold a quote character or the separator!"));
  EXPECT_FALSE(has(r.output, "attach -m"));
  EXPECT_EQ(before, disks.checksum());
  EXPECT_NE(0, qrntest::run("test -e " + qrntest::shellQuote(disks.dir.file("g.hdd"))).exitCode);
}

// Plain names, serials, letter and type reach the create of a move as the
// DLAT holds them.
TEST(PartMoveLvmE2e, MoveCarriesTheLvmProperties)
{
  qrntest::DiskImages disks;

  qrntest::addLvmDisk(disks);
  qrntest::RunResult r = disks.quarn("part 1#move -b -B");

  SCOPED_TRACE(r.output);
  EXPECT_TRUE(has(r.output, " -Lvm:\"-D -s -J -p:'P-SYSTEM' -v:'SYSTEM' -l:C -lvmsnp:0x10000800 -lvmsnv:0xaa01 "
                            "-lvmsnd:0x11110001 -lvmsnb:0x"));
}
}

namespace
{
// The copy on the virtual disk is larger than the 4 MiB volume (a whole
// cylinder less track 0): the volume's data starts the copy and its
// signature area ends it, where the image's table puts the end.
TEST(PartMoveLvmE2e, GrabPutsTheSignatureAreaAtTheCopysEnd)
{
  qrntest::DiskImages disks;

  qrntest::addLvmDisk(disks);
  qrntest::RunResult r = disks.quarn("imgrab g.hdd -g:'1'");

  SCOPED_TRACE(r.output);
  ASSERT_EQ(0, r.exitCode);
  EXPECT_TRUE(has(r.output, "Write partition   : 1, primary 0x35 LVM signature area"));
  std::string g     = qrntest::shellQuote(disks.dir.file("g.hdd"));
  std::string table = qrntest::run("sfdisk -d " + g).output;
  ASSERT_TRUE(has(table.c_str(), "1 : start=          63, size=       16002, type=35")) << table;
  EXPECT_EQ(0, qrntest::run("cmp -n " + std::to_string((8192 - 35 - 1) * 512) + " -i " + std::to_string(64 * 512) + ":" +
                            std::to_string(2049 * 512) + " " + g + " " + qrntest::shellQuote(disks.path()))
                   .exitCode)
    << "the volume's data before its signature area (the boot sector gets the new geometry)";
  EXPECT_EQ("2SCJKDRB", qrntest::run("dd if=" + g + " bs=512 skip=" + std::to_string(63 + 16002 - 1) +
                                     " count=1 2>/dev/null | head -c 8").output);
}
}
