// Terminal screen: the terminal-type rules, the screen size, and what the
// difference update sends for a cell buffer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>
#include <vector>

#include "lib/anchor.h"
#include "lib/args.h"
#include "lib/print.h"
#include "lib/screen.h"
#include "lib/window/scheme.h"
#include "tests/support/testutil.h"

namespace
{
// Standard input is a pseudo-terminal of 100 x 30; the screen writes into a
// scratch file that the test reads back.
class Screen : public ::testing::Test
{
protected:
  void SetUp() override
  {
    struct winsize ws = {};
    ws.ws_col = 100;
    ws.ws_row = 30;
    ASSERT_EQ(openpty(&master_, &slave_, NULL, NULL, &ws), 0);
    savedStdin_ = dup(STDIN_FILENO);
    dup2(slave_, STDIN_FILENO);
    out_ = open(dir_.file("screen.out").c_str(), O_CREAT | O_RDWR | O_TRUNC, 0600);
    ASSERT_GE(out_, 0);
    savedFd_ = ovUxSetOutputFd(out_);
    for (const char *v : {"OVTERM", "COLORTERM", "TERM", "RGBDEF"})
    {
      unsetenv(v);
    }
  }
  void TearDown() override
  {
    OvScreenTerminate();
    ovUxSetOutputFd(savedFd_);
    close(out_);
    OvaDropParsedCommand(TRUE);
    dup2(savedStdin_, STDIN_FILENO);
    close(savedStdin_);
    close(slave_);
    close(master_);
  }
  void switches(std::vector<std::string> list)
  {
    std::vector<char *> argv;
    argv.push_back((char *)"qrn");
    for (auto &s : list)
    {
      argv.push_back(s.data());
    }
    argv.push_back(NULL);
    ASSERT_EQ(OvaParseArgcArgv((int)argv.size() - 1, argv.data(), NULL, FALSE, NULL), rc_ok);
    keep_ = std::move(list);
  }
  // What was sent since the last call.
  std::string sent()
  {
    ovUxFlush();
    std::string text = qrntest::readFile(dir_.file("screen.out"));
    EXPECT_EQ(ftruncate(out_, 0), 0);
    lseek(out_, 0, SEEK_SET);
    return text;
  }
  // Initialised for an xterm with 256 colours and the first full redraw sent.
  void xterm(const char *term = "xterm-256color")
  {
    setenv("TERM", term, 1);
    ASSERT_EQ(OvScreenInitialize(), rc_ok);
    OvUnixUpdateScreen(0);
    OvUnixUpdateScreen(1);
    sent();
  }
  static std::string color(int attr) { return std::string("\033[0m") + ansi[attr]; }
  // The screen writes into the pseudo-terminal instead of the file until
  // toFile(); fromPty() gives what reached the terminal since its last call.
  void toPty()
  {
    ovUxSetOutputFd(slave_);
    int flags = fcntl(master_, F_GETFL);
    fcntl(master_, F_SETFL, flags | O_NONBLOCK);
  }
  void toFile() { ovUxSetOutputFd(out_); }
  std::string fromPty()
  {
    ovUxFlush();
    std::string got;
    char        buf[256];
    for (ssize_t n; (n = read(master_, buf, sizeof(buf))) > 0;)
      got.append(buf, (size_t)n);
    return got;
  }

  qrntest::TempDir dir_;
  std::vector<std::string> keep_;
  int master_ = -1, slave_ = -1, savedStdin_ = -1, out_ = -1, savedFd_ = 1;
};

size_t count(const std::string &text, const std::string &part)
{
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
  {
    n++;
  }
  return n;
}

const char *X_MOUSE_ON  = "\033[?1002h\033[?1006h\033[?1015h";
const char *X_MOUSE_OFF = "\033[?1015l\033[?1006l\033[?1002l";
const char *C_MOUSE_ON  = "\033[?1000h\033[?1006h";
}

TEST_F(Screen, TerminalTypeRules)
{
  struct
  {
    const char *ovterm, *colorterm, *term, *rgbdef;
    const char *sw;
    ULONG colors;
    bool console;
    const char *eA, *as, *ae, *my;
    ULONG scheme;              // 3: left alone
  } cases[] = {
    {"", "", "xterm-256color", "", "", 256, false, "\033(B\033)0", "\016", "\017", X_MOUSE_ON, 1},
    {"", "", "XTERM-256COLOR", "", "", 256, false, "\033(B\033)0", "\016", "\017", X_MOUSE_ON, 1},
    {"", "", "xterm", "1", "", 88, false, "\033(B\033)0", "\016", "\017", X_MOUSE_ON, 1},
    {"", "", "xterm", "", "", 8, false, "\033(B\033)0", "\016", "\017", X_MOUSE_ON, 3},
    {"", "", "gnome-256color", "", "", 256, false, "\033(B\033)0", "\016", "\017", X_MOUSE_ON, 1},
    // the Linux console draws lines from its own DEC set, not from code-page bytes
    {"linux", "", "xterm-256color", "", "", 16, false, "\033)0", "\016", "\017", C_MOUSE_ON, 3},
    {"", "", "cons25", "", "", 16, true, "", "\033[11m", "\033[10m", C_MOUSE_ON, 3},
    {"", "truecolor", "xterm-256color", "", "", 16, true, "", "\033[11m", "\033[10m", C_MOUSE_ON, 3},
    {"", "", "rxvt-unicode", "", "", 88, false, "\033(B\033)0", "\016", "\017", X_MOUSE_ON, 1},
    {"", "", "rxvt-unicode-256color", "", "", 256, false, "\033(B\033)0", "\016", "\017", X_MOUSE_ON, 1},
    {"", "", "xfce-88", "", "", 88, false, "\033(B\033)0", "\016", "\017", X_MOUSE_ON, 1},
    {"", "", "xfce", "1", "", 8, false, "\033(B\033)0", "\016", "\017", X_MOUSE_ON, 3},
    {"", "", "vt220", "", "", 2, false, "", "\033(0", "\033(B", "", 6},
    {"", "", "vt100", "", "", 2, false, "\033(B\033)0", "\016", "\017", "", 6},
    // tmux and screen are xterm-compatible
    {"", "", "screen", "", "", 8, false, "\033(B\033)0", "\016", "\017", X_MOUSE_ON, 3},
    {"", "", "screen-256color", "", "", 256, false, "\033(B\033)0", "\016", "\017", X_MOUSE_ON, 1},
    {"", "", "tmux-256color", "", "", 256, false, "\033(B\033)0", "\016", "\017", X_MOUSE_ON, 1},
    {"", "", "tmux", "", "", 8, false, "\033(B\033)0", "\016", "\017", X_MOUSE_ON, 3},
    {"", "", "xterm-256color", "", "-mouse-", 256, false, "\033(B\033)0", "\016", "\017", "", 1},
    {"", "", "linux", "", "-mouse:no", 16, false, "\033)0", "\016", "\017", "", 3},
    {"", "", "xterm-256color", "", "-mouse:yes", 256, false, "\033(B\033)0", "\016", "\017", X_MOUSE_ON, 1},
    {"", "", "xterm-256color", "", "-C:2", 2, false, "\033(B\033)0", "\016", "\017", X_MOUSE_ON, 1},
    {"", "", "linux", "", "-C:88", 88, false, "\033)0", "\016", "\017", C_MOUSE_ON, 3},
  };
  for (const auto &c : cases)
  {
    std::string label = std::string(c.ovterm) + "|" + c.colorterm + "|" + c.term + "|" + c.rgbdef + "|" + c.sw;
    setenv("OVTERM", c.ovterm, 1);
    setenv("COLORTERM", c.colorterm, 1);
    setenv("TERM", c.term, 1);
    setenv("RGBDEF", c.rgbdef, 1);
    if (c.sw[0] != 0)
    {
      switches({c.sw});
    }
    ovwColorScheme(3, NULL);
    ovwa->colors = 16;
    ASSERT_EQ(OvScreenInitialize(), rc_ok) << label;
    EXPECT_EQ(ovwa->colors, c.colors) << label;
    EXPECT_EQ(ovUxTransTable == chTransConsole, c.console) << label;
    EXPECT_STREQ(ovUxTermCap_eA, c.eA) << label;
    EXPECT_STREQ(ovUxTermCap_as, c.as) << label;
    EXPECT_STREQ(ovUxTermCap_ae, c.ae) << label;
    EXPECT_STREQ(ovUxTermCap_My, c.my) << label;
    EXPECT_EQ(ovUxTermCap_Mn[0] == 0, c.my[0] == 0) << label;
    EXPECT_EQ(ovwColorScheme(0, NULL), c.scheme) << label;
    // A file is no terminal: it gets no character-set strings.
    EXPECT_EQ(sent(), "") << label;
    OvScreenTerminate();
    EXPECT_EQ(sent(), "") << label;
    // A terminal gets enable and alternate off, in that order, before
    // anything else; mouse reports only when a reader asks for them.
    toPty();
    ASSERT_EQ(OvScreenInitialize(), rc_ok) << label;
    EXPECT_EQ(fromPty(), std::string(c.eA) + c.ae) << label;
    OvScreenTerminate();
    fromPty();
    toFile();
    OvaDropParsedCommand(TRUE);
  }
}

// The on and off strings go only to a terminal, once each, and the off
// string only after the on string.
TEST_F(Screen, MouseReportingOnlyToATerminalWhileAsked)
{
  xterm();
  sent();
  OvMouseReporting(TRUE);
  OvMouseReporting(FALSE);
  EXPECT_EQ(sent(), "");                     // a file is no terminal

  toPty();
  OvMouseReporting(FALSE);
  EXPECT_EQ(fromPty(), "");                  // never on: nothing to switch off
  OvMouseReporting(TRUE);
  OvMouseReporting(TRUE);
  EXPECT_EQ(fromPty(), X_MOUSE_ON);
  OvMouseReporting(FALSE);
  OvMouseReporting(FALSE);
  EXPECT_EQ(fromPty(), X_MOUSE_OFF);
  toFile();
}

TEST_F(Screen, NoTerminalVariableChangesNothing)
{
  setenv("TERM", "cons25", 1);
  ASSERT_EQ(OvScreenInitialize(), rc_ok);
  OvScreenTerminate();
  sent();
  unsetenv("TERM");
  setenv("OVTERM", "", 1);                 // empty counts as not set
  ovwa->colors = 88;
  ASSERT_EQ(OvScreenInitialize(), rc_ok);
  EXPECT_EQ(ovwa->colors, 88u);
  EXPECT_TRUE(ovUxTransTable == chTransConsole);
  EXPECT_EQ(sent(), "");
}

TEST_F(Screen, SizeFromTerminalAndSwitch)
{
  struct { const char *sw; int cols, rows; bool fixed; } cases[] = {
    {"", 100, 30, false},
    {"-screen:W132x0", 132, 30, true},
    {"-screen:W2000x50", 768, 50, true},
    {"-screen:W120x39", 120, 39, true},
    {"-screen:120x39", 100, 30, true},     // no match: the terminal's size
    {"-screen:W0x40", 100, 40, true},
  };
  setenv("TERM", "xterm", 1);
  for (const auto &c : cases)
  {
    if (c.sw[0] != 0)
    {
      switches({c.sw});
    }
    ASSERT_EQ(OvScreenInitialize(), rc_ok) << c.sw;
    EXPECT_EQ(OvScreenCols(), c.cols) << c.sw;
    EXPECT_EQ(OvScreenRows(), c.rows) << c.sw;
    EXPECT_FALSE(OvUnixScreenSizeInValid()) << c.sw;

    struct winsize ws = {};
    ws.ws_col = 90;
    ws.ws_row = 28;
    ioctl(master_, TIOCSWINSZ, &ws);
    // A fixed size never asks for a resize; the terminal's own does.
    EXPECT_EQ(OvUnixScreenSizeInValid(), !c.fixed) << c.sw;
    ws.ws_col = 100;
    ws.ws_row = 30;
    ioctl(master_, TIOCSWINSZ, &ws);

    OvScreenTerminate();
    sent();
    OvaDropParsedCommand(TRUE);
  }
}

TEST_F(Screen, AbsurdTerminalSizeIs80x25)
{
  struct winsize ws = {};
  ws.ws_col = 10;
  ws.ws_row = 40;
  ioctl(master_, TIOCSWINSZ, &ws);
  setenv("TERM", "xterm", 1);
  ASSERT_EQ(OvScreenInitialize(), rc_ok);
  EXPECT_EQ(OvScreenCols(), 80);
  EXPECT_EQ(OvScreenRows(), 25);
}

TEST_F(Screen, UpdateSendsOnlyDifferences)
{
  xterm();
  ovwScrDrawCharStrCol(2, 3, NULL, "Hello", 0x1F);
  EXPECT_EQ(sent(), std::string("\017\033[3;4H") + color(0x1F) + "Hello\017\033[1;1H");

  // The same cells again: only the framing of the update.
  ovwScrDrawCharStrCol(2, 3, NULL, "Hello", 0x1F);
  EXPECT_EQ(sent(), "\017\017\033[1;1H");

  // One changed character in the middle: one cursor move, no colour string
  // (the attribute is the last one sent).
  ovwScrDrawCharString(2, 4, NULL, "a");
  EXPECT_EQ(sent(), "\017\033[3;5Ha\017\033[1;1H");

  // After a clear the whole screen goes out again.
  OvUnixClearTerminal();
  OvUnixUpdateScreen(0);
  OvUnixUpdateScreen(1);
  std::string all = sent();
  EXPECT_GE(all.size(), 100u * 30u);
  EXPECT_NE(all.find("Hallo"), std::string::npos);
}

TEST_F(Screen, ColourStringOnlyWhenTheAttributeChanges)
{
  xterm();
  OVCELL cells[6] = {{'a', 0x1F}, {'b', 0x1F}, {'c', 0x2E}, {'d', 0x2E}, {'e', 0x1F}, {'f', 0x1F}};
  ovwScrDrawCellString(5, 0, NULL, cells, 6, 0);
  EXPECT_EQ(sent(), std::string("\017\033[6;1H") + color(0x1F) + "ab" + color(0x2E) + "cd" +
                      color(0x1F) + "ef\017\033[1;1H");
  // A later run with the attribute last sent needs no colour string.
  ovwScrDrawCharStrCol(7, 0, NULL, "gh", 0x1F);
  EXPECT_EQ(count(sent(), "\033[0m"), 0u);
}

TEST_F(Screen, NestedDrawingSendsOnceAndRunsWrapLines)
{
  xterm();
  EXPECT_EQ(OvUnixUpdateScreen(0), 1);
  ovwScrDrawCharStrCol(0, 98, NULL, "ab", 0x07);
  ovwScrDrawCharStrCol(1, 0, NULL, "cd", 0x07);
  EXPECT_EQ(sent(), "");
  EXPECT_EQ(OvUnixUpdateScreen(1), 0);
  EXPECT_EQ(sent(), std::string("\017\033[1;99H") + color(0x07) + "ab\033[2;1Hcd\017\033[1;1H");
}

TEST_F(Screen, LineDrawingGoesThroughTheAlternateSet)
{
  xterm();
  ovwScrDrawCharStrCol(0, 0, NULL, "\xC4\xC4" "A\xB3", 0x07);
  EXPECT_EQ(sent(), std::string("\017\033[1;1H") + color(0x07) + "\016qq\017A\016x\017\033[1;1H");

  // Control characters are shown as ^, a zero character as a blank.
  OVCELL cells[2] = {{0x01, 0x07}, {0x00, 0x07}};
  ovwScrDrawCellString(1, 0, NULL, cells, 2, 0);
  EXPECT_EQ(sent(), "\017\033[2;1H\016^\017 \017\033[1;1H");
}

TEST_F(Screen, ConsoleTranslation)
{
  setenv("TERM", "cons25", 1);
  ASSERT_EQ(OvScreenInitialize(), rc_ok);
  OvUnixUpdateScreen(0);
  OvUnixUpdateScreen(1);
  sent();
  ovwScrDrawCharStrCol(0, 0, NULL, "\xC4\xD3" "a", 0x07);
  EXPECT_EQ(sent(), std::string("\033[10m\033[1;1H") + color(0x07) +
                      "\033[11m\xC4\xC8\033[10m" "a\033[10m\033[1;1H");
}

// The Linux console takes UTF-8: its lines are the DEC letters in G1.
TEST_F(Screen, LinuxConsoleDrawsDecLines)
{
  setenv("TERM", "linux", 1);
  ASSERT_EQ(OvScreenInitialize(), rc_ok);
  OvUnixUpdateScreen(0);
  OvUnixUpdateScreen(1);
  sent();
  ovwScrDrawCharStrCol(0, 0, NULL, "\xC4\xD3" "a", 0x07);
  EXPECT_EQ(sent(), std::string("\017\033[1;1H") + color(0x07) + "\016qm\017" "a\017\033[1;1H");
}

TEST_F(Screen, EightColourMapping)
{
  xterm("xterm");
  ASSERT_EQ(ovwa->colors, 8u);
  struct { BYTE attr; BYTE shown; } cases[] = {
    {0x8F, 0x3F}, {0x91, 0x19}, {0xC4, 0x4C}, {0x17, 0x17}, {0x9E, 0x1E},
  };
  int row = 0;
  for (const auto &c : cases)
  {
    ovwScrDrawCharStrCol((int16_t)row++, 0, NULL, "x", c.attr);
    std::string out = sent();
    EXPECT_NE(out.find(color(c.shown) + "x"), std::string::npos) << std::hex << (int)c.attr;
  }
}

TEST_F(Screen, CellAttributeMapping)
{
  xterm();
  struct { ULONG colors; BYTE attr; ULONG flags; BYTE stored; } cases[] = {
    {256, 0x1E, 0, 0x1E},
    {256, 0x07, OVW_DRAW_HIGHLIGHT, 0x07},
    {256, 0x08, OVW_DRAW_HIGHLIGHT, 0x07},
    {256, 0x21, OVW_DRAW_HIGHLIGHT, 0x29},
    {256, 0x01, OVW_DRAW_BLUEBG, 0x10},
    {256, 0x07, OVW_DRAW_BLUEBG, 0x17},
    {256, 0x21, OVW_DRAW_BLUEBG, 0x21},
    {256, 0x01, OVW_DRAW_BLUEBG | OVW_DRAW_HIGHLIGHT, 0x19},
    {256, 0x17, OVW_DRAW_INVERT, 0x60},
    {256, 0x1E, OVW_DRAW_INVERT, 0x61},
    {256, 0x7E, OVW_DRAW_INVERT, 0x81},
    {2, 0x0F, 0, 0x0F},
    {2, 0x1F, 0, 0x07},
    {1, 0x0F, 0, 0x07},
  };
  for (const auto &c : cases)
  {
    OvSwitchAnsiPalette((int)c.colors);
    OVCELL cell = {'m', c.attr};
    ovwScrDrawCellString(3, 3, NULL, &cell, 1, c.flags);
    OVCELL back;
    ovwScrReadCellString(3, 3, &back, 1);
    EXPECT_EQ(back.ch, 'm');
    EXPECT_EQ(back.attr, c.stored) << c.colors << " " << std::hex << (int)c.attr << " " << c.flags;
  }
}

TEST_F(Screen, ShadowFillAndClip)
{
  xterm();
  OVCELL cells[4] = {{'a', 0x17}, {'b', 0x1E}, {'c', 0x70}, {'d', 0x48}};
  ovwScrDrawCellString(4, 10, NULL, cells, 4, 0);
  OVRECT shadow = {10, 4, 13, 4};
  ovwScrShadowRectangle(&shadow);
  OVCELL back[4];
  ovwScrReadCellString(4, 10, back, 4);
  BYTE expected[4] = {0x08, 0x06, 0x08, 0x08};
  for (int i = 0; i < 4; i++)
  {
    EXPECT_EQ(back[i].ch, cells[i].ch);
    EXPECT_EQ(back[i].attr, expected[i]) << i;
  }

  OVRECT fill = {2, 1, 4, 2};
  ovwScrFillRectangle(&fill, 0x4E00 | '#');
  OVRECT reversed = {6, 1, 5, 2};          // not in order: nothing drawn
  ovwScrFillRectangle(&reversed, 0x4E00 | '*');
  for (int row = 0; row <= 3; row++)
  {
    OVCELL line[8];
    ovwScrReadCellString((int16_t)row, 0, line, 8);
    for (int col = 0; col < 8; col++)
    {
      bool inside = row >= 1 && row <= 2 && col >= 2 && col <= 4;
      EXPECT_EQ(line[col].ch, inside ? '#' : 0) << row << "," << col;
      if (inside)
      {
        EXPECT_EQ(line[col].attr, 0x4E);
      }
    }
  }

  OVRECT clip = {5, 0, 8, 10};
  ovwScrDrawCharString(5, 2, &clip, "0123456789");
  ovwScrDrawCharString(11, 2, &clip, "0123456789");   // row outside the clip
  OVCELL line[12];
  ovwScrReadCellString(5, 0, line, 12);
  EXPECT_EQ(std::string(1, (char)line[4].ch), std::string(1, '\0'));
  EXPECT_EQ(line[5].ch, '3');
  EXPECT_EQ(line[8].ch, '6');
  EXPECT_EQ(line[9].ch, 0);
  ovwScrReadCellString(11, 2, line, 1);
  EXPECT_EQ(line[0].ch, 0);

  // Without a clip the caller keeps the text on the screen; if it does not,
  // the text is cut at the edge instead of overrunning the buffer.
  ovwScrDrawCharString(29, 97, NULL, "abcdef");
  ovwScrDrawCharString(30, 0, NULL, "off");
  ovwScrReadCellString(29, 97, line, 3);
  EXPECT_EQ(line[2].ch, 'c');
}

TEST_F(Screen, CursorAndTerminate)
{
  xterm();
  OvSetCursorPos(3, 4);                    // invisible cursor: stored only
  EXPECT_EQ(sent(), "");
  EXPECT_EQ(OvCursorRow(), 3);
  EXPECT_EQ(OvCursorCol(), 4);
  OvSetCursorStyle(TRUE);
  EXPECT_EQ(sent(), "\033[4;5H\033[?25h");
  ovwScrDrawCharString(0, 1, NULL, "y");   // the update puts the cursor back
  std::string out = sent();
  EXPECT_EQ(out.substr(out.size() - 6), "\033[4;5H");
  OvSetCursorPos(-1, 4);
  EXPECT_EQ(sent(), "\033[?25l");
  OvSetCursorStyle(FALSE);
  EXPECT_EQ(sent(), "\033[?25l");

  toPty();
  EXPECT_EQ(OvScreenTerminate(), rc_ok);
  EXPECT_EQ(fromPty(), "\033[0m\017\033[30;1H\033[?25h");   // mouse reports were never on
  toFile();
  EXPECT_EQ(OvScreenCols(), 80);
  EXPECT_EQ(OvScreenRows(), 25);
  ovwScrDrawCharString(0, 0, NULL, "no buffers");   // must not crash
  EXPECT_EQ(sent(), "");
}
