#include "lib/logfile.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "tests/support/testutil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using qrntest::readFile;
using qrntest::TempDir;

// Traced functions the cases run; their names are what the trace shows.
static ULONG tstInner(ULONG v)
{
  ENTER();
  TRACES(30, "inner got %u\n", (unsigned)v);
  TRACES(70, "inner detail\n");
  RETURN(v * 2);
}

static ULONG tstOuter(ULONG v)
{
  ENTER();
  ULONG r = tstInner(v);
  RETURN(r + 1);
}

static ULONG ovwTstWindowThing()
{
  ENTER();
  RETURN(0);
}

static ULN64 tstWide()
{
  ENTER();
  RETN64(0x123456789AULL);
}

static BOOL tstYes()
{
  ENTER();
  BRETURN(TRUE);
}

static BOOL tstNo()
{
  ENTER();
  BRETURN(FALSE);
}

static void tstNothing()
{
  ENTER();
  VRETURN();
}

static double tstHalf()
{
  ENTER();
  DRETURN(2.5);
}

namespace
{
bool exists(const std::string &path)
{
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// Every case starts with tracing off in a scratch folder, colour strings
// empty so that lines compare as plain text.
class Trace : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_NE(getcwd(oldCwd_, sizeof(oldCwd_)), nullptr);
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    ASSERT_NE(getcwd(cwd_, sizeof(cwd_)), nullptr);
    OvAppendToLogFile(NULL, FALSE);
    OvSetAnsiMode(0);
    OvScreenState(0);
    reset();
  }
  void TearDown() override
  {
    reset();
    OvSetLogReOpen(TRUE);
    OvAppendToLogFile(NULL, FALSE);
    unsetenv("QRNTSTTRACE");
    ASSERT_EQ(chdir(oldCwd_), 0);
  }
  static void reset()
  {
    OvTrLevel    = 0;
    OvTrLogOnly  = TRUE;
    OvTrSlowDown = 0;
    OvTrTstamp   = FALSE;
    OvTrIndent   = 0;
  }
  std::string at(const std::string &name) const { return std::string(cwd_) + "/" + name; }

  // Runs the start-up set-up on a copy of the arguments; gives back what is
  // left of them.
  std::vector<std::string> initWith(std::vector<std::string> args)
  {
    std::vector<char *> av;
    for (std::string &a : args)
    {
      av.push_back(a.data());
    }
    av.push_back(nullptr);
    int    argc = (int)args.size();
    char **argv = av.data();
    OvTraceInitMain(&argc, &argv, "QRNTSTTRACE", "QRN");
    std::vector<std::string> left;
    for (int i = 0; i < argc; i++)
    {
      left.push_back(argv[i]);
    }
    return left;
  }

  // What a traced call prints, with the trace sent to the screen.
  template <typename F> std::string screenTrace(ULONG level, F call)
  {
    OvTrLevel   = level;
    OvTrLogOnly = FALSE;
    testing::internal::CaptureStdout();
    call();
    std::string out = testing::internal::GetCapturedStdout();
    OvTrLevel = 0;
    return out;
  }

  TempDir dir_;
  char    oldCwd_[512];
  char    cwd_[512];
};

TEST_F(Trace, StartUpFromTheFirstArgument)
{
  struct Case
  {
    std::vector<std::string> args;
    std::vector<std::string> left;
    ULONG                    level;
    BOOL                     logOnly;
    ULONG                    slowDown;
    BOOL                     stamp;
    const char              *log;     // log name expected open, NULL for none
    BOOL                     reopen = FALSE;
  } cases[] = {
    {{"prog", "-100", "map"}, {"prog", "map"}, 100, TRUE, 0, FALSE, "QRN-100.log"},
    {{"prog", "-100sl"}, {"prog"}, 100, FALSE, 0, FALSE, NULL},
    {{"prog", "-1", "x"}, {"prog", "-1", "x"}, 0, TRUE, 0, FALSE, NULL},       // too short
    {{"prog", "-1x"}, {"prog", "-1x"}, 0, TRUE, 0, FALSE, NULL},               // no second digit
    {{"prog", "map", "-100"}, {"prog", "map", "-100"}, 0, TRUE, 0, FALSE, NULL},  // not the first
    {{"prog", "-70dl"}, {"prog"}, 70, TRUE, 100, FALSE, NULL},
    {{"prog", "-71r"}, {"prog"}, 71, TRUE, 0, FALSE, "QRN-71.log", TRUE},
    {{"prog", "-70d5l"}, {"prog"}, 70, TRUE, 5, FALSE, NULL},
    {{"prog", "-70d0l"}, {"prog"}, 70, TRUE, 100, FALSE, NULL},
    {{"prog", "-31tl"}, {"prog"}, 31, TRUE, 0, TRUE, NULL},
    {{"prog"}, {"prog"}, 0, TRUE, 0, FALSE, NULL},
  };
  for (const Case &c : cases)
  {
    std::string what = c.args.size() > 1 ? c.args[1] : "(none)";
    reset();
    OvAppendToLogFile(NULL, FALSE);
    OvSetLogReOpen(FALSE);
    EXPECT_EQ(initWith(c.args), c.left) << what;
    BOOL reopen = FALSE;
    OvQueryLogFile(NULL, &reopen);
    EXPECT_EQ(reopen, c.reopen) << what;
    EXPECT_EQ(OvTrLevel, c.level) << what;
    EXPECT_EQ(OvTrLogOnly, c.logOnly) << what;
    EXPECT_EQ(OvTrSlowDown, c.slowDown) << what;
    EXPECT_EQ(OvTrTstamp, c.stamp) << what;
    if (c.log != NULL)
    {
      ASSERT_NE(OvQueryLogName(), nullptr) << what;
      EXPECT_EQ(std::string(OvQueryLogName()), at(c.log)) << what;
    }
    else
    {
      EXPECT_EQ(OvQueryLogName(), nullptr) << what;
    }
  }
  EXPECT_FALSE(exists(at("QRN-100sl.log")));
}

TEST_F(Trace, StartUpFromTheEnvironment)
{
  setenv("QRNTSTTRACE", "30t", 1);
  initWith({"prog", "-l:x", "map"});
  EXPECT_EQ(OvTrLevel, 0u) << "a log named on the command line wins";
  EXPECT_FALSE(OvTrTstamp);

  initWith({"prog", "map"});
  EXPECT_EQ(OvTrLevel, 30u);
  EXPECT_TRUE(OvTrTstamp);
  ASSERT_NE(OvQueryLogName(), nullptr);
  EXPECT_EQ(std::string(OvQueryLogName()), at("QRN-30.log"));

  reset();
  OvAppendToLogFile(NULL, FALSE);
  setenv("QRNTSTTRACE", "", 1);
  initWith({"prog"});
  EXPECT_EQ(OvTrLevel, 0u);
  EXPECT_EQ(OvQueryLogName(), nullptr);
}

TEST_F(Trace, TraceLogThatCannotOpenIsQuiet)
{
  ASSERT_EQ(mkdir(at("QRN-100.log").c_str(), 0755), 0);  // a folder in the log's place
  testing::internal::CaptureStdout();
  initWith({"prog", "-100"});
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "");
  EXPECT_EQ(OvTrLevel, 100u) << "tracing stays on without its log";
  EXPECT_EQ(OvQueryLogName(), nullptr);
}

TEST_F(Trace, EnterAndReturnLinesAreIndented)
{
  std::string out = screenTrace(50, [] { EXPECT_EQ(tstOuter(3), 7u); });
  EXPECT_EQ(out,
            "Enter func : tstOuter\n"
            " Enter func : tstInner\n"
            "  inner got 3\n"
            " Ret:00000006 tstInner\n"
            "Ret:00000007 tstOuter\n");
  EXPECT_EQ(OvTrIndent, 0);

  out = screenTrace(70, [] { tstInner(0); });
  EXPECT_EQ(out,
            "Enter func : tstInner\n"
            " inner got 0\n"
            " inner detail\n"
            "Ret:00000000 tstInner\n");
}

TEST_F(Trace, ReturnForms)
{
  struct Case
  {
    const char *what;
    void (*call)();
    const char *expect;
  } cases[] = {
    {"64-bit", [] { tstWide(); }, "Enter func : tstWide\nRet:0x123456789A tstWide\n"},
    {"true", [] { tstYes(); }, "Enter func : tstYes\nRet:True     tstYes\n"},
    {"false", [] { tstNo(); }, "Enter func : tstNo\nRet:False    tstNo\n"},
    {"void", [] { tstNothing(); }, "Enter func : tstNothing\nReturn void: tstNothing\n"},
    {"double", [] { tstHalf(); }, "Enter func : tstHalf\nRet:    2.50 tstHalf\n"},
  };
  for (const Case &c : cases)
  {
    EXPECT_EQ(screenTrace(11, c.call), c.expect) << c.what;
  }
  int         here = 0;
  std::string ptr  = screenTrace(11, [&] { OvTraceRetPtr("tstPtr", &here); });
  char        expect[64];
  snprintf(expect, sizeof(expect), "Ret:0x%p tstPtr\n", (void *)&here);
  EXPECT_EQ(ptr, expect);
}

TEST_F(Trace, ColoursOfTheLines)
{
  OvSetAnsiMode(27);
  OvSwitchAnsiPalette(16);
  std::string out = screenTrace(11, [] { tstInner(0); tstNo(); });
  std::string m = ansi[5], r = ansi[OV_ANSI_RESET], c = ansi[3];
  EXPECT_NE(out.find(m + "Enter func" + r + " : " + c + "tstInner" + r + "\n"), std::string::npos) << out;
  EXPECT_NE(out.find(m + "Ret" + r + ":" + ansi[10] + "00000000 " + c + "tstInner" + r), std::string::npos)
      << "zero in green";
  EXPECT_NE(out.find(m + "Ret" + r + ":" + ansi[12] + "False    " + c + "tstNo" + r), std::string::npos)
      << "false in red";
  OvSetAnsiMode(0);
}

TEST_F(Trace, LevelsAndSkippedNames)
{
  struct Case
  {
    ULONG       level;
    const char *name;
    BOOL        enabled;
  } cases[] = {
    {100, "ovwSetDesktopTopLine", FALSE},
    {101, "ovwSetDesktopTopLine", TRUE},
    {100, "OVWanything", FALSE},
    {100, "OvFreeMemory", FALSE},
    {100, "ovfreememory", FALSE},
    {100, "OvFreeMe", TRUE},            // shorter than the prefix
    {100, "ovaParseNumber", FALSE},
    {100, "OvSelSortList", FALSE},
    {102, "ovFileTree", FALSE},
    {100, "OvPrint", TRUE},
    {100, "OvAllocMemory", TRUE},
    {10, "OvSelItemText", FALSE},
    {11, "OvSelItemText", TRUE},
  };
  for (const Case &c : cases)
  {
    OvTrLevel = c.level;
    EXPECT_EQ(OvTrFnEnabled(c.name), c.enabled) << c.level << " " << c.name;
  }
  EXPECT_EQ(screenTrace(100, [] { ovwTstWindowThing(); }), "");
  EXPECT_EQ(screenTrace(101, [] { ovwTstWindowThing(); }),
            "Enter func : ovwTstWindowThing\nRet:00000000 ovwTstWindowThing\n");
  EXPECT_EQ(screenTrace(9, [] { tstOuter(1); }), "") << "levels below 10 write no lines";
  EXPECT_EQ(screenTrace(0, [] { tstOuter(1); }), "");
}

TEST_F(Trace, IndentNeverGoesNegative)
{
  std::string out = screenTrace(10, [] { OvTraceRetVoid("tstLost"); OvTraceReturn("tstLost", 1); });
  EXPECT_EQ(out, "Return void: tstLost\nRet:00000001 tstLost\n");
  EXPECT_EQ(OvTrIndent, 0);
}

TEST_F(Trace, TimeStampLeader)
{
  OvTraceSetStamp(TRUE);
  std::string out = screenTrace(10, [] { tstNothing(); });
  EXPECT_TRUE(std::regex_match(out, std::regex(" *[0-9]+\\.[0-9]{6} 01 Enter func : tstNothing\n"
                                               " *[0-9]+\\.[0-9]{6} 01 Return void: tstNothing\n")))
      << out;
}

TEST_F(Trace, LogOnlyKeepsTheScreenQuiet)
{
  ASSERT_TRUE(OvAppendToLogFile("t", FALSE));
  OvTrLevel = 100;
  testing::internal::CaptureStdout();
  tstOuter(1);
  std::string out = testing::internal::GetCapturedStdout();
  OvTrLevel = 0;
  EXPECT_EQ(out, "");
  EXPECT_EQ(OvScreenState(2), 0) << "screen output restored after the lines";
}

TEST_F(Trace, TraceArgumentWritesItsLog)
{
  initWith({"prog", "-100"});
  tstOuter(2);
  OvTrLevel = 0;
  OvAppendToLogFile(NULL, FALSE);
  EXPECT_EQ(readFile(at("QRN-100.log")),
            "Ret:True     OvAppendToLogFile\n"   // the open itself, once the log exists
            "Enter func : tstOuter\n"
            " Enter func : tstInner\n"
            "  inner got 2\n"
            "  inner detail\n"
            " Ret:00000004 tstInner\n"
            "Ret:00000005 tstOuter\n");
}
}
