// The JFS command words through the program on mkfs.jfs volumes, judged by
// jfs_tune, blkid, jfs_debugfs and jfs_fsck; every write on a copy.
#include "tests/command/image_cases.h"
#include "tests/fs/jfs/jfsimage.h"

#include <cstring>
#include <regex>

namespace
{
using qrntest::shellQuote;

// Runs command lines through the program on freshly formatted volumes and judges the result from
// outside: exit code, printed text, raw sectors read straight from the image file, and what the
// JFS tools make of the volume. Rows of this type feed one parameterised test. The tests after it
// carry their own tables or a single scenario, because they need a partitioned disk, a damaged
// superblock or an answer typed at a question. Each case formats an image in its own scratch
// folder, so cases share no state and can run in any order. Runs meant to write pass -R-; the
// read-only test leaves it out and expects a refusal.
struct CmdCase
{
  // Appended to the session's opening command, so one row can hold several commands separated by
  // '#', which run in one session on the same volume.
  const char              *commands;
  std::vector<const char *> expect;
  // The quoted image path is appended after a space, so a pipeline works as long as its last
  // command takes the path. Null means the row is judged by its output alone, and checkText is
  // then not read.
  const char              *check;          // a tool's view that must hold the text after it
  const char              *checkText;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of CmdCase.
// Without it a failing row would be shown as a dump of the struct's bytes instead of its commands.
void PrintTo(const CmdCase &c, std::ostream *os)
{
  *os << c.commands;
}

class JfsCommands : public ::testing::TestWithParam<CmdCase>
{
};

TEST_P(JfsCommands, WriteWhatTheToolsRead)
{
  const CmdCase   &c = GetParam();
  qrntest::TempDir dir;
  std::string      img = dir.file("j.img");

  jfsimg::make(img, 32);
  std::string        cmds = std::string("im j.img -R- -a-#") + c.commands;
  qrntest::RunResult r    = imgcase::runIn(dir, cmds.c_str());

  EXPECT_EQ(r.exitCode, 0) << r.output;
  imgcase::expectInOrder(r.output, c.expect, {});
  if (c.check != nullptr)
  {
    // jfsimg::tool also fails the test when the command exits non-zero; for a pipeline the shell
    // reports the status of the last command, here jfs_debugfs.
    std::string view = jfsimg::tool(std::string(c.check) + " " + shellQuote(img));

    EXPECT_NE(view.find(c.checkText), std::string::npos) << view;
  }
  // A clean state restored, the volume still checks clean.
  (void)imgcase::runIn(dir, "im j.img -R- -a-#dirty c");
  // The rows that set the state to 2 would otherwise leave it in the superblock for this check to
  // meet. The exit code of the restoring run is dropped on purpose, as this verdict covers it.
  // With -n jfs_fsck only reads, so it cannot repair what it is asked to judge.
  EXPECT_EQ(qrntest::run("jfs_fsck -n " + shellQuote(img) + " >/dev/null 2>&1").exitCode, 0);
}

// The sector numbers are in hex: 0x40 is byte 32768 and 0x78 is byte 61440. Offset 0x65 in the
// superblock is the pack name, which is why the edited text comes back as s_fpack. "dirty d 2" has
// to show 2 for the secondary and still 0 for the primary. In the "iag 0" row 127 free and 1 used
// extents add up to 128.
const CmdCase cmdCases[] = {
  {"label -l NEWLBL -!-", {"Superblock update : 1st location 0x40 written; 2nd location 0x78 written"}, "blkid",
   "LABEL=\"NEWLBL\""},
  {"sbver linux#label -l NEWLBL -!-", {"2nd location 0x78 written"}, "jfs_tune -l", "Volume label:\t\t'NEWLBL'"},
  {"uuid 87654321-abcd-0123-4567-0123456789ab", {"Volume UUID now   : {87654321-abcd-0123-4567-0123456789ab}"},
   "blkid", "UUID=\"87654321-abcd-0123-4567-0123456789ab\""},
  // Quoted: the option parser reads a value that starts with a digit as a number.
  {"uuid -u:'87654321-abcd-0123-4567-0123456789ab'", {"Volume UUID now   : {87654321-abcd-0123-4567-0123456789ab}"},
   "blkid", "UUID=\"87654321-abcd-0123-4567-0123456789ab\""},
  {"dirty d", {"JFS SB1 status is : 2 "}, "printf 'superblock\\nx\\nquit\\n' | jfs_debugfs", "FM_DIRTY"},
  {"dirty d 2", {"SB2 status set to : 2", "Superblock update : 2nd location 0x78 written", "JFS SB1 status is : 0 "},
   nullptr, nullptr},
  {"sbver linux#sbsig fix#sync 1", {"Superbl signature : 0x31 'JFS1'", "2nd location 0x78 written"}, "jfs_tune -l",
   "JFS filesystem"},
  {"sbver linux#sbsig fix#sync 1#0x40#edit 0x65 -a:'WRITTEN' -w-#write 0x40",
   {"Info: Update to 1st superblock will be automatically synchronised to 2nd!",
    "Superblock update : 1st location 0x40 written; 2nd location 0x78 written"},
   "printf 'superblock\\nx\\nquit\\n' | jfs_debugfs", "s_fpack:\t\t'WRITTEN'"},
  {"irs 0", {"Inode RecoverySig : 0 (WildCard, ANY Inode), current InoStamp: 0x"}, nullptr, nullptr},
  {"iag 0#inag 1#ino 2", {"IAG  free Extents : 0x007f = 127, used 1", "Inode self number : 0x00000001",
                          "Inode self number : 0x00000002 = 2   (root)"}, nullptr, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Words, JfsCommands, ::testing::ValuesIn(cmdCases));

// The list file must carry the signature along with the sectors, so "irs 0" has to reappear as
// "irs 0x0" in the exported text. The program runs inside dir, so the relative name lst.txt lands
// there; the volume itself is not written, hence no -R-.
TEST(JfsCommandsIrs, ExportedListsCarryTheSignature)
{
  qrntest::TempDir dir;

  jfsimg::make(dir.file("j.img"), 32);
  qrntest::RunResult r = imgcase::runIn(dir, "im j.img -a-#irs 0#listset 0x68#export lst.txt");
  std::string saved = jfsimg::tool("cat " + shellQuote(dir.file("lst.txt")));

  EXPECT_NE(saved.find("irs 0x0"), std::string::npos) << saved << r.output;
}

// An edited primary goes to both places; an edited secondary only to its own.
TEST(JfsCommandsWrite, PrimaryReachesBothCopiesSecondaryOnlyItself)
{
  struct WriteCase
  {
    const char *commands;
    const char *says;
    bool        primary;
    bool        secondary;
  };
  const WriteCase cases[] = {
    {"0x40#edit 0x65 -a:'EDITED' -w-#write 0x40", "Info: Update to 1st superblock will be automatically synchronised",
     true, true},
    {"0x78#edit 0x65 -a:'EDITED' -w-#write 0x78", "Warning: Updated 2nd superblock is NOT automatically synchronised",
     false, true},
  };
  for (const WriteCase &c : cases)
  {
    SCOPED_TRACE(c.commands);
    qrntest::TempDir dir;
    std::string      img = dir.file("j.img");

    jfsimg::make(img, 32);
    qrntest::RunResult r = imgcase::runIn(dir, (std::string("im j.img -R- -a-#") + c.commands).c_str());

    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    BYTE s1[512], s2[512];

    jfsimg::readSector(img, JFS_LSN_SUPER1, s1);
    jfsimg::readSector(img, JFS_LSN_SUPER2, s2);
    // Compared as truth values, so an unwanted copy fails as surely as a missing one: the edit at
    // 0x78 must leave the primary without the text.
    EXPECT_EQ(memcmp(s1 + 0x65, "EDITED", 6) == 0, c.primary);
    EXPECT_EQ(memcmp(s2 + 0x65, "EDITED", 6) == 0, c.secondary);
  }
}

// Little-endian number of the given count of bytes, built from the highest byte down: 0x55 0xAA
// gives 0xAA first, then 0xAA55. The count must not exceed the size of ULONG, or the top bytes are
// shifted out.
ULONG le(const BYTE *p, int bytes)
{
  ULONG v = 0;

  for (int i = bytes - 1; i >= 0; i--)
  {
    v = (v << 8) | p[i];
  }
  return v;
}

// An sfdisk disk with one JFS partition (type 35) of size sectors at 2048,
// holding a fresh volume of mib MiB.
void jfsDisk(const qrntest::TempDir &dir, unsigned mib, ULONG size)
{
  std::string vol  = dir.file("v.img");
  std::string disk = dir.file("d.img");

  jfsimg::make(vol, mib);
  // The disk has 2048 sectors before the partition and 2048 behind it; the ULL keeps the byte
  // count in 64 bits. For size 65536 that is 69632 sectors, or 34 MiB. The partition table goes in
  // before the volume, and conv=notrunc stops dd from cutting off the sectors behind the copied
  // data.
  jfsimg::tool("truncate -s " + std::to_string((2048ULL + size + 2048) * 512) + " " + shellQuote(disk) +
               " && printf 'label: dos\\nstart=2048, size=" + std::to_string(size) + ", type=35\\n' | sfdisk -q " +
               shellQuote(disk) + " && dd if=" + shellQuote(vol) + " of=" + shellQuote(disk) +
               " bs=512 seek=2048 conv=notrunc status=none");
}

// A boot record from a template for the JFS partition (type 35) at sector
// 2048 of an sfdisk disk: its fields against the partition table, the
// geometry the program reports and the superblock mkfs.jfs wrote.
TEST(JfsFixBoot, FillsTheTemplateFromPartitionAndSuperblock)
{
  struct BootCase
  {
    const char *commands;
    unsigned    mib;
    // Selects the expected wording and also whether the drive code is expected at 0x1FD.
    const char *kind;
    const char *letterText;
    // Drive code expected at 0x25: 0x80 for C:, 0x81 for D:, 0 for no letter.
    BYTE        code;
    ULONG       beyond;                   // partition sectors behind the volume
  };
  // One 1 MiB track and half a block more: the partition gives the total.
  const BootCase cases[] = {
    {"fixboot c", 32, "bootable", "Boot driveletter 'C:' has been set in the bootsector", 0x80, 0},
    {"fixboot -s D", 20, "standard", "Boot driveletter 'D:' has been set in the bootsector", 0x81, 0},
    {"fixboot -", 20, "bootable", "No boot driveletter has been set, data partition only", 0, 2048 + 4},
  };
  for (const BootCase &c : cases)
  {
    SCOPED_TRACE(c.commands);
    qrntest::TempDir dir;
    std::string      disk = dir.file("d.img");
    // 2048 sectors make 1 MiB, so the rows give 65536, 40960 and 40960 + 2052 = 43012 sectors.
    ULONG            size = c.mib * 2048 + c.beyond;

    jfsDisk(dir, c.mib, size);
    qrntest::RunResult r = imgcase::runIn(dir, (std::string("attach -i:d.img -R-#part 1#") + c.commands).c_str());

    EXPECT_EQ(r.exitCode, 0) << r.output;
    std::string prepared = std::string("The following ") + c.kind + " JFS bootsector has been prepared:";

    imgcase::expectInOrder(r.output, {c.letterText, prepared.c_str(), "JFS boot record successfully updated",
                                      "Resulting partition after fixing the bootsector:"}, {});
    std::smatch geo;

    // The geometry is taken from the program's own report, since the test does not set it. This
    // has to be an ASSERT, because the groups are converted to numbers right after.
    ASSERT_TRUE(std::regex_search(r.output, geo, std::regex("Diskgeo = CHS:\\s+\\d+\\s+(\\d+)\\s+(\\d+)"))) << r.output;
    ULONG heads = std::stoul(geo[1].str()), spt = std::stoul(geo[2].str());
    BYTE  b[512], sb[512];

    jfsimg::readSector(disk, 2048, b);
    jfsimg::readSector(disk, 2048 + JFS_LSN_SUPER1, sb);
    const S_JFSUP *sup = (const S_JFSUP *)sb;
    // Sectors per block, 4096 / 512 = 8. The aggregate size already counts sectors, while the two
    // extent lengths count blocks and need the factor.
    ULONG spb  = sup->blockSize / sup->physBlockSize;
    ULN64 area = sup->aggrSize + (ULN64)spb * (jfsPxdLen(sup->logPxd) + jfsPxdLen(sup->fsckPxd));
    ULN64 cand = size - heads * spt;
    // The subtraction is unsigned, so a candidate below the area wraps to a huge number and the
    // area wins. With heads * spt = 2048 and an area of 40960, a partition of 43012 gives 40964,
    // which is 4 above and less than a block, so the partition decides. A partition of 40960 gives
    // 38912, which wraps, and the area stays.
    ULN64 total = (cand - area < spb) ? cand : area;

    // Confirms that each row takes the branch it was built for; otherwise a different geometry
    // could quietly leave one of them untested.
    EXPECT_EQ(total, (c.beyond != 0) ? size - heads * spt : area);

    EXPECT_EQ(std::string((const char *)b + 3, 8), "Quar15.x");
    EXPECT_EQ(b[0x0D], 8);
    EXPECT_EQ(le(b + 0x18, 2), spt);
    EXPECT_EQ(le(b + 0x1A, 2), heads);
    EXPECT_EQ(le(b + 0x1C, 4), 2048u);
    // Exactly one of the two total fields is filled: 40964 fits the 16-bit field at 0x13 and
    // leaves 0x20 zero, while 65536 would go to 0x20 and leave 0x13 zero.
    EXPECT_EQ(le(b + 0x13, 2), (total <= 0xFFFF) ? total : 0);
    EXPECT_EQ(le(b + 0x20, 4), (total <= 0xFFFF) ? 0 : total);
    EXPECT_EQ(b[0x25], c.code);
    // Only the bootable kind repeats the code here. The standard row for D: has 0x81 at 0x25 but
    // must have 0 in this byte.
    EXPECT_EQ(b[0x1FD], (strcmp(c.kind, "bootable") == 0) ? c.code : 0);
    EXPECT_EQ(memcmp(b + 0x2B, sup->fpackName, 11), 0);
    EXPECT_EQ(std::string((const char *)b + 0x36, 3), "JFS");
    EXPECT_EQ(le(b + 510, 2), 0xAA55u);
    // The program's own verdict on the code it prepared.
    EXPECT_NE(r.output.find(strcmp(c.kind, "bootable") == 0 ? "ArcaOS/eCS = Modern JFS" : "Standard   = IBM classic JFS"),
              std::string::npos) << r.output;
  }
}

// After the boot record, the generic label writes it and both superblocks.
TEST(JfsFixBoot, GenericLabelReachesBootRecordAndSuperblocks)
{
  qrntest::TempDir dir;
  std::string      disk = dir.file("d.img");

  jfsDisk(dir, 32, 65536);
  qrntest::RunResult r = imgcase::runIn(dir, "attach -i:d.img -R-#part 1#fixboot -#label NEW");

  EXPECT_EQ(r.exitCode, 0) << r.output;
  imgcase::expectInOrder(r.output, {"JFS boot record successfully updated",
                                    "New  Volume label : 'NEW' synchronized to both superblocks"}, {});
  BYTE b[512], s1[512], s2[512];

  jfsimg::readSector(disk, 2048, b);
  jfsimg::readSector(disk, 2048 + JFS_LSN_SUPER1, s1);
  jfsimg::readSector(disk, 2048 + JFS_LSN_SUPER2, s2);
  // The boot record pads the label with spaces to 11 bytes, while the superblocks end it with a
  // zero byte. Reading those as C strings also catches remains of a longer name: QTEST overwritten
  // by three bytes alone would read NEWST.
  EXPECT_EQ(std::string((const char *)b + 0x2B, 11), "NEW        ");
  EXPECT_EQ(std::string((const char *)s1 + 0x65), "NEW");
  EXPECT_EQ(std::string((const char *)s2 + 0x65), "NEW");
  // jfs_fsck expects the volume at the start of the file, so the partition is copied out again.
  // The count equals the partition size given to jfsDisk, and the copy replaces the v.img it left
  // behind.
  jfsimg::tool("dd if=" + shellQuote(disk) + " of=" + shellQuote(dir.file("v.img")) +
               " bs=512 skip=2048 count=65536 status=none");
  EXPECT_EQ(qrntest::run("jfs_fsck -n " + shellQuote(dir.file("v.img")) + " >/dev/null 2>&1").exitCode, 0);
}

// The loader sectors behind the boot record go into a compressed image and
// come back from it; a name the command text cannot carry is refused.
TEST(JfsLoader, SavedAndRestoredThroughAnImage)
{
  qrntest::TempDir dir;
  std::string      img = dir.file("j.img");

  jfsimg::make(img, 32);
  std::vector<BYTE> loader(31 * 512);

  for (size_t i = 0; i < loader.size(); i++)
  {
    // i * 7 alone repeats in every sector, as 512 * 7 is a multiple of 256. Adding the sector
    // index makes the sectors differ (index 3 starts with byte 3), so swapped or misplaced sectors
    // show up in the comparison.
    loader[i] = (BYTE)(i * 7 + i / 512);
  }
  for (ULONG s = 0; s < 31; s++)
  {
    jfsimg::writeSector(img, 1 + s, &loader[s * 512]);
  }
  qrntest::RunResult r = imgcase::runIn(dir, "im j.img -a-#qrnjfldr");

  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("image \"qrnjfldr\" 0x01 31  -z"), std::string::npos) << r.output;
  std::vector<BYTE> zero(512, 0);

  // Wiped before the restore, so the bytes compared below can only have come from the saved image.
  for (ULONG s = 0; s < 31; s++)
  {
    jfsimg::writeSector(img, 1 + s, zero.data());
  }
  r = imgcase::runIn(dir, "im j.img -R- -a-#fixjfldr");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("restore \"qrnjfldr\" 0x01 31"), std::string::npos) << r.output;
  std::vector<BYTE> back(31 * 512);

  for (ULONG s = 0; s < 31; s++)
  {
    jfsimg::readSector(img, 1 + s, &back[s * 512]);
  }
  EXPECT_EQ(back, loader);
  std::string sum = imgcase::sha256(img);

  // The name is placed between double quotes in the restore command, so a quote inside it would
  // end it early. The hash taken just before shows that the refusal comes ahead of any write.
  r = imgcase::runIn(dir, "im j.img -R- -a-#fixjfldr 'a\"b'");
  EXPECT_EQ(r.exitCode, (int)rc_value_error) << r.output;
  EXPECT_EQ(imgcase::sha256(img), sum);
}

// Outside batch mode the writing words that ask take a "no" as no change.
TEST(JfsCommandsAsk, NoLeavesTheVolumeAsItWas)
{
  struct AskCase
  {
    const char *commands;
    bool        zeroPrimary;
    const char *question;
    int         rc;
  };
  const AskCase cases[] = {
    {"sync 1", true, "No valid JFS superblock found at 0x40. Sync anyway ? [Y/N] :", 250},
    {"fixboot -", false, "bootable one ? [Y/N] : n\n\nCommand aborted, no changes made",
     250},
    {"label -l NEWLBL", false, "Write Volume LABEL 'NEWLBL' to superblock ? [Y/N] : ", 250},
  };
  for (const AskCase &c : cases)
  {
    SCOPED_TRACE(c.commands);
    qrntest::TempDir dir;
    std::string      img = dir.file("j.img");

    jfsimg::make(img, 32);
    // "sync 1" asks its question here because the copy it starts from is not a valid superblock,
    // so that row needs the primary wiped first.
    if (c.zeroPrimary)
    {
      BYTE zero[512] = {};

      jfsimg::writeSector(img, JFS_LSN_SUPER1, zero);
    }
    // Taken after the wipe, so the later comparison covers only what the program did.
    std::string        sum = imgcase::sha256(img);
    qrntest::RunResult r   = imgcase::runIn(dir, (std::string("im j.img -R- -a-#") + c.commands).c_str(),
                                            "-d- -w- -B- -Q", "n\n");

    EXPECT_EQ(r.exitCode, c.rc) << r.output;
    EXPECT_NE(r.output.find(c.question), std::string::npos) << r.output;
    EXPECT_EQ(imgcase::sha256(img), sum);
  }
}

// With a damaged primary (a size the store cannot hold, a zero block size)
// and an intact secondary, the writers that reach both copies refuse: the
// secondary stays as it was and jfs_fsck -n judges the volume no worse.
// sync 2 then repairs the primary from it.
TEST(JfsCommandsDamagedPrimary, WritersKeepTheSoundSecondary)
{
  struct Damage
  {
    const char *name;
    // A plain function pointer: the patches must be lambdas without captures.
    void (*patch)(S_JFSUP &);
  };
  // 2^40 sectors are 512 TiB, against an image of 32 MiB.
  const Damage damages[] = {
    {"s_size_2_pow_40", [](S_JFSUP &s) { s.aggrSize = 1ULL << 40; }},
    {"s_bsize_0", [](S_JFSUP &s) { s.blockSize = 0; }},
  };
  for (const Damage &d : damages)
    for (const char *cmd : {"label -l NEWLBL -!-", "label NEW", "dirty d", "uuid 87654321-abcd-0123-4567-0123456789ab",
                            "sbver linux", "sync 1"})
    {
      SCOPED_TRACE(std::string(d.name) + ": " + cmd);
      qrntest::TempDir dir;
      std::string      img = dir.file("j.img");
      BYTE             before[512];
      BYTE             after[512];

      jfsimg::make(img, 32);
      jfsimg::patchSuper(img, JFS_LSN_SUPER1, d.patch);
      jfsimg::readSector(img, JFS_LSN_SUPER2, before);
      // The damaged volume need not check clean, so the verdict before the command is the
      // yardstick: afterwards it has to be the same, not zero.
      int                fsck = qrntest::run("jfs_fsck -n " + shellQuote(img) + " >/dev/null 2>&1").exitCode;
      qrntest::RunResult r    = imgcase::runIn(dir, (std::string("im j.img -R- -a-#") + cmd).c_str());

      EXPECT_EQ(r.exitCode, 252) << r.output;
      // A refusal must not claim success either.
      EXPECT_EQ(r.output.find("synchronized"), std::string::npos) << r.output;
      jfsimg::readSector(img, JFS_LSN_SUPER2, after);
      EXPECT_EQ(memcmp(before, after, 512), 0);
      EXPECT_EQ(qrntest::run("jfs_fsck -n " + shellQuote(img) + " >/dev/null 2>&1").exitCode, fsck);
    }
  qrntest::TempDir dir;
  std::string      img = dir.file("j.img");

  jfsimg::make(img, 32);
  jfsimg::patchSuper(img, JFS_LSN_SUPER1, damages[0].patch);
  qrntest::RunResult r = imgcase::runIn(dir, "im j.img -R- -a-#label -l NEWLBL -!-");

  EXPECT_NE(r.output.find("the primary superblock is damaged: repair it from the secondary first (`sync 2`)"),
            std::string::npos) << r.output;
  // The order matters: "sync 2" first rewrites the primary from the secondary, and only then is
  // the label command, refused in the run before, accepted.
  r = imgcase::runIn(dir, "im j.img -R- -a-#sync 2#label -l NEWLBL -!-");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(qrntest::run("jfs_fsck -n " + shellQuote(img) + " >/dev/null 2>&1").exitCode, 0);
  // With -p blkid probes the image itself and does not answer from its cache.
  EXPECT_NE(jfsimg::tool("blkid -p " + shellQuote(img)).find("LABEL=\"NEWLBL\""), std::string::npos);
}

// A writer changes only its own field in the secondary: a field that
// differs there (its own state) stays.
TEST(JfsCommandsWrite, SecondaryTakesOnlyTheChangedField)
{
  qrntest::TempDir dir;
  std::string      img = dir.file("j.img");
  BYTE             s2[512];

  jfsimg::make(img, 32);
  // Makes the two copies differ on purpose. A writer that copied the whole primary over the
  // secondary would bring this state back to 0, even with the label correct.
  jfsimg::patchSuper(img, JFS_LSN_SUPER2, [](S_JFSUP &s) { s.state = 2; });
  qrntest::RunResult r = imgcase::runIn(dir, "im j.img -R- -a-#label -l NEWLBL -!-");

  EXPECT_EQ(r.exitCode, 0) << r.output;
  jfsimg::readSector(img, JFS_LSN_SUPER2, s2);
  EXPECT_EQ(((S_JFSUP *)s2)->state, 2u);
  EXPECT_EQ(memcmp(((S_JFSUP *)s2)->label, "NEWLBL", 6), 0);
}

// "0x40#write 0x40" puts back the sector just read, so an unchanged hash would prove nothing for
// that row; there the exit code is what shows the refusal.
TEST(JfsCommandsReadOnly, WritingWordsGive219AndChangeNothing)
{
  for (const char *cmd : {"dirty d", "sbver linux", "sbsig fix", "sync 1", "label -l NEWLBL -!-", "0x40#write 0x40",
                          "fixboot -"})
  {
    SCOPED_TRACE(cmd);
    qrntest::TempDir dir;
    std::string      img = dir.file("j.img");

    jfsimg::make(img, 32);
    std::string        sum = imgcase::sha256(img);
    qrntest::RunResult r   = imgcase::runIn(dir, (std::string("im j.img -a-#") + cmd).c_str());

    EXPECT_EQ(r.exitCode, 219) << r.output;
    EXPECT_EQ(imgcase::sha256(img), sum);
  }
}
}
