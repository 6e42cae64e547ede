// Operating-system commands run through the shell: result codes, the
// streamed and filtered output, the trusted-word question, and the captured
// redirection with its input and size limit.
#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

#include "lib/abort.h"
#include "lib/anchor.h"
#include "lib/args.h"
#include "lib/extcmd.h"
#include "lib/memory.h"
#include "tests/lib/dump_capture.h"
#include "tests/support/testutil.h"

namespace
{
// Gives each test a standard input without data, batch mode switched on and no pending abort, then
// restores the input and switches batch mode off. Tests about the trust question switch batch mode
// off themselves.
class External : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // This duplicate is the only way back to the real input, since dup2 below closes the original
    // descriptor.
    savedIn_ = dup(STDIN_FILENO);
    int devnull = open("/dev/null", O_RDONLY);
    dup2(devnull, STDIN_FILENO);                // questions find no answer: they abort
    close(devnull);
    ovkThread = FALSE;
    ovwa->desktop = 0;
    OvSetBatchMode(TRUE);
    OvCancelAbort();
  }
  void TearDown() override
  {
    dup2(savedIn_, STDIN_FILENO);
    close(savedIn_);
    OvSetBatchMode(FALSE);
    OvCancelAbort();
  }
  int savedIn_ = -1;
};

// The last two fields are compared only when ended is true; otherwise they are placeholders.
struct StatusCase
{
  const char *command;
  ULONG       rc;
  bool        ended;                            // recorded as an exit status or signal
  bool        bySignal;
  ULONG       number;
};

// The result is the command's own exit status (128 plus the signal number
// for a killed one), and how it ended is kept for the explanation.
TEST_F(External, ResultCodes)
{
  // A shell reports an unknown command as 127, so an explicit exit 127 gives the same result code.
  // In the kill case $$ is the shell's own process id, and 128 + 9 makes 137.
  const StatusCase cases[] = {
    {"true", 0, false, false, 0},
    {"false", 1, true, false, 1},
    {"exit 3", 3, true, false, 3},
    {"exit 256", 0, false, false, 0},           // the shell keeps the low byte
    {"no_such_program_q5x", rc_not_a_cmd, false, false, 0},
    {"exit 127", rc_not_a_cmd, false, false, 0},
    {"kill -9 $$", 137, true, true, 9},
  };
  for (const StatusCase &c : cases)
  {
    PrintCapture cap;
    EXPECT_EQ(c.rc, OvExternalCommand(c.command)) << c.command;
    OVC_ENDED ended;
    EXPECT_EQ(c.ended, ovcLastEnded(&ended) == TRUE) << c.command;
    if (c.ended)
    {
      EXPECT_EQ(c.bySignal, ended.bySignal == TRUE) << c.command;
      EXPECT_EQ(c.number, ended.number) << c.command;
    }
  }
}

struct OutputCase
{
  const char *command;
  const char *printed;
};

TEST_F(External, OutputIsStreamedAndFiltered)
{
  // Standard error arrives in the same printed text as standard output, and a last line without a
  // newline is printed without adding one.
  const OutputCase cases[] = {
    {"printf 'a\\tb\\n'", "a        b\n"},
    {"echo to-error 1>&2", "to-error\n"},
    {"printf '  50K .......... 10%% 1M 2s\\nkept\\n'", "kept\n"},   // download progress
    {"printf '0K . only\\n50%% only\\n'", "0K . only\n50% only\n"},  // needs both marks
    {"printf 'no line end'", "no line end"},
    {"ls -d /", "/\n"},
  };
  for (const OutputCase &c : cases)
  {
    PrintCapture cap;
    (void)OvExternalCommand(c.command);
    EXPECT_EQ(c.printed, cap.text()) << c.command;
  }
}

TEST_F(External, ShellFeaturesWork)
{
  qrntest::TempDir dir;
  qrntest::writeFile(dir.file("a.c"), "");
  qrntest::writeFile(dir.file("b.c"), "");
  qrntest::writeFile(dir.file("c.h"), "");
  PrintCapture cap;
  // The pattern stays outside the quoted directory name, as quoting it would stop the shell from
  // expanding it. Two of the three files match.
  std::string  cmd = "ls " + qrntest::shellQuote(dir.path()) + "/*.c | wc -l";
  EXPECT_EQ(0u, OvExternalCommand(cmd.c_str()));
  EXPECT_EQ("2\n", cap.text());
}

TEST_F(External, LongLinesArriveWhole)
{
  PrintCapture cap;
  // The doubled backslash leaves \0 for tr, which turns 3000 zero bytes into one line; echo
  // supplies its end.
  std::string  cmd = "head -c 3000 /dev/zero | tr '\\0' x; echo";
  (void)OvExternalCommand(cmd.c_str());
  EXPECT_EQ(std::string(3000, 'x') + "\n", cap.text());
}

struct TrustCase
{
  const char *command;
  bool        asks;
};

TEST_F(External, UntrustedWordsAsk)
{
  // The fixture's batch mode would suppress the question this test looks for.
  OvSetBatchMode(FALSE);
  // LS passes like ls, so case is ignored, while lsx and l show that neither a longer word nor a
  // mere beginning of a trusted one is accepted.
  const TrustCase cases[] = {
    {"ls -d /", false},
    {"LS -d /", false},
    {"lsx", true},
    {"l", true},                                // whole words only
    {"x", true},
    {"umount --help >/dev/null", false},
  };
  for (const TrustCase &c : cases)
  {
    PrintCapture cap;
    ULONG        rc = OvExternalCommand(c.command);
    // An unanswered question leaves an abort pending, which has to be cleared before the next
    // command runs.
    OvCancelAbort();
    bool asked = cap.text().find("is not a trusted command!") != std::string::npos;
    EXPECT_EQ(c.asks, asked) << c.command << "\n" << cap.text();
    if (c.asks)
    {
      EXPECT_EQ((ULONG)rc_no_change, rc) << c.command;   // the unanswered question is a no
      EXPECT_NE(std::string::npos, cap.text().find("executed as an external command ? [Y/N] : "));
    }
  }
}

TEST_F(External, CurrentCommandBatchOptionSkipsTheQuestion)
{
  OvSetBatchMode(FALSE);
  OVA_ELEMENT *el = nullptr;
  // The option belongs to the parsed command and not to the global batch setting, which is off
  // here. The parse must stay current until the command has run, and is dropped at the end so that
  // it does not affect later tests.
  ASSERT_EQ(0u, OvaParseCommandString("xyz -B", TRUE, &el));
  PrintCapture cap;
  EXPECT_EQ(0u, OvExternalCommand("printf asked-nothing"));
  EXPECT_EQ("asked-nothing", cap.text());
  OvaDropParsedCommand(FALSE);
}

TEST_F(External, RedirectCapturesInputAndOutput)
{
  char *out = nullptr;
  EXPECT_EQ(0u, ovcExecRedirectIO("tr a-z A-Z", "hello\n", &out));
  ASSERT_NE(nullptr, out);
  EXPECT_STREQ("HELLO\n", out);
  OvFreeMemory(out);

  // A non-null dummy shows that the call really stores a pointer of its own.
  out = (char *)1;
  // Here the result has the form of a wait status, with the exit code in the high byte: 1 becomes
  // 1 * 256 = 256. OvExternalCommand gives plain 1 for the same ending.
  EXPECT_EQ(256u, ovcExecRedirectIO("echo gone; false", nullptr, &out));
  ASSERT_NE(nullptr, out);
  EXPECT_STREQ("gone\n", out);
  OvFreeMemory(out);

  EXPECT_EQ(0u, ovcExecRedirectIO("cat", "discarded", nullptr));

  out = nullptr;
  // A command without output still yields an allocated empty string, which the caller has to free.
  EXPECT_EQ(0u, ovcExecRedirectIO("true", nullptr, &out));
  ASSERT_NE(nullptr, out);
  EXPECT_STREQ("", out);
  OvFreeMemory(out);
}

TEST_F(External, LargeInputDoesNotDeadlockAndOutputIsCut)
{
  std::string input(3 * 1024 * 1024, 'z');
  char       *out = nullptr;
  // Taken before the first call, so the comparison at the end shows that each captured block was
  // released and nothing else was kept.
  long        before = ovMemoryBlocksInUse();

  // cat writes as it reads: neither pipe may be left full.
  EXPECT_EQ(0u, ovcExecRedirectIO("cat", input.c_str(), &out));
  ASSERT_NE(nullptr, out);
  // The input holds no zero byte, so strlen measures the whole capture.
  EXPECT_EQ((size_t)OVC_CAPTURE_LIMIT, strlen(out));
  OvFreeMemory(out);

  // Counting on the far side proves that all 3145728 bytes were delivered; the limit cuts the
  // captured output, not the input.
  EXPECT_EQ(0u, ovcExecRedirectIO("wc -c", input.c_str(), &out));
  ASSERT_NE(nullptr, out);
  EXPECT_EQ(std::to_string(input.size()), std::string(out).substr(0, strcspn(out, " \n")));
  OvFreeMemory(out);
  EXPECT_EQ(before, ovMemoryBlocksInUse());
}

TEST_F(External, CommandThatIgnoresItsInput)
{
  // Two MiB are more than a pipe normally holds, so the command exits while input is still unsent.
  // The broken pipe must neither end the caller nor change the result.
  std::string input(2 * 1024 * 1024, 'y');
  char       *out = nullptr;
  EXPECT_EQ(0u, ovcExecRedirectIO("echo done", input.c_str(), &out));
  ASSERT_NE(nullptr, out);
  EXPECT_STREQ("done\n", out);
  OvFreeMemory(out);
}

TEST_F(External, InputThatCannotBePassedGives218)
{
  struct rlimit saved;
  ASSERT_EQ(0, getrlimit(RLIMIT_NOFILE, &saved));
  // Leave room for the output pipe only, not for the input pipe as well.
  int limit = 0, free = 0;
  // Finds the limit that leaves exactly three free descriptors below it. One pipe takes two, and
  // the single one left cannot hold a second pipe. With only 0 to 2 open, the loop stops at 6,
  // leaving 3, 4 and 5.
  while (free < 3 && limit < 4096)
  {
    if (fcntl(limit, F_GETFD) < 0)
      free++;
    limit++;
  }
  struct rlimit tight = saved;
  // Only the soft limit is lowered, because a process without privileges may raise that again up
  // to the hard limit.
  tight.rlim_cur = (rlim_t)limit;
  ASSERT_EQ(0, setrlimit(RLIMIT_NOFILE, &tight));
  char *out = (char *)1;
  ULONG rc = ovcExecRedirectIO("cat", "text", &out);
  // The limit is restored before the result is checked, so a failing check cannot leave later
  // tests short of descriptors.
  ASSERT_EQ(0, setrlimit(RLIMIT_NOFILE, &saved));
  EXPECT_EQ((ULONG)rc_failed, rc);
  EXPECT_EQ(nullptr, out);
}
}
