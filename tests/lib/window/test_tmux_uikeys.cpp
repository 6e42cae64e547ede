// End-to-end: the library's key test in a real terminal (tmux) names the
// keys typed at it with the window system's key names.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/tmux.h"

using qrntest::Tmux;

TEST(TmuxUiKeys, KeyTestNamesThePressedKeys)
{
  const char *bin = getenv("QRN_BIN");
  ASSERT_NE(bin, nullptr);
  std::string program = std::string(bin) + "/qrnlinx";
  qrntest::TempDir dir;
  Tmux tmux(dir.file("sock"), "keys");

  ASSERT_TRUE(tmux.launch(dir.path(), program, "-d- -w- uikeys", 100, 30));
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
