// End-to-end: the library's key test in a real terminal (tmux) names the
// keys typed at it with the window system's key names.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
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
  std::string capture() const { return qrntest::run(cmd("capture-pane -p -t keys")).output; }
  void send(const std::string &keys) const { qrntest::run(cmd("send-keys -t keys " + keys)); }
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

private:
  std::string socket_;
};
}

TEST(TmuxUiKeys, KeyTestNamesThePressedKeys)
{
  const char *bin = getenv("QRN_BIN");
  ASSERT_NE(bin, nullptr);
  std::string program = std::string(bin) + "/qrnlinx";
  qrntest::TempDir dir;
  Tmux tmux(dir.file("sock"));

  std::string inner = "cd " + qrntest::shellQuote(dir.path()) + " && TERM=xterm-256color " +
                      qrntest::shellQuote(program) + " -d- uikeys; echo \"EXIT CODE $?\"; sleep 30";
  auto started =
    qrntest::run(tmux.cmd("new-session -d -x 100 -y 30 -s keys " + qrntest::shellQuote(inner)));
  ASSERT_EQ(started.exitCode, 0) << started.output;
  ASSERT_TRUE(tmux.waitFor("Type <Esc> to abort the test")) << tmux.capture();

  struct Case
  {
    const char *keys;                    // tmux send-keys arguments
    const char *line;                    // what the key test prints for them
  } cases[] = {
    {"F1", "Keyvalue: 13B = k_F1 "},
    {"C-Left", "Keyvalue: 173 = c_LEFT "},
    {"A", "Keyvalue: 041 = ascii: 'A' "},
    {"-H 1b 5b 39 39 7e", "Keyvalue: 000 = unknown key "},      // ESC [ 9 9 ~ means nothing
  };
  for (const Case &c : cases)
  {
    tmux.send(c.keys);
    EXPECT_TRUE(tmux.waitFor(c.line)) << c.keys << "\n" << tmux.capture();
  }
  tmux.send("Escape");
  EXPECT_TRUE(tmux.waitFor("Keyvalue: 01B = k_ESCAPE")) << tmux.capture();
  ASSERT_TRUE(tmux.waitFor("Cmd :")) << tmux.capture();
  tmux.send("exit Enter");
  EXPECT_TRUE(tmux.waitFor("EXIT CODE 0")) << tmux.capture();
}
