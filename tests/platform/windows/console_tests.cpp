// Console code of the Windows build on a real console: wine in a terminal
// pane (consolerun.sh) gives one, a test started with pipes has none.  The
// ANSI interpreter and the drawing read back from the screen buffer, the
// title kept and put back, key records written into the console input and
// read by the reader, and a blocked reader woken from a second thread.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "lib/abort.h"
#include "lib/anchor.h"
#include "lib/keys.h"
#include "lib/screen.h"
#include "lib/wincon.h"
#include "lib/window/accel.h"
#include "lib/window/ovwindow.h"
#include "tests/lib/ansicases.h"

#include "lib/winapi.h"

namespace
{
HANDLE out()
{
  return GetStdHandle(STD_OUTPUT_HANDLE);
}

CONSOLE_SCREEN_BUFFER_INFO info()
{
  CONSOLE_SCREEN_BUFFER_INFO bi = {};
  EXPECT_TRUE(GetConsoleScreenBufferInfo(out(), &bi));
  return bi;
}

std::string rowText(int y, int x, int n)
{
  std::string text((size_t)n, ' ');
  DWORD       got = 0;
  ReadConsoleOutputCharacterA(out(), text.data(), (DWORD)n, COORD{(SHORT)x, (SHORT)y}, &got);
  text.resize(got);
  return text;
}

WORD cellAttr(int x, int y)
{
  WORD  a   = 0;
  DWORD got = 0;
  ReadConsoleOutputAttribute(out(), &a, 1, COORD{(SHORT)x, (SHORT)y}, &got);
  return a;
}

void blank()
{
  CONSOLE_SCREEN_BUFFER_INFO bi = info();
  DWORD n = (DWORD)(bi.dwSize.X * bi.dwSize.Y), done = 0;
  FillConsoleOutputCharacterA(out(), ' ', n, COORD{0, 0}, &done);
  FillConsoleOutputAttribute(out(), 0x07, n, COORD{0, 0}, &done);
}

class Console : public ::testing::Test
{
protected:
  void SetUp() override
  {
    CONSOLE_SCREEN_BUFFER_INFO bi;
    if (!GetConsoleScreenBufferInfo(out(), &bi))
    {
      GTEST_SKIP() << "no console: run through consolerun.sh";
    }
    ovwa->colors = 16;
    blank();
  }
};

TEST_F(Console, AnsiSequences)
{
  // Tab-free cases on a console as wide as the pane.
  for (const AnsiCase &c : ansiCases)
  {
    blank();
    SetConsoleTextAttribute(out(), c.attr);
    SetConsoleCursorPosition(out(), COORD{(SHORT)c.x, (SHORT)c.y});
    OvWinConAnsiWrite(c.text);
    CONSOLE_SCREEN_BUFFER_INFO bi = info();
    EXPECT_EQ(bi.wAttributes & 0xFF, c.attrAfter) << c.name;
    EXPECT_EQ(bi.dwCursorPosition.X, c.xAfter) << c.name;
    EXPECT_EQ(bi.dwCursorPosition.Y, c.yAfter) << c.name;
    if (c.shown != nullptr)
    {
      std::string want = c.shown;
      EXPECT_EQ(rowText(c.yAfter, 0, (int)want.size()), want) << c.name;
    }
  }
  blank();
  SetConsoleTextAttribute(out(), 0x17);
  SetConsoleCursorPosition(out(), COORD{0, 0});
  OvWinConAnsiWrite("\x1b[1;33mX\x1b[0;31mY");
  EXPECT_EQ(cellAttr(0, 0), 0x1E);
  EXPECT_EQ(cellAttr(1, 0), 0x14);
  OvWinConAnsiWrite("\x1b[0m");
}

TEST_F(Console, DrawingIntoTheScreenBuffer)
{
  int         cols = OvScreenCols();
  int         rows = OvScreenRows();
  std::string line((size_t)cols, 'x');
  SetConsoleCursorPosition(out(), COORD{3, 4});
  ovwScrDrawCharStrCol((int16_t)(rows - 1), 0, nullptr, line.c_str(), 0x1F);
  EXPECT_EQ(rowText(info().srWindow.Top + rows - 1, 0, cols), std::string((size_t)cols - 1, 'x') + " ");
  EXPECT_EQ(info().dwCursorPosition.X, 3);
  EXPECT_EQ(info().dwCursorPosition.Y, 4);

  OVCELL cells[2] = {{'a', 0x07}, {'b', 0x7E}};
  ovwScrDrawCellString(2, 10, nullptr, cells, 2, OVW_DRAW_INVERT);
  OVCELL back[2] = {};
  ovwScrReadCellString(2, 10, back, 2);
  EXPECT_EQ(back[0].ch, 'a');
  EXPECT_EQ(back[0].attr, 0x70);
  EXPECT_EQ(back[1].attr, 0x81);

  OVRECT full = {5, 6, (int16_t)(cols + 4), 7};
  ovwScrFillRectangle(&full, 0x2F2A);
  EXPECT_EQ(rowText(info().srWindow.Top + 7, 0, cols), std::string((size_t)cols, '*'));
  EXPECT_EQ(cellAttr(0, info().srWindow.Top + 6), 0x2F);

  (void)OvScreenTerminate();
  EXPECT_EQ(info().wAttributes & 0xFF, 0x07);
}

TEST_F(Console, TitleKeptAndPutBack)
{
  // Wine's terminal console starts without a title.
  ASSERT_TRUE(SetConsoleTitleA("title at start"));
  char before[512] = "";
  ASSERT_NE(GetConsoleTitleA(before, sizeof(before)), 0u);
  OvSetAppWindowTitle("Quarn title test");
  char now[512] = "";
  GetConsoleTitleA(now, sizeof(now));
  EXPECT_STREQ(now, "Quarn title test");
  OvSetAppWindowTitle("Quarn - terminated");
  GetConsoleTitleA(now, sizeof(now));
  EXPECT_STREQ(now, before);
}

TEST_F(Console, TitleOutsideAsciiKeepsItsCharacters)
{
  // the titles went through the ANSI forms, which took UTF-8 bytes as
  // characters of the code page
  OvSetAppWindowTitle("Quarn \xce\xa9\xce\xb4.img");
  wchar_t now[512] = L"";
  GetConsoleTitleW(now, 512);
  EXPECT_EQ(std::wstring(now), L"Quarn \u03a9\u03b4.img");
}


HANDLE in()
{
  return GetStdHandle(STD_INPUT_HANDLE);
}

INPUT_RECORD keyDown(WORD vkey, WORD scan, char ch, DWORD state)
{
  INPUT_RECORD r = {};
  r.EventType                        = KEY_EVENT;
  r.Event.KeyEvent.bKeyDown          = TRUE;
  r.Event.KeyEvent.wRepeatCount      = 1;
  r.Event.KeyEvent.wVirtualKeyCode   = vkey;
  r.Event.KeyEvent.wVirtualScanCode  = scan;
  r.Event.KeyEvent.uChar.AsciiChar   = ch;
  r.Event.KeyEvent.dwControlKeyState = state;
  return r;
}

TEST_F(Console, KeysThroughTheConsoleInput)
{
  DWORD userMode = 0;
  ASSERT_TRUE(GetConsoleMode(in(), &userMode));
  FlushConsoleInputBuffer(in());
  INPUT_RECORD recs[5] = {keyDown('A', 30, 'a', LEFT_ALT_PRESSED), keyDown(VK_F1, 59, 0, 0),
                          keyDown(VK_UP, 72, 0, ENHANCED_KEY | LEFT_CTRL_PRESSED),
                          keyDown('B', 48, 'b', 0), keyDown('Q', 16, 'q', 0)};
  recs[3].Event.KeyEvent.bKeyDown = FALSE;     // a release: no event
  DWORD written = 0;
  ASSERT_TRUE(WriteConsoleInputA(in(), recs, 5, &written));
  ASSERT_EQ(written, 5u);
  EXPECT_EQ(ovwGetInputEvent(FALSE, nullptr), 286u);
  EXPECT_EQ(ovwGetInputEvent(FALSE, nullptr), 315u);
  EXPECT_EQ(ovwGetInputEvent(FALSE, nullptr), 397u);
  EXPECT_EQ(ovwGetInputEvent(FALSE, nullptr), (ULONG)'q');
  DWORD mode = 0;
  ASSERT_TRUE(GetConsoleMode(in(), &mode));
  EXPECT_EQ(mode, userMode);
}

TEST_F(Console, SecondThreadWakesTheBlockedReader)
{
  static char progress[] = "42%";
  OVWHANDLE   w = (OVWHANDLE)0x4711;           // the hook only needs a handle to post to

  FlushConsoleInputBuffer(in());
  INPUT_RECORD first   = keyDown('Z', 44, 'z', 0);
  DWORD        written = 0;
  ASSERT_TRUE(WriteConsoleInputA(in(), &first, 1, &written));
  EXPECT_EQ(ovwGetInputEvent(FALSE, nullptr), (ULONG)'z');   // the input handle is known now

  ASSERT_EQ(ovwAttachEventHook(1, w), rc_ok);
  ovwEmptyMsgQueue();
  OVWHANDLE   signalled = 0;
  std::thread worker([&] {
    Sleep(300);                                 // the reader is blocked by then
    signalled = ovwSignalEventHook(1, progress);
  });
  OVWQMSG m = {};
  (void)ovwGetMsg(&m);
  worker.join();
  (void)ovwDetachEventHook(1, w);
  EXPECT_EQ(signalled, w);
  EXPECT_EQ(m.msg, (ULONG)WM_HOOKEVENT);
  EXPECT_EQ(m.hwnd, w);
  EXPECT_EQ(m.mp2, (void *)progress);
}
}  // namespace
