// End-to-end: the developer program in a real terminal (tmux), driven with
// typed keys and raw xterm SGR mouse reports, checked on the pane's text.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/support/testutil.h"

namespace
{
// A tmux server of its own on a private socket, killed in any case.
class Tmux
{
public:
  explicit Tmux(const std::string &socket) : socket_(socket) {}
  ~Tmux() { qrntest::run(cmd("kill-server")); }
  std::string cmd(const std::string &args) const
  {
    return "tmux -S " + qrntest::shellQuote(socket_) + " " + args;
  }
  std::string capture() const { return qrntest::run(cmd("capture-pane -p -t demo")).output; }
  bool waitFor(const std::string &text, int ms = 10000) const
  {
    for (int waited = 0; waited < ms; waited += 100)
    {
      if (capture().find(text) != std::string::npos)
      {
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  void keys(const std::string &args) const { qrntest::run(cmd("send-keys -t demo " + args)); }
  // Bytes as the terminal would send them, one report per write: the
  // reader takes everything waiting as one sequence.
  void raw(const std::string &bytes) const
  {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    std::string hex;
    for (unsigned char ch : bytes)
    {
      char b[4];
      snprintf(b, sizeof(b), " %02x", ch);
      hex += b;
    }
    keys("-H" + hex);
  }

private:
  std::string socket_;
};

// An SGR mouse report for a 0-based cell: button code, press or release.
std::string sgr(int button, int row, int col, bool press)
{
  return "\033[<" + std::to_string(button) + ";" + std::to_string(col + 1) + ";" +
         std::to_string(row + 1) + (press ? "M" : "m");
}
}

TEST(TmuxWindemo, KeysAndMouseReachTheWindows)
{
  qrntest::TempDir dir;
  Tmux tmux(dir.file("sock"));
  std::string inner = "cd " + qrntest::shellQuote(dir.path()) + " && TERM=xterm-256color " +
                      qrntest::shellQuote(QRN_WINDEMO) + " -d-; echo \"EXIT CODE $?\"; sleep 30";
  auto started = qrntest::run(tmux.cmd("new-session -d -x 80 -y 25 -s demo " + qrntest::shellQuote(inner)));
  ASSERT_EQ(started.exitCode, 0) << started.output;
  ASSERT_TRUE(tmux.waitFor("Desktop ready")) << tmux.capture();
  EXPECT_TRUE(tmux.waitFor(" Alpha")) << tmux.capture();
  EXPECT_TRUE(tmux.waitFor("no mouse yet")) << tmux.capture();

  tmux.keys("Tab");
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

  tmux.keys("F1");
  EXPECT_TRUE(tmux.waitFor("HELP asked")) << tmux.capture();
  tmux.keys("x");
  EXPECT_TRUE(tmux.waitFor("Key ascii: 'x'")) << tmux.capture();
  tmux.keys("d");
  EXPECT_TRUE(tmux.waitFor("Destroyed Beta")) << tmux.capture();
  // Beta's title row is bare desktop again where the window was.
  pane = tmux.capture();
  size_t row6 = 0;
  for (int i = 0; i < 6 && row6 != std::string::npos; i++)
  {
    row6 = pane.find('\n', row6) + 1;
  }
  EXPECT_EQ(pane.substr(row6, 80).find("Beta"), std::string::npos) << pane;

  tmux.keys("q");
  EXPECT_TRUE(tmux.waitFor("windemo ended with WM_QUIT")) << tmux.capture();
  EXPECT_TRUE(tmux.waitFor("EXIT CODE 0")) << tmux.capture();
}
