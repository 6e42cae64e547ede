// FAT mode's command set in-process, for what a run of the program cannot
// show: its answer to words that are not its own, FORMAT's warning about
// FAT32 on a whole physical disk and the boot record builder's about FAT32
// as a large floppy on a whole disk, on an image store that is made to look
// like a disk (tests never open one).
#include "fs/fat/fat_bootrec.h"
#include "fs/fat/fat_cmd.h"
#include "lib/args.h"
#include "store/store.h"
#include "tests/command/image_cases.h"
#include "tests/fs/fat/fatmode.h"

namespace
{
using FatCmd = fatmode::FatModeImage;

// The current command for the handler, which reads it.
struct Command
{
  explicit Command(const char *text) { EXPECT_EQ(OvaParseCommandString(text, TRUE, nullptr), rc_ok) << text; }
  ~Command() { (void)OvaDropParsedCommand(FALSE); }
  Command(const Command &) = delete;
  Command &operator=(const Command &) = delete;
};

// Words that are none of FAT mode's (exFAT's own among them) print nothing
// and return 217, so that the dispatcher goes on with the next command set.
TEST_F(FatCmd, OtherWordsAreLeftToTheNextCommandSet)
{
  make("mkfs.fat -C -F 16 v.img 65536 >/dev/null");
  open();
  for (const char *word : {"xyzzy", "bootsync", "fatsimx f.sim", "lsn 0", "formatx"})
  {
    Command               cmd(word);
    qrntest::PrintCapture out;

    SCOPED_TRACE(word);
    EXPECT_EQ(qrnFatCommand(0, 0, nullptr, nullptr), (ULONG)rc_pending);
    EXPECT_EQ(out.text(), "");
  }
}

// FORMAT's question carries the OS/2 warning for FAT32 on a physical disk
// without an open partition, and only then; declined, nothing is written.
TEST_F(FatCmd, Fat32OnAWholePhysicalDiskWarnsAboutOs2)
{
  struct
  {
    const char *command;
    ULONG       type;
    bool        warn;
  } cases[] = {
    {"format -f:32", QRNST_PHYSDISK, true},
    {"format -f:16", QRNST_PHYSDISK, false},
    {"format -f:32", QRNST_RAWFILE, false},
    {"format -f:32", QRNST_MEMDISK, false},
  };

  make("truncate -s 300M v.img && mkfs.fat -F 32 v.img >/dev/null");
  std::string before = sh("sha256sum < v.img");

  ovwa->desktop = 0;
  OvSetBatchMode(FALSE);
  for (const auto &c : cases)
  {
    SCOPED_TRACE(std::string(c.command) + " on store type " + std::to_string(c.type));
    open();
    ULONG type = sti[1].Type;
    ULONG rc;
    std::string said;

    sti[1].Type = c.type;
    qrna->batch = 0;
    answer("n\n");
    {
      Command               cmd(c.command);
      qrntest::PrintCapture out;

      rc   = qrnFatCommand(0, 0, nullptr, nullptr);
      said = out.text();
    }
    sti[1].Type = type;
    qrna->batch = 1;
    EXPECT_EQ(rc, (ULONG)rc_no_change) << said;
    imgcase::expectInOrder(said, {"FORMAT confirmation for current object:", "All data on this volume/partition/disk will be lost!",
                                  "Proceed with FORMAT ? [Y/N] : "}, {});
    EXPECT_EQ(said.find("WARNING: FAT32 on whole disk is NOT supported on OS/2!\n\nAll data on") != std::string::npos,
              c.warn)
      << said;
    close();
    EXPECT_EQ(sh("sha256sum < v.img"), before);
  }
}

// The builder on a whole disk (a memory disk here) counts no hidden sectors
// and, for FAT32, warns that OS/2 cannot use such a large floppy; on an
// image file it says that it has no partition table to take them from and
// counts the sectors of a track, 63 in the image's logical geometry.
TEST_F(FatCmd, BootRecordOnAWholeDiskWarnsOfALargeFloppy)
{
  struct
  {
    const char *mkfs;
    ULONG       type;
    bool        floppy;
  } cases[] = {
    {"truncate -s 300M v.img && mkfs.fat -F 32 v.img >/dev/null", QRNST_MEMDISK, true},
    {"truncate -s 300M v.img && mkfs.fat -F 32 v.img >/dev/null", QRNST_RAWFILE, false},
    {"rm -f v.img && mkfs.fat -C -F 16 v.img 65536 >/dev/null", QRNST_MEMDISK, false},
  };

  ovwa->desktop = 0;
  OvSetBatchMode(FALSE);
  for (const auto &c : cases)
  {
    SCOPED_TRACE(std::string(c.mkfs) + " on store type " + std::to_string(c.type));
    make(c.mkfs);
    std::string before = sh("sha256sum < v.img");
    ULONG       rc;
    std::string said;

    open();
    ULONG type = sti[1].Type;

    sti[1].Type = c.type;
    qrna->batch = 0;
    answer("n\n");
    {
      qrntest::PrintCapture out;

      rc   = qrnFatMkBootRec('M', TRUE, 0, 0x1234ABCD, "LBL");
      said = out.text();
    }
    sti[1].Type = type;
    qrna->batch = 1;
    EXPECT_EQ(rc, (ULONG)rc_no_change) << said;
    EXPECT_EQ(said.find("WARNING: Large floppy format FAT32 is NOT supported on OS/2 or eComstation!\n") !=
                std::string::npos,
              c.floppy)
      << said;
    EXPECT_EQ(said.find("No partition-table info is available") != std::string::npos, c.type == QRNST_RAWFILE)
      << said;
    imgcase::expectInOrder(said, {"The following new FAT bootsector has been prepared:",
                                  (c.type == QRNST_MEMDISK) ? "HiddenSectors     : 0x00000000 " : "HiddenSectors     : 0x0000003F ",
                                  "Do you want to replace the current filesystem bootsector (sector 0)"}, {});
    close();
    EXPECT_EQ(sh("sha256sum < v.img"), before);
  }
}
}
