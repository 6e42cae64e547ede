// The library's standard commands run in-process: word matching, results,
// the texts they print and the state they change.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "lib/abort.h"
#include "lib/anchor.h"
#include "lib/logfile.h"
#include "lib/optvalue.h"
#include "lib/screen.h"
#include "lib/window/stdcmd.h"
#include "lib/priority.h"
#include "lib/trace.h"
#include "lib/window/helpdlg.h"
#include "lib/window/ovwindow.h"
#include "tests/lib/cmdrun.h"
#include "tests/lib/dump_capture.h"
#include "tests/support/testutil.h"

namespace
{
// Runs the standard commands inside the test process, so the process state has to be kept under
// control. SetUp() saves the working directory and standard input and gives the commands an empty
// input, which a test replaces through input() when a command has to read keys. TearDown()
// restores both and resets the log, trace, radix and abort settings.
class StdCmds : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_NE(nullptr, getcwd(cwd_, sizeof(cwd_)));
    // This is -1 when descriptor 0 is closed; TearDown() then closes it again instead of restoring
    // it.
    savedIn_ = dup(STDIN_FILENO);
    // A command that reads a key meets the end of input here instead of waiting at a terminal.
    input("");
    ovkThread = FALSE;
    ovwa->desktop = 0;
    ovwa->sbview = 0;
    OvSetBatchMode(FALSE);
    OvCancelAbort();
  }
  void TearDown() override
  {
    (void)OvAppendToLogFile(nullptr, FALSE);
    OvTrLevel = 0;
    OvTrLogOnly = FALSE;
    // Tests change to directories below dir_, which is destroyed after TearDown(), so the process
    // has to leave them first.
    ASSERT_EQ(0, chdir(cwd_));
    if (savedIn_ >= 0)
    {
      dup2(savedIn_, STDIN_FILENO);
      close(savedIn_);
    }
    else
    {
      close(STDIN_FILENO);                      // it was closed before the test
    }
    OvSetNumberRadix(0);
    OvCancelAbort();
  }
  // Standard input holds these bytes and then ends, whatever the runner
  // gave the test (a terminal, nothing, or no descriptor 0 at all: then
  // open() itself hands out descriptor 0).
  void input(const std::string &bytes)
  {
    qrntest::writeFile(dir_.file("stdin"), bytes);
    int fd = open(dir_.file("stdin").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // If open() returned descriptor 0, the input is in place already, and closing fd would take it
    // away again.
    if (fd != STDIN_FILENO)
    {
      ASSERT_EQ(STDIN_FILENO, dup2(fd, STDIN_FILENO));
      close(fd);
    }
  }
  qrntest::TempDir dir_;
  char             cwd_[PATH_MAX];
  int              savedIn_ = -1;
};

struct CmdCase
{
  const char *command;
  ULONG       rc;
  const char *printed;            // "" for any; nullptr: nothing at all
};

TEST_F(StdCmds, WordsResultsAndTexts)
{
  // rc returns its number as the result, so 0x10 gives 16 and 10 gives 10. say joins its words
  // with single blanks, exist returns 2 for a missing file, and dtv fills in 00:00:00 when the
  // time is left out.
  const CmdCase cases[] = {
    {"nosuchword", RC_CMD_UNKNOWN, nullptr},
    {"uic", RC_CMD_UNKNOWN, nullptr},                       // prefix too short
    {"rc 0x10", 16, nullptr},
    {"rc 10", 10, nullptr},
    {"RC 250", 250, nullptr},
    {"exist /etc/passwd", 0, "File '/etc/passwd' does exist\n"},
    {"exist /no/such/file", 2, "File '/no/such/file' does NOT exist\n"},
    {"say hello   world", 0, "hello world\n"},
    {"dtv 2018-10-28", 0, "Converted date/time string: '2018-10-28' to '2018-10-28 00:00:00'\n"},
    {"display", 0, "\nCurrent display is: "},
    {"screen", 0, "Screen output is switched on.\n"},
    {"winhwnd", 0, "\nwinhwnd not implemented for this platform (yet)\n\n"},
    {"WinList", 0, "\nWinList not implemented for this platform (yet)\n\n"},
    {"uictest", 0, " 0F "},
    {"uicc 3 -c:4", 0, "in 88-color palette"},
    {"help -?", 0, "\nBased on OVlibrary: "},
    {"loadhelp", 0, "\nLoad additional (text/script) file with help items from a file\n"},
    {"confirm -?", 0, "Present a popup message"},
    {"cc -?", 0, "Copy a number of lines from the Output-window to the clipboard"},
    {"paste -?", 0, "\n Usage:  paste\n\n"},
    {"ovdir -?", 0, "\n   -b     = show basename only\n\n"},
    {"log -?", 0, "There is currently NO logfile active.\n"},
    {"sleep 1 -q", 0, nullptr},
    {"scrfile", 0, "Screen-buffer is not active, nothing to save!\n"},
  };
  for (const CmdCase &c : cases)
  {
    PrintCapture cap;
    EXPECT_EQ(c.rc, runStdCommand(c.command)) << c.command;
    // nullptr asks for no output at all, which a search for a text could not show; otherwise the
    // text may stand anywhere in the output.
    if (c.printed == nullptr)
    {
      EXPECT_EQ("", cap.text()) << c.command;
    }
    else
    {
      EXPECT_NE(std::string::npos, cap.text().find(c.printed)) << c.command << "\n" << cap.text();
    }
  }
}

TEST_F(StdCmds, RcFollowsTheRadixMask)
{
  // With this mask "10" is read as hexadecimal and gives 16, where the table above expects 10
  // without it. TearDown() sets the mask back to 0.
  OvSetNumberRadix(32);
  EXPECT_EQ(16u, runStdCommand("rc 10"));
}

TEST_F(StdCmds, ChangeDirectory)
{
  ASSERT_EQ(0, mkdir(dir_.file("x").c_str(), 0755));
  setenv("HOME", dir_.path().c_str(), 1);
  char real[PATH_MAX];
  // getcwd() gives a path without symbolic links, so the expected directories are built from the
  // resolved name of the temporary directory.
  ASSERT_NE(nullptr, realpath(dir_.path().c_str(), real));
  struct
  {
    // The cases build on one another: "cd .." leaves x, "cd x/" enters it again, and after the
    // failed change the process is still in x.
    const char *command;
    std::string now;
    const char *error;
  } cases[] = {
    {"cd /", "/", nullptr},
    {"cd ~/x", std::string(real) + "/x", nullptr},
    {"cd ..", real, nullptr},
    {"cd x/", std::string(real) + "/x", nullptr},
    {"cd /no/such/dir", std::string(real) + "/x", "\nError changing to : '/no/such/dir'\n"},
    {"cd", std::string(real) + "/x", nullptr},                 // shows only
  };
  for (const auto &c : cases)
  {
    PrintCapture cap;
    EXPECT_EQ((c.error != nullptr) ? 2u : 0u, runStdCommand(c.command)) << c.command;
    char now[PATH_MAX];
    ASSERT_NE(nullptr, getcwd(now, sizeof(now)));
    EXPECT_EQ(c.now, now) << c.command;
    // The command adds a slash except on very short paths: "/" stays "/", while "/tmp/ab" is shown
    // as "/tmp/ab/".
    std::string shown = c.now + (c.now.size() > 3 ? "/" : "");
    EXPECT_NE(std::string::npos, cap.text().find("\nWorking directory : " + shown + "\n"))
      << c.command << "\n" << cap.text();
    if (c.error)
    {
      EXPECT_NE(std::string::npos, cap.text().find(c.error)) << c.command;
    }
  }
}

TEST_F(StdCmds, CurrentDirectoryOnDrive)
{
  ASSERT_EQ(0, chdir("/"));
  PrintCapture cap;
  EXPECT_EQ(0u, runStdCommand("cwd"));
  EXPECT_EQ("Current directory on drive /: is '/'\n", cap.text());
}

TEST_F(StdCmds, ConfirmAndMessage)
{
  struct
  {
    // A '~' in the text becomes a line break. With -y the key decides the result: 'y' gives 0 and
    // 'n' gives rc_aborted.
    const char *command;
    const char *keys;
    ULONG       rc;
    const char *shown;
  } cases[] = {
    {"confirm", " ", 0, "Continue ?"},
    {"confirm", "", 0, "Continue ?"},                       // from a pipe nobody is asked
    {"confirm -y Really~do it", "y", 0, "Really\ndo it ? [Y/N] : "},
    {"confirm -y Really", "n", rc_aborted, "Really ? [Y/N] : "},
    {"confirm -n just %s %d text", "", 0, "just %s %d text"},   // never a format
  };
  for (const auto &c : cases)
  {
    input(c.keys);
    PrintCapture cap;
    EXPECT_EQ(c.rc, runStdCommand(c.command)) << c.command;
    EXPECT_NE(std::string::npos, cap.text().find(c.shown)) << c.command << "\n" << cap.text();
    // A refused question must not leave an abort for the next case.
    OvCancelAbort();
  }
}

TEST_F(StdCmds, LogStartsAndStops)
{
  std::string name = dir_.file("x");
  PrintCapture cap;
  EXPECT_EQ(0u, runStdCommand(("log " + name).c_str()));
  EXPECT_NE(std::string::npos,
            cap.text().find("Creating new log  : '" + name + ".log' (7-bit ASCII)"))
    << "[" << cap.text() << "]";
  struct stat st;
  EXPECT_EQ(0, stat((name + ".log").c_str(), &st));
  EXPECT_NE(nullptr, OvQueryLogName());
  cap.clear();
  // "log ?" reports the active log and leaves it open, while "log" alone closes it, so the name is
  // nullptr after that.
  EXPECT_EQ(0u, runStdCommand("log ?"));
  EXPECT_NE(std::string::npos, cap.text().find("Logging to file   : " + name + ".log\n"));
  EXPECT_EQ(0u, runStdCommand("log"));
  EXPECT_EQ(nullptr, OvQueryLogName());
  EXPECT_EQ(0u, runStdCommand(("log " + name + " -m:100 -f:3").c_str()));
  // The size is given in units of 1024 bytes, so -m:100 becomes 102400. Without a number -m takes
  // 2047 units.
  EXPECT_EQ(100u * 1024, log_maxsize);
  EXPECT_EQ(3u, log_retain);
  EXPECT_EQ(0u, runStdCommand(("log " + name + " -m").c_str()));
  EXPECT_EQ(2047u * 1024, log_maxsize);
  // The two limits are globals that TearDown() does not reset, so this has to happen here.
  OvSetLogMaxSize(0);
  OvSetLogRetain(0);
}

TEST_F(StdCmds, TraceLevelAndDestination)
{
  OvTrLogOnly = FALSE;
  struct
  {
    // "-s-" takes the screen away as trace destination and "-s" brings it back, and the setting
    // lasts from case to case. Without a log file nothing is left, hence "nowhere!"; with the log
    // opened below, the same command reports the logfile.
    const char *command;
    ULONG       level;
    const char *line;
  } cases[] = {
    {"trace 0", 0, "Funct trace level : 0  trace to screen only\n"},
    {"trace 1", 1, "Funct trace level : 1  trace to Window title-bar\n"},
    {"trace 0 -s-", 0, "Funct trace level : 0  trace to nowhere!\n"},
    {"trace 0 -s", 0, "Funct trace level : 0  trace to screen only\n"},
  };
  for (const auto &c : cases)
  {
    PrintCapture cap;
    EXPECT_EQ(0u, runStdCommand(c.command)) << c.command;
    EXPECT_EQ(c.level, OvTrLevel) << c.command;
    // Back to 0 as soon as it is checked, so that the following calls run without tracing.
    OvTrLevel = 0;
    EXPECT_NE(std::string::npos, cap.text().find(c.line)) << c.command << "\n" << cap.text();
  }
  (void)OvAppendToLogFile(dir_.file("t").c_str(), FALSE);
  PrintCapture cap;
  EXPECT_EQ(0u, runStdCommand("trace 0 -s-"));
  EXPECT_NE(std::string::npos, cap.text().find("trace to logfile only\n"));
}

TEST_F(StdCmds, HelpRequests)
{
  struct
  {
    const char *command;
    // 'x' gives the same request as 's'. More than one letter, as in "ii", or several words give
    // 5.
    ULONG       request;
  } cases[] = {{"help", 4}, {"help i", 1}, {"help F", 3}, {"help s", 2}, {"help x", 2},
               {"help two words", 5}, {"help ii", 5}};
  for (const auto &c : cases)
  {
    // Cleared, so that a request left by the case before can't pass for this one.
    ovwHelpLastRequest = 0;
    EXPECT_EQ(0u, runStdCommand(c.command)) << c.command;
    EXPECT_EQ(c.request, ovwHelpLastRequest) << c.command;
  }
}

TEST_F(StdCmds, DirectoryListingByPrefix)
{
  ASSERT_EQ(0, mkdir(dir_.file("t").c_str(), 0755));
  ASSERT_EQ(0, mkdir(dir_.file("t/s").c_str(), 0755));
  qrntest::writeFile(dir_.file("t/a.c"), "abc");
  qrntest::writeFile(dir_.file("t/s/b.c"), "");
  qrntest::writeFile(dir_.file("t/n.h"), "");
  PrintCapture cap;
  // The pattern fits a.c in t and, through the S option, b.c in its subdirectory; n.h is there to
  // show that other names are left out.
  std::string  spec = dir_.file("t") + "/*.c";
  EXPECT_EQ(0u, runStdCommand(("ovdir " + spec + " FS").c_str()));
  const std::string &t = cap.text();
  EXPECT_NE(std::string::npos,
            t.find("\nOvDir for: " + spec + ", options: FS, attributes: all files\n\n"));
  size_t a = t.find("          3  -----  " + dir_.file("t/a.c") + "\n");
  size_t b = t.find("          0  -----  " + dir_.file("t/s/b.c") + "\n");
  EXPECT_NE(std::string::npos, a) << t;
  EXPECT_LT(a, b);
  EXPECT_EQ(std::string::npos, t.find("n.h"));
  cap.clear();
  EXPECT_EQ(0u, runStdCommand(("OVD " + spec + " F -b").c_str()));
  EXPECT_NE(std::string::npos, cap.text().find("\n  a.c\n"));
  cap.clear();
  ASSERT_EQ(0, chdir(dir_.file("t").c_str()));
  EXPECT_EQ(0u, runStdCommand("ovdir"));
  EXPECT_NE(std::string::npos,
            cap.text().find("OvDir for: current dir, options: file+dirs, attributes: all files"));
}

// Puts a script named xclip in front of the PATH, so the clipboard commands work on files in dir_
// and not on the real clipboard. The script keeps the clipboard and the primary selection in
// separate files and exits with 2 on other arguments.
class StdClipboard : public StdCmds
{
protected:
  void SetUp() override
  {
    StdCmds::SetUp();
    savedPath_ = getenv("PATH");
    qrntest::writeFile(dir_.file("xclip"),
                       "#!/bin/sh\n"
                       "d=\"$(dirname \"$0\")\"\n"
                       "case \"$*\" in\n"
                       "  '-selection clipboard') cat > \"$d/clipboard\" ;;\n"
                       "  '-selection primary') cat > \"$d/primary\" ;;\n"
                       "  '-o -selection primary') cat \"$d/primary\" ;;\n"
                       "  *) exit 2 ;;\n"
                       "esac\n");
    ASSERT_EQ(0, chmod(dir_.file("xclip").c_str(), 0755));
    // The old PATH stays behind the new directory, because the script itself calls dirname and
    // cat.
    setenv("PATH", (dir_.path() + ":" + savedPath_).c_str(), 1);
  }
  void TearDown() override
  {
    setenv("PATH", savedPath_.c_str(), 1);
    StdCmds::TearDown();
  }
  std::string savedPath_;
};

// Copying output-window lines is shown with a real scroll buffer in the
// window tests; here the paste framing and the copy without any buffer.
TEST_F(StdClipboard, PasteAndCopyWithoutOutputWindow)
{
  std::string lines;
  for (int i = 1; i <= 10; i++)
    lines += "line " + std::to_string(i) + "\n";
  // Content for the primary selection, which is what "cp" pastes.
  qrntest::writeFile(dir_.file("primary"), lines);
  PrintCapture cap;
  EXPECT_EQ(0u, runStdCommand("cp"));
  EXPECT_EQ("\n- - - - - - - - - - - - - - Pasted from the clipboard: - - - - - - - - - - - - -\n" +
              lines +
              "- - - - - - - - - - - - - - End paste from  clipboard  - - - - - - - - - - - - -\n",
            cap.text());
  cap.clear();
  EXPECT_EQ(0u, runStdCommand("cc"));
  EXPECT_EQ("\nFailed to get Output-window text lines!\n\n", cap.text());
}

TEST_F(StdCmds, CmdRunsWithoutQuestion)
{
  PrintCapture cap;
  EXPECT_EQ(0u, runStdCommand("cmd printf not-asked"));
  EXPECT_EQ("not-asked", cap.text());
  // one quoted text is the whole command line, not one word of it
  struct
  {
    // Quotes around the whole text are taken off and the rest is run as the command line. Quotes
    // inside the line are left in place, so 'x y' stays one argument; as two arguments it would
    // print "xy".
    const char *line;
    const char *shown;
  } quoted[] = {
    {"cmd 'printf %s-%s a b'", "a-b"},
    {"cmd \"printf %s-%s a b\"  ", "a-b"},
    {"cmd printf '%s-%s' a b", "a-b"},
    {"cmd printf '%s' 'x y'", "x y"},
  };
  for (const auto &q : quoted)
  {
    SCOPED_TRACE(q.line);
    cap.clear();
    EXPECT_EQ(0u, runStdCommand(q.line));
    EXPECT_EQ(q.shown, cap.text());
  }
  cap.clear();
  // "cmd" without a text looks for a command processor in COMSPEC, so the variable has to be
  // absent for this message.
  unsetenv("COMSPEC");
  EXPECT_EQ(0u, runStdCommand("cmd"));
  EXPECT_EQ("No command processor defined in 'COMSPEC' environment variable\n", cap.text());
}

TEST_F(StdCmds, ModeRestartsTheScreen)
{
  int devnull = open("/dev/null", O_WRONLY);
  // Setting up the screen again writes to the output descriptor, so that goes to /dev/null
  // meanwhile. The old descriptor is put back before devnull is closed.
  int before  = ovUxSetOutputFd(devnull);
  PrintCapture cap;
  EXPECT_EQ((ULONG)rc_display_change, runStdCommand("mode"));
  EXPECT_NE(nullptr, virtualScreen.cells);      // set up again
  (void)ovUxSetOutputFd(before);
  close(devnull);
}

TEST_F(StdCmds, KeyTestEndsAtEscapeOrEndOfInput)
{
  // One key and then the end of input, so the command has to finish without an Esc. 'a' is 0x61,
  // shown as 061.
  input("a");
  PrintCapture cap;
  EXPECT_EQ(0u, runStdCommand("uikeys"));
  EXPECT_NE(std::string::npos, cap.text().find("Type <Esc> to abort the test ..."));
  EXPECT_NE(std::string::npos, cap.text().find("Keyvalue: 061 = "));
}

TEST(Priority, LettersAreKeptInUpperCase)
{
  struct
  {
    // 0 asks for the present value and an unknown letter such as 'q' changes nothing, so both give
    // the 'H' set by the first case. The last case leaves the priority at 'S'.
    char given, now;
  } cases[] = {{'h', 'H'}, {0, 'H'}, {'q', 'H'}, {'M', 'M'}, {'x', 'X'}, {'s', 'S'}};
  for (const auto &c : cases)
    EXPECT_EQ(c.now, OvSetPriority(c.given)) << (int)c.given;
}

TEST(StdHelp, TableLines)
{
  const char **lines = OvGetStdCmdHelp();
  EXPECT_STREQ("", lines[0]);
  EXPECT_STREQ("OV library generic commands", lines[1]);
  EXPECT_STREQ("===========================", lines[2]);
  EXPECT_STREQ(" CC [#lin [last]] = Clipboard Copy, copy lines from output window to clipboard",
               lines[4]);
  EXPECT_STREQ(" DISPLAY          = Show current display size in rows and columns", lines[10]);
  int n = 0;
  while (lines[n] != nullptr)
    n++;
  // 33 lines, not counting the nullptr that ends the table; the CC line at index 4 comes after the
  // first four. A line added to the table or taken from it changes this number.
  EXPECT_EQ(4 + 27 + 2, n);
}
}
