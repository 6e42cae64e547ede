// End-to-end: the program in a real terminal (tmux), typed at like a user.
// The terminal set-up must leave the pane readable, typed keys must reach
// the prompt visibly, mouse reports are asked for only while something
// reads them, and however the program ends the terminal is as before.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <cstdlib>
#include <string>
#include <thread>

#include "tests/support/tmux.h"

using qrntest::Tmux;
using qrntest::sgr;

namespace
{
std::string program()
{
  const char *bin = getenv("QRN_BIN");
  return std::string(bin ? bin : "bin") + "/qrnlinx";
}

bool waitFormat(const Tmux &tmux, const std::string &what, const std::string &value)
{
  for (int waited = 0; waited < 5000; waited += 100)
  {
    if (tmux.format(what) == value)
    {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

// The terminal settings the pane's shell saved before and after the run.
void expectSameTerminal(const qrntest::TempDir &dir)
{
  std::string after;
  for (int waited = 0; waited < 5000 && after.empty(); waited += 100)
  {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    after = qrntest::readFile(dir.file("after.txt"));
  }
  std::string before = qrntest::readFile(dir.file("before.txt"));
  EXPECT_FALSE(before.empty());
  EXPECT_EQ(before, after);
}

const char *kMouse = "#{mouse_any_flag}";
}

TEST(TmuxSmoke, LineModeTakesTypedCommandsAndExits)
{
  qrntest::TempDir dir;
  Tmux tmux(dir.file("sock"), "smoke");

  ASSERT_TRUE(tmux.launch(dir.path(), program(), "-d- -w-", 100, 30));

  ASSERT_TRUE(tmux.waitFor("Cmd :")) << tmux.capture();
  std::string first = tmux.history();   // the start-up output can scroll the banner off
  EXPECT_NE(first.find("Quarn version"), std::string::npos) << first;
  // No raw escape bytes or line-drawing letters where text belongs.
  EXPECT_EQ(first.find("[?1002h"), std::string::npos) << first;

  tmux.send("'rem typed through tmux'");
  EXPECT_TRUE(tmux.waitFor("Cmd : rem typed through tmux")) << tmux.capture();   // seen before Enter
  tmux.send("Enter");
  EXPECT_TRUE(tmux.waitFor("Executing: rem typed through tmux")) << tmux.capture();
  tmux.send("exit Enter");
  EXPECT_TRUE(tmux.waitFor("EXIT CODE 0")) << tmux.capture();
}

TEST(TmuxSmoke, AnswersShowAndMouseReportsOnlyWhileRead)
{
  qrntest::TempDir dir;
  Tmux tmux(dir.file("sock"), "answers");

  qrntest::writeFile(dir.file("p.qrn"), "$n = prompt('Name')\nsay got $n\n");
  auto started = tmux.startShell(dir.path(),
                                 "stty -g > before.txt; " + qrntest::shellQuote(program()) +
                                   " -d- -w- -B-; echo \"EXIT CODE $?\"; stty -g > after.txt",
                                 100, 30);
  ASSERT_EQ(started.exitCode, 0) << started.output;
  ASSERT_TRUE(tmux.waitFor("Cmd :")) << tmux.capture();
  EXPECT_EQ(tmux.format(kMouse), "0");                     // a click here would become command text

  tmux.send("'run p.qrn' Enter");
  ASSERT_TRUE(tmux.waitFor("or different value:")) << tmux.capture();
  tmux.send("Bob");
  EXPECT_TRUE(tmux.waitFor("or different value: Bob")) << tmux.capture();
  tmux.send("Enter");
  EXPECT_TRUE(tmux.waitFor("got Bob")) << tmux.capture();

  tmux.send("uikeys Enter");
  ASSERT_TRUE(tmux.waitFor("Type <Esc> to abort the test")) << tmux.capture();
  EXPECT_TRUE(waitFormat(tmux, kMouse, "1"));
  tmux.raw(sgr(0, 5, 10, true));
  EXPECT_TRUE(tmux.waitFor("Mouse @:")) << tmux.capture();
  tmux.send("Escape");
  EXPECT_TRUE(tmux.waitFor("k_ESCAPE")) << tmux.capture();
  EXPECT_TRUE(waitFormat(tmux, kMouse, "0"));

  tmux.send("quit Enter");
  EXPECT_TRUE(tmux.waitFor("EXIT CODE 0")) << tmux.capture();
  expectSameTerminal(dir);
}

// Killed while the key test has echo off and mouse reports on, from a
// shell that restores nothing itself.
TEST(TmuxSmoke, FatalSignalsRestoreTheTerminal)
{
  for (int sig : {SIGTERM, SIGHUP, SIGQUIT})
  {
    SCOPED_TRACE(strsignal(sig));
    qrntest::TempDir dir;
    Tmux tmux(dir.file("sock"), "signal");

    auto started = tmux.startShell(dir.path(),
                                   "ulimit -c 0; stty -g > before.txt; sh -c 'echo $$ > pid; exec " +
                                     program() + " -d- -w- -B- uikeys'; echo ENDED; stty -g > after.txt",
                                   100, 30);
    ASSERT_EQ(started.exitCode, 0) << started.output;
    ASSERT_TRUE(tmux.waitFor("Type <Esc> to abort the test")) << tmux.capture();
    ASSERT_TRUE(waitFormat(tmux, kMouse, "1"));
    pid_t pid = (pid_t)atoi(qrntest::readFile(dir.file("pid")).c_str());
    ASSERT_GT(pid, 1);
    ASSERT_EQ(kill(pid, sig), 0);
    ASSERT_TRUE(tmux.waitFor("ENDED")) << tmux.capture();
    EXPECT_EQ(tmux.format(kMouse), "0");
    expectSameTerminal(dir);
  }
}

// A reader that goes away ends the program through SIGPIPE.
TEST(TmuxSmoke, PipeToAnEndedReaderLeavesTheTerminal)
{
  qrntest::TempDir dir;
  Tmux tmux(dir.file("sock"), "pipe");

  auto started = tmux.startShell(dir.path(),
                                 "stty -g > before.txt; sh -c \"" + program() +
                                   " -d- -w- -b -Q 'set#set#set#set#set#set' | head -5\"; echo ENDED; "
                                   "stty -g > after.txt",
                                 100, 30);
  ASSERT_EQ(started.exitCode, 0) << started.output;
  ASSERT_TRUE(tmux.waitFor("ENDED")) << tmux.capture();
  EXPECT_EQ(tmux.format(kMouse), "0");
  expectSameTerminal(dir);
}
