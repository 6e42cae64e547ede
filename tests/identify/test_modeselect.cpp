// Mode selection on images made by real tools: each case starts from a
// cleared mode name (as opening an image does) and checks the mode name,
// the module whose Init ran and what was said: the modules are known by
// their mode number and what they say.
#include "command/modeselect.h"

#include "command/command.h"
#include "command/modeinits.h"
#include "lib/args.h"
#include "lib/memory.h"
#include "store/readdisplay.h"
#include "store/sectorio.h"
#include "tests/identify/identutil.h"

#include <cstring>
#include <random>

namespace
{
struct ModeCase
{
  const char *image;
  const char *mode;
  ULONG       fsMode;
  const char *said;       // nullptr: nothing particular
};

class ModeSelect : public ::testing::Test
{
protected:
  void SetUp() override
  {
    qrnid::resetStores();
    qrnSetLongSwitchNames();
    if (brec == nullptr)
    {
      brec = (BYTE *)OvAllocMemory(QRN_BREC_SECTORS, QRN_SECTOR_BYTES);
    }
    qrna->warnLevel  = 0;
    qrna->snModeCmd[0] = 0;
  }
  std::string select(const std::string &path, ULONG expectRc = rc_ok)
  {
    qrntest::PrintCapture out;
    // As the object commands do: the mode in place is closed first, so a
    // module that set up buffers releases them.
    if (qrna->FsClose != nullptr)
    {
      (void)qrna->FsClose(0, 0, nullptr, nullptr);
    }
    EXPECT_EQ(qrnid::openImage(path), rc_ok) << path;
    sti[1].Fsi.mode[0] = 0;
    EXPECT_EQ(qrnInitFileSystem(), expectRc);
    return out.text();
  }
};

TEST_F(ModeSelect, ImagesOfRealTools)
{
  static const ModeCase cases[] =
  {
    // the FAT module is real: its summary, with the width the name forces
    {"fat12.img",   "FAT12", QRNFS_FAT,   "(FAT12) will be forced.\nSize of FAT entry : 12  Bits"},
    {"fat16.img",   "FAT16", QRNFS_FAT,   "(FAT16) will be forced.\nSize of FAT entry : 16  Bits"},
    {"fat32.img",   "FAT32", QRNFS_FAT,   "(FAT32) will be forced.\nSize of FAT entry : 32  Bits"},
    {"exfat.img",   "EFAT",  QRNFS_EFAT,  "Size of FAT entry : 32  Bits    EFAT label,  Root : "},
    {"ntfs.img",    "NTFS",  QRNFS_NTFS,  "Total MFT records : 0x"},
    {"mbr_ext.img", "FDISK", QRNFS_FDISK, "Enabling FS /mode : FDISK ...\n"},
    {"gpt.img",     "FDISK", QRNFS_FDISK, nullptr},
    {"mac.img",     "FDISK", QRNFS_FDISK, "WARNING: MAC driver description record ...\n"},
    // a whole swap image is known by its signature, without a partition type
    {"swap.img",    "SWAP",  QRNFS_SWAP,  nullptr},
  };
  for (const auto &c : cases)
  {
    std::string said = select(qrnid::image(c.image));
    EXPECT_STREQ(sti[1].Fsi.mode, c.mode) << c.image << "\n" << said;
    EXPECT_EQ(qrna->fsMode, c.fsMode) << c.image;
    if (c.said != nullptr)
    {
      EXPECT_NE(said.find(c.said), std::string::npos) << c.image << "\n" << said;
    }
  }
}

TEST_F(ModeSelect, InitGetsTheFullName)
{
  (void)select(qrnid::image("exfat.img"));
  EXPECT_EQ(qrna->fsMode, QRNFS_EFAT);
  EXPECT_STREQ(qrna->browseTitle, "EFAT directory contents");
  EXPECT_EQ(nav.xtra, qrna->rootSn);
  EXPECT_EQ(qrna->boot, brec);
}

TEST_F(ModeSelect, RandomBytesGetTheAuxiliaryModule)
{
  qrntest::TempDir dir;
  std::string      data(128 * 1024, 0);
  std::mt19937     gen(12345);
  for (char &c : data) c = (char)(gen() & 0xFF);
  data[510] = 0;                                   // no boot signature
  qrntest::writeFile(dir.file("random.img"), data);

  std::string said = select(dir.file("random.img"));
  EXPECT_STREQ(sti[1].Fsi.mode, "AUX");
  EXPECT_EQ(qrna->fsMode, QRNFS_AUX);
  EXPECT_NE(said.find("\nUsing Quarn generic/auxiliary analysis mode for 'Binary'\n"), std::string::npos) << said;
  EXPECT_NE(said.find("\nFirst sector (0) is not a valid filesystem BOOT record!\n"), std::string::npos) << said;
  EXPECT_NE(said.find("\nNo filesystem known, using Binary mode.\n"), std::string::npos) << said;
  EXPECT_NE(said.find("No dedicated analysis module for filesystem: Binary\n"), std::string::npos) << said;
  for (int i = 0; i < 512; i++)
  {
    ASSERT_EQ(brec[i], 0) << "the first sector is no boot record: cleared at " << i;
  }
}

// With nothing open the start is not read, but a boot record read from a
// store since closed must not outlive it: a later command on the buffer
// would take the old disk's sector for the current one.
TEST_F(ModeSelect, NothingOpenAfterACloseLeavesNoOldBootRecord)
{
  (void)select(qrnid::image("fat16.img"));
  ASSERT_EQ(brec[510], 0x55);
  if (qrna->FsClose != nullptr)
  {
    (void)qrna->FsClose(0, 0, nullptr, nullptr);
  }
  qrnid::resetStores();
  ASSERT_EQ(sti[qrntGetDefaultStore()].Type, QRNST_UNUSED);
  {
    qrntest::PrintCapture quiet;
    (void)qrnInitFileSystem();
  }
  for (ULONG i = 0; i < 65536; i++)
  {
    ASSERT_EQ(brec[i], QRNT_FILL_BYTE) << "left from the closed store at " << i;
  }
}

TEST_F(ModeSelect, EmptyFirstSectorIsReported)
{
  std::string said = select(qrnid::image("swap.img"));
  EXPECT_NE(said.find("The first sector seems to be cleared to 0x00, it is EMPTY!\n"), std::string::npos) << said;
}

TEST_F(ModeSelect, FsSwitchForcesTheMode)
{
  // The forced module finds none of its structures: its set-up fails.
  struct { const char *image; const char *command; const char *mode; ULONG fsMode; ULONG rc; const char *said; } cases[] =
  {
    {"fat16.img", "im x -fs:HFS",  "HFS",  QRNFS_HFS, rc_invalid_data, "Error reading HFS+ volume header at byte offset 1024"},
  };
  for (const auto &c : cases)
  {
    OVA_ELEMENT *cmd = nullptr;
    ASSERT_EQ(OvaParseCommandString(c.command, TRUE, &cmd), rc_ok);
    qrna->warnLevel = 2;
    std::string said = select(qrnid::image(c.image), c.rc);
    EXPECT_STREQ(sti[1].Fsi.mode, c.mode) << c.command;
    EXPECT_EQ(qrna->fsMode, c.fsMode) << c.command;
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
    EXPECT_NE(said.find(std::string("Warning: FS-type '") + c.mode + "' does not match bootrecord info"),
              std::string::npos) << said;
    (void)OvaDropParsedCommand(FALSE);
  }
}

TEST_F(ModeSelect, QuietCommandOmitsTheChecksum)
{
  OVA_ELEMENT *cmd = nullptr;
  ASSERT_EQ(OvaParseCommandString("im x -q", TRUE, &cmd), rc_ok);
  std::string said = select(qrnid::image("fat16.img"));
  EXPECT_EQ(said.find("Bootsec. checksum"), std::string::npos) << said;
  (void)OvaDropParsedCommand(FALSE);
}

TEST_F(ModeSelect, KnownModeNameStays)
{
  ASSERT_EQ(qrnid::openImage(qrnid::image("mbr_ext.img")), rc_ok);
  snprintf(sti[1].Fsi.mode, sizeof(sti[1].Fsi.mode), "EXT4");
  EXPECT_EQ(qrnInitFileSystem(), rc_ok);
  EXPECT_EQ(qrna->fsMode, (ULONG)QRNFS_EXT);
}

TEST_F(ModeSelect, CloseEmptiesTheTable)
{
  (void)select(qrnid::image("ntfs.img"));
  ASSERT_NE(qrna->FsClose, nullptr);
  qrna->maxSize = 99;
  EXPECT_EQ(qrna->FsClose(0, 0, nullptr, nullptr), rc_ok);
  EXPECT_EQ(qrna->FsClose, nullptr);
  EXPECT_EQ(qrna->fsMode, QRNFS_AUX);
  EXPECT_EQ(qrna->DirtyStatus, QRN_DIRTY_UNKNOWN);
  EXPECT_EQ(qrna->maxSize, 0u);
}
}
