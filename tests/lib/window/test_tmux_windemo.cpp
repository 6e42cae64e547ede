// End-to-end: the developer program in a real terminal (tmux), driven with
// typed keys and raw xterm SGR mouse reports, checked on the pane's text.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/tmux.h"

using qrntest::Tmux;
using qrntest::sgr;

TEST(TmuxWindemo, KeysAndMouseReachTheWindows)
{
  qrntest::TempDir dir;
  Tmux tmux(dir.file("sock"), "demo");
  ASSERT_TRUE(tmux.launch(dir.path(), QRN_WINDEMO, "-d-", 80, 25));
  ASSERT_TRUE(tmux.waitFor("Desktop ready")) << tmux.capture();
  EXPECT_TRUE(tmux.waitFor(" Alpha")) << tmux.capture();
  EXPECT_TRUE(tmux.waitFor("no mouse yet")) << tmux.capture();

  tmux.send("Tab");
  EXPECT_TRUE(tmux.waitFor("*Alpha")) << tmux.capture();

  // Beta's client area starts at row 7, column 41.
  tmux.raw(sgr(0, 8, 45, true));
  tmux.raw(sgr(0, 8, 45, false));
  EXPECT_TRUE(tmux.waitFor("BUTTONUP 8,45")) << tmux.capture();
  EXPECT_TRUE(tmux.waitFor("*Beta")) << "a press gives the focus: " << tmux.capture();
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  tmux.raw(sgr(0, 8, 46, true));
  tmux.raw(sgr(0, 8, 46, false));
  tmux.raw(sgr(0, 8, 46, true));
  EXPECT_TRUE(tmux.waitFor("BUTTONDBLCLK 8,46")) << tmux.capture();
  tmux.raw(sgr(0, 8, 46, false));
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  tmux.raw(sgr(0, 9, 44, true));
  tmux.raw(sgr(32, 9, 50, true));            // motion with the left button held
  // Newest first: the move, then the drag start where the button went down.
  EXPECT_TRUE(tmux.waitFor("MOUSEMOVE 9,50")) << tmux.capture();
  EXPECT_TRUE(tmux.waitFor("STARTDRAG 9,44")) << tmux.capture();
  std::string pane = tmux.capture();
  EXPECT_LT(pane.find("MOUSEMOVE 9,50"), pane.find("STARTDRAG 9,44")) << pane;
  tmux.raw(sgr(0, 9, 50, false));
  EXPECT_TRUE(tmux.waitFor("BUTTONUP 9,50")) << tmux.capture();

  tmux.send("F1");
  EXPECT_TRUE(tmux.waitFor("HELP asked")) << tmux.capture();
  tmux.send("x");
  EXPECT_TRUE(tmux.waitFor("Key ascii: 'x'")) << tmux.capture();
  tmux.send("d");
  EXPECT_TRUE(tmux.waitFor("Destroyed Beta")) << tmux.capture();
  // Beta's title row is bare desktop again where the window was.
  pane = tmux.capture();
  size_t row6 = 0;
  for (int i = 0; i < 6 && row6 != std::string::npos; i++)
  {
    row6 = pane.find('\n', row6) + 1;
  }
  EXPECT_EQ(pane.substr(row6, 80).find("Beta"), std::string::npos) << pane;

  tmux.send("q");
  EXPECT_TRUE(tmux.waitFor("windemo ended with WM_QUIT")) << tmux.capture();
  EXPECT_TRUE(tmux.waitFor("EXIT CODE 0")) << tmux.capture();
}
