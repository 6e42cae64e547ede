// The whole program run windowed on the virtual screen in a scratch
// folder: the start-up commands, the keys the test queued, then quit; its
// log is the result.  Shell lines run in the same folder.
#pragma once

#include "tests/ui/dlgharness.h"

#include <algorithm>
#include <string>

#include "command/command.h"
#include "tests/support/testutil.h"

namespace dlgtest
{
class ProgramRun : public ::testing::Test
{
protected:
  void SetUp() override
  {
    dir_ = tmp_.path() + "/";
    events().clear();
    typedLater() = 100000;                   // the commands' abort checks see no typed key
    clickTexts().clear();
    calls().clear();
    titles().clear();
    null_    = open("/dev/null", O_WRONLY);
    savedFd_ = ovUxSetOutputFd(null_);
    ovwSetInputReader(dialogReader, injectedKbhit);
  }
  void TearDown() override
  {
    ovwSetInputReader(NULL, NULL);
    typedLater() = 0;
    ovUxSetOutputFd(savedFd_);
    close(null_);
  }
  std::string sh(const std::string &line)
  {
    auto r = qrntest::run("cd " + qrntest::shellQuote(dir_) + " && " + line);
    EXPECT_EQ(r.exitCode, 0) << line << "\n" << r.output;
    return r.output;
  }
  std::string run(const std::string &start)
  {
    type("quit");
    key(k_ENTER);
    std::string all = "log '" + dir_ + "out'#" + start;
    char *argv[] = {(char *)"qrnlinx", (char *)"-d-", (char *)"-menu-", (char *)all.c_str(), nullptr};
    EXPECT_EQ(qrnMain(4, argv), 0u);
    EXPECT_TRUE(events().empty()) << events().size() << " keys left\n" << screenText();
    events().clear();
    return qrntest::readFile(dir_ + "out.log");
  }
  bool titled(const std::string &t) { return std::find(titles().begin(), titles().end(), t) != titles().end(); }

  qrntest::TempDir tmp_;
  std::string      dir_;
  int              null_    = -1;
  int              savedFd_ = 1;
};
}
