// Filesystem UUIDs as blkid prints them: each volume made by its own tool in
// a partition of an MBR disk, its UUID read by blkid, and the partition
// list and the XML overview must show the same text.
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
};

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
  ASSERT_EQ(uuid.size(), 37u) << uuid;       // 36 characters and the line end
  uuid.pop_back();
  ASSERT_EQ(run(cd + "truncate -s 1M d.img && cat fs.bin >> d.img && truncate -s +1M d.img &&"
                     " printf 'label: dos\\n,,83\\n' | sfdisk -q d.img").exitCode, 0);

  qrntest::RunResult r = run(cd + shellQuote(qrne2e::program()) + " " + qrne2e::kDefaultSwitches + " " +
                             shellQuote("attach -i:d.img#part -s -u#part -xml -w- -file:ov") + " 2>&1");
  std::string text = qrne2e::plainText(r.output);
  std::string xml  = qrntest::readFile(dir.file("ov.rdf"));

  std::string format(",");

  format += c.format;
  EXPECT_EQ(r.exitCode, 0) << text;
  EXPECT_NE(text.find(format), std::string::npos) << text;
  EXPECT_NE(text.find("{" + uuid + "}"), std::string::npos) << "blkid: " << uuid << "\n" << text;
  EXPECT_NE(xml.find("{" + uuid + "}"), std::string::npos) << "blkid: " << uuid << "\n" << xml;
  if (c.label != nullptr)
  {
    EXPECT_NE(text.find(c.label), std::string::npos) << text;
  }
}

// Fast key derivation: the header is what counts, not its strength.
#define QRN_LUKS "cryptsetup -q --batch-mode --key-file=- --pbkdf-force-iterations 1000 "

const UuidCase kCases[] = {
  {"ext4", "8M", "mkfs.ext4 -q -L EL fs.bin", "EXT4", "EL"},
  {"xfs", "300M", "mkfs.xfs -q -L XL fs.bin", "XFS", "XL"},
  {"jfs", "40M", "mkfs.jfs -q -L JL fs.bin", "JFS", "JL"},
  {"reiserfs", "40M", "mkreiserfs -q -l RL fs.bin", "Reiser", "RL"},
  {"luks1", "8M", "echo pw | " QRN_LUKS "--pbkdf pbkdf2 --type luks1 luksFormat fs.bin", "LUKS", nullptr},
  {"luks2", "24M", "echo pw | " QRN_LUKS "--pbkdf pbkdf2 --type luks2 --label LUKSLBL luksFormat fs.bin", "LUKS2",
   "LUKSLBL"},
};

INSTANTIATE_TEST_SUITE_P(Volumes, UuidE2e, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<UuidCase> &i) { return std::string(i.param.name); });
}
