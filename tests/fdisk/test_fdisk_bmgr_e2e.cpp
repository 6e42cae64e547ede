// The IBM Boot Manager words, the program's drive letter, the Windows
// drive-letter words and the LVM clean-up of the first track, end to end
// on images sfdisk writes at test time.
#include "tests/fdisk/disk_images.h"

using qrntest::contains;

namespace
{
struct BmDisk : qrntest::DiskImages
{
  BmDisk()
  {
    add("64M", qrntest::kBmgrTable);
    poke(2048ull * 512, qrntest::bootManagerArea());
  }
};

const char *kPlain = "label: dos\n"
                     "start=2048, size=8192, type=7\n"
                     "start=10240, size=8192, type=83\n";
}

// The image is the 30-sector area, under the default name or the one
// given; a second disk takes it as the code of a new Boot Manager partition.
TEST(FdiskBmgr, ImageOfTheAreaInstallsOnAnotherDisk)
{
  BmDisk disks;

  disks.add("64M");
  qrntest::RunResult r = disks.quarn("qrnibmgr 1#qrnibmgr 1 backup");
  SCOPED_TRACE(r.output);
  EXPECT_EQ(0, r.exitCode);
  EXPECT_TRUE(contains(r.output, "Create image 'qrnibmgr.img' for BMGR on disk-1 ..."));
  EXPECT_TRUE(contains(r.output, "Create image 'backup.img' for BMGR on disk-1 ..."));

  std::string area = qrntest::bootManagerArea();

  EXPECT_EQ(area, qrntest::readFile(disks.dir.file("qrnibmgr.img")));
  EXPECT_EQ(area, qrntest::readFile(disks.dir.file("backup.img")));

  // The program repairs the Boot Manager of the first disk that holds one,
  // so the target is attached on its own.
  qrntest::DiskImages target;

  target.add("64M");
  qrntest::writeFile(target.dir.file("backup.img"), qrntest::readFile(disks.dir.file("backup.img")));
  r = target.quarn("cr pri 0x0a 1,c -I:backup.img");
  EXPECT_EQ(0, r.exitCode) << r.output;
  EXPECT_TRUE(contains(target.tool("sfdisk -d"), "type=a"));
  // The repair after the install rewrites fields of the boot area.
  EXPECT_EQ("APJ&WN", target.sector(63).substr(3, 6));
}

TEST(FdiskBmgr, RefusedImages)
{
  const struct
  {
    const char *command;
    const char *shows;
  } cases[] = {
    {"qrnibmgr 2", "Disk 2 does not contain a valid IBM BootManager"},
    {"qrnibmgr 7", "Disk 7 is not present"},
    {"qrnibmgr", "Usage: qrnibmgr  disknr-to-get-image-from  [image-filename]"},
  };
  BmDisk disks;

  disks.add("64M", kPlain);
  for (const auto &c : cases)
  {
    qrntest::RunResult r = disks.quarn(c.command);

    SCOPED_TRACE(std::string(c.command) + "\n" + r.output);
    EXPECT_EQ(0, r.exitCode);
    EXPECT_TRUE(contains(r.output, c.shows));
    EXPECT_FALSE(std::ifstream(disks.dir.file("qrnibmgr.img")).good());
  }
}

TEST(FdiskBmgr, NamesSectorDumpAndFixReport)
{
  BmDisk disks;

  disks.add("64M", kPlain);
  qrntest::RunResult r = disks.quarn("bmp 2#bmfix 1");
  SCOPED_TRACE(r.output);
  EXPECT_EQ(0, r.exitCode);
  EXPECT_TRUE(contains(r.output, "There is no BMGR on disk 2, show default BM"));
  EXPECT_TRUE(contains(r.output, "Display disk-1 BMGR sector with primary partition BMGR names:"));

  qrntest::DiskImages none;

  none.add("64M", kPlain);
  r = none.quarn("bmp");
  EXPECT_TRUE(contains(r.output, "No IBM BootManager present on any disk")) << r.output;
}

TEST(FdiskSetLetter, SetsTheLetterAndTheNtWordsAreAbsent)
{
  qrntest::DiskImages disks;

  disks.add("64M", kPlain);
  qrntest::RunResult r = disks.quarn("setlet 1 E#part -r -d");
  SCOPED_TRACE(r.output);
  EXPECT_EQ(0, r.exitCode);
  EXPECT_FALSE(contains(r.output, "WARNING: Command information"));

  r = disks.quarn("ntmap#ntcdr 1 F");
  EXPECT_EQ(0, r.exitCode);
  EXPECT_TRUE(contains(r.output, "ntmap command not available in this Quarn version"));
  EXPECT_TRUE(contains(r.output, "ntcdr command not available in this Quarn version"));

  r = disks.quarn("setlet * E");
  EXPECT_TRUE(contains(r.output, "Multiple partitions (*) not supported!")) << r.output;
}

// DLAT signatures at the ends of two track sizes in front of the first
// partition; the one of the current geometry (32 sectors per track on a
// 64 MiB image) stays unless -a.
TEST(FdiskLvmClean, ClearsTheDlatsOfOtherGeometries)
{
  const std::string dlat = std::string("\x02RMBPMFD", 8) + std::string(504, '\0');

  for (bool all : {false, true})
  {
    qrntest::DiskImages disks;

    disks.add("64M", kPlain);
    disks.poke(31 * 512, dlat);
    disks.poke(62 * 512, dlat);
    qrntest::RunResult r = disks.quarn(all ? "lvmclean 1 -a" : "lvmclean 1");

    SCOPED_TRACE(std::to_string(all) + "\n" + r.output);
    EXPECT_EQ(0, r.exitCode);
    EXPECT_TRUE(contains(r.output, "L-Geo Iraw D Cyl :       64 H: 64 S:32"));
    EXPECT_EQ(!all, disks.sector(31) == dlat);
    EXPECT_NE(dlat, disks.sector(62));
  }
}
