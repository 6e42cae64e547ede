// ReiserFS mode through the program, on volumes mkreiserfs made: the
// superblock against debugreiserfs and blkid, the allocation figures, the
// label and UUID writes checked by blkid, reiserfstune and reiserfsck, and
// the cases that must not write.
#include "tests/fs/volumes.h"

namespace
{
using fsvol::grab;
using fsvol::hex8;
using fsvol::shellQuote;
using fsvol::tool;

// This differs from the UUID the write tests use only in its first group, 12345678 against
// 87654321, so a match on the new value cannot come from the one set at creation.
const char *kUuid = "12345678-abcd-0123-4567-0123456789ab";

// Returns the image path. Tests in one directory need different names to keep two images apart.
std::string makeReiser(const qrntest::TempDir &dir, const char *name = "r.img")
{
  std::string img = dir.file(name);

  // 64 MiB in blocks of 4096 bytes gives 16384 blocks, the 0x4000 that the superblock test
  // asserts. Changing the size here breaks that test.
  tool("truncate -s 64M " + shellQuote(img));
  // The image is a plain file, not a block device, so mkreiserfs needs -f; the second -f
  // suppresses its confirmation prompt, which would stall an unattended run.
  tool("mkreiserfs -f -f -q -l QTEST -u " + std::string(kUuid) + " " + shellQuote(img));
  return img;
}

// The field text becomes part of a regular expression, so callers must escape metacharacters such
// as parentheses. A missing field records a failure and yields 0 rather than letting std::stoull
// throw on an empty string.
unsigned long long debugField(const std::string &img, const char *field)
{
  std::string v = grab(tool("debugreiserfs " + shellQuote(img)), std::string(field) + ": *([0-9]+)");

  EXPECT_FALSE(v.empty()) << field;
  return v.empty() ? 0 : std::stoull(v);
}

TEST(ReiserMode, SuperblockMatchesTheTools)
{
  qrntest::TempDir   dir;
  std::string        img    = makeReiser(dir);
  unsigned long long blocks = debugField(img, "Count of blocks on the device");
  unsigned long long free   = debugField(img, "Free blocks \\(count of blocks - used \\[journal, bitmaps, data, reserved\\] blocks\\)");
  // With -p blkid probes the image itself instead of answering from its cache.
  std::string        uuid   = grab(tool("blkid -p -s UUID -o value " + shellQuote(img)), "([0-9a-f-]+)");
  char               line[128];

  ASSERT_EQ(blocks, 0x4000u);
  // Both counts are padded to eight hex digits, so 16384 blocks read 0x00004000.
  snprintf(line, sizeof(line), "Number of blocks  : 0x%8.8llx     Free: 0x%8.8llx  Blocksize: 4096 bytes", blocks, free);
  qrntest::RunResult r = imgcase::runIn(dir, "im r.img#super#alloc");

  EXPECT_EQ(r.exitCode, 0) << r.output;
  // Free space is expected in sectors: each 4096-byte block holds eight of 512 bytes, hence free *
  // 8. The temporary strings behind c_str() live until the end of this full expression, so they
  // must stay inside the call.
  imgcase::expectInOrder(r.output,
                         {"Filesystem status : 1 = Unmounted and clean", line, "Volume label      : QTEST",
                          ("Volume UUID       : {" + uuid + "}").c_str(),
                          ("Unallocated sects : " + hex8(free * 8)).c_str()},
                         {"Errors present"});
}

TEST(ReiserMode, UnmountStateWithErrorsIsDirty)
{
  qrntest::TempDir dir;
  std::string      img = makeReiser(dir);
  USHORT           state = 2;

  // The superblock starts at byte 65536 and its two-byte unmount state lies at offset 50. The
  // patch must come before the run that prints it.
  fsvol::writeAt(img, 65536 + 50, &state, sizeof(state));
  qrntest::RunResult r = imgcase::runIn(dir, "im r.img#super");

  imgcase::expectInOrder(r.output, {"Filesystem status : 2 = Errors present; "}, {"Unmounted and clean"});
}

TEST(ReiserMode, PartitionListingNamesTheVolume)
{
  qrntest::TempDir dir;
  std::string      vol = makeReiser(dir, "vol.img");

  fsvol::disk(dir.file("d.img"), 80, vol, "83");
  qrntest::RunResult r = imgcase::runIn(dir, "attach -i:d.img#part -r#part 1");

  imgcase::expectInOrder(r.output, {"Reiser2", "QTEST", "FileSyst. format : Reiser2"}, {});
}

TEST(ReiserMode, LabelAndUuidAreWrittenAsTheToolsRead)
{
  qrntest::TempDir dir;
  std::string      img = makeReiser(dir);
  qrntest::RunResult r = imgcase::runIn(dir, "im r.img -R-#label NEWLBL#uuid 87654321-abcd-0123-4567-0123456789ab");

  EXPECT_EQ(r.exitCode, 0) << r.output;
  // Label and UUID lie in the same sector, 65536 / 512 = 0x80, so the two commands report the same
  // line and it is listed twice.
  imgcase::expectInOrder(r.output, {"Superblock update : 0x80 written", "Superblock update : 0x80 written",
                                    "Volume UUID now   : {87654321-abcd-0123-4567-0123456789ab}"}, {});
  std::string blkid = tool("blkid -p " + shellQuote(img));

  EXPECT_NE(blkid.find("LABEL=\"NEWLBL\""), std::string::npos) << blkid;
  EXPECT_NE(blkid.find("UUID=\"87654321-abcd-0123-4567-0123456789ab\""), std::string::npos) << blkid;
  std::string tune = tool("reiserfstune " + shellQuote(img));

  EXPECT_NE(tune.find("UUID: 87654321-abcd-0123-4567-0123456789ab"), std::string::npos) << tune;
  EXPECT_NE(tune.find("LABEL: NEWLBL"), std::string::npos) << tune;
  // With --check reiserfsck only examines the volume, here after both writes, and --yes answers
  // its prompt.
  tool("reiserfsck --check --yes " + shellQuote(img));
}

TEST(ReiserMode, LabelOfSixteenCharactersHasNoTerminator)
{
  qrntest::TempDir dir;
  std::string      img = makeReiser(dir);
  char             label[17] = {};

  // The argument has 19 characters, A to S; the on-disk field takes 16, so Q, R and S are dropped.
  qrntest::RunResult r = imgcase::runIn(dir, "im r.img -R-#label ABCDEFGHIJKLMNOPQRS#super");
  fsvol::readAt(img, 65536 + 100, label, 16);
  // The explicit length compares all 16 bytes, including any zero byte, which a plain C string
  // comparison would stop at.
  EXPECT_EQ(std::string(label, 16), "ABCDEFGHIJKLMNOP");
  // The newline in the expected text shows that printing ends right after P, although the field
  // has no terminating zero.
  imgcase::expectInOrder(r.output, {"Volume label      : ABCDEFGHIJKLMNOP\n"}, {});
}

using fsvol::NoWriteCase;

class ReiserNoWrite : public ::testing::TestWithParam<NoWriteCase>
{
};

TEST_P(ReiserNoWrite, ImageStaysTheSame)
{
  qrntest::TempDir dir;

  fsvol::expectNoWrite(dir, makeReiser(dir), GetParam(), 65536);
}

// The first two cases leave out -R- and expect the read-only refusal; the others pass it, so
// something else must prevent the write. The final flag is true just for the two cases without a
// superblock. Names become test name suffixes, so they must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ReiserNoWrite, ::testing::Values(
  NoWriteCase{"label_read_only", "im r.img#label NEWLBL", 219, "Object is Read-Only", false},
  NoWriteCase{"uuid_read_only", "im r.img#uuid 87654321-abcd-0123-4567-0123456789ab", 219, "Object is Read-Only",
              false},
  NoWriteCase{"uuid_invalid", "im r.img -R-#uuid 1234", 231, "Invalid UUID value: '1234'", false},
  NoWriteCase{"uuid_with_argument_and_option", "im r.img -R-#uuid 87654321-abcd-0123-4567-0123456789ab -u:x", 0,
              "if a UUID parameter is specified", false},
  NoWriteCase{"label_without_superblock", "im r.img -R-#fs REISER#label NEWLBL", 246,
              "No ReiserFS Super-block found at 0x80", true},
  NoWriteCase{"uuid_without_superblock", "im r.img -R-#fs REISER#uuid 87654321-abcd-0123-4567-0123456789ab", 246,
              "nothing is written", true},
  NoWriteCase{"saveto_saves_nothing", "im r.img -R-#saveto out 0x80", 246, "Executing: saveto", false}),
  [](const auto &info) { return std::string(info.param.name); });
}
