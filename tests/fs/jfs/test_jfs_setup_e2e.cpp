// JFS mode set-up through the program, on volumes mkfs.jfs made and the
// tests then patched: the superblock comparison, the geometry against
// jfs_debugfs, and the partition listing against blkid.
#include "tests/command/image_cases.h"
#include "tests/fs/jfs/jfsimage.h"

#include <cstring>
#include <ctime>
#include <functional>

namespace
{
using qrntest::shellQuote;

// Patches one or both superblocks of a fresh 32 MiB volume, runs the program on it and checks the
// text it prints, one table row per case. The remaining tests leave the superblocks alone: they
// compare printed geometry and creation time with jfs_debugfs, check what -q suppresses, and check
// a partition listing against blkid. Each test builds its image in its own temporary directory, so
// no state passes between them.
struct SuperCase
{
  const char                                    *name;
  // Called unconditionally with the image path, so a row that changes nothing still needs a
  // callable; an empty std::function would throw.
  std::function<void(const std::string &)>       patch;
  std::vector<const char *>                      expect;
  std::vector<const char *>                      absent;
};

// Changes only the first copy, leaving the second as mkfs.jfs wrote it, so the two differ by
// exactly what f does.
void primary(const std::string &img, std::function<void(S_JFSUP &)> f)
{
  jfsimg::patchSuper(img, JFS_LSN_SUPER1, f);
}

void secondary(const std::string &img, std::function<void(S_JFSUP &)> f)
{
  jfsimg::patchSuper(img, JFS_LSN_SUPER2, f);
}

// GoogleTest finds this by argument-dependent lookup and shows the case name on a failure instead
// of the raw bytes of the struct.
void PrintTo(const SuperCase &c, std::ostream *os)
{
  *os << c.name;
}

class JfsSuperblocks : public ::testing::TestWithParam<SuperCase>
{
};

TEST_P(JfsSuperblocks, SetUpComparesTheTwoCopies)
{
  const SuperCase &c = GetParam();
  qrntest::TempDir dir;
  std::string      img = dir.file("j.img");

  jfsimg::make(img, 32);
  c.patch(img);
  qrntest::RunResult r = imgcase::runIn(dir, "im j.img");

  // Damaged superblocks must not fail the command either: the outcome shows only in the text.
  EXPECT_EQ(r.exitCode, 0) << r.output;
  imgcase::expectInOrder(r.output, c.expect, c.absent);
}

// The default block size is also 8 sectors, so "Sectors per block" alone cannot tell a superblock
// that was used from one that was rejected. The "not usable" line, and in two rows the absent
// "Superblock #sects", make that distinction.
const SuperCase superCases[] =
{
  {"fresh", [](const std::string &) {},
   {"Boot code version : Linux      = Linux JFS without a bootsector, not bootable",
    "Superblocks read  : 2, exactly equal, which is unusual", "Sectors per block : 0x00000008"},
   {"SUSPICIOUS", "BAD signature"}},
  {"primary_state_and_log",
   [](const std::string &img) { primary(img, [](S_JFSUP &s) { s.state = 2; s.logDev = 0x0803; s.logSerial = 9; }); },
   {"Superblocks read  : 2, identical, except Status & LogDev/Serial (OK)"}, {"SUSPICIOUS"}},
  {"secondary_other_field",
   [](const std::string &img) { secondary(img, [](S_JFSUP &s) { s.agSize = s.agSize * 2; }); },
   {"Superblocks read  : 2, with more differences than expected (SUSPICIOUS)"}, {"(OK)"}},
  {"secondary_zeroed",
   [](const std::string &img) { secondary(img, [](S_JFSUP &s) { memset(&s, 0, sizeof(s)); }); },
   {"No 2nd JFS Super-block found at 0x78", "Superblocks read  : 1, 2nd copy unavailable"}, {}},
  {"secondary_lower_case_signature",
   [](const std::string &img) { secondary(img, [](S_JFSUP &s) { memcpy(s.signature, "jfs1", 4); }); },
   {"BAD signature on  : 2nd superblock at 0x78", "2, with more differences than expected"}, {}},
  {"primary_missing",
   [](const std::string &img) { primary(img, [](S_JFSUP &s) { memset(&s, 0, sizeof(s)); }); },
   {"No 1st JFS Super-block found at 0x40", "Sectors per block : 0x00000008"}, {"Superblocks read"}},
  // Sizes that would divide by zero or give fractional blocks: the
  // superblock counts as missing and the defaults stay.
  {"block_size_not_a_power_of_two",
   [](const std::string &img) { primary(img, [](S_JFSUP &s) { s.blockSize = 3000; }); },
   {"not usable; no superblock used", "Sectors per block : 0x00000008"}, {"Superblock #sects"}},
  {"physical_block_size_zero",
   [](const std::string &img) { primary(img, [](S_JFSUP &s) { s.physBlockSize = 0; }); },
   {"not usable; no superblock used", "Sectors per block : 0x00000008"}, {"Superblock #sects"}},
  {"block_below_physical_block",
   [](const std::string &img) { primary(img, [](S_JFSUP &s) { s.blockSize = 256; }); },
   {"not usable; no superblock used", "Sectors per block : 0x00000008"}, {}},
};

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, JfsSuperblocks, ::testing::ValuesIn(superCases),
                         [](const ::testing::TestParamInfo<SuperCase> &i) { return std::string(i.param.name); });

std::string sizeText(unsigned long long v)
{
  char text[64];

  // Pads to at least eight hex digits: 4096 / 512 = 8 gives 0x00000008.
  snprintf(text, sizeof(text), "0x%8.8llX", v);
  return text;
}

TEST(JfsSetupE2e, GeometryAndCreationTimeAreWhatJfsDebugfsShows)
{
  for (unsigned mib : {32u, 1024u})
  {
    SCOPED_TRACE(mib);
    qrntest::TempDir dir;
    std::string      img = dir.file("j.img");

    jfsimg::make(img, mib);
    unsigned long long size  = jfsimg::debugfsField(img, "superblock", "s_size");
    unsigned long long bsize = jfsimg::debugfsField(img, "superblock", "s_bsize");
    unsigned long long stamp = jfsimg::debugfsField(img, "inode 2 0", "di_inostamp");
    time_t             secs  = (time_t)stamp;
    char               when[64];
    struct tm          tm;

    // The expected time is in UTC, whatever time zone the test machine uses.
    ASSERT_NE(gmtime_r(&secs, &tm), nullptr);
    strftime(when, sizeof(when), "Filesystem Create : %Y-%m-%d %H:%M:%S", &tm);
    std::string sects = "Superblock #sects : " + sizeText(size);
    std::string spb   = "Sectors per block : " + sizeText(bsize / 512);
    // Worked out from the whole image, not from the superblock: 32 MiB is 32 * 2048 = 65536
    // sectors, 0x00010000.
    std::string boot  = "Bootsector #sects : " + sizeText((unsigned long long)mib * 2048);

    qrntest::RunResult r = imgcase::runIn(dir, "im j.img");

    EXPECT_EQ(r.exitCode, 0);
    imgcase::expectInOrder(r.output, {sects.c_str(), boot.c_str(), spb.c_str(), when}, {"Calculated #sects"});
  }
}

TEST(JfsSetupE2e, QuietSetUpStillReportsTheBootCodeAndTheComparison)
{
  qrntest::TempDir dir;

  jfsimg::make(dir.file("j.img"), 32);
  qrntest::RunResult r = imgcase::runIn(dir, "im j.img -q");

  // Both absent lines are required without -q by the geometry test above, so their absence shows
  // the switch at work.
  imgcase::expectInOrder(r.output, {"Boot code version : Linux", "Superblocks read  : 2, exactly equal"},
                         {"Bootsector #sects", "Filesystem Create"});
}

// A JFS partition of an MBR disk, listed with the volume name mkfs.jfs
// wrote and the UUID blkid reports, in the listing's swapped form.
TEST(JfsSetupE2e, PartitionListingNamesJfsWithLabelAndUuid)
{
  qrntest::TempDir dir;
  std::string      disk = dir.file("d.img");
  std::string      part = dir.file("p.img");

  jfsimg::tool("truncate -s 64M " + shellQuote(disk));
  jfsimg::tool("printf 'label: dos\\nstart=2048, size=100000, type=83\\n' | sfdisk -q " + shellQuote(disk));
  // The file is exactly as long as the partition, 100000 sectors, so mkfs.jfs and blkid can work
  // on it without a loop device.
  jfsimg::tool("truncate -s " + std::to_string(100000 * 512) + " " + shellQuote(part));
  // The label has 12 characters, but the listing is expected to show the first 11, with the comma
  // right after the 4.
  jfsimg::tool("mkfs.jfs -q -L VOLNAME12345 " + shellQuote(part));
  // Seeking 1 MiB lands on sector 2048, the partition's start, and leaves the partition table
  // intact; notrunc keeps the disk at 64 MiB. Skipping zero blocks is harmless because the target
  // area already reads as zeros.
  jfsimg::tool("dd if=" + shellQuote(part) + " of=" + shellQuote(disk) + " bs=1M seek=1 conv=notrunc,sparse status=none");
  // A UUID's text form has 36 characters; the cut drops the newline that blkid prints after it.
  std::string u = jfsimg::tool("blkid -o value -s UUID " + shellQuote(part)).substr(0, 36);
  // the UUID as blkid prints it, in its stored byte order
  std::string shown = "{" + u + "}";

  qrntest::RunResult r = imgcase::runIn(dir, "attach -i:d.img#part -s -u");

  SCOPED_TRACE(r.output);
  EXPECT_EQ(r.exitCode, 0);
  imgcase::expectInOrder(r.output, {"JFS     ,Linux   ,VOLNAME1234,", shown.c_str()}, {});
}
}
