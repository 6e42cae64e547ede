// Library start and stop: the switches it reads, quiet start, the terminal
// restore at exit, and the switch help table.
#include "lib/anchor.h"
#include "lib/args.h"
#include "lib/libinit.h"
#include "lib/print.h"
#include "lib/timer.h"
#include "tests/support/testutil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{
// Puts stand-in "stty" and "reset" commands first on PATH; each appends its
// name and arguments to a file, so the test sees what the library ran
// without touching the terminal.
class FakeTerminalTools
{
public:
  FakeTerminalTools()
  {
    oldPath_ = getenv("PATH") ? getenv("PATH") : "";
    for (const char *tool : {"stty", "reset"})
    {
      std::string path = dir_.file(tool);
      qrntest::writeFile(path, "#!/bin/sh\necho \"" + std::string(tool) + " $*\" >> " +
                                   qrntest::shellQuote(dir_.file("ran")) + "\n");
      chmod(path.c_str(), 0755);
    }
    setenv("PATH", (dir_.path() + ":" + oldPath_).c_str(), 1);
  }
  ~FakeTerminalTools() { setenv("PATH", oldPath_.c_str(), 1); }
  std::string ran() { return qrntest::readFile(dir_.file("ran")); }

private:
  qrntest::TempDir dir_;
  std::string      oldPath_;
};

// Parses a program argument vector as the first record, as the program's
// start-up does before it starts the library.
void parseSwitches(std::vector<std::string> args)
{
  args.insert(args.begin(), "quarn");
  std::vector<char *> argv;
  for (std::string &a : args)
  {
    argv.push_back(a.data());
  }
  OVA_ELEMENT *first = nullptr;
  ASSERT_EQ(OvaParseArgcArgv((int)argv.size(), argv.data(), nullptr, FALSE, &first), 0u);
}

// Standard output goes to a pseudo-terminal or to a scratch file while the
// object lives, so that what the library decides from it is the same
// under ctest and in a terminal.
class StdoutOn
{
public:
  explicit StdoutOn(bool terminal)
  {
    fflush(stdout);
    saved_ = dup(STDOUT_FILENO);
    if (terminal)
    {
      EXPECT_EQ(openpty(&master_, &target_, nullptr, nullptr, nullptr), 0);
    }
    else
    {
      target_ = open(dir_.file("stdout").c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    }
    dup2(target_, STDOUT_FILENO);
  }
  ~StdoutOn()
  {
    fflush(stdout);
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
    close(target_);
    if (master_ >= 0)
    {
      close(master_);
    }
  }

private:
  qrntest::TempDir dir_;
  int              saved_ = -1, target_ = -1, master_ = -1;
};

void resetLibraryState()
{
  while (OvaDropParsedCommand(FALSE))
  {
  }
  OvaDropParsedCommand(FALSE);
  ovwa->insert    = TRUE;
  ovwa->mouse     = TRUE;
  ovwa->msgEcho   = FALSE;
  ovwa->resetterm = FALSE;
  OvScreenState(0);
  OvSetAnsiMode(OV_ANSI_ON);
  OvSetAscii7Mode(FALSE);
}
} // namespace

TEST(LibInit, SwitchesSetTheAnchorAndExitRestoresTheTerminal)
{
  struct Case
  {
    std::vector<std::string> args;
    BOOL                     insert, mouse, msgEcho, resetterm;
    BYTE                     ansiMode;
    BOOL                     ascii7;
    const char              *exitCommand;
  };
  const Case cases[] = {
    {{}, TRUE, TRUE, FALSE, FALSE, OV_ANSI_ON, FALSE, ""},
    {{"-insert-"}, FALSE, TRUE, FALSE, FALSE, OV_ANSI_ON, FALSE, ""},
    {{"-insert"}, TRUE, TRUE, FALSE, FALSE, OV_ANSI_ON, FALSE, ""},
    {{"-mouse-"}, TRUE, FALSE, FALSE, FALSE, OV_ANSI_ON, FALSE, ""},
    {{"-p"}, TRUE, TRUE, TRUE, FALSE, OV_ANSI_ON, FALSE, ""},
    {{"-reset"}, TRUE, TRUE, FALSE, TRUE, OV_ANSI_ON, FALSE, "reset \n"},
    {{"-a"}, TRUE, TRUE, FALSE, FALSE, OV_ANSI_OFF, FALSE, ""},
    {{"-7"}, TRUE, TRUE, FALSE, FALSE, OV_ANSI_ON, TRUE, ""},
    {{"-7-"}, TRUE, TRUE, FALSE, FALSE, OV_ANSI_ON, FALSE, ""},
  };
  for (const Case &c : cases)
  {
    std::string what = c.args.empty() ? "no switches" : c.args[0];
    FakeTerminalTools tools;
    parseSwitches(c.args);
    {
      StdoutOn terminal(true);
      OvLibraryInit(FALSE);
    }
    EXPECT_EQ(ovwa->insert, c.insert) << what;
    EXPECT_EQ(ovwa->mouse, c.mouse) << what;
    EXPECT_EQ(ovwa->msgEcho, c.msgEcho) << what;
    EXPECT_EQ(ovwa->resetterm, c.resetterm) << what;
    EXPECT_EQ(OvGetAnsiMode(), c.ansiMode) << what;
    EXPECT_EQ(OvGetAscii7Mode(), c.ascii7) << what;
    EXPECT_EQ(OvScreenState(2), 0) << what;
    std::string atStart = tools.ran();
    // The library keeps and restores the terminal itself: echo stays on at
    // the prompt, and only -reset runs a tool at the end.
    EXPECT_EQ(atStart, "") << what;
    EXPECT_EQ(OvLibraryExit(), 0) << what;
    std::string all = tools.ran();
    EXPECT_EQ(all.substr(atStart.size()), c.exitCommand) << what;
    resetLibraryState();
  }
}

// Colour follows where the output goes: a terminal gets it, a pipe or a
// file only when -a- asks for it, and -a or a quiet start never.
TEST(LibInit, ColourOnlyToATerminalUnlessForced)
{
  struct
  {
    std::vector<std::string> args;
    bool                     terminal, quiet;
    BYTE                     ansiMode;
  } cases[] = {
    {{}, true, false, OV_ANSI_ON},
    {{}, false, false, OV_ANSI_OFF},
    {{"-a"}, false, false, OV_ANSI_OFF},
    {{"-a-"}, false, false, OV_ANSI_ON},
    {{"-a-"}, true, false, OV_ANSI_ON},
    {{"-a-"}, false, true, OV_ANSI_OFF},
  };
  for (const auto &c : cases)
  {
    std::string what = (c.args.empty() ? std::string("no switch") : c.args[0]) +
                       (c.terminal ? " to a terminal" : " to a file") + (c.quiet ? ", quiet" : "");
    FakeTerminalTools tools;
    parseSwitches(c.args);
    {
      StdoutOn target(c.terminal);
      OvLibraryInit(c.quiet);
    }
    EXPECT_EQ(OvGetAnsiMode(), c.ansiMode) << what;
    OvLibraryExit();
    resetLibraryState();
  }
}

TEST(LibInit, QuietStartsWithScreenAndColourOff)
{
  FakeTerminalTools tools;
  parseSwitches({});
  OvLibraryInit(TRUE);
  EXPECT_EQ(OvScreenState(2), 1);
  EXPECT_EQ(OvGetAnsiMode(), OV_ANSI_OFF);
  EXPECT_LT(OvTmrSetTimer(0), 1000000000ULL) << "timer base taken at start";
  OvLibraryExit();
  resetLibraryState();
}

TEST(LibInit, SwitchHelpTable)
{
  char **lines = OvGetSwitchhelp();
  ASSERT_NE(lines, nullptr);
  int count = 0;
  while (lines[count] != nullptr)
  {
    count++;
  }
  ASSERT_GT(count, 40);

  struct Case
  {
    int         index;       // negative counts from the end
    const char *text;
  };
  const Case cases[] = {
    {0, ""},
    {1, "OV library / user-interface specific switches:"},
    {2, "=============================================="},
    {3, ""},
    {4, " -123[t][s][l][r][dxx] = trace level 123, [t]stamp; [s]creen, No [l]ogging"},
    {5, "                         [r]e-open, [d]elay program xx ms per trace line"},
    {6, ""},
    {7, " -7            = use 7-bit ASCII only (no 'graphic' or drawing characters)"},
    {12, " -a-           = ANSI color also into a pipe or file (default: terminal only)"},
    {14, " -C:[2|88|256] = Force number of colors in palette to 1, 2, 8, 16, 88 or 256"},
    {27, " -M:[0 .. 5]   = menu-style: 0=AutoDrop, none of the values added up (default)"},
    {28, "                             1=no-submenu-open-on-right-arrow, open next menu"},
    {30, "                             4=Delayed-drop-on-F10-open when auto-drop is ON"},
    {32, " -mouse-       = No Quarn specific mouse-handling, disable mouse completely"},
    {33, "                 (may allow the OS environment to use native mouse operations)"},
    {37, " -scheme:name  = window scheme: grey|m3d|nobl|cmdr|half|full|white|black|quarn"},
    {-3, " -sigint       = Let Ctrl-C exit the program immediately   (aka emergency exit)"},
    {-2, " -style:value  = line style, 0..3: 0=std-double 1=3d 2=halfblock 3=fullblock"},
    {-1, ""},
  };
  for (const Case &c : cases)
  {
    int i = c.index < 0 ? count + c.index : c.index;
    EXPECT_STREQ(lines[i], c.text) << "line " << i;
  }

  // Every switch line after the trace entry puts its text in column 17.
  for (int i = 7; i < count - 1; i++)
  {
    std::string l = lines[i];
    ASSERT_GE(l.size(), 18u) << "line " << i;
    EXPECT_EQ(l[0], ' ') << "line " << i;
    if (l[1] == '-')
    {
      EXPECT_EQ(l.substr(14, 3), " = ") << "line " << i << ": " << l;
    }
    else
    {
      EXPECT_EQ(l.find_first_not_of(' '), l[17] == ' ' ? 29u : 17u) << "line " << i << ": " << l;
    }
  }
}
