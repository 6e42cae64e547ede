// End-to-end: the program in a real terminal (tmux), typed at like a user.
// The terminal set-up must leave the pane readable, typed keys must reach
// the prompt, and the program must end cleanly.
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
  std::string capture() const { return qrntest::run(cmd("capture-pane -p -t smoke")).output; }
  // Polls the pane until it shows the text; FALSE after the time-out.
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

TEST(TmuxSmoke, LineModeTakesTypedCommandsAndExits)
{
  const char *bin = getenv("QRN_BIN");
  ASSERT_NE(bin, nullptr);
  std::string program = std::string(bin) + "/qrnlinx";
  qrntest::TempDir dir;
  Tmux tmux(dir.file("sock"));

  std::string inner = "cd " + qrntest::shellQuote(dir.path()) + " && TERM=xterm-256color " +
                      qrntest::shellQuote(program) + " -d-; echo \"EXIT CODE $?\"; sleep 30";
  auto started = qrntest::run(tmux.cmd("new-session -d -x 100 -y 30 -s smoke " + qrntest::shellQuote(inner)));
  ASSERT_EQ(started.exitCode, 0) << started.output;

  ASSERT_TRUE(tmux.waitFor("Cmd :")) << tmux.capture();
  std::string first = tmux.capture();
  EXPECT_NE(first.find("Quarn version"), std::string::npos) << first;
  // No raw escape bytes or line-drawing letters where text belongs.
  EXPECT_EQ(first.find("[?1002h"), std::string::npos) << first;

  qrntest::run(tmux.cmd("send-keys -t smoke 'rem typed through tmux' Enter"));
  EXPECT_TRUE(tmux.waitFor("Executing: rem typed through tmux")) << tmux.capture();
  qrntest::run(tmux.cmd("send-keys -t smoke exit Enter"));
  EXPECT_TRUE(tmux.waitFor("EXIT CODE 0")) << tmux.capture();
}
