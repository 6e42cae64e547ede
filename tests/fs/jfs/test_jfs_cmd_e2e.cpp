// The JFS command words through the program on mkfs.jfs volumes, judged by
// jfs_tune, blkid, jfs_debugfs and jfs_fsck; every write on a copy.
#include "tests/command/image_cases.h"
#include "tests/fs/jfs/jfsimage.h"

namespace
{
using qrntest::shellQuote;

struct CmdCase
{
  const char              *commands;
  std::vector<const char *> expect;
  const char              *check;          // a tool's view that must hold the text after it
  const char              *checkText;
};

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
    std::string view = jfsimg::tool(std::string(c.check) + " " + shellQuote(img));

    EXPECT_NE(view.find(c.checkText), std::string::npos) << view;
  }
  // A clean state restored, the volume still checks clean.
  (void)imgcase::runIn(dir, "im j.img -R- -a-#dirty c");
  EXPECT_EQ(qrntest::run("jfs_fsck -n " + shellQuote(img) + " >/dev/null 2>&1").exitCode, 0);
}

const CmdCase cmdCases[] = {
  {"label -l NEWLBL -!-", {"Superblock update : 1st location 0x40 written; 2nd location 0x78 written"}, "blkid",
   "LABEL=\"NEWLBL\""},
  {"sbver linux#label -l NEWLBL -!-", {"2nd location 0x78 written"}, "jfs_tune -l", "Volume label:\t\t'NEWLBL'"},
  {"uuid 87654321-abcd-0123-4567-0123456789ab", {"Volume UUID now   : {87654321-abcd-0123-4567-0123456789ab}"},
   "blkid", "UUID=\"87654321-abcd-0123-4567-0123456789ab\""},
  {"dirty d", {"JFS SB1 status is : 2 "}, "printf 'superblock\\nx\\nquit\\n' | jfs_debugfs", "FM_DIRTY"},
  {"dirty d 2", {"SB2 status set to : 2", "Superblock update : 2nd location 0x78 written", "JFS SB1 status is : 0 "},
   nullptr, nullptr},
  {"sbver linux#sbsig fix#sync 1", {"Superbl signature : 0x31 'JFS1'", "2nd location 0x78 written"}, "jfs_tune -l",
   "JFS filesystem"},
  {"irs 0", {"Inode RecoverySig : 0 (WildCard, ANY Inode), current InoStamp: 0x"}, nullptr, nullptr},
  {"iag 0#inag 1#ino 2", {"IAG  free Extents : 0x007f = 127, used 1", "Inode self number : 0x00000001",
                          "Inode self number : 0x00000002 = 2   (root)"}, nullptr, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Words, JfsCommands, ::testing::ValuesIn(cmdCases));

TEST(JfsCommandsIrs, ExportedListsCarryTheSignature)
{
  qrntest::TempDir dir;

  jfsimg::make(dir.file("j.img"), 32);
  qrntest::RunResult r = imgcase::runIn(dir, "im j.img -a-#irs 0#listset 0x68#export lst.txt");
  std::string saved = jfsimg::tool("cat " + shellQuote(dir.file("lst.txt")));

  EXPECT_NE(saved.find("irs 0x0"), std::string::npos) << saved << r.output;
}

TEST(JfsCommandsNotBuilt, SayIt)
{
  qrntest::TempDir dir;

  jfsimg::make(dir.file("j.img"), 32);
  // The slow delfind must not quietly fall back to the quick search.
  for (const char *cmd : {"fixboot", "fixjfldr", "delfind -d-"})
  {
    qrntest::RunResult r = imgcase::runIn(dir, (std::string("im j.img -a-#") + cmd).c_str());

    EXPECT_EQ(r.exitCode, 252) << r.output;
    EXPECT_NE(r.output.find(std::string("The command '") + cmd + "' is not available in this build"), std::string::npos)
        << r.output;
  }
}

TEST(JfsCommandsReadOnly, WritingWordsGive219AndChangeNothing)
{
  for (const char *cmd : {"dirty d", "sbver linux", "sbsig fix", "sync 1", "label -l NEWLBL -!-"})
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
