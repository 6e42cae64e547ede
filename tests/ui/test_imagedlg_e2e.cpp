// The image and restore dialogs in the whole program, windowed on the
// virtual screen: a disk imaged through the image dialog, the image
// checked, and restored through the restore dialog onto a blank disk.
#include "tests/ui/dlgharness.h"

#include <sys/stat.h>

#include "command/command.h"
#include "image/imgcmd.h"
#include "lib/keys.h"
#include "tests/support/testutil.h"

using namespace dlgtest;

namespace
{
// Notes the command and then really runs it, so the test can check both the text a dialog built
// and its effect on the disks.
ULONG recordingRunner(char *cmd, BOOL quiet)
{
  commands().push_back(cmd);
  return qrnDlgRunDefault(cmd, quiet);
}

// This fixture does not build on Dialogs, because qrnMain runs the whole program here. It only
// empties the shared queues, installs the input reader and puts the recording runner in place.
class ImageE2e : public ::testing::Test
{
protected:
  void SetUp() override
  {
    std::string src = qrntest::fixtureDir() + "/imgdisk.raw";
    struct stat st;
    ASSERT_EQ(stat(src.c_str(), &st), 0) << "fixture missing: " << src;
    dir_ = tmp_.path() + "/";
    // The second disk is made with truncate, so it has the size of the first but reads as zeros.
    // The final cmp can therefore succeed only if the restore brought the contents over.
    ASSERT_EQ(qrntest::run("cp " + qrntest::shellQuote(src) + " " + qrntest::shellQuote(dir_ + "one.raw") +
                           " && truncate -s " + std::to_string(st.st_size) + " " + qrntest::shellQuote(dir_ + "two.raw"))
                .exitCode,
              0);
    events().clear();
    typedLater() = 100000;                   // the commands' abort checks see no typed key
    clickTexts().clear();
    titles().clear();
    commands().clear();
    null_    = open("/dev/null", O_WRONLY);
    // Screen output goes to the null device so that it does not mix with the test's own output.
    savedFd_ = ovUxSetOutputFd(null_);
    ovwSetInputReader(dialogReader, injectedKbhit);
    qrnDlgRunner = recordingRunner;
  }
  void TearDown() override
  {
    qrnDlgRunner = qrnDlgRunDefault;
    ovwSetInputReader(NULL, NULL);
    typedLater() = 0;
    // The former descriptor has to be back before null_ is closed, or later output would go to a
    // closed one.
    ovUxSetOutputFd(savedFd_);
    close(null_);
  }
  void pick(const std::string &name) { pickFile(name); }
  void command(const std::string &text)
  {
    type(text);
    key(k_ENTER);
  }
  qrntest::TempDir tmp_;
  std::string      dir_;
  int              null_    = -1;
  int              savedFd_ = 1;
};
}

TEST_F(ImageE2e, ImageThenRestoreOntoABlankDisk)
{
  // The # separates the start commands: both files are attached as disks, disk 1 is selected and
  // the image dialog opens. The keys below are queued in the order in which the program will ask
  // for them.
  std::string start = "attach -i:'" + dir_ + "one.raw'#attach -i:'" + dir_ + "two.raw'#disk 1#image -!";
  pick(dir_ + "saved.imz");
  key('y');                                    // save the disk to the image
  command("disk 2");
  command("restore -!");
  pick(dir_ + "saved.imz");
  key('y');                                    // overwrite disk 2
  command("quit");
  // The count passed to qrnMain is 4, which leaves out the closing null pointer.
  char *argv[] = {(char *)"qrnlinx", (char *)"-d-", (char *)"-menu-", (char *)start.c_str(), nullptr};
  EXPECT_EQ(qrnMain(4, argv), 0);
  EXPECT_TRUE(events().empty()) << events().size() << " keys left\n" << screenText();
  events().clear();
  // Typed commands such as disk 2 do not pass through the runner, so the two dialog commands are
  // the whole list.
  ASSERT_EQ(commands().size(), 2u) << screenText();
  EXPECT_EQ(commands()[0], "image \"" + dir_ + "saved.imz\" 0x0 -D:1 -z -x -S");
  EXPECT_EQ(commands()[1], "restore \"" + dir_ + "saved.imz\" 0 -D:2 -S");
  EXPECT_EQ(qrnImageInfoDisplay((dir_ + "saved.imz").c_str()), 0u) << "the image file reads back";
  auto cmp = qrntest::run("cmp " + qrntest::shellQuote(dir_ + "one.raw") + " " + qrntest::shellQuote(dir_ + "two.raw"));
  EXPECT_EQ(cmp.exitCode, 0) << cmp.output;
}
