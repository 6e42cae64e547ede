// End-to-end: cr -P in a real terminal (tmux) on a partitioned image made
// by sfdisk or sgdisk: the freespace list, the create dialog of the disk's
// kind, and the partition the built command makes as the tools read it.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/testutil.h"
#include "tests/support/tmux.h"

using qrntest::pause;
using qrntest::quitProgram;
using qrntest::Tmux;

TEST(TmuxCreate, MbrDialogMakesTheLogicalPartition)
{
  qrntest::TempDir dir;
  std::string      image = dir.file("mbr.img");
  // Two primaries with gaps: area 3 is the 192 MiB after the second.
  ASSERT_EQ(qrntest::run("truncate -s 512M " + qrntest::shellQuote(image)).exitCode, 0);
  ASSERT_EQ(qrntest::run("printf 'label: dos\\nstart=2048, size=131072, type=83\\nstart=524288, size=131072, type=83\\n'"
                         " | sfdisk -q " + qrntest::shellQuote(image)).exitCode, 0);
  Tmux tmux(dir.file("sock"), "create");
  ASSERT_TRUE(qrntest::startProgram(tmux, dir.path(), qrntest::shellQuote("attach -i:\"" + image + "\""), 85, 28))
    << tmux.capture();
  tmux.send("'fdisk' Enter");
  ASSERT_TRUE(tmux.waitFor("mode=FDISK")) << tmux.capture();
  tmux.send("'cr -P' Enter");
  ASSERT_TRUE(tmux.waitFor(" Select freespace area for new partition ")) << tmux.capture();
  tmux.send("Down Down Enter");
  ASSERT_TRUE(tmux.waitFor(" Specify MBR-style partition properties ")) << tmux.capture();
  // To the type list, seven entries down to Linux, back to the size.
  tmux.send("BTab BTab BTab BTab Down Down Down Down Down Down Down Tab Tab Tab Tab");
  pause(300);
  tmux.send("End BSpace BSpace BSpace BSpace '100' Enter");
  ASSERT_TRUE(tmux.waitFor("CREATE log 0x83 100,m @3")) << tmux.capture();
  tmux.send("Enter");
  ASSERT_TRUE(tmux.waitFor(" Specify the CHS (dummy) style to be used ")) << tmux.capture();
  tmux.send("Enter");
  quitProgram(tmux, 500);
  std::string table = qrntest::run("sfdisk -d " + qrntest::shellQuote(image)).output;
  EXPECT_NE(table.find("start=      655392, size=      204768, type=83"), std::string::npos) << table;
  EXPECT_NE(table.find("start=      655360, size=      204800, type=5"), std::string::npos) << table;
}

TEST(TmuxCreate, GptDialogMakesTheNamedPartition)
{
  qrntest::TempDir dir;
  std::string      image = dir.file("gpt.img");
  // Four partitions with gaps: area 5 is the space after the last one.
  ASSERT_EQ(qrntest::run("truncate -s 1G " + qrntest::shellQuote(image)).exitCode, 0);
  ASSERT_EQ(qrntest::run("sgdisk -n 1:2048:+16M -n 2:81920:+16M -n 3:163840:+16M -n 4:245760:+16M " +
                         qrntest::shellQuote(image)).exitCode, 0);
  Tmux tmux(dir.file("sock"), "create");
  ASSERT_TRUE(qrntest::startProgram(tmux, dir.path(), qrntest::shellQuote("attach -i:\"" + image + "\""), 85, 28))
    << tmux.capture();
  tmux.send("'set expert on' Enter");
  pause(300);
  tmux.send("'fdisk' Enter");
  ASSERT_TRUE(tmux.waitFor("mode=FDISK")) << tmux.capture();
  tmux.send("'cr -P' Enter");
  ASSERT_TRUE(tmux.waitFor(" Select freespace area for new partition ")) << tmux.capture();
  tmux.send("Down Down Down Down Enter");
  ASSERT_TRUE(tmux.waitFor(" Specify GPT-style partition properties ")) << tmux.capture();
  // The first type of the list, 512 MiB, attribute bit 0.
  tmux.send("BTab BTab BTab BTab Home Tab Tab Tab Tab");
  pause(300);
  tmux.send("End BSpace BSpace BSpace BSpace '512' Tab Tab Tab End BSpace '1' Enter");
  ASSERT_TRUE(tmux.waitFor("CREATE gpt 'EFI System  (ESP)' 512,m @5")) << tmux.capture();
  tmux.send("Enter");
  quitProgram(tmux, 500);
  std::string info = qrntest::run("sgdisk -i 5 " + qrntest::shellQuote(image)).output;
  EXPECT_NE(info.find("Partition GUID code: C12A7328-F81F-11D2-BA4B-00A0C93EC93B"), std::string::npos) << info;
  EXPECT_NE(info.find("Partition size: 1048576 sectors"), std::string::npos) << info;
  EXPECT_NE(info.find("Attribute flags: 0000000000000001"), std::string::npos) << info;
  EXPECT_NE(info.find("Partition name: 'New: EFI System  (ESP)'"), std::string::npos) << info;
  std::string verify = qrntest::run("sgdisk -v " + qrntest::shellQuote(image)).output;
  EXPECT_NE(verify.find("No problems found"), std::string::npos) << verify;
}
