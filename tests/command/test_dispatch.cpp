// The runner and the dispatcher in process, with handlers of the test's
// own in the generic-set and mode slots, so that the passes, the error
// strategy and the restore of per-command settings show without the
// command sets that later fill those slots.
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command/command.h"
#include "lib/args.h"
#include "lib/print.h"
#include "store/anchor.h"
#include "tests/command/batch_args.h"

namespace
{
// Receives the text that the print hook delivers, so a test can search the messages with find.
// SetUp clears it after the hook is registered.
std::string              printed;
std::vector<std::string> generic;               // words the generic set was offered
std::map<std::string, ULONG> answers;           // what it answers per word, else 0
std::string              rewriteTo;             // a rewrite the generic set performs once

char     hookText[OV_PRINT_BUFSIZE];
// The callback appends each delivered text to printed. The hook and its buffer have static
// storage, so both stay valid for the whole time between registration in SetUp and deregistration
// in TearDown.
OVH_INFO hook = {hookText, sizeof(hookText), [](char *t, void *) { printed += t; }, nullptr, TRUE, FALSE,
                 nullptr, nullptr};

// Takes the generic-set slot and logs word 0 of the current command, so the log shows which
// commands reached this stage and in which order. A word with no entry in answers counts as
// handled and gives rc_ok.
ULONG recordingGeneric()
{
  std::string word = OvaGetArgv(OVA_SEL_CURRENT, 0);

  generic.push_back(word);
  if (!rewriteTo.empty())
  {
    // The text is copied and cleared before the reparse, so the rewrite happens once. If it stayed
    // set, the next pass would rewrite again instead of looking its word up in answers.
    std::string to = rewriteTo;

    rewriteTo.clear();
    (void)OvaReParseCommand(to.c_str());
    return rc_pending;
  }
  auto a = answers.find(word);
  return (a != answers.end()) ? a->second : rc_ok;
}

// Never settles a command. It logs one word per call, so the size of generic equals the number of
// passes.
ULONG alwaysPending()
{
  generic.push_back(OvaGetArgv(OVA_SEL_CURRENT, 0));
  return rc_pending;
}

ULONG modeCalls = 0;
ULONG modeAnswer = RC_CMD_UNKNOWN;

// Takes the mode slot: counts the call and gives back whatever modeAnswer holds, so a test chooses
// how the runner has to go on.
ULONG fakeModeCommand(ULN64, ULN64, char *, void *)
{
  modeCalls++;
  return modeAnswer;
}

// The runner works on process-wide settings in qrna, so each test starts from the same values:
// batch on, strategy 'q', verbosity 1.
class Dispatch : public testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_EQ(rc_ok, qrntest::parseBatchArgs());
    OvScreenState(1);
    OvPrintHook(OVH_CLEAN, OVH_REGISTER, &hook);
    printed.clear();
    generic.clear();
    answers.clear();
    rewriteTo.clear();
    modeCalls  = 0;
    modeAnswer = RC_CMD_UNKNOWN;
    qrnEmptyHandlerTable();
    qrnGenericSet      = recordingGeneric;
    qrna->batch        = 1;
    qrna->eStrategy    = 'q';
    qrna->Verbosity    = 1;
    qrna->autoQuit     = 1;
    qrna->resolveVars  = 1;
    qrna->retc         = 0;
    // The lines given to multi are split at this character, so the command texts in the tests
    // depend on it.
    strcpy(qrnSeparatorText, "#");
  }

  // The hook and the handler slots outlive a test, so the real generic set is put back for
  // whatever runs next in the process.
  void TearDown() override
  {
    OvPrintHook(OVH_CLEAN, OVH_DEREGISTER, &hook);
    qrnGenericSet = qrnGenericCommand;
    qrnEmptyHandlerTable();
  }

  // Runs a whole line from the member buffer, so that a test can look afterwards at what the
  // runner left in it. A lineNr of 0 stands for a line from outside a script.
  ULONG multi(const char *text, ULONG lineNr = 0)
  {
    // Copies at most size - 1 bytes. The last byte keeps the zero from the member's initialiser,
    // so a cut text is still terminated.
    strncpy(line, text, sizeof(line) - 1);
    return qrnMultiCommand(line, lineNr, TRUE, FALSE, TRUE);
  }

  char line[QRN_CMD_SIZE] = "";
};

TEST_F(Dispatch, GenericSetThatAlwaysRewritesEndsAfterTenPasses)
{
  char cmd[] = "anything";

  qrnGenericSet = alwaysPending;
  EXPECT_EQ(rc_cmd_failed, qrnSingleCommand(cmd, TRUE, FALSE, TRUE));
  EXPECT_EQ(QRN_MAX_PASSES, generic.size());
  EXPECT_NE(std::string::npos, printed.find("Command interpretation loop! Aborted after 10 attempts ..."));
  EXPECT_EQ(rc_cmd_failed, qrna->retc);
}

// Pass 1 offers "alias", which is rewritten to "rem rewritten" and answered with rc_pending. Pass
// 2 offers "rem", hence the two logged words.
TEST_F(Dispatch, RewrittenCommandRunsInTheNextPass)
{
  char cmd[] = "alias";

  rewriteTo = "rem rewritten";
  answers["rem"] = RC_CMD_UNKNOWN;                  // the built-in rem then answers 0
  EXPECT_EQ(rc_ok, qrnSingleCommand(cmd, TRUE, FALSE, TRUE));
  EXPECT_EQ((std::vector<std::string>{"alias", "rem"}), generic);
}

TEST_F(Dispatch, ModeHandlerComesFirstAndPassesOnWithinThePass)
{
  char cmd[] = "word";

  qrna->FsCommand = fakeModeCommand;
  // Both answers mean that the mode did not take the command. The generic set must then see it in
  // the same pass: if rc_pending started a new pass here, modeCalls would be 2 or more instead of
  // 1.
  for (ULONG answer : {(ULONG)RC_CMD_UNKNOWN, (ULONG)rc_pending})
  {
    modeCalls  = 0;
    modeAnswer = answer;
    generic.clear();
    EXPECT_EQ(rc_ok, qrnSingleCommand(cmd, TRUE, FALSE, TRUE));
    EXPECT_EQ(1u, modeCalls);
    EXPECT_EQ(1u, generic.size()) << "answer " << answer;
  }
  modeAnswer = rc_no_change;                        // handled: nothing else sees it
  generic.clear();
  EXPECT_EQ(rc_no_change, qrnSingleCommand(cmd, TRUE, FALSE, TRUE));
  EXPECT_TRUE(generic.empty());
}

// With 'q' the failure of "bad" ends the line and is its result. With 'c' and 'i' the other two
// pieces run as well and the line gives rc_ok despite the first failure.
TEST_F(Dispatch, ErrorStrategyDecidesWhetherTheRestRuns)
{
  struct
  {
    ULONG                    strategy;
    std::vector<std::string> ran;
  } cases[] = {
    {'q', {"bad"}},
    {'c', {"bad", "good", "last"}},
    {'i', {"bad", "good", "last"}},
  };

  answers["bad"] = rc_cmd_failed;
  for (const auto &c : cases)
  {
    generic.clear();
    qrna->eStrategy = c.strategy;
    EXPECT_EQ(c.strategy == 'q' ? rc_cmd_failed : rc_ok, multi("bad#good#last"));
    EXPECT_EQ(c.ran, generic) << "strategy " << (char)c.strategy;
  }
}

// An empty piece gives rc_pending without being offered to the generic set. In "a##b" strategy 'q'
// stops there, so "b" does not run; with 'c' it runs and the result is rc_ok.
TEST_F(Dispatch, EmptyPiecesArePending)
{
  struct
  {
    const char              *text;
    ULONG                    strategy;
    ULONG                    rc;
    std::vector<std::string> ran;
  } cases[] = {
    {"a#", 'c', rc_pending, {"a"}},
    {"a##b", 'q', rc_pending, {"a"}},
    {"a##b", 'c', rc_ok, {"a", "b"}},
  };

  for (const auto &c : cases)
  {
    generic.clear();
    qrna->eStrategy = c.strategy;
    EXPECT_EQ(c.rc, multi(c.text)) << c.text;
    EXPECT_EQ(c.ran, generic) << c.text;
  }
}

// The failure text goes back into the line only after the whole line ran:
// written while splitting, its words would run as commands.
TEST_F(Dispatch, ScriptLineGetsTheLastFailureTextAfterAllPiecesRan)
{
  // Strategy 'c' lets all three pieces run, so there are two failures and the later one, from
  // "second", is the one whose text counts.
  qrna->eStrategy   = 'c';
  answers["first"]  = rc_cmd_failed;
  answers["second"] = rc_not_found;
  multi("first#ok#second", 7);
  EXPECT_EQ((std::vector<std::string>{"first", "ok", "second"}), generic);
  EXPECT_NE(nullptr, strstr(line, "232")) << line;
  EXPECT_EQ(nullptr, strchr(line, '#')) << line;
}

TEST_F(Dispatch, LineFromOutsideAScriptStaysUnchanged)
{
  answers["first"] = rc_cmd_failed;
  multi("first#ok", 0);
  EXPECT_STREQ("first#ok", line);
}

// The handler records the settings while the command runs, and the checks after the call compare
// them with the values from before.
TEST_F(Dispatch, PerCommandSwitchesAreUndoneAfterTheCommand)
{
  char cmd[] = "word -E:i -O:v -B- -P";

  // SetUp does not set this one, so the test gives it a known value to be restored to.
  qrna->promptMode = 0;
  qrnGenericSet = []() -> ULONG
  {
    generic.push_back(std::to_string(qrna->eStrategy) + "," + std::to_string(qrna->Verbosity) + "," +
                      std::to_string(qrna->batch) + "," + std::to_string(qrna->promptMode));
    return rc_ok;
  };
  EXPECT_EQ(rc_ok, qrnSingleCommand(cmd, TRUE, FALSE, TRUE));
  // std::to_string turns the character into its code, so the expected record is "105,2,0,1".
  EXPECT_EQ((std::vector<std::string>{std::to_string('i') + ",2,0,1"}), generic);
  EXPECT_EQ((ULONG)'q', qrna->eStrategy);
  EXPECT_EQ(1u, qrna->Verbosity);
  EXPECT_EQ(1u, qrna->batch);
  EXPECT_EQ(0u, qrna->promptMode);
}

// Windows only where standard output is a terminal: into a pipe nobody
// could read them or answer their dialogs, and line mode stays.
TEST_F(Dispatch, DisplayChangeEndsTheLoopAndPicksTheMode)
{
  struct
  {
    const char *cmd;
    bool        terminal;
    // The value expected after the command, not the one it starts with.
    ULN64       lineMode;
    bool        changes;
    bool        input = true;         // standard input on the terminal too
  } cases[] = {{"mode -w-", true, 1, true}, {"mode -w", true, 0, true}, {"mode", true, 0, true},
               {"mode -w-", false, 1, true}, {"mode", false, 1, false}, {"mode -w", true, 1, false, false}};

  qrna->FsCommand = fakeModeCommand;
  // Each row gets the same answer from the mode handler, so the differences between rows come from
  // the runner's look at the options and the two streams.
  modeAnswer      = rc_display_change;
  for (const auto &c : cases)
  {
    char cmd[32];
    int  master = -1, slave = -1;
    int  saved  = dup(STDOUT_FILENO);

    strcpy(cmd, c.cmd);
    // Text still buffered for the real output would otherwise come out in the pseudo-terminal or
    // pipe.
    fflush(stdout);
    if (c.terminal)
    {
      ASSERT_EQ(0, openpty(&master, &slave, nullptr, nullptr, nullptr));
    }
    else
    {
      int fds[2];
      ASSERT_EQ(0, pipe(fds));
      master = fds[0];
      slave  = fds[1];
      fcntl(master, F_SETFL, O_NONBLOCK);
    }
    int savedIn = dup(STDIN_FILENO);
    int nullIn  = open("/dev/null", O_RDONLY);
    dup2(slave, STDOUT_FILENO);
    dup2((c.terminal && c.input) ? slave : nullIn, STDIN_FILENO);
    // With both streams on the terminal the start value is the opposite of the expected one, so a
    // match proves that the command set it. In the other rows it starts at 1 and must stay 1.
    qrna->lineMode = (c.terminal && c.input) ? 1 - c.lineMode : 1;
    ULONG rc = qrnSingleCommand(cmd, TRUE, FALSE, TRUE);
    // Flushed while descriptor 1 still points at the substitute; the real streams then come back
    // before the checks, so that failure messages are visible.
    fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    dup2(savedIn, STDIN_FILENO);
    close(savedIn);
    close(nullIn);
    close(saved);
    close(slave);
    close(master);
    std::string what = std::string(c.cmd) + (c.terminal ? " in a terminal" : " into a pipe") +
                       (c.input ? "" : ", input from a file");
    // A change ends the command loop through the quit bit, while the reason for it is left in
    // qrna->retc.
    EXPECT_EQ(c.changes ? RC_QUIT_BIT : (ULONG)rc_ok, rc) << what;
    EXPECT_EQ(c.changes ? (ULONG)rc_display_change : (ULONG)rc_ok, qrna->retc) << what;
    EXPECT_EQ(c.lineMode, qrna->lineMode) << what;
  }
}

TEST_F(Dispatch, FdiskWordOutsideFdiskModeNamesTheMode)
{
  static QRNFSINFO fsi = {};
  QRNFSINFO       *old = qrna->fsInfo;
  char             cmd[] = "create pri";

  strcpy(fsi.mode, "FAT32");
  qrna->fsInfo = &fsi;
  // The generic set passes on "create", so the message has to come from the runner, which takes
  // the mode name from fsInfo.
  answers["create"] = RC_CMD_UNKNOWN;
  EXPECT_EQ(rc_ok, qrnSingleCommand(cmd, TRUE, FALSE, TRUE));
  qrna->fsInfo = old;
  EXPECT_NE(std::string::npos, printed.find("'create' is not a valid command for filesystem FAT32"));
}

TEST_F(Dispatch, QuitBitSurvivesButNothingRunsAfterIt)
{
  // Strategy 'c' would go on after a failure, so it is the quit bit alone that keeps "b" from
  // running. That bit must not show up in qrna->retc.
  qrna->eStrategy = 'c';
  answers["quit"] = RC_CMD_UNKNOWN;
  EXPECT_EQ(RC_QUIT_BIT, multi("a#quit#b"));
  EXPECT_EQ((std::vector<std::string>{"a", "quit"}), generic);
  EXPECT_EQ(0u, qrna->retc);
}
}
