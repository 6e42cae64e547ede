// Filesystem UUIDs as blkid prints them: each volume made by its own tool in
// a partition of an MBR disk, its UUID read by blkid, and the partition
// list, the XML overview, the partition display and the mode's own display
// must show the same text.  FAT, exFAT and NTFS have a volume serial that
// blkid prints as their UUID.
#include <gtest/gtest.h>

#include <string>

#include "tests/command/e2e_harness.h"
#include "tests/support/testutil.h"

namespace
{
using qrntest::run;
using qrntest::shellQuote;

struct UuidCase
{
  const char *name;
  const char *size;          // of the volume
  const char *make;          // makes the volume in the file fs.bin
  const char *format;        // what the list shows as its format
  const char *label;         // the label that must show, nullptr: not checked
  const char *type;          // MBR partition type
  const char *display;       // the mode's display after "part 1"
  const char *shown;         // a line of it: {U} stands for blkid's text, {H} for its hex digits
};

std::string expand(std::string line, const std::string &uuid)
{
  std::string digits;
  for (char ch : uuid)
  {
    if (ch != '-')
    {
      digits += ch;
    }
  }
  for (size_t at; (at = line.find("{U}")) != std::string::npos;)
  {
    line.replace(at, 3, uuid);
  }
  for (size_t at; (at = line.find("{H}")) != std::string::npos;)
  {
    line.replace(at, 3, digits);
  }
  return line;
}

class UuidE2e : public ::testing::TestWithParam<UuidCase>
{
};

TEST_P(UuidE2e, ListAndXmlShowWhatBlkidShows)
{
  const UuidCase  &c = GetParam();
  qrntest::TempDir dir;
  std::string      cd = "cd " + shellQuote(dir.path()) + " && ";

  ASSERT_EQ(run(cd + "truncate -s " + c.size + " fs.bin && " + c.make + " > make.log 2>&1").exitCode, 0)
    << qrntest::readFile(dir.file("make.log"));
  std::string uuid = run(cd + "blkid -p -s UUID -o value fs.bin").output;
  ASSERT_GT(uuid.size(), 1u) << uuid;
  uuid.pop_back();                           // the line end
  ASSERT_EQ(run(cd + "truncate -s 1M d.img && cat fs.bin >> d.img && truncate -s +1M d.img &&"
                     " printf 'label: dos\\n,,%s\\n' " + c.type + " | sfdisk -q d.img").exitCode, 0);

  qrntest::RunResult r = run(cd + shellQuote(qrne2e::program()) + " " + qrne2e::kDefaultSwitches + " " +
                             shellQuote("attach -i:d.img#part -s -u#part -xml -w- -file:ov") + " 2>&1");
  std::string text = qrne2e::plainText(r.output);
  std::string xml  = qrntest::readFile(dir.file("ov.rdf"));

  std::string format(",");

  format += c.format;
  EXPECT_EQ(r.exitCode, 0) << text;
  EXPECT_NE(text.find(format), std::string::npos) << text;
  // a GUID or UUID in braces, a volume serial bare
  std::string listed = (uuid.size() == 36) ? "{" + uuid + "}" : uuid;
  EXPECT_NE(text.find("," + listed), std::string::npos) << "blkid: " << uuid << "\n" << text;
  EXPECT_NE(xml.find("uuid=\"" + listed + "\""), std::string::npos) << "blkid: " << uuid << "\n" << xml;
  if (c.label != nullptr)
  {
    EXPECT_NE(text.find(c.label), std::string::npos) << text;
  }

  r    = run(cd + shellQuote(qrne2e::program()) + " " + qrne2e::kDefaultSwitches + " " +
             shellQuote(std::string("attach -i:d.img#part 1#") + c.display) + " 2>&1");
  text = qrne2e::plainText(r.output);
  EXPECT_EQ(r.exitCode, 0) << text;
  EXPECT_NE(text.find("Uuid : " + listed + "\n"), std::string::npos) << "blkid: " << uuid << "\n" << text;
  EXPECT_NE(text.find(expand(c.shown, uuid)), std::string::npos) << "blkid: " << uuid << "\n" << text;
}

// Fast key derivation: the header is what counts, not its strength.
#define QRN_LUKS "cryptsetup -q --batch-mode --key-file=- --pbkdf-force-iterations 1000 "

const UuidCase kCases[] = {
  {"ext4", "8M", "mkfs.ext4 -q -L EL fs.bin", "EXT4", "EL", "83", "super", "Volume UUID       : {{U}}\n"},
  {"xfs", "300M", "mkfs.xfs -q -L XL fs.bin", "XFS", "XL", "83", "super", "Volume UUID       : {{U}}\n"},
  {"jfs", "40M", "mkfs.jfs -q -L JL fs.bin", "JFS", "JL", "83", "super", "Linux Vol UUID    : {U}\n"},
  {"reiserfs", "40M", "mkreiserfs -q -l RL fs.bin", "Reiser", "RL", "83", "super", "Volume UUID       : {{U}}\n"},
  {"luks1", "8M", "echo pw | " QRN_LUKS "--pbkdf pbkdf2 --type luks1 luksFormat fs.bin", "LUKS", nullptr, "83", "0",
   "Crypto area  UUID : {U} "},
  {"luks2", "24M", "echo pw | " QRN_LUKS "--pbkdf pbkdf2 --type luks2 --label LUKSLBL luksFormat fs.bin", "LUKS2",
   "LUKSLBL", "83", "0", "Crypto area  UUID : {U} "},
  // the boot record shows the serial as one hexadecimal number
  {"fat16", "40M", "mkfs.fat -F 16 -n FL fs.bin", "FAT16", "FL", "6", "0#d", "Volume-serial nr  : 0x{H}\n"},
  {"fat32", "40M", "mkfs.fat -F 32 -n FL32 fs.bin", "FAT32", "FL32", "c", "0#d", "Volume-serial nr  : 0x{H}\n"},
  {"exfat", "40M", "mkfs.exfat -L XFL fs.bin", "EFAT", "XFL", "7", "0#d", "Volume-serial nr  : 0x{H}\n"},
  {"ntfs", "40M", "mkntfs -q -F -L NL fs.bin", "NTFS", "NL", "7", "0#d", "Volume-serial nr  : 0x{U} "},
};

INSTANTIATE_TEST_SUITE_P(Volumes, UuidE2e, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<UuidCase> &i) { return std::string(i.param.name); });
}

namespace
{
// The same contents on a whole disk without a table: LUKS2 is read as it is
// in a partition, and data that is not recognised is never shown as free
// space (a create there would overwrite it).
TEST(WholeDiskE2e, ContentsWithoutATable)
{
  struct
  {
    const char *name;
    const char *make;           // makes the disk d.img
    const char *row;            // the row of the partition list
    const char *shown;          // more of the output: {U} stands for blkid's UUID
    const char *listed;         // the row of the list with separators
  } cases[] = {
    {"luks2", "truncate -s 24M d.img && echo pw | " QRN_LUKS "--pbkdf pbkdf2 --type luks2 --label LBLLUKS2 luksFormat d.img",
     "|FullEncryptedDisk|LUKS2   |Linux   |LBLLUKS2   |", "Crypto area  UUID : {U} ",
     ",Disk,  ,FullEncryptedDisk  ,  ,  ,LUKS2   ,Linux   ,LBLLUKS2   ,"},
    {"xfs", "truncate -s 300M d.img && mkfs.xfs -q -L LBLXFS d.img", "|FileSystemOnlyDsk|XFS     |Linux   |LBLXFS",
     "No partitions detected, FileSystem Only", ",Disk,  ,FileSystemOnlyDsk  ,  ,  ,XFS     ,Linux   ,LBLXFS     ,"},
    {"btrfs", "truncate -s 200M d.img && mkfs.btrfs -q -L BT d.img",
     "|UnknownDiskFormat|unknown |", "No partition table, the first sectors hold unknown contents, no free space",
     ",Disk,  ,UnknownDiskFormat  ,  ,  ,unknown ,"},
    {"iso9660", "echo x > f && xorriso -as mkisofs -quiet -V ISOVOL -o d.img f",
     "|UnknownDiskFormat|unknown |", "No partition table, the first sectors hold unknown contents, no free space",
     ",Disk,  ,UnknownDiskFormat  ,  ,  ,unknown ,"},
    {"swap", "truncate -s 8M d.img && mkswap -L SW d.img",
     "|UnknownDiskFormat|unknown |", "No partition table, the first sectors hold unknown contents, no free space",
     ",Disk,  ,UnknownDiskFormat  ,  ,  ,unknown ,"},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.name);
    qrntest::TempDir dir;
    std::string      cd = "cd " + shellQuote(dir.path()) + " && ";

    ASSERT_EQ(run(cd + c.make + " > make.log 2>&1").exitCode, 0) << qrntest::readFile(dir.file("make.log"));
    std::string uuid = run(cd + "blkid -p -s UUID -o value d.img").output;
    ASSERT_GT(uuid.size(), 1u) << uuid;
    uuid.pop_back();

    qrntest::RunResult r = run(cd + shellQuote(qrne2e::program()) + " " + qrne2e::kDefaultSwitches + " " +
                               shellQuote("attach -i:d.img#part#disk#part -s") + " 2>&1");
    std::string text = qrne2e::plainText(r.output);

    EXPECT_EQ(r.exitCode, 0) << text;
    EXPECT_NE(text.find(c.row), std::string::npos) << text;
    EXPECT_NE(text.find(expand(c.shown, uuid)), std::string::npos) << "blkid: " << uuid << "\n" << text;
    EXPECT_NE(text.find(c.listed), std::string::npos) << text;
    EXPECT_EQ(text.find("FreeSpace"), std::string::npos) << text;
    EXPECT_EQ(text.find(",Free,"), std::string::npos) << text;
  }
}
}
