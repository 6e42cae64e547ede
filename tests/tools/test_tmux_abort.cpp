// Esc during the long operations in a real terminal, in line mode and in
// windowed mode: the run stops with 249, an abort question answered with
// Esc aborts as well, and what is left of an image never passes for a
// whole one.
#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

#include "tests/support/testutil.h"
#include "tests/support/tmux.h"

namespace
{
using qrntest::run;
using qrntest::shellQuote;

// One run of each mode's table.
struct AbortCase
{
  const char *name;
  const char *command;       // on disk 1 of two attached 4 GiB images
  const char *ready;         // shown when the run asks (or has begun)
  const char *keys;          // typed then: the answer, or the Esc
  const char *running;       // shown once the run is under way, nullptr: keys had the Esc
  const char *question;      // the abort question an Esc brings up, nullptr: none
};

std::string caseName(const ::testing::TestParamInfo<AbortCase> &i)
{
  return i.param.name;
}

// Two sparse 4 GiB disks in dir, a.raw with a partition and random data at
// its start, so that imaging it takes a while.
::testing::AssertionResult makeDisks(const qrntest::TempDir &dir)
{
  qrntest::RunResult r = run("cd " + shellQuote(dir.path()) +
                             " && truncate -s 4G a.raw b.raw && printf 'label: dos\\n,,83\\n' | sfdisk -q a.raw"
                             " && dd if=/dev/urandom of=a.raw bs=1M count=48 seek=1 conv=notrunc status=none");
  if (r.exitCode == 0)
  {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << r.output;
}

// An Esc typed before the run first polls the keyboard can be taken by its
// start on a loaded machine: a run without a question to answer gets it
// again until the pane shows the end, so only a run that ignores Esc fails.
bool waitForTheEnd(const qrntest::Tmux &tmux, const AbortCase &c, const std::string &end)
{
  bool ended = tmux.waitFor(end, (c.question == nullptr) ? 2000 : 20000);
  for (int i = 0; !ended && (c.question == nullptr) && (i < 10); i++)
  {
    tmux.send("Escape");
    ended = tmux.waitFor(end, 2000);
  }
  return ended;
}

class TmuxAbort : public ::testing::TestWithParam<AbortCase>
{
};

bool exists(const std::string &path)
{
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

TEST_P(TmuxAbort, EscStopsTheRun)
{
  const AbortCase &c = GetParam();
  qrntest::TempDir dir;

  ASSERT_TRUE(makeDisks(dir));
  qrntest::Tmux tmux(dir.file("tmux.sock"), "abort");
  std::string   commands = std::string("attach -i:a.raw#attach -i:b.raw#disk 1#") + c.command;
  ASSERT_TRUE(tmux.launch(dir.path(), qrntest::qrnProgram(), "-d- -w- -B- -Q " + shellQuote(commands), 120, 40));
  ASSERT_TRUE(tmux.waitFor(c.ready, 20000)) << tmux.capture();
  tmux.send(c.keys);
  if (c.running != nullptr)
  {
    ASSERT_TRUE(tmux.waitFor(c.running, 20000)) << tmux.capture();
    tmux.send("zqx Escape");
  }
  if (c.question != nullptr)
  {
    ASSERT_TRUE(tmux.waitFor(c.question)) << tmux.history();
    tmux.send("Escape");
  }
  ASSERT_TRUE(waitForTheEnd(tmux, c, "EXIT CODE")) << tmux.history();
  std::string screen = tmux.history();
  EXPECT_NE(screen.find("EXIT CODE 249"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("zqx"), std::string::npos) << screen;
}

// The find's string is long enough that the random sectors never hold it:
// a match would end the search before the Esc.
// An Esc typed with the answer waits in the input until the run polls it,
// so it lands in the run however fast that is (the wipe would otherwise
// fill the sparse image).  zqx is typed during the run and must not be
// echoed into its progress line.
const AbortCase kCases[] = {
  {"image", "image out -z", "[Y/N] :", "y", "Sectors imaged", "ABORT the imaging ?"},
  {"image_raw", "image out", "[Y/N] :", "y Escape", nullptr, "ABORT the imaging ?"},
  {"clone", "clone 0 0 -d:1 -D:2", "[Y/N] :", "y", "Sectors cloned", "ABORT the cloning ?"},
  {"wipe", "disk 2#wipe z", "[Y/N] :", "y Escape", nullptr, nullptr},
  {"find", "find absent_from_this_disk_7k2m", "Search sectortype", "zqx Escape", nullptr, nullptr},
  {"scan", "scan", "Use the <Esc> key", "zqx Escape", nullptr, nullptr},
};

INSTANTIATE_TEST_SUITE_P(LineMode, TmuxAbort, ::testing::ValuesIn(kCases), caseName);

// Windowed mode: the command is typed into the entry field, its question
// is a box whose Yes has the focus, and the abort question is a box that
// Esc answers.  The status line names the result.
class TmuxAbortWindowed : public ::testing::TestWithParam<AbortCase>
{
};

// The row above the entry field: the output window's line count and the
// run's progress.
std::string progressRow(const std::string &pane)
{
  size_t entry = pane.find("\nx[");
  if (entry == std::string::npos)
  {
    return "";
  }
  size_t from = pane.rfind('\n', entry - 1);
  return pane.substr(from + 1, entry - from - 1);
}

TEST_P(TmuxAbortWindowed, EscStopsTheRun)
{
  const AbortCase &c = GetParam();
  qrntest::TempDir dir;

  ASSERT_TRUE(makeDisks(dir));
  qrntest::Tmux tmux(dir.file("tmux.sock"), "abortw");
  ASSERT_TRUE(tmux.launch(dir.path(), qrntest::qrnProgram(),
                          "-d- -B- -menu- " + shellQuote("attach -i:a.raw#attach -i:b.raw#disk 1"), 120, 40));
  ASSERT_TRUE(tmux.waitFor("F1=help F3=quit", 20000)) << tmux.capture();
  ASSERT_TRUE(tmux.waitFor("RC:0 ", 20000)) << tmux.capture();
  tmux.send(shellQuote(c.command) + " Enter");
  ASSERT_TRUE(tmux.waitFor(c.ready, 20000)) << tmux.capture();
  tmux.send(c.keys);
  if (c.running != nullptr)
  {
    ASSERT_TRUE(tmux.waitFor(c.running, 20000)) << tmux.capture();
    qrntest::pause(300);
    tmux.send("z q x");
    qrntest::pause(300);
    // On a loaded machine the progress line can take a while to be drawn
    // after the run's first lines: it is looked at for up to 5 s.
    std::string during = progressRow(tmux.capture());

    for (int i = 0; (i < 50) && (during.find("Sector:") == std::string::npos); i++)
    {
      qrntest::pause(100);
      during = progressRow(tmux.capture());
    }
    EXPECT_NE(during.find("Sector:"), std::string::npos) << during;
    EXPECT_EQ(during.find("zqx"), std::string::npos) << during;
    tmux.send("Escape");
  }
  if (c.question != nullptr)
  {
    ASSERT_TRUE(tmux.waitFor(c.question)) << tmux.capture();
    qrntest::pause(300);
    tmux.send("Escape");
  }
  ASSERT_TRUE(waitForTheEnd(tmux, c, "RC:249 ")) << tmux.capture();
  std::string screen = tmux.capture();
  EXPECT_NE(screen.find("Msg: 249 "), std::string::npos) << screen;
  EXPECT_EQ(screen.find("zqx"), std::string::npos) << screen;
  EXPECT_FALSE(exists(dir.file("out.imz")));
  if (exists(dir.file("out.imz.incomplete")))
  {
    qrntest::RunResult r = run("cd " + shellQuote(dir.path()) + " && " + shellQuote(qrntest::qrnProgram()) +
                               " -d- -b -w- -B- -Q 'imzinfo out.imz.incomplete' 2>&1");
    EXPECT_NE(r.output.find("INCOMPLETE image"), std::string::npos) << r.output;
  }
  tmux.send("quit Enter");
  EXPECT_TRUE(tmux.waitFor("EXIT CODE")) << tmux.capture();
}

const AbortCase kWindowedCases[] = {
  {"image", "image out -z", "x Yes x", "Enter", "Sectors imaged", "ABORT the imaging ?"},
  {"clone", "clone 0 0 -d:1 -D:2", "x Yes x", "Enter", "Sectors cloned", "ABORT the cloning ?"},
  {"wipe", "disk 2#wipe z", "x Yes x", "Enter Escape", nullptr, nullptr},
  {"find", "find absent_from_this_disk_7k2m", "Search sectortype", "z q x Escape", nullptr, nullptr},
  {"scan", "scan", "Use the <Esc> key", "z q x Escape", nullptr, nullptr},
};

INSTANTIATE_TEST_SUITE_P(WindowedMode, TmuxAbortWindowed, ::testing::ValuesIn(kWindowedCases), caseName);

// What an aborted image leaves: only a file named incomplete, which imzinfo
// reports and restore refuses.
TEST(TmuxAbortImage, LeavesNoImageThatPassesAsWhole)
{
  qrntest::TempDir dir;

  ASSERT_EQ(run("cd " + shellQuote(dir.path()) + " && truncate -s 1G a.raw"
                " && dd if=/dev/urandom of=a.raw bs=1M count=48 conv=notrunc status=none").exitCode, 0);
  qrntest::Tmux tmux(dir.file("tmux.sock"), "image");
  ASSERT_TRUE(tmux.launch(dir.path(), qrntest::qrnProgram(),
                          "-d- -w- -B- -Q " + shellQuote("attach -i:a.raw#disk 1#image out -z"), 120, 40));
  ASSERT_TRUE(tmux.waitFor("[Y/N] :")) << tmux.capture();
  tmux.send("y Escape");
  ASSERT_TRUE(tmux.waitFor("ABORT the imaging ?")) << tmux.history();
  tmux.send("Escape");
  ASSERT_TRUE(tmux.waitFor("EXIT CODE 249", 20000)) << tmux.history();

  EXPECT_FALSE(exists(dir.file("out.imz")));
  ASSERT_TRUE(exists(dir.file("out.imz.incomplete")));
  std::string program = shellQuote(qrntest::qrnProgram()) + " -d- -b -w- -B- -Q ";
  struct
  {
    const char *commands;
    const char *says;
  } checks[] = {
    {"imzinfo out.imz.incomplete", "INCOMPLETE image"},
    {"attach -i:a.raw#disk 1#restore out.imz.incomplete", "is INCOMPLETE, its writing was aborted or failed"},
  };
  for (const auto &k : checks)
  {
    SCOPED_TRACE(k.commands);
    qrntest::RunResult r = run("cd " + shellQuote(dir.path()) + " && " + program + shellQuote(k.commands) + " 2>&1");
    EXPECT_NE(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find(k.says), std::string::npos) << r.output;
  }
}
}
