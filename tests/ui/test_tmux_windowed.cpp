// End-to-end: windowed mode of the program in a real terminal (tmux) on
// the sample disk, read with capture-pane.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/testutil.h"
#include "tests/support/tmux.h"

using qrntest::Tmux;

namespace
{
const char kFooter[] = "F1=help F3=quit F6=Part F7=search F8=Grep F9=Browse F10=menu F12=min Esc=abort";
const char kFileStatus[] = "Menu: [File operations and open disk/partitions]      Enter=menu";
const char kOutputTitle[] = " Output-window (click title to toggle menu, right-border to scroll up/down) ";

std::string program()
{
  const char *bin = getenv("QRN_BIN");
  return std::string(bin != nullptr ? bin : ".") + "/qrnlinx";
}

std::string sampleArgs(const std::string &extra)
{
  return "-d- -R " + extra + " " + qrntest::shellQuote("attach -i:\"" + qrntest::fixtureDir() + "/sample_disk.img\"");
}

std::vector<std::string> rows(const std::string &pane)
{
  std::vector<std::string> out;
  std::istringstream       in(pane);
  std::string              line;
  while (std::getline(in, line))
  {
    out.push_back(line);
  }
  return out;
}

// Esc on its own: two sent at once would read as one key sequence.
void escape(const Tmux &tmux)
{
  tmux.send("Escape");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
}

// The log of a run on the sample disk, logging to NAME.log, into which the
// keys are written in one write, 500 ms after the line first when there is
// one.  Keys that end the program have it end by itself; otherwise a
// marker line, typed once they had their time, shows that they ran, and
// quit ends the run.
void typedRun(const std::string &name, const char *first, const char *keys, bool keysQuit, std::string *log)
{
  qrntest::TempDir dir;
  Tmux tmux(dir.file("sock"), name);
  ASSERT_EQ(tmux.start(dir.path(), program(), sampleArgs("-menu- -l:" + name), 100, 32).exitCode, 0);
  ASSERT_TRUE(tmux.waitFor(kFooter)) << tmux.capture();
  if (first != nullptr)
  {
    tmux.send(first);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
  tmux.raw(keys);
  if (keysQuit)
  {
    EXPECT_TRUE(tmux.waitFor("EXIT CODE 0", 30000)) << tmux.capture();
    *log = qrntest::readFile(dir.file(name + ".log"));
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(2000));
  tmux.send("'rem " + name + " done' Enter");
  ASSERT_TRUE(tmux.waitFor("Executing: rem " + name + " done")) << tmux.capture();
  *log = qrntest::readFile(dir.file(name + ".log"));
  tmux.send("quit Enter");
  EXPECT_TRUE(tmux.waitFor("EXIT CODE 0")) << tmux.capture();
}
}

TEST(TmuxWindowed, DesktopMenuEntryFieldResizeAndQuit)
{
  qrntest::TempDir dir;
  Tmux tmux(dir.file("sock"), "win");
  std::string sum    = "sha256sum " + qrntest::shellQuote(qrntest::fixtureDir() + "/sample_disk.img");
  std::string before = qrntest::run(sum).output;
  ASSERT_TRUE(tmux.launch(dir.path(), program(), sampleArgs(""), 85, 28));

  // The start-up command ran, the bar is up on File, nothing dropped.
  ASSERT_TRUE(tmux.waitFor(kFileStatus)) << tmux.capture();
  std::vector<std::string> r = rows(tmux.capture());
  ASSERT_GE(r.size(), 28u);
  EXPECT_NE(r[0].find("Quarn Linux: 1.0 "), std::string::npos) << r[0];
  EXPECT_NE(r[1].find(" File "), std::string::npos) << r[1];
  EXPECT_NE(r[1].find("Mode=FDISK"), std::string::npos) << r[1];
  EXPECT_EQ(tmux.capture().find("Disk overview map"), std::string::npos) << "no pulldown is dropped";
  EXPECT_NE(tmux.capture().find("Store A"), std::string::npos) << "the start-up output is shown";

  // Esc leaves the bar for the entry field.
  escape(tmux);
  ASSERT_TRUE(tmux.waitFor(kFooter)) << tmux.capture();
  EXPECT_TRUE(tmux.waitFor(kOutputTitle)) << tmux.capture();

  // A typed command runs with echo; the menu stays closed afterwards.
  tmux.send("'rem typed in the entry field' Enter");
  ASSERT_TRUE(tmux.waitFor("Executing: rem typed in the entry field")) << tmux.capture();
  EXPECT_NE(tmux.capture().find(kFooter), std::string::npos) << tmux.capture();
  std::string title = qrntest::run(tmux.cmd("display -p -t win '#{pane_title}'")).output;
  EXPECT_EQ(title.rfind("Quarn Linux 1.0 ", 0), 0u) << title;
  EXPECT_NE(title.find("disk 1"), std::string::npos) << title;

  // Up recalls the line into the entry field.
  tmux.send("Up");
  EXPECT_TRUE(tmux.waitFor("[rem typed in the entry field")) << tmux.capture();
  tmux.send("Enter");
  ASSERT_TRUE(tmux.waitFor(kFooter)) << tmux.capture();

  // F10 opens the bar again; the partition submenu lists what sfdisk
  // shows, primaries and logicals, without the extended container.
  tmux.send("F10");
  ASSERT_TRUE(tmux.waitFor("Log new output to file")) << tmux.capture();
  tmux.send("o");
  ASSERT_TRUE(tmux.waitFor("/dev/Ida1 ")) << tmux.capture();
  std::string pane  = tmux.capture();
  std::string table = qrntest::run("sfdisk -d " + qrntest::shellQuote(qrntest::fixtureDir() + "/sample_disk.img")).output;
  std::istringstream lines(table);
  std::string        line;
  int                listed = 0;
  while (std::getline(lines, line))
  {
    size_t colon = line.find(" : start=");
    if (colon == std::string::npos)
    {
      continue;
    }
    std::string number = line.substr(line.find_last_not_of("0123456789", colon - 1) + 1,
                                      colon - 1 - line.find_last_not_of("0123456789", colon - 1));
    bool extended = line.find("type=5") != std::string::npos || line.find("type=f") != std::string::npos;
    EXPECT_EQ(pane.find("/dev/Ida" + number + " ") != std::string::npos, !extended) << line << "\n" << pane;
    listed += extended ? 0 : 1;
  }
  EXPECT_EQ(listed, 3) << table;
  escape(tmux);

  // Choosing disk 1 of the disk submenu opens it.
  tmux.send("d");
  ASSERT_TRUE(tmux.waitFor("  1 Iraw D1 ")) << tmux.capture();
  tmux.send("Enter");
  ASSERT_TRUE(tmux.waitFor(kFileStatus)) << "the menu is back after the command: " << tmux.capture();
  escape(tmux);
  ASSERT_TRUE(tmux.waitFor(kFooter)) << tmux.capture();
  tmux.send("Up");                             // what the menu ran went into the history
  EXPECT_TRUE(tmux.waitFor("[disk 1 ")) << tmux.capture();
  tmux.send("Enter");

  // A new pane size ends the loop; windowed mode starts again with the map,
  // built for the new size (the size change is noticed with the next key).
  qrntest::run(tmux.cmd("resize-window -t win -x 100 -y 30"));
  tmux.send("Left");
  EXPECT_TRUE(tmux.waitFor("Current display is: 100 columns x 30 rows")) << tmux.capture();
  EXPECT_NE(tmux.capture().find("<MBR disk  1>"), std::string::npos) << "map ran: " << tmux.capture();
  EXPECT_TRUE(tmux.waitFor(kFileStatus)) << tmux.capture();
  r = rows(tmux.capture());
  ASSERT_GE(r.size(), 30u);
  EXPECT_EQ(r[29].size(), 100u) << r[29];

  // A click on the bar's indicator toggles the interface and opens the
  // other bar on File.
  size_t at = r[1].find("[Basic]");
  ASSERT_NE(at, std::string::npos) << r[1];
  tmux.raw(qrntest::sgr(0, 1, (int)at + 2, true));
  tmux.raw(qrntest::sgr(0, 1, (int)at + 2, false));
  EXPECT_TRUE(tmux.waitFor("[Expert]")) << tmux.capture();
  EXPECT_TRUE(tmux.waitFor("Next likely sector")) << "the expert File pulldown: " << tmux.capture();
  escape(tmux);
  escape(tmux);
  ASSERT_TRUE(tmux.waitFor(kFooter)) << tmux.capture();

  tmux.send("quit Enter");
  EXPECT_TRUE(tmux.waitFor("EXIT CODE 0")) << tmux.capture();
  EXPECT_EQ(qrntest::run(sum).output, before) << "the sample image was written to";
}

// Frame and menu switches: which borders and which pulldown the start shows.
TEST(TmuxWindowed, FrameAndMenuSwitches)
{
  struct Case
  {
    int         width, height;
    const char *args;
    bool        titled, sides;
    const char *status;         // footer once the start-up command is done
    int         escapes;        // keys back to the entry field
  } cases[] = {
    {85, 28, "", true, true, kFileStatus, 1},
    {80, 25, "", false, false, kFileStatus, 1},
    {80, 25, "-f", true, true, kFileStatus, 1},
    {85, 28, "-f-", false, false, kFileStatus, 1},
    {85, 28, "-menu:e", true, true, "UI, switch to Expert mode", 2},   // the Edit pulldown, dropped
    {85, 28, "-menu-", true, true, kFooter, 0},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " " + c.args);
    qrntest::TempDir dir;
    Tmux tmux(dir.file("sock"), "sw");
    ASSERT_EQ(tmux.start(dir.path(), program(), sampleArgs(c.args), c.width, c.height).exitCode, 0);
    ASSERT_TRUE(tmux.waitFor(c.status)) << tmux.capture();
    std::vector<std::string> r = rows(tmux.capture());
    ASSERT_GE(r.size(), (size_t)c.height);
    EXPECT_EQ(r[0].find("Quarn Linux: 1.0 ") != std::string::npos, c.titled) << r[0];
    EXPECT_EQ(r[c.height / 2].rfind("xx", 0) == 0, c.sides) << r[c.height / 2];
    for (int i = 0; i < c.escapes; i++)
    {
      escape(tmux);
    }
    ASSERT_TRUE(tmux.waitFor(kFooter)) << tmux.capture();
    tmux.send("quit Enter");
    EXPECT_TRUE(tmux.waitFor("EXIT CODE 0")) << tmux.capture();
  }
}

// In shell mode the program may not end: F3 from the entry field reaches
// Exit, which refuses, and windowed mode goes on.
TEST(TmuxWindowed, ExitIsRefusedInShellMode)
{
  qrntest::TempDir dir;
  Tmux tmux(dir.file("sock"), "shell");
  ASSERT_EQ(tmux.start(dir.path(), program(), sampleArgs("-S"), 85, 28).exitCode, 0);
  ASSERT_TRUE(tmux.waitFor(kFileStatus)) << tmux.capture();
  escape(tmux);
  ASSERT_TRUE(tmux.waitFor(kFooter)) << tmux.capture();
  tmux.send("F3");
  ASSERT_TRUE(tmux.waitFor("ERROR: Quit not allowed")) << tmux.capture();
  EXPECT_TRUE(tmux.waitFor("quit is not allowed ...")) << tmux.capture();
  tmux.send("Enter");
  escape(tmux);
  ASSERT_TRUE(tmux.waitFor(kFooter)) << tmux.capture();
  tmux.send("'rem still running' Enter");
  EXPECT_TRUE(tmux.waitFor("Executing: rem still running")) << tmux.capture();
  EXPECT_EQ(tmux.capture().find("EXIT CODE"), std::string::npos) << tmux.capture();
}

// Terminals that emulate an xterm, and the Linux console, draw the frames
// from the line-drawing set; code-page bytes would reach the pane raw.
TEST(TmuxWindowed, TerminalTypesDrawLineCharacters)
{
  for (const char *term : {"tmux-256color", "screen", "screen-256color", "linux"})
  {
    SCOPED_TRACE(term);
    qrntest::TempDir dir;
    Tmux tmux(dir.file("sock"), "term");
    std::string line = std::string("TERM=") + term + " " + qrntest::shellQuote(program()) + " " + sampleArgs("") +
                       "; echo \"EXIT CODE $?\"";
    ASSERT_EQ(tmux.startShell(dir.path(), line, 85, 28).exitCode, 0);
    ASSERT_TRUE(tmux.waitFor(kFileStatus)) << tmux.capture();
    std::string              pane = tmux.capture();
    std::vector<std::string> r    = rows(pane);
    ASSERT_GE(r.size(), 28u);
    EXPECT_EQ(r[0].rfind("lqqq", 0), 0u) << r[0];
    EXPECT_EQ(r[14].rfind("xx", 0), 0u) << r[14];
    for (unsigned char ch : pane)
    {
      ASSERT_LT(ch, 0x80) << "a raw byte reached the pane:\n" << pane;
    }
    escape(tmux);
    ASSERT_TRUE(tmux.waitFor(kFooter)) << tmux.capture();
    tmux.send("quit Enter");
    EXPECT_TRUE(tmux.waitFor("EXIT CODE 0")) << tmux.capture();
  }
}

// At 80 columns the headings leave no room for the version: the style
// shows whole in its brackets, and a click on it still toggles the menu.
TEST(TmuxWindowed, MenuStyleWholeAtEightyColumns)
{
  qrntest::TempDir dir;
  Tmux tmux(dir.file("sock"), "bar80");
  ASSERT_EQ(tmux.start(dir.path(), program(), sampleArgs(""), 80, 25).exitCode, 0);
  ASSERT_TRUE(tmux.waitFor(kFileStatus)) << tmux.capture();
  std::vector<std::string> r = rows(tmux.capture());
  ASSERT_GE(r.size(), 25u);
  EXPECT_NE(r[0].find(" Help "), std::string::npos) << r[0];
  EXPECT_EQ(r[0].find("Help Basic]"), std::string::npos) << r[0];
  size_t at = r[0].find("[Basic] [X]");
  ASSERT_NE(at, std::string::npos) << r[0];
  EXPECT_EQ(r[0].size(), 80u) << r[0];
  tmux.raw(qrntest::sgr(0, 0, (int)at + 2, true));
  tmux.raw(qrntest::sgr(0, 0, (int)at + 2, false));
  EXPECT_TRUE(tmux.waitFor("[Expert] [X]")) << tmux.capture();
  escape(tmux);
  escape(tmux);
  ASSERT_TRUE(tmux.waitFor(kFooter)) << tmux.capture();
  tmux.send("quit Enter");
  EXPECT_TRUE(tmux.waitFor("EXIT CODE 0")) << tmux.capture();
}

// A file dialog's top border carries its title: the log-file dialog (File
// Save as) and the image open dialog (File Open) share the frame.
TEST(TmuxWindowed, FileDialogTopBorderAndTitle)
{
  qrntest::TempDir dir;
  Tmux tmux(dir.file("sock"), "fdlg");
  ASSERT_EQ(tmux.start(dir.path(), program(), sampleArgs("-menu-"), 100, 32).exitCode, 0);
  ASSERT_TRUE(tmux.waitFor(kFooter)) << tmux.capture();
  tmux.send("F10");
  ASSERT_TRUE(tmux.waitFor("Log new output to file")) << tmux.capture();
  tmux.send("Enter");
  ASSERT_TRUE(tmux.waitFor("Filename or wildcard")) << tmux.capture();
  std::vector<std::string> r = rows(tmux.capture());
  const std::string title = " Specify filename for logging this session to ";
  size_t row = 0;
  while ((row < r.size()) && (r[row].find(title) == std::string::npos))
  {
    row++;
  }
  ASSERT_LT(row, r.size()) << tmux.capture();
  size_t at = r[row].find(title);
  EXPECT_EQ(r[row].substr(at - 4, 4), "qqqu") << r[row];
  EXPECT_EQ(r[row].substr(at + title.size(), 4), "tqqq") << r[row];
  EXPECT_NE(r[row].find("[X]k"), std::string::npos) << r[row];
  EXPECT_NE(r[row + 2].find("Specify a filename on a WRITABLE volume"), std::string::npos) << tmux.capture();
  escape(tmux);                                // no log; the bar is back
  ASSERT_TRUE(tmux.waitFor(" File  Edit ")) << tmux.capture();
  escape(tmux);
  ASSERT_TRUE(tmux.waitFor(kFooter)) << tmux.capture();
  tmux.send("quit Enter");
  EXPECT_TRUE(tmux.waitFor("EXIT CODE 0")) << tmux.capture();
}

// Every key the footer or the menus offer does what it says, none ends in the box for
// codes without an action; F6 lists the partitions and opens the chosen one.
TEST(TmuxWindowed, FooterKeysAndF6PartitionList)
{
  qrntest::TempDir dir;
  Tmux tmux(dir.file("sock"), "fkeys");
  ASSERT_EQ(tmux.start(dir.path(), program(), sampleArgs("-menu-"), 100, 32).exitCode, 0);
  ASSERT_TRUE(tmux.waitFor(kFooter)) << tmux.capture();
  for (const char *key : {"F1", "F2", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F12"})
  {
    SCOPED_TRACE(key);
    tmux.send(key);
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    std::string seen = tmux.capture();
    EXPECT_EQ(seen.find("program bug"), std::string::npos) << seen;
    EXPECT_EQ(seen.find("Invalid menu code"), std::string::npos) << seen;
    for (int i = 0; (i < 4) && !tmux.waitFor(kFooter, 500); i++)
    {
      escape(tmux);
    }
    ASSERT_TRUE(tmux.waitFor(kFooter)) << tmux.capture();
  }
  tmux.send("F6");
  ASSERT_TRUE(tmux.waitFor(" Open single partition ")) << tmux.capture();
  tmux.send("Enter");
  // the status line keeps the command once it is done, where its echo may
  // have scrolled away; what is typed before then waits in the entry field
  EXPECT_TRUE(tmux.waitFor("Done : part -q -a")) << tmux.capture();
  for (int i = 0; (i < 4) && !tmux.waitFor(kFooter, 500); i++)
  {
    escape(tmux);
  }
  tmux.send("quit Enter");
  EXPECT_TRUE(tmux.waitFor("EXIT CODE 0")) << tmux.capture();
}

// help in the windowed mode: the search dialog shows its option labels,
// and the help window closed with Esc ends the command with 0.
TEST(TmuxWindowed, HelpSearchDialogLabelsAndResult)
{
  qrntest::TempDir dir;
  Tmux tmux(dir.file("sock"), "hlp");
  ASSERT_EQ(tmux.start(dir.path(), program(), sampleArgs("-menu-"), 100, 32).exitCode, 0);
  ASSERT_TRUE(tmux.waitFor(kFooter)) << tmux.capture();
  tmux.send("'help' Enter");
  ASSERT_TRUE(tmux.waitFor(" Specify HELP search string and options ")) << tmux.capture();
  std::string seen = tmux.capture();
  for (const char *label : {"Case-sensitive searching", "Current help section only", "Match on whole-word only",
                            "Reverse searching, backward", "Search in Item titles only",
                            "Show search results in list, toggle between them (aka GREP)"})
  {
    EXPECT_NE(seen.find(label), std::string::npos) << label << "\n" << seen;
  }
  escape(tmux);
  for (int i = 0; (i < 4) && !tmux.waitFor(kFooter, 500); i++)
  {
    escape(tmux);
  }
  tmux.send("'help i' Enter");
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  for (int i = 0; (i < 4) && !tmux.waitFor(kFooter, 500); i++)
  {
    escape(tmux);
  }
  tmux.send("'rem done' Enter");
  ASSERT_TRUE(tmux.waitFor("Executing: rem done")) << tmux.capture();
  seen = tmux.capture();
  EXPECT_EQ(seen.find("File not found"), std::string::npos) << seen;
  EXPECT_EQ(seen.find("Msg: 2 "), std::string::npos) << seen;
  // The other help windows, closed with Enter or Esc: the search's hit
  // list, help f (the search dialog, whose Enter finds the phrase searched
  // before in the help text, then Enter there) and the help of a command
  // word.
  struct Close
  {
    const char *open;
    const char *first;
    const char *then;
  };
  // The help of one command word is its usage, as in line mode, in the
  // output window: no dialog of search hits.
  tmux.send("'help ver' Enter");
  EXPECT_TRUE(tmux.waitFor("Usage:  ver  [options]")) << tmux.capture();
  EXPECT_TRUE(tmux.waitFor(kFooter)) << tmux.capture();
  for (const Close &c : {Close{"'help' Enter", "partition Enter", "Escape"}, Close{"'help f' Enter", "Enter", "Enter"},
                         Close{"'help f' Enter", "Escape", ""}, Close{"'help ver' Enter", "Escape", ""}})
  {
    SCOPED_TRACE(std::string(c.open) + ", " + c.first + ", " + c.then);
    tmux.send(c.open);
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    tmux.send(c.first);
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    if (c.then[0] != 0)
    {
      tmux.send(c.then);
      std::this_thread::sleep_for(std::chrono::milliseconds(800));
    }
    for (int i = 0; (i < 4) && !tmux.waitFor(kFooter, 500); i++)
    {
      escape(tmux);
    }
    tmux.send("'rem next' Enter");
    ASSERT_TRUE(tmux.waitFor("Executing: rem next")) << tmux.capture();
    seen = tmux.capture();
    size_t end   = seen.rfind("Executing: rem next");
    size_t start = seen.rfind("Executing: help", end);

    ASSERT_NE(start, std::string::npos) << seen;
    EXPECT_EQ(seen.substr(start, end - start).find("Msg: "), std::string::npos) << seen;
  }
  tmux.send("quit Enter");
  EXPECT_TRUE(tmux.waitFor("EXIT CODE 0")) << tmux.capture();
}

// Lines pasted into the entry field in one write run whole and in turn, as
// in line mode: none is cut, none left over is offered to the shell.
TEST(TmuxWindowed, PastedLinesRunWholeInTurn)
{
  std::string log;
  ASSERT_NO_FATAL_FAILURE(typedRun("paste", nullptr, "geo\rpart\rgeo\r", false, &log));
  size_t      a   = log.find("Executing: geo\n");
  size_t      b   = (a == std::string::npos) ? a : log.find("Executing: part\n", a);
  size_t      c   = (b == std::string::npos) ? b : log.find("Executing: geo\n", b);
  EXPECT_NE(c, std::string::npos) << log;
  EXPECT_EQ(log.find("not a trusted command"), std::string::npos) << log;
  EXPECT_EQ(log.find("Executing: eo"), std::string::npos) << log;
  EXPECT_EQ(log.find("Executing: o\n"), std::string::npos) << log;
}

// Keys typed while a command runs are kept for after it, Enter and all: the
// abort poll between the parts of a long line reads them one by one, the
// rest waits unread, and both run in the order typed; a quit among them
// ends the program once the command is done.
TEST(TmuxWindowed, LinesTypedDuringACommandRunAfterIt)
{
  std::string log;
  ASSERT_NO_FATAL_FAILURE(typedRun("during", "'sleep 1#sleep 1#sleep 1#sleep 1#sleep 1#sleep 1#sleep 1#sleep 1' Enter",
                                   "rem typed\rquit\r", true, &log));
  size_t      last = log.rfind("Sleeping for 1 seconds");
  size_t      rem  = log.find("Executing: rem typed\n");
  EXPECT_NE(rem, std::string::npos) << log;
  EXPECT_LT(last, rem) << log;
  EXPECT_EQ(log.find("not a trusted command"), std::string::npos) << log;
}

// The file browser's copy destination: a folder path typed into the name
// field and Enter move the dialog there, a second Enter takes that folder
// and the file is copied into it.
TEST(TmuxWindowed, CopyDestinationTypedThenEnteredTwice)
{
  qrntest::TempDir dir;
  std::string      out = dir.path() + "/out/";
  ASSERT_EQ(qrntest::run("cd " + qrntest::shellQuote(dir.path()) +
                         " && truncate -s 8M f.img && mkfs.fat -F 12 f.img >/dev/null && printf 'hello\\n' > h.txt"
                         " && mcopy -i f.img h.txt ::/HELLO.TXT && mkdir out").exitCode, 0);
  Tmux tmux(dir.file("sock"), "dest");
  ASSERT_EQ(tmux.start(dir.path(), program(), "-d- -menu- 'im -R f.img'", 100, 32).exitCode, 0);
  ASSERT_TRUE(tmux.waitFor(kFooter)) << tmux.capture();
  tmux.send("'browse /' Enter");
  ASSERT_TRUE(tmux.waitFor("HELLO.TXT")) << tmux.capture();
  tmux.send("F5");
  ASSERT_TRUE(tmux.waitFor(" Select recovery options and destination directory ")) << tmux.capture();
  tmux.send(qrntest::shellQuote(out) + " Enter");
  ASSERT_TRUE(tmux.waitFor("  " + out + " ")) << tmux.capture();
  tmux.send("Enter");
  EXPECT_TRUE(tmux.waitFor(" INFO: Copy successful ")) << tmux.capture();
  EXPECT_EQ(qrntest::readFile(out + "HELLO.TXT"), "hello\n");
  for (int i = 0; (i < 4) && !tmux.waitFor(kFooter, 500); i++)
  {
    escape(tmux);
  }
  tmux.send("quit Enter");
  EXPECT_TRUE(tmux.waitFor("EXIT CODE 0")) << tmux.capture();
}
