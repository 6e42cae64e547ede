// Line mode as a Unix tool: plain text into a pipe or file and colour only
// in a terminal, the usage of every word, the untrusted-command question,
// a start without disks, and -R with a command that only creates its
// output file.
#include "tests/command/e2e_harness.h"
#include "tests/support/tmux.h"

#include <algorithm>
#include <set>
#include <sstream>
#include <unistd.h>

namespace
{
using qrne2e::program;
using qrntest::shellQuote;

// An MBR disk with one FAT16 partition at 1 MiB that mkfs.fat and mtools
// made: one file, and one deleted.
const char *kFatDisk =
  "truncate -s 40M d.img && printf 'label: dos\\nstart=2048, size=30000, type=6\\n' | sfdisk -q d.img && "
  "mkfs.fat -F 16 -h 2048 --offset 2048 d.img 15000 >/dev/null 2>&1 && export MTOOLS_SKIP_CHECK=1 && "
  "printf 'hello\\n' > a.txt && mcopy -i d.img@@1M a.txt ::/A.TXT && mcopy -i d.img@@1M a.txt ::/GONE.TXT && "
  "mdel -i d.img@@1M ::/GONE.TXT && mkdir out";

// part, map, the word list, ten usages, a FAT listing and a recovery.
const char *kRun =
  "attach -i:d.img#part#map#?#list -?#svgrab -?#imgrab -?#clone -?#find -?#wipe -?#disk -?#query -?#mode -?#cmd -?"
  "#part -r 1#dirfind#list -f#recover out *";

struct Folder
{
  qrntest::TempDir dir;

  explicit Folder(const char *setup)
  {
    qrntest::RunResult r = qrntest::run("cd " + shellQuote(dir.path()) + " && " + setup);
    EXPECT_EQ(0, r.exitCode) << r.output;
  }
  qrntest::RunResult sh(const std::string &line) const
  {
    return qrntest::run("cd " + shellQuote(dir.path()) + " && " + line);
  }
  std::string qrn(const std::string &switches, const std::string &commands) const
  {
    return shellQuote(program()) + " " + switches + " " + shellQuote(commands);
  }
};

bool fileExists(const std::string &path)
{
  return access(path.c_str(), F_OK) == 0;
}

bool hasTerminalBytes(const std::string &text)
{
  return text.find_first_of("\x1B\x0E\x0F") != std::string::npos;
}
} // namespace

// Into a pipe and into a file the output is text a reader can take as it
// is: no colour, cursor, character-set or shift byte.
TEST(PlainOutputE2e, PipeAndFileHoldOnlyText)
{
  for (bool toFile : {false, true})
  {
    Folder f(kFatDisk);
    std::string line = f.qrn("-d- -b -w- -B- -Q", kRun);
    qrntest::RunResult r = f.sh(toFile ? line + " > run.txt 2>&1; rc=$?; cat run.txt; exit $rc" : line);
    SCOPED_TRACE(toFile ? "into a file" : "into a pipe");
    EXPECT_EQ(0, r.exitCode) << r.output;
    EXPECT_FALSE(hasTerminalBytes(r.output)) << r.output;
    for (const char *shown : {"Number of disks   : 1", "specific commands are:", " Usage: LIST", " Usage: SVGRAB",
                              " Usage: IMGRAB", ".00001 ", "A.TXT", "1 files recovered"})
    {
      EXPECT_NE(std::string::npos, r.output.find(shown)) << shown;
    }
    EXPECT_EQ(0, f.sh("cmp out/A.TXT a.txt").exitCode);
  }
}

// In a terminal the same run keeps its colours; -a switches them off there.
TEST(PlainOutputE2e, TerminalKeepsColourUnlessSwitchedOff)
{
  for (const char *sw : {"", "-a"})
  {
    Folder        f(kFatDisk);
    qrntest::Tmux tmux(f.dir.file("sock"), "colour");
    auto started = tmux.start(f.dir.path(), program(), std::string("-d- -b -w- -B- -Q ") + sw + " 'attach -i:d.img#part#map'",
                              120, 50);
    ASSERT_EQ(0, started.exitCode) << started.output;
    ASSERT_TRUE(tmux.waitFor("EXIT CODE 0")) << tmux.capture();
    std::string cells = qrntest::run(tmux.cmd("capture-pane -e -p -S - -t colour")).output;
    bool        colour = cells.find("\033[38;5;") != std::string::npos;
    EXPECT_EQ(sw[0] == 0, colour) << sw << "\n" << cells;
  }
}

// Colour into a pipe only when asked for: by the -a- switch or by
// "set ANSI-colors on"; -a wins over the property set before it.
TEST(PlainOutputE2e, ColourIntoAPipeOnlyWhenAsked)
{
  const struct
  {
    const char *switches, *commands;
    bool        colour;
  } cases[] = {
    {"", "part#ver", false},
    {"-a-", "part#ver", true},
    {"", "set ANSI-colors on#part#ver", true},
    {"-a-", "set ANSI-colors off#part#ver", false},
  };
  for (const auto &c : cases)
  {
    Folder             f("true");
    qrntest::RunResult r = f.sh(f.qrn(std::string("-d- -b -w- -B- -Q ") + c.switches, c.commands));
    EXPECT_EQ(0, r.exitCode) << c.switches << " " << c.commands;
    size_t      at   = r.output.rfind("Executing: ");      // part's header: after the set, if any
    ASSERT_NE(std::string::npos, at) << r.output;
    std::string part = r.output.substr(at);
    EXPECT_EQ(c.colour, part.find("\033[") != std::string::npos) << c.switches << " " << c.commands << "\n"
                                                                 << r.output;
  }
}

// Every word of the FDISK and generic word lists answers -? with its own
// usage and result 0; none shows a state line before it.
TEST(PlainOutputE2e, EveryWordsUsageAloneWithResultZero)
{
  Folder      f("true");
  std::string lists = f.sh(f.qrn("-d- -b -w- -B- -Q", "?#??")).output;
  std::set<std::string> words;
  std::istringstream    in(lists);

  for (std::string l; std::getline(in, l);)
  {
    size_t at = l.find_first_not_of(' ');
    size_t end = l.find(' ', at);
    if ((at > 1) || (end == std::string::npos) || !isupper((unsigned char)l[at]) ||
        (l.find(" = ", end) == std::string::npos))
    {
      continue;                                // only "WORD ... = text" lines
    }
    std::string w = l.substr(at, end - at);
    if (std::all_of(w.begin(), w.end(), [](char c) { return isupper((unsigned char)c) || isdigit((unsigned char)c); }))
    {
      words.insert(w);                         // not "A|a" or "QRNCHECK[part|*]"
    }
  }
  // Listed, but no command of FDISK mode (each is another mode's word).
  for (const char *other : {"ALBIT", "VSTATUS"})
  {
    words.erase(other);
  }
  ASSERT_GT(words.size(), 100u) << lists;
  words.insert({"SVGRAB", "IMGRAB"});          // one command, two names, neither listed

  // Four at a time: a sanitizer build starts each run slowly.
  std::string loop = "printf '%s\\n'";
  for (const std::string &w : words)
  {
    loop += " " + w;
  }
  loop += " | xargs -P 4 -I@ sh -c '" + program() + " -d- -b -w- -B- -Q \"@ -?\" > u.@ 2>&1 < /dev/null; "
          "echo @ $?'";
  std::istringstream results(f.sh(loop).output);
  size_t             seen = 0;

  for (std::string w, rc; results >> w >> rc; seen++)
  {
    std::string out = qrntest::readFile(f.dir.file("u." + w));
    EXPECT_EQ("0", rc) << w << "\n" << out;
    EXPECT_FALSE(hasTerminalBytes(out)) << w;
    size_t usage = out.find("Executing: " + w + " -?");   // quiet words have no header
    std::string after = out.substr((usage != std::string::npos) ? usage : out.find("Working directory"));
    for (const char *state : {"SN list contains", "List of partitions", "Msg:",
                              "executed by operating system", "EiB"})
    {
      EXPECT_EQ(std::string::npos, after.find(state)) << w << " shows \"" << state << "\"\n" << after;
    }
  }
  EXPECT_EQ(words.size(), seen);
  // Its own usage: svgrab and imgrab are one command with two names.
  EXPECT_NE(std::string::npos, qrntest::readFile(f.dir.file("u.SVGRAB")).find(" Usage: SVGRAB"));
  EXPECT_EQ(std::string::npos, qrntest::readFile(f.dir.file("u.SVGRAB")).find("IMGRAB"));
}

// A mistyped command asks first, alone; Enter, Esc and Ctrl-C answer No:
// nothing runs, nothing is said to run, and the result is 250.
TEST(PlainOutputE2e, UntrustedQuestionFirstAndNoByDefault)
{
  for (const char *answer : {"Enter", "Escape", "C-c"})
  {
    Folder f("mkdir bin && printf '#!/bin/sh\\ntouch ran\\n' > bin/prat && chmod +x bin/prat");
    qrntest::Tmux tmux(f.dir.file("sock"), "prat");
    auto started = tmux.startShell(f.dir.path(), "PATH=$PWD/bin:$PATH " + shellQuote(program()) + " -d- -w- -B-; "
                                   "echo \"EXIT CODE $?\"", 120, 50);
    ASSERT_EQ(0, started.exitCode) << started.output;
    ASSERT_TRUE(tmux.waitFor("Cmd :")) << tmux.capture();
    tmux.send("prat Enter");
    ASSERT_TRUE(tmux.waitFor("executed as an external command ? [Y/N]")) << tmux.capture();
    qrntest::pause(300);
    tmux.send(answer);
    EXPECT_TRUE(tmux.waitFor("RC:250")) << answer << "\n" << tmux.history();
    std::string seen = tmux.history();
    EXPECT_EQ(std::string::npos, seen.find("(executed by operating system)")) << answer << "\n" << seen;
    EXPECT_FALSE(fileExists(f.dir.file("ran"))) << answer;
    tmux.send("q Enter");
    EXPECT_TRUE(tmux.waitFor("EXIT CODE")) << tmux.capture();
  }
}

// Ctrl-C at the prompt drops the line typed so far: no control byte is
// left in the next command, which runs alone and asks nothing.
TEST(PlainOutputE2e, CtrlCAtThePromptClearsTheLine)
{
  Folder        f("true");
  qrntest::Tmux tmux(f.dir.file("sock"), "ctrlc");
  auto started = tmux.startShell(f.dir.path(), shellQuote(program()) + " -d- -w- -B-; echo \"EXIT CODE $?\"", 120, 50);
  ASSERT_EQ(0, started.exitCode) << started.output;
  ASSERT_TRUE(tmux.waitFor("Cmd :")) << tmux.capture();
  tmux.send("ver");
  qrntest::pause(300);
  tmux.send("C-c");
  qrntest::pause(300);
  tmux.send("q Enter");
  EXPECT_TRUE(tmux.waitFor("EXIT CODE 0")) << tmux.history();
  std::string seen = tmux.history();
  EXPECT_EQ(std::string::npos, seen.find("not a trusted command")) << seen;
  EXPECT_EQ(std::string::npos, seen.find("Current Quarn Linux version")) << seen;
}

// Without disks or images the start says so once, with what to do, and
// shows no error code.
TEST(PlainOutputE2e, StartWithoutDisksSaysHowToAttachOne)
{
  Folder             f("true");
  qrntest::RunResult r = f.sh("printf 'q\\n' | " + shellQuote(program()) + " -d- -w- -B-");
  EXPECT_EQ(0, r.exitCode);
  EXPECT_EQ(1, qrne2e::occurrences(r.output, "No disks or images")) << r.output;
  EXPECT_NE(std::string::npos, r.output.find("'attach -i:FILE' or 'im FILE'")) << r.output;
  for (const char *error : {"Error 244", "Msg: 244", "Msg:"})
  {
    EXPECT_EQ(std::string::npos, r.output.find(error)) << r.output;
  }
}

// -R keeps images and volumes as they are, but the raw file imz2raw was
// asked for is written; a conversion that wrote nothing leaves no file,
// and a label stays refused.
TEST(PlainOutputE2e, ReadOnlyCreatesTheAskedOutputOnly)
{
  Folder f("head -c 2M /dev/urandom > raw.img && mkfs.fat -C -F 16 v.img 16384 >/dev/null");
  std::string ro = "-d- -b -w- -B- -Q -R";

  ASSERT_EQ(0, f.sh(f.qrn(ro, "raw2imz raw.img x.imz")).exitCode);
  std::string imz = f.sh("sha256sum x.imz v.img").output;
  qrntest::RunResult r = f.sh(f.qrn(ro, "imz2raw x.imz back.raw"));
  EXPECT_EQ(0, r.exitCode) << r.output;
  EXPECT_EQ(0, f.sh("cmp raw.img back.raw").exitCode) << r.output;

  ASSERT_EQ(0, f.sh("head -c 3000 x.imz > cut.imz").exitCode);
  r = f.sh(f.qrn(ro, "imz2raw cut.imz none.raw"));
  EXPECT_NE(0, r.exitCode) << r.output;
  EXPECT_FALSE(fileExists(f.dir.file("none.raw"))) << r.output;

  r = f.sh(f.qrn(ro, "im v.img#label NEW"));
  EXPECT_EQ(219, r.exitCode) << r.output;
  EXPECT_EQ(imz, f.sh("sha256sum x.imz v.img").output);
}
