/*
 * Opens, writes, rotates and closes real log files in a scratch folder and compares their names,
 * contents and messages with what is expected. OvAppendToLogFile chooses the current log,
 * ovLogWriteText adds text to it and may move on to another file, and OvQueryLogName and
 * OvQueryLogFile show the result. The log's name, byte count, text mode and limits, as well as the
 * parsed switches, are shared by the whole process. The fixture therefore sets the log state
 * before each test and drops the switches after it, and switches have to be parsed before the
 * opens that depend on them.
 */
#include "lib/logfile.h"
#include "lib/args.h"
#include "lib/print.h"
#include "tests/support/testutil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using qrntest::readFile;
using qrntest::TempDir;
using qrntest::writeFile;

namespace
{
// True for folders as well as files; whatever makes stat fail counts as absent.
bool exists(const std::string &path)
{
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// Searches on from one character after each hit, so overlapping hits count too: "aa" is found
// twice in "aaa".
size_t countOf(const std::string &text, const std::string &piece)
{
  size_t n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
  {
    n++;
  }
  return n;
}

// Every case starts in a scratch folder with no log and the initial settings.
class LogFile : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_NE(getcwd(oldCwd_, sizeof(oldCwd_)), nullptr);
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    ASSERT_NE(getcwd(cwd_, sizeof(cwd_)), nullptr);  // the folder as the system names it
    // Closes a log that may still be open before the settings under it are changed.
    OvAppendToLogFile(NULL, FALSE);
    OvSetLogReOpen(TRUE);
    OvSetLogMaxSize(0);
    OvSetLogRetain(0);
    OvLogfileState(OV_LOG_ACTIVE);
    // This start value counts towards the size limit: one text of 600 bytes brings it to 650, as
    // the rotation test checks.
    log_written = 50;
    log_7bit    = FALSE;
    strcpy(log_fname, "logfile");
  }
  void TearDown() override
  {
    // The log is closed while the scratch folder is still there; dir_ is destroyed after TearDown
    // has finished.
    OvAppendToLogFile(NULL, FALSE);
    // Otherwise a -dir or -7- switch would still be in force in the next test.
    OvaDropParsedCommand(TRUE);
    ASSERT_EQ(chdir(oldCwd_), 0);
  }
  // The program switches as the start-up parses them.
  static void programSwitches(std::vector<std::string> args)
  {
    // The pointers lead into the strings of args, which is passed by value so that they are
    // writable and live until the parse returns.
    std::vector<char *> av;
    for (std::string &a : args)
    {
      av.push_back(a.data());
    }
    ASSERT_EQ(OvaParseArgcArgv((int)av.size(), av.data(), "prog", FALSE, NULL), 0u);
  }
  // Returns what the call prints on standard output; whether the open succeeded is not passed on.
  // A NULL name closes the log, which gives the closing message.
  static std::string opened(const char *name, BOOL verbose)
  {
    testing::internal::CaptureStdout();
    OvAppendToLogFile(name, verbose);
    return testing::internal::GetCapturedStdout();
  }
  // Built on the name getcwd gave, because the library's absolute names are compared with it as
  // text.
  std::string at(const std::string &name) const { return std::string(cwd_) + "/" + name; }

  TempDir dir_;
  char    oldCwd_[512];
  char    cwd_[512];
};

// A caret is replaced by the first free three-digit number, so with 001 and 002 taken "trace^"
// gives trace003.log. The return value tells whether the resulting name already exists, not
// whether the call succeeded.
TEST_F(LogFile, AutoNumberedNames)
{
  writeFile(at("trace001.log"), "");
  writeFile(at("trace002.log"), "");
  writeFile(at("have.log"), "x");
  struct Case
  {
    const char *name;
    const char *expect;
    BOOL        exists;
  } cases[] = {
    {"trace^", "trace003.log", FALSE},  // first number not taken
    {"fresh^", "fresh001.log", FALSE},
    {"x", "x.log", FALSE},              // default extension added
    {"x.txt", "x.txt", FALSE},          // own extension kept
    {"report.html", "report.html.log", FALSE},  // more than 3 after the dot is no extension
    {"dir.d/file", "dir.d/file.log", FALSE},    // the dot of a folder is no extension
    {"have", "have.log", TRUE},
  };
  for (const Case &c : cases)
  {
    char out[OV_LOGNAME_SIZE];
    EXPECT_EQ(OvAutoNumberedFname(c.name, "log", out), c.exists) << c.name;
    EXPECT_STREQ(out, c.expect) << c.name;
  }
}

TEST_F(LogFile, AutoNumberingWhenAllNumbersTakenEndsAtZero)
{
  char name[32];
  // Takes all names from full000.log to full999.log.
  for (int i = 0; i < 1000; i++)
  {
    snprintf(name, sizeof(name), "full%03d.log", i);
    writeFile(at(name), "");
  }
  char out[OV_LOGNAME_SIZE];
  // The search ends at 000 even when that is taken as well; TRUE then says that the name belongs
  // to an existing file.
  EXPECT_TRUE(OvAutoNumberedFname("full^", "log", out));
  EXPECT_STREQ(out, "full000.log");
  remove(at("full000.log").c_str());
  EXPECT_FALSE(OvAutoNumberedFname("full^", "log", out)) << "000 is the last number tried";
  EXPECT_STREQ(out, "full000.log");
}

// Relative names are put behind the working folder and a leading "./" is removed, but "../" is
// kept as text: "../z" becomes the folder's name followed by "/../z.log".
TEST_F(LogFile, NamesAreMadeAbsolute)
{
  ASSERT_EQ(mkdir(at("sub").c_str(), 0755), 0);
  struct Case
  {
    const char *name;
    std::string expect;
  } cases[] = {
    {"x", at("x.log")},
    {"./sub/y", at("sub/y.log")},
    {"sub\\w.txt", at("sub/w.txt")},    // backslashes are separators
    {"../z", at("../z.log")},           // other leading dots stay whole
  };
  for (const Case &c : cases)
  {
    ASSERT_TRUE(OvAppendToLogFile(c.name, FALSE)) << c.name;
    EXPECT_EQ(std::string(OvQueryLogName()), c.expect) << c.name;
    EXPECT_TRUE(exists(c.expect)) << c.name;
  }
  OvAppendToLogFile(NULL, FALSE);
  // This one lies outside the scratch folder, so the clean-up of that folder would miss it. It is
  // closed first.
  remove(at("../z.log").c_str());

  std::string abs = at("sub/abs.txt");
  ASSERT_TRUE(OvAppendToLogFile(abs.c_str(), FALSE));
  EXPECT_EQ(std::string(OvQueryLogName()), abs);
}

TEST_F(LogFile, OpenCloseAndMessages)
{
  // The folders do not exist, and opening a log does not create them.
  std::string missing = at("no/such/dir/x");

  testing::internal::CaptureStdout();
  EXPECT_FALSE(OvAppendToLogFile(missing.c_str(), FALSE));
  std::string quiet = testing::internal::GetCapturedStdout();
  EXPECT_EQ(quiet, "") << "a quiet open says nothing when it fails";
  EXPECT_EQ(OvQueryLogFile(NULL, NULL), nullptr);

  testing::internal::CaptureStdout();
  EXPECT_FALSE(OvAppendToLogFile(missing.c_str(), TRUE));
  std::string loud = testing::internal::GetCapturedStdout();
  // The message shows the completed name, with the default extension already added.
  EXPECT_EQ(loud, "Error opening log : '" + missing + ".log'\n");

  ASSERT_TRUE(OvAppendToLogFile("first", TRUE));
  EXPECT_NE(OvQueryLogFile(NULL, NULL), nullptr);
  testing::internal::CaptureStdout();
  // An empty name closes the log as NULL does. The FALSE here goes with a close that worked, as
  // the message and the queries below show.
  EXPECT_FALSE(OvAppendToLogFile("", TRUE));
  std::string closing = testing::internal::GetCapturedStdout();
  EXPECT_EQ(closing, "\nClosing logfile   : '" + at("first.log") + "'\n");
  EXPECT_EQ(OvQueryLogName(), nullptr);
  EXPECT_EQ(OvQueryLogFile(NULL, NULL), nullptr);

  // Switching to another log closes the first one with its own name.
  ASSERT_TRUE(OvAppendToLogFile("first", FALSE));
  testing::internal::CaptureStdout();
  ASSERT_TRUE(OvAppendToLogFile("second", TRUE));
  std::string switched = testing::internal::GetCapturedStdout();
  // rfind with position 0 tests the start of the text, so anything printed after the closing line
  // is accepted.
  EXPECT_EQ(switched.rfind("\nClosing logfile   : '" + at("first.log") + "'\n", 0), 0u) << switched;
  EXPECT_EQ(std::string(OvQueryLogName()), at("second.log"));
}

TEST_F(LogFile, DotReopensThePreviousFile)
{
  ASSERT_TRUE(OvAppendToLogFile("prev", FALSE));
  ovLogWriteText("one\n", 4);
  OvAppendToLogFile(NULL, FALSE);
  // The query returns no name once a log is closed, yet "." still finds the one used last.
  ASSERT_TRUE(OvAppendToLogFile(".", FALSE));
  EXPECT_EQ(std::string(OvQueryLogName()), at("prev.log"));
  ovLogWriteText("two\n", 4);
  OvAppendToLogFile(NULL, FALSE);
  EXPECT_EQ(readFile(at("prev.log")), "one\ntwo\n") << "appended, not overwritten";
}

TEST_F(LogFile, WritesFollowStateAndReopenSetting)
{
  BOOL ascii7 = FALSE;
  BOOL reopen = FALSE;
  ASSERT_TRUE(OvAppendToLogFile("w", FALSE));
  FILE *fp = OvQueryLogFile(&ascii7, &reopen);
  EXPECT_NE(fp, nullptr);
  // The value handed back is the opposite of log_7bit: FALSE there gives TRUE here, and setting it
  // to TRUE further down gives FALSE.
  EXPECT_TRUE(ascii7) << "the log wants 7-bit text until -7- was given";
  EXPECT_TRUE(reopen);

  ovLogWriteText("a\n", 2);
  EXPECT_EQ(OvLogfileState(OV_LOG_PAUSED), OV_LOG_PAUSED);
  EXPECT_EQ(OvLogfileState(OV_LOG_QUERY), OV_LOG_PAUSED);
  // Text written during a pause is dropped, not held back: the file read below has "a" and "b" but
  // not this line.
  ovLogWriteText("paused\n", 7);
  OvLogfileState(OV_LOG_ACTIVE);

  OvSetLogReOpen(FALSE);
  // Either pointer may be NULL when its value is not wanted.
  OvQueryLogFile(NULL, &reopen);
  EXPECT_FALSE(reopen);
  ovLogWriteText("b\n", 2);
  EXPECT_EQ(readFile(at("w.log")), "a\nb\n") << "kept open, but flushed after each text";

  log_7bit = TRUE;
  OvQueryLogFile(&ascii7, NULL);
  EXPECT_FALSE(ascii7);
}

// The new name is made from log_fname. With 5 files kept, number 123 is cut to its last two digits
// and gives .l23; with 200 kept, 100 is written in full as .l100. Number 0 leaves the name as it
// is. An ending such as .html stays, and the number goes behind it.
TEST_F(LogFile, NumberedNames)
{
  struct Case
  {
    const char *current;
    ULONG       number;
    ULONG       retain;
    const char *expect;
  } cases[] = {
    {"/d/name.log", 0, 3, "/d/name.log"},
    {"/d/name.log", 1, 3, "/d/name.l01"},
    {"/d/name.l01", 2, 3, "/d/name.l02"},
    {"/d/name.l99", 100, 5, "/d/name.l00"},     // fewer than 100 kept: the numbers cycle
    {"/d/name.l00", 123, 5, "/d/name.l23"},
    {"/d/name.l99", 100, 200, "/d/name.l100"},
    {"/d/name.l100", 101, 200, "/d/name.l101"}, // a long number is still replaced
    {"/d.x/name", 1, 2, "/d.x/name.l01"},
    {"/d/name.html", 1, 2, "/d/name.html.l01"},
  };
  for (const Case &c : cases)
  {
    char out[OV_LOGNAME_SIZE];
    // Set directly, without opening a log, so the folders in these names need not exist.
    strcpy(log_fname, c.current);
    EXPECT_STREQ(OvBuildLogName(c.number, c.retain, out), c.expect) << c.current << " " << c.number;
  }
}

TEST_F(LogFile, SizeLimitRotatesThroughRetainedFiles)
{
  // 599 letters and a line end make 600 bytes: one text fits under the limit of 1000, two do not.
  std::string text(599, 'x');
  text += "\n";
  OvSetLogMaxSize(1000);
  OvSetLogRetain(2);
  ASSERT_TRUE(OvAppendToLogFile("name", FALSE));

  ovLogWriteText(text.c_str(), 600);
  // 50 at the start plus 600.
  EXPECT_EQ(log_written, 650u);
  EXPECT_EQ(std::string(OvQueryLogName()), at("name.log"));

  // 650 + 600 = 1250 would pass 1000, so the log moves on before writing. The text goes whole into
  // the new file, where the count is 150 + 600 = 750.
  ovLogWriteText(text.c_str(), 600);
  EXPECT_EQ(log_written, 750u) << "the header lines count 150";
  EXPECT_EQ(std::string(OvQueryLogName()), at("name.l01"));
  EXPECT_EQ(readFile(at("name.log")), text + "\nClosing logfile at size limit\n");
  EXPECT_EQ(readFile(at("name.l01")), "Start logfile nr 1 : '" + at("name.l01") + "'\n" + text);

  // 750 + 600 = 1350 rotates again. Two files are kept, counting the current one: name.l01 and
  // name.l02 stay and name.log is deleted.
  ovLogWriteText(text.c_str(), 600);
  EXPECT_FALSE(exists(at("name.log"))) << "the oldest beyond the retain count goes";
  EXPECT_TRUE(exists(at("name.l01")));
  EXPECT_EQ(std::string(OvQueryLogName()), at("name.l02"));
  EXPECT_EQ(readFile(at("name.l02")), "Start logfile nr 2 : '" + at("name.l02") + "'\n" + text);

  ovLogWriteText(text.c_str(), 600);
  EXPECT_FALSE(exists(at("name.l01")));
  EXPECT_EQ(std::string(OvQueryLogName()), at("name.l03"));
}

// SetUp left the retain count at 0, so rotation keeps number 0 and with it the same name.
TEST_F(LogFile, SizeLimitWithoutRetainReusesTheSameFile)
{
  std::string text(600, 'y');
  OvSetLogMaxSize(1000);
  ASSERT_TRUE(OvAppendToLogFile("same", FALSE));
  for (int i = 0; i < 4; i++)
  {
    ovLogWriteText(text.c_str(), 600);
    EXPECT_EQ(std::string(OvQueryLogName()), at("same.log"));
  }
  std::string all = readFile(at("same.log"));
  // The first text fits; each of the other three would pass the limit and rotates first, which
  // makes three closing and three starting lines around four texts.
  EXPECT_EQ(countOf(all, "\nClosing logfile at size limit\n"), 3u);
  EXPECT_EQ(countOf(all, "Start logfile nr 0 : '" + at("same.log") + "'\n"), 3u);
  EXPECT_EQ(countOf(all, text), 4u) << "nothing deleted, nothing lost";
  EXPECT_FALSE(exists(at("same.l01")));
}

// A new file would not make room for 1200 bytes under a limit of 1000, so both texts go into the
// current one. The size of 2 x 1200 = 2400 also shows that no closing or starting line was added.
TEST_F(LogFile, TextLongerThanTheLimitIsWrittenWithoutRotation)
{
  std::string text(1200, 'z');
  OvSetLogMaxSize(1000);
  OvSetLogRetain(2);
  ASSERT_TRUE(OvAppendToLogFile("big", FALSE));
  ovLogWriteText(text.c_str(), 1200);
  ovLogWriteText(text.c_str(), 1200);
  EXPECT_EQ(std::string(OvQueryLogName()), at("big.log"));
  EXPECT_EQ(readFile(at("big.log")).size(), 2400u);
}

TEST_F(LogFile, FailedReopenIsReportedOnceAndEndsLogging)
{
  ASSERT_EQ(mkdir(at("gone").c_str(), 0755), 0);
  ASSERT_TRUE(OvAppendToLogFile("gone/log", FALSE));
  ASSERT_EQ(remove(at("gone/log.log").c_str()), 0);
  // The folder has to go along with the file, since with just the file missing a reopen could
  // simply create it again.
  ASSERT_EQ(rmdir(at("gone").c_str()), 0);

  testing::internal::CaptureStdout();
  ovLogWriteText("a\n", 2);
  // The first failure already ended logging, so this text brings no second message.
  ovLogWriteText("b\n", 2);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "\nError re-opening  : '" + at("gone/log.log") + "'\n");
  EXPECT_EQ(OvQueryLogFile(NULL, NULL), nullptr);

  // A new open by name logs again; a second failure in the same run stays quiet.
  ASSERT_EQ(mkdir(at("gone").c_str(), 0755), 0);
  // The message appears once in a run, so the first half of this test relies on no earlier test
  // having caused it in the same process.
  ASSERT_TRUE(OvAppendToLogFile("gone/again", FALSE));
  ASSERT_EQ(remove(at("gone/again.log").c_str()), 0);
  ASSERT_EQ(rmdir(at("gone").c_str()), 0);
  testing::internal::CaptureStdout();
  ovLogWriteText("c\n", 2);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(OvQueryLogFile(NULL, NULL), nullptr);
}

// The folder given by -dir takes the place of the working folder for names without a path of their
// own, while "./" still selects the working folder.
TEST_F(LogFile, DirSwitchPlacesPlainNames)
{
  ASSERT_EQ(mkdir(at("data").c_str(), 0755), 0);
  programSwitches({"prog", "-dir:" + at("data"), "map"});
  ASSERT_TRUE(OvAppendToLogFile("x", FALSE));
  EXPECT_EQ(std::string(OvQueryLogName()), at("data/x.log"));
  ASSERT_TRUE(OvAppendToLogFile("x.txt", FALSE));
  EXPECT_EQ(std::string(OvQueryLogName()), at("data/x.txt"));
  ASSERT_TRUE(OvAppendToLogFile("./here", FALSE));
  EXPECT_EQ(std::string(OvQueryLogName()), at("here.log")) << "./ means the working directory";

  // Numbering looks into the folder the log goes to.
  writeFile(at("data/run001.log"), "");
  // The working folder has no run001.log, so a search there would have given 001; 002 proves that
  // the data folder was searched.
  ASSERT_TRUE(OvAppendToLogFile("run^", FALSE));
  EXPECT_EQ(std::string(OvQueryLogName()), at("data/run002.log"));
}

TEST_F(LogFile, DirSwitchWithTrailingSlashOrWithoutValue)
{
  ASSERT_EQ(mkdir(at("d").c_str(), 0755), 0);
  // The slash at the end must not be doubled in the resulting name.
  programSwitches({"prog", "-dir:" + at("d") + "/"});
  ASSERT_TRUE(OvAppendToLogFile("y", FALSE));
  EXPECT_EQ(std::string(OvQueryLogName()), at("d/y.log"));
  // The earlier record has to go first, or its -dir value could still be found.
  OvaDropParsedCommand(TRUE);
  programSwitches({"prog", "-dir"});
  ASSERT_TRUE(OvAppendToLogFile("y", FALSE));
  EXPECT_EQ(std::string(OvQueryLogName()), at("y.log")) << "no value: the working directory";
}

TEST_F(LogFile, OpenMessagesOnceSwitchesAreParsed)
{
  writeFile(at("trace001.log"), "");
  writeFile(at("trace002.log"), "");
  // Just the message is held back: the log does open, as its closing message in the next step
  // shows.
  EXPECT_EQ(opened("early", TRUE), "") << "before the switches are parsed the open is silent";

  programSwitches({"prog"});
  EXPECT_EQ(opened("trace^", TRUE),
            "\nClosing logfile   : '" + at("early.log") + "'\n"
            "Creating new log  : '" + at("trace003.log") + "' (7-bit ASCII)\n");
  OvAppendToLogFile(NULL, FALSE);
  EXPECT_EQ(opened(".", TRUE), "Appending to log  : '" + at("trace003.log") + "' (7-bit ASCII)\n");
  // The closing message of early.log is not in this file, because it was printed before the new
  // log was open.
  EXPECT_EQ(readFile(at("trace003.log")),
            "Creating new log  : '" + at("trace003.log") + "' (7-bit ASCII)\n"
            "Appending to log  : '" + at("trace003.log") + "' (7-bit ASCII)\n")
      << "the messages are printed once the new log is open";
}

TEST_F(LogFile, NamesOutsideAsciiShownAsTheyAre)
{
  // the screen is folded to 7 bits as the program starts: the name in the
  // open and close messages was folded with it ("+[++.log" for "Ωδ.log")
  // while the file got its real name
  const char *locale = getenv("LC_ALL");
  // Copied, because the setenv below may invalidate the string that getenv returned.
  std::string kept   = locale ? locale : "";
  setenv("LC_ALL", "C.UTF-8", 1);
  OvSetAscii7Mode(TRUE);
  programSwitches({"prog"});
  EXPECT_EQ(opened("Ωδ", TRUE), "Creating new log  : '" + at("Ωδ.log") + "' (7-bit ASCII)\n");
  EXPECT_TRUE(exists(at("Ωδ.log")));
  EXPECT_EQ(opened(NULL, TRUE), "\nClosing logfile   : '" + at("Ωδ.log") + "'\n");
  OvSetAscii7Mode(FALSE);
  // A variable that was not set is removed again, since leaving it empty is not the same as unset.
  if (locale != nullptr)
  {
    setenv("LC_ALL", kept.c_str(), 1);
  }
  else
  {
    unsetenv("LC_ALL");
  }
}

TEST_F(LogFile, EightBitOptionStaysForTheRun)
{
  programSwitches({"prog"});
  ASSERT_EQ(OvaParseCommandString("log a -7-", TRUE, NULL), 0u);
  EXPECT_EQ(opened("a", TRUE), "Creating new log  : '" + at("a.log") + "' (8-bit ASCII)\n");
  // TRUE stands for 8-bit text here, despite the name.
  EXPECT_TRUE(log_7bit);
  // The command that carried -7- is dropped, so the second open can know of it just through
  // log_7bit.
  OvaDropParsedCommand(FALSE);
  ASSERT_EQ(OvaParseCommandString("log b", TRUE, NULL), 0u);
  std::string second = opened("b", TRUE);
  EXPECT_NE(second.find("(8-bit ASCII)"), std::string::npos) << second;
  EXPECT_TRUE(log_7bit) << "a later log command without -7- keeps 8-bit text";
  // Starts as TRUE so that the FALSE expected below has to come from the query.
  BOOL ascii7 = TRUE;
  OvQueryLogFile(&ascii7, NULL);
  EXPECT_FALSE(ascii7);
}
}
