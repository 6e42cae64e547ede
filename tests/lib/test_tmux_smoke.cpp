// End-to-end: the program in a real terminal (tmux), typed at like a user.
// The terminal set-up must leave the pane readable, typed keys must reach
// the prompt, and the program must end cleanly.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/tmux.h"

using qrntest::Tmux;

TEST(TmuxSmoke, LineModeTakesTypedCommandsAndExits)
{
  const char *bin = getenv("QRN_BIN");
  ASSERT_NE(bin, nullptr);
  std::string program = std::string(bin) + "/qrnlinx";
  qrntest::TempDir dir;
  Tmux tmux(dir.file("sock"), "smoke");

  auto started = tmux.start(dir.path(), program, "-d-", 100, 30);
  ASSERT_EQ(started.exitCode, 0) << started.output;

  ASSERT_TRUE(tmux.waitFor("Cmd :")) << tmux.capture();
  std::string first = tmux.history();   // the start-up output can scroll the banner off
  EXPECT_NE(first.find("Quarn version"), std::string::npos) << first;
  // No raw escape bytes or line-drawing letters where text belongs.
  EXPECT_EQ(first.find("[?1002h"), std::string::npos) << first;

  tmux.send("'rem typed through tmux' Enter");
  EXPECT_TRUE(tmux.waitFor("Executing: rem typed through tmux")) << tmux.capture();
  tmux.send("exit Enter");
  EXPECT_TRUE(tmux.waitFor("EXIT CODE 0")) << tmux.capture();
}
