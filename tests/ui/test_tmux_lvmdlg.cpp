// End-to-end: the LVM set dialog of the lvm command in a real terminal
// (tmux) on an sfdisk image with OS/2 LVM sectors made by the test: the
// values the command writes are those the dialog showed, PgDn and PgUp
// move between partitions, and Cancel writes nothing.
#include <gtest/gtest.h>

#include <string>

#include "tests/fdisk/lvm_sectors.h"
#include "tests/support/testutil.h"
#include "tests/support/tmux.h"

using qrntest::pause;
using qrntest::quitProgram;
using qrntest::Tmux;

namespace
{
// The program on the LVM disk in FDISK mode.
bool startFdisk(Tmux &tmux, qrntest::DiskImages &disks)
{
  EXPECT_TRUE(qrntest::startProgram(tmux, disks.dir.path(), qrntest::shellQuote("attach -i:d1.img"), 85, 30))
    << tmux.capture();
  tmux.send("'fdisk' Enter");
  return tmux.waitFor("mode=FDISK");
}

// Waits until the DLAT entry holds the letter: the partition list the
// command shows afterwards may already cover its message.
bool letterWritten(qrntest::DiskImages &disks, char letter)
{
  for (int i = 0; i < 100; i++)
  {
    if (disks.sector(qrntest::kDlats[0])[0x3C + 0x12] == letter)
    {
      return true;
    }
    pause(100);
  }
  return false;
}

std::string name20(const std::string &sector, size_t at)
{
  std::string n = sector.substr(at, 20);
  return n.substr(0, n.find_last_not_of(std::string(" \0", 2)) + 1);
}
}

TEST(TmuxLvmDialog, TypedValuesAreWrittenToTheDlat)
{
  qrntest::DiskImages disks;
  qrntest::addLvmDisk(disks);
  Tmux tmux(disks.dir.file("sock"), "lvmdlg");
  ASSERT_TRUE(startFdisk(tmux, disks)) << tmux.capture();

  tmux.send("'lvm 1' Enter");
  ASSERT_TRUE(tmux.waitFor(" SET LVM information for partition: 01 ")) << tmux.capture();
  std::string shown = tmux.capture();
  EXPECT_NE(shown.find("SYSTEM"), std::string::npos) << shown;
  EXPECT_NE(shown.find("P-SYSTEM"), std::string::npos) << shown;
  EXPECT_NE(shown.find("C:"), std::string::npos) << shown;
  EXPECT_NE(shown.find("TESTDISK"), std::string::npos) << "the disk name: " << shown;
  EXPECT_EQ(shown.find(" Prev "), std::string::npos) << "no Prev on partition 1: " << shown;
  EXPECT_EQ(shown.find("Sync LVM size/start"), std::string::npos) << "the sizes agree: " << shown;
  // The volume name blanked, a new partition name, letter "e".
  tmux.send("End BSpace BSpace BSpace BSpace BSpace BSpace Tab End BSpace BSpace BSpace BSpace BSpace BSpace BSpace "
            "BSpace 'BOOTPART' Tab End BSpace BSpace BSpace 'e' F4");
  ASSERT_TRUE(tmux.waitFor("Update LVM values for partition 01")) << tmux.capture();
  tmux.send("y");
  ASSERT_TRUE(letterWritten(disks, 'E')) << tmux.capture();
  quitProgram(tmux);

  std::string dlat = disks.sector(qrntest::kDlats[0]);
  EXPECT_TRUE(qrntest::lvmSealed(dlat));
  const size_t e = 0x3C;
  EXPECT_EQ(dlat[e + 0x12], 'E');
  EXPECT_EQ(name20(dlat, e + 0x14), "") << "volume deleted";
  EXPECT_EQ(name20(dlat, e + 0x28), "BOOTPART");
  EXPECT_EQ(qrntest::le32(dlat, e + 0x08), 8192u) << "size kept";
  EXPECT_EQ(qrntest::le32(dlat, e + 0x0C), 2048u) << "start kept";
}

TEST(TmuxLvmDialog, PageKeysMoveAndCancelWritesNothing)
{
  qrntest::DiskImages disks;
  qrntest::addLvmDisk(disks);
  std::string before = disks.checksum();
  Tmux tmux(disks.dir.file("sock"), "lvmdlg");
  ASSERT_TRUE(startFdisk(tmux, disks)) << tmux.capture();

  tmux.send("'lvm -P' Enter");
  ASSERT_TRUE(tmux.waitFor(" Select partition to start LVM-edit with ")) << tmux.capture();
  tmux.send("Enter");
  ASSERT_TRUE(tmux.waitFor(" SET LVM information for partition: 01 ")) << tmux.capture();
  tmux.send("PageDown");
  ASSERT_TRUE(tmux.waitFor(" SET LVM information for partition: 02 ")) << tmux.capture();
  EXPECT_TRUE(tmux.waitFor("P02")) << tmux.capture();
  tmux.send("PageUp");
  ASSERT_TRUE(tmux.waitFor(" SET LVM information for partition: 01 ")) << tmux.capture();
  // Before the first partition the command ends.
  tmux.send("PageUp");
  bool gone = false;
  for (int i = 0; (i < 100) && !gone; i++, pause(100))
  {
    gone = (tmux.capture().find(" SET LVM information for partition") == std::string::npos);
  }
  EXPECT_TRUE(gone) << tmux.capture();
  tmux.send("'lvm 1' Enter");
  ASSERT_TRUE(tmux.waitFor(" SET LVM information for partition: 01 ")) << tmux.capture();
  // A typed letter, then Cancel: nothing is asked or written.
  tmux.send("Tab Tab End BSpace BSpace BSpace 'x' Escape");
  pause(500);
  EXPECT_EQ(tmux.capture().find("Update LVM values"), std::string::npos) << tmux.capture();
  quitProgram(tmux);
  EXPECT_EQ(disks.checksum(), before);
}

TEST(TmuxLvmDialog, HexEditorKeysComeBackToTheSamePartition)
{
  qrntest::DiskImages disks;
  qrntest::addLvmDisk(disks);
  std::string before = disks.checksum();
  Tmux tmux(disks.dir.file("sock"), "lvmdlg");
  ASSERT_TRUE(startFdisk(tmux, disks)) << tmux.capture();

  tmux.send("'lvm 1' Enter");
  ASSERT_TRUE(tmux.waitFor(" SET LVM information for partition: 01 ")) << tmux.capture();
  tmux.send("F2");
  pause(800);
  std::string hex = tmux.capture();
  EXPECT_NE(hex.find("PMFD"), std::string::npos) << "the DLAT sector in the hex editor: " << hex;
  tmux.send("Escape");
  ASSERT_TRUE(tmux.waitFor(" SET LVM information for partition: 01 ")) << tmux.capture();
  tmux.send("Escape");
  quitProgram(tmux);
  EXPECT_EQ(disks.checksum(), before);
}
