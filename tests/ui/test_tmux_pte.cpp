// End-to-end: the pte command in a real terminal (tmux) on images sfdisk
// and sgdisk made: a table edit is written only after the question and is
// what sfdisk then reads, Cancel writes nothing, and a GPT entry's new
// name and attributes are what sgdisk reads, with a consistent GPT.
#include <gtest/gtest.h>

#include <string>

#include "tests/fdisk/disk_images.h"
#include "tests/support/testutil.h"
#include "tests/support/tmux.h"

using qrntest::kThreeLogicals;
using qrntest::Tmux;
using qrntest::quitProgram;

namespace
{
// Switches land ahead of the quoted attach command on the command line. The image is named without
// a path, so the program has to run in the disks' own directory. The result is false when start-up
// fails, and each test stops there, since its keys would have no editor to go to.
bool start(Tmux &tmux, qrntest::DiskImages &disks, const std::string &switches = "")
{
  return qrntest::startProgram(tmux, disks.dir.path(), switches + " " + qrntest::shellQuote("attach -i:d1.img"), 85,
                               30);
}
}

TEST(TmuxPte, PickedPartitionsTableWrittenAfterTheQuestion)
{
  qrntest::DiskImages disks;
  disks.add("64M", kThreeLogicals);
  Tmux tmux(disks.dir.file("sock"), "pte");
  ASSERT_TRUE(start(tmux, disks)) << tmux.capture();

  // The inner quotes keep "pte -P" together as typed text, space included; Enter stands outside
  // them because it is a key name.
  tmux.send("'pte -P' Enter");
  ASSERT_TRUE(tmux.waitFor(" Select partition to start PTE with ")) << tmux.capture();
  tmux.send("Enter");
  ASSERT_TRUE(tmux.waitFor(" MBR Partition-table edit disk 1, sector:00000000 on Cyl:     0 ")) << tmux.capture();
  // The MBR is the head of the chain of tables, so no way back may be offered on it.
  EXPECT_EQ(tmux.capture().find(" Prev "), std::string::npos) << tmux.capture();
  tmux.send("PageDown");
  ASSERT_TRUE(tmux.waitFor("sector:00005000")) << tmux.capture();
  EXPECT_NE(tmux.capture().find("Prev"), std::string::npos) << "an EBR has Prev: " << tmux.capture();
  // Back to the MBR before editing, so that the change falls on its first entry and not on one in
  // the EBR.
  tmux.send("PageUp");
  ASSERT_TRUE(tmux.waitFor("sector:00000000")) << tmux.capture();
  // The first entry hidden: 07 becomes 17.
  tmux.send("Tab Space F4");
  ASSERT_TRUE(tmux.waitFor("PTEdit: update Part-table sector on")) << tmux.capture();
  tmux.send("y");
  ASSERT_TRUE(tmux.waitFor("PTeditor  changes : 1")) << tmux.capture();
  EXPECT_NE(tmux.history().find("PartitionTable at : 0x00 updated and written back."), std::string::npos)
    << tmux.history();
  quitProgram(tmux);
  std::string sf = disks.tool("sfdisk -d");
  // Start and size are matched along with the type, so a write that hid the partition but shifted
  // it would fail as well.
  EXPECT_NE(sf.find("start=        2048, size=        8192, type=17"), std::string::npos) << sf;
  EXPECT_NE(sf.find("type=5"), std::string::npos) << "the rest as it was: " << sf;
}

TEST(TmuxPte, CancelWritesNothing)
{
  qrntest::DiskImages disks;
  disks.add("64M", kThreeLogicals);
  // Taken before the program starts, so the comparison at the end also covers opening the image
  // and quitting.
  std::string before = disks.checksum();
  Tmux tmux(disks.dir.file("sock"), "pte");
  ASSERT_TRUE(start(tmux, disks)) << tmux.capture();

  tmux.send("'pte 1' Enter");
  ASSERT_TRUE(tmux.waitFor(" MBR Partition-table edit disk 1")) << tmux.capture();
  // The same Tab and Space that change the type in the test above, left with Escape in place of
  // F4.
  tmux.send("Tab Space Escape");
  ASSERT_TRUE(tmux.waitFor("PTeditor  changes : 0")) << tmux.capture();
  EXPECT_EQ(tmux.capture().find("PTEdit: update"), std::string::npos) << tmux.capture();
  quitProgram(tmux);
  EXPECT_EQ(disks.checksum(), before);
}

TEST(TmuxPte, GptNameAndAttributesWrittenToBothCopies)
{
  qrntest::DiskImages disks;
  disks.add("64M");
  // Entry 1 gets 8 MiB, which is 16384 sectors of 512 bytes: from 2048 up to 2048 + 16384 - 1 =
  // 18431. The editor starts in hexadecimal, so the checks below look for 800, 47FF and a size of
  // 4000.
  ASSERT_EQ(qrntest::run("sgdisk -o -n 1:2048:+8M -t 1:8300 -c 1:alpha -n 2:0:+8M -t 2:0700 -c 2:beta " +
                         qrntest::shellQuote(disks.path()) + " >/dev/null").exitCode, 0);
  Tmux tmux(disks.dir.file("sock"), "pte");
  ASSERT_TRUE(start(tmux, disks, "-expert")) << tmux.capture();

  tmux.send("'pte 1' Enter");
  ASSERT_TRUE(tmux.waitFor(" GPT Partition-table edit disk 1, table entry 1 ")) << tmux.capture();
  std::string shown = tmux.capture();
  EXPECT_NE(shown.find("{0fc63daf-8483-4772-8e79-3d69d8477de4}"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Linux Data"), std::string::npos) << "the type selected in the list: " << shown;
  EXPECT_NE(shown.find("800"), std::string::npos) << shown;
  EXPECT_NE(shown.find("47FF"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Size #sect : 0x000000004000"), std::string::npos) << shown;
  // The name (the focus starts there), then the attributes before it.
  tmux.send("End BSpace BSpace BSpace BSpace BSpace 'gamma' BTab End");
  // A 64-bit attribute value has up to 16 hexadecimal digits; that many backspaces from the end
  // empty the field.
  for (int i = 0; i < 16; i++)
  {
    tmux.send("BSpace");
  }
  // Highest and lowest bit together: a value cut to 32 bits on its way to the disk would lose the
  // leading 8.
  tmux.send("'8000000000000001'");
  // Decimal sectors: the same values, the size line follows.
  tmux.send("BTab BTab BTab Space");
  ASSERT_TRUE(tmux.waitFor("Size #sect :          16384")) << tmux.capture();
  shown = tmux.capture();
  EXPECT_NE(shown.find("2048"), std::string::npos) << shown;
  EXPECT_NE(shown.find("18431"), std::string::npos) << shown;
  tmux.send("F4");
  ASSERT_TRUE(tmux.waitFor("PTEdit: update GPT Partition-Table-Array on")) << tmux.capture();
  tmux.send("y");
  ASSERT_TRUE(tmux.waitFor("PTeditor  changes : 1")) << tmux.capture();
  EXPECT_NE(tmux.history().find("GPT info written successfully to primary and alternate location on disk 1."),
            std::string::npos) << tmux.history();
  quitProgram(tmux);
  std::string info = disks.tool("sgdisk -i 1");
  EXPECT_NE(info.find("Partition name: 'gamma'"), std::string::npos) << info;
  EXPECT_NE(info.find("Attribute flags: 8000000000000001"), std::string::npos) << info;
  // Switching to decimal may change only how the sectors are shown, so the written entry must keep
  // its old bounds.
  EXPECT_NE(info.find("First sector: 2048"), std::string::npos) << info;
  EXPECT_NE(info.find("Last sector: 18431"), std::string::npos) << info;
  // A new name or attribute changes the checksum of the entry array, which both headers hold;
  // sgdisk reports a problem if either copy was left behind.
  std::string verify = disks.tool("sgdisk -v");
  EXPECT_NE(verify.find("No problems found"), std::string::npos) << verify;
}
