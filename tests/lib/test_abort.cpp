// Abort polling, questions, messages and prompts in line mode (input from a
// pipe, output captured), and the windowed paths through the box stand-ins.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "lib/abort.h"
#include "lib/anchor.h"
#include "lib/args.h"
#include "lib/kbd.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "tests/support/testutil.h"

namespace
{
class Questions : public ::testing::Test
{
protected:
  void SetUp() override
  {
    savedIn_ = dup(STDIN_FILENO);
    fflush(stdout);
    savedOut_ = dup(STDOUT_FILENO);
    out_ = open(dir_.file("out.txt").c_str(), O_CREAT | O_RDWR | O_TRUNC, 0600);
    ASSERT_GE(out_, 0);
    dup2(out_, STDOUT_FILENO);
    OvCancelAbort();
    ovkThread = FALSE;
    ovwa->desktop = 0;
    ovwa->msgEcho = FALSE;
    OvSetBatchMode(FALSE);
  }
  void TearDown() override
  {
    fflush(stdout);
    dup2(savedOut_, STDOUT_FILENO);
    dup2(savedIn_, STDIN_FILENO);
    close(savedOut_);
    close(savedIn_);
    close(out_);
    if (pipeIn_ >= 0)
    {
      close(pipeIn_);
    }
    OvCancelAbort();
    ovwa->desktop = 0;
    OvaDropParsedCommand(TRUE);
  }
  // Standard input becomes a pipe holding the bytes; closed after them
  // unless more is to come.
  void input(const std::string &bytes, bool more = false)
  {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(write(fds[1], bytes.data(), bytes.size()), (ssize_t)bytes.size());
    dup2(fds[0], STDIN_FILENO);
    close(fds[0]);
    if (more)
    {
      writeEnd_ = fds[1];
    }
    else
    {
      close(fds[1]);
    }
  }
  void more(const std::string &bytes)
  {
    ASSERT_EQ(write(writeEnd_, bytes.data(), bytes.size()), (ssize_t)bytes.size());
  }
  std::string output()
  {
    fflush(stdout);
    std::string text = qrntest::readFile(dir_.file("out.txt"));
    EXPECT_EQ(ftruncate(out_, 0), 0);
    lseek(out_, 0, SEEK_SET);
    return text;
  }
  void switches(const char *sw)
  {
    char prog[] = "qrn";
    snprintf(sw_, sizeof(sw_), "%s", sw);
    char *argv[] = {prog, sw_, NULL};
    ASSERT_EQ(OvaParseArgcArgv(2, argv, NULL, FALSE, NULL), rc_ok);
  }
  // What is left for the next reader, through the buffer every reader shares.
  std::string remaining()
  {
    std::string rest;
    for (;;)
    {
      int ch = getch();
      if (ch == 0 && ovKbdEndOfInput())
      {
        return rest;
      }
      rest += (char)ch;
    }
  }

  qrntest::TempDir dir_;
  int savedIn_ = -1, savedOut_ = -1, out_ = -1, pipeIn_ = -1, writeEnd_ = -1;
  char sw_[64];
};

bool endsWith(const std::string &text, const std::string &end)
{
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}
}

TEST_F(Questions, ConfirmAnswersByKey)
{
  struct { const char *keys; bool yes; const char *shown; bool abort; } cases[] = {
    {"y", true, "y\n", false},
    {"Y", true, "y\n", false},
    {"J", true, "y\n", false},
    {"j", true, "y\n", false},
    {"n", false, "n\n", false},
    {"N", false, "n\n", false},
    {"xX\r\n q", false, "Abort!\n", true},    // ignored lines, then the input ends
    {"x\nJ", true, "y\n", false},
    {"\033", false, "Abort!\n", true},
    {"", false, "Abort!\n", true},          // end of input: never waits
  };
  for (const auto &c : cases)
  {
    input(c.keys);
    BOOL yes = OvConfirm(0, "Write sector %d ? [Y/N] : ", 7);
    std::string out = output();
    EXPECT_EQ(yes != FALSE, c.yes) << testing::PrintToString(c.keys);
    EXPECT_NE(out.find("Write sector 7 ? [Y/N] : "), std::string::npos) << out;
    EXPECT_TRUE(endsWith(out, c.shown)) << testing::PrintToString(c.keys) << " -> " << out;
    EXPECT_EQ(ovk_Abort != 0, c.abort) << testing::PrintToString(c.keys);
    OvCancelAbort();
  }
}

// From a pipe an answer is its whole line: what follows it on the line
// must not become the next command, nor its line end an empty one.
TEST_F(Questions, PipedAnswerTakesItsWholeLine)
{
  struct { const char *typed; bool yes; const char *rest; } cases[] = {
    {"y\nquit\n", true, "quit\n"},
    {"yes please\nquit\n", true, "quit\n"},
    {"\nn\nquit\n", false, "quit\n"},          // an empty line answers nothing
  };
  for (const auto &c : cases)
  {
    input(c.typed);
    EXPECT_EQ(OvConfirm(0, "Go on? [Y/N] : ") != FALSE, c.yes) << c.typed;
    EXPECT_EQ(remaining(), c.rest) << c.typed;
  }
}

TEST_F(Questions, ConfirmWithPendingAbortReadsNothing)
{
  input("y");
  ovkThread = TRUE;
  OvSetPendingAbort();
  EXPECT_FALSE(OvConfirm(0, "Go on? [Y/N] : "));
  EXPECT_TRUE(endsWith(output(), "Abort!\n"));
  EXPECT_EQ(ovk_Abort, 1);
  EXPECT_EQ(remaining(), "y");
}

TEST_F(Questions, AbortPolling)
{
  // Not claimed: the keyboard is left alone.
  input("\033");
  EXPECT_FALSE(OvAbort());
  EXPECT_EQ(remaining(), "\033");

  // Claimed: Esc aborts, and the abort sticks until cancelled.
  ovkThread = TRUE;
  input("\033");
  EXPECT_TRUE(OvAbort());
  EXPECT_TRUE(OvAbort());
  OvCancelAbort();
  EXPECT_FALSE(OvAbort());

  // Enter and other keys do not abort.
  input("\r");
  EXPECT_FALSE(OvAbort());
  input("k");
  EXPECT_FALSE(OvAbort());
  EXPECT_EQ(ovk_Abort, 0);
}

TEST_F(Questions, BatchModeNeverReadsAKey)
{
  ovkThread = TRUE;
  const char *ways[] = {"-b", "library flag"};
  for (const char *way : ways)
  {
    if (way[0] == '-')
    {
      switches(way);
    }
    else
    {
      OvSetBatchMode(TRUE);
    }
    input("\033");
    EXPECT_FALSE(OvAbort()) << way;
    EXPECT_EQ(remaining(), "\033") << way;
    OvSetPendingAbort();
    EXPECT_TRUE(OvAbort()) << way;          // a pending abort still counts
    OvCancelAbort();
    OvaDropParsedCommand(TRUE);
    OvSetBatchMode(FALSE);
  }
}

TEST_F(Questions, AltSlashCyclesTheTraceLevel)
{
  ovkThread = TRUE;
  ULONG saved = OvTrLevel;
  OvTrLevel = 0;
  BOOL saveLogOnly = OvTrLogOnly;
  OvTrLogOnly = TRUE;
  input("\033/", true);
  EXPECT_FALSE(OvAbort());
  EXPECT_EQ(OvTrLevel, 1u);
  more("\033/");
  EXPECT_FALSE(OvAbort());
  EXPECT_EQ(OvTrLevel, 100u);
  more("\033/");
  EXPECT_FALSE(OvAbort());
  EXPECT_EQ(OvTrLevel, 0u);
  close(writeEnd_);
  OvTrLevel = saved;
  OvTrLogOnly = saveLogOnly;
}

TEST_F(Questions, PromptInLineMode)
{
  struct { const char *def; const char *typed; bool result; const char *answer; const char *rest; } cases[] = {
    {"abc", "\n", true, "abc", ""},
    {"abc", "x\n", true, "x", ""},
    {"abc", "", true, "abc", ""},                 // end of input: the default stays
    {"", "\n", false, "", ""},
    {"", "0123456789\nnext\n", true, "0123456", "next\n"},   // cut to the buffer, rest of the line dropped
  };
  for (const auto &c : cases)
  {
    char buffer[8];
    snprintf(buffer, sizeof(buffer), "%s", c.def);
    input(c.typed);
    BOOL result = OvPrompt(0, sizeof(buffer), buffer, "Give a %s", "name");
    std::string out = output();
    EXPECT_EQ(result != FALSE, c.result) << c.typed;
    EXPECT_STREQ(buffer, c.answer);
    EXPECT_NE(out.find("Give a name"), std::string::npos);
    EXPECT_NE(out.find(std::string("\nDefault on <Enter>: '") + c.def + "'\nor different value: "),
              std::string::npos) << out;
    EXPECT_EQ(remaining(), c.rest);
  }
}

TEST_F(Questions, MessagesInLineMode)
{
  input("y");
  EXPECT_TRUE(OvMessage(FALSE, 0, "Just %s", "saying"));
  EXPECT_EQ(output(), "\nJust saying\n");
  EXPECT_EQ(remaining(), "y");                // without wait no key is read

  // From a pipe nobody can press a key: the pause is not shown and takes
  // nothing, so the next question gets its own answer.
  for (const char *key : {" ", "\033", "n\ny\n", ""})
  {
    input(key);
    EXPECT_TRUE(OvMessage(TRUE, 0, "Look")) << testing::PrintToString(key);
    EXPECT_EQ(output(), "\nLook\n");
    EXPECT_EQ(remaining(), key);
  }
}

TEST_F(Questions, WindowTitle)
{
  OvSetAppWindowTitle("Quarn test");
  EXPECT_EQ(output(), "\033]0;Quarn test\a");
}
