// XFS mode through the program, on V5 and V4 volumes mkfs.xfs made: the
// superblock against xfs_db and blkid, the label write checked by blkid,
// xfs_db's CRC verdict and xfs_repair, and the commands that must not write.
#include "tests/fs/volumes.h"

namespace
{
using fsvol::grab;
using fsvol::hex8;
using fsvol::shellQuote;
using fsvol::tool;

// Kept without braces, as mkfs.xfs and blkid write it; the tests add the braces the program
// prints.
const char *kUuid = "12345678-abcd-0123-4567-0123456789ab";

// One mkfs.xfs variant that the whole XfsMode suite is run on. crc tells whether its superblock
// has a checksum for xfs_db to judge.
struct Format
{
  const char *name;
  const char *options;     // extra mkfs.xfs options
  bool        crc;
};

void PrintTo(const Format &f, std::ostream *os)
{
  *os << f.name;
}

// Makes the volume with a fixed label and UUID, so that the tests can compare against constants.
// The name must fit the command line of the test, which uses x.img unless the volume is meant for
// a disk. The size stays above the 300 MiB that current mkfs.xfs demands.
std::string makeXfs(const qrntest::TempDir &dir, const Format &f, const char *name = "x.img")
{
  std::string img = dir.file(name);

  tool("truncate -s 320M " + shellQuote(img));
  tool(std::string("mkfs.xfs -q -f -L QTEST -m uuid=") + kUuid + " " + f.options + " " + shellQuote(img));
  return img;
}

// Asks for one field of the primary superblock; -r opens the image read-only, so looking cannot
// alter what is being checked.
std::string dbField(const std::string &img, const char *field)
{
  return tool("xfs_db -r -c 'sb 0' -c 'p " + std::string(field) + "' " + shellQuote(img));
}

class XfsMode : public ::testing::TestWithParam<Format>
{
};

TEST_P(XfsMode, SuperblockMatchesTheTools)
{
  qrntest::TempDir   dir;
  std::string        img     = makeXfs(dir, GetParam());
  unsigned long long dblocks = std::stoull(grab(dbField(img, "dblocks"), "dblocks = ([0-9]+)"));
  std::string        uuid    = grab(tool("blkid -p -s UUID -o value " + shellQuote(img)), "([0-9a-f-]+)");
  qrntest::RunResult r       = imgcase::runIn(dir, "im x.img#super");

  EXPECT_EQ(r.exitCode, 0) << r.output;
  // mkfs.xfs uses 4096-byte blocks by default, so each block is 8 sectors: 81920 blocks make
  // 655360 sectors, shown as 0x000A0000.
  imgcase::expectInOrder(r.output,
                         {("FS     total size : " + hex8(dblocks * 8)).c_str(), "Volume label      : QTEST",
                          ("Volume UUID       : {" + uuid + "}").c_str()}, {});
  // Ties blkid's answer to the value given to mkfs.xfs, so an empty match cannot pass for a UUID.
  EXPECT_EQ(uuid, kUuid);
}

TEST_P(XfsMode, LabelIsWrittenAsTheToolsRead)
{
  qrntest::TempDir   dir;
  std::string        img = makeXfs(dir, GetParam());
  // -R- lifts the read-only state; without it the label command ends with "Object is Read-Only",
  // as the label_read_only case below shows.
  qrntest::RunResult r   = imgcase::runIn(dir, "im x.img -R-#label NEWLBL");

  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("Superblock update : 0x00 written"), std::string::npos) << r.output;
  EXPECT_NE(tool("blkid -p " + shellQuote(img)).find("LABEL=\"NEWLBL\""), std::string::npos);
  // The text \000 right after the name is xfs_db's way of showing a zero byte, so the new label
  // must be followed by padding.
  EXPECT_NE(dbField(img, "fname").find("\"NEWLBL\\000"), std::string::npos);
  // V4 superblocks have no checksum, so only V5 can show that the CRC was computed again after the
  // label changed.
  if (GetParam().crc)
  {
    std::string crc = dbField(img, "crc");

    EXPECT_NE(crc.find("(correct)"), std::string::npos) << crc;
  }
  // With -n nothing is repaired, but damage gives a nonzero exit code, which tool turns into a
  // failure.
  tool("xfs_repair -n " + shellQuote(img));
}

TEST_P(XfsMode, UuidIsShownButNotChanged)
{
  qrntest::TempDir   dir;
  std::string        img    = makeXfs(dir, GetParam());
  std::string        before = imgcase::sha256(img);
  // Writing is allowed here, so the unchanged hash shows that the command itself refuses and not
  // the read-only state.
  qrntest::RunResult r      = imgcase::runIn(dir, "im x.img -R-#uuid 87654321-abcd-0123-4567-0123456789ab");

  EXPECT_EQ(r.exitCode, 252) << r.output;
  EXPECT_NE(r.output.find(std::string("Volume UUID now   : {") + kUuid + "}"), std::string::npos) << r.output;
  EXPECT_EQ(imgcase::sha256(img), before);
}

// The name becomes part of the test name, so it may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Formats, XfsMode, ::testing::Values(Format{"v5", "", true}, Format{"v4", "-m crc=0", false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(XfsModeListing, PartitionIsNamedWithItsLabel)
{
  qrntest::TempDir dir;
  std::string      vol = makeXfs(dir, Format{"v5", "", true}, "vol.img");

  // 340 MiB leaves room for the 1 MiB before the partition and the 320 MiB volume.
  fsvol::disk(dir.file("d.img"), 340, vol, "83");
  qrntest::RunResult r = imgcase::runIn(dir, "attach -i:d.img#part -r#part 1");

  imgcase::expectInOrder(r.output, {"XFS", "QTEST", "FileSyst. format : XFS"}, {});
}

using fsvol::NoWriteCase;

class XfsNoWrite : public ::testing::TestWithParam<NoWriteCase>
{
};

TEST_P(XfsNoWrite, ImageStaysTheSame)
{
  qrntest::TempDir dir;

  // The offset is 0 because the primary XFS superblock is the first sector of the volume.
  fsvol::expectNoWrite(dir, makeXfs(dir, Format{"v5", "", true}), GetParam(), 0);
}

// The case with the wiped superblock selects the mode with "#fs XFS", since there is no magic left
// to detect it by. The two cases with -R- may write, so their unchanged hash depends on the
// command.
INSTANTIATE_TEST_SUITE_P(Cases, XfsNoWrite, ::testing::Values(
  NoWriteCase{"label_read_only", "im x.img#label NEWLBL", 219, "Object is Read-Only", false},
  NoWriteCase{"label_without_superblock", "im x.img -R-#fs XFS#label NEWLBL", 246, "No XFS Super-block found at 0x00",
              true},
  NoWriteCase{"saveto_saves_nothing", "im x.img -R-#saveto out 0x0", 246, "Executing: saveto", false}),
  [](const auto &info) { return std::string(info.param.name); });
}
