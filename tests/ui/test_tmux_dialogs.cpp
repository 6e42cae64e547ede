// End-to-end: the find dialog of the program in a real terminal (tmux) on
// the sample disk: "find" alone opens it, an empty search is refused, and
// the typed string runs the find command it builds.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/support/testutil.h"
#include "tests/support/tmux.h"

using qrntest::Tmux;

TEST(TmuxDialogs, FindOpensItsDialogAndRunsWhatItBuilds)
{
  qrntest::TempDir dir;
  Tmux             tmux(dir.file("sock"), "dlg");
  std::string      image = qrntest::fixtureDir() + "/sample_disk.img";
  std::string      sum   = "sha256sum " + qrntest::shellQuote(image);
  std::string      before = qrntest::run(sum).output;
  ASSERT_TRUE(tmux.launch(dir.path(), qrntest::qrnProgram(),
                          "-d- -R -menu- " + qrntest::shellQuote("attach -i:\"" + image + "\""), 85, 28));
  ASSERT_TRUE(tmux.waitFor("F1=help F3=quit")) << tmux.capture();

  tmux.send("'find' Enter");
  ASSERT_TRUE(tmux.waitFor(" Specify search string(s) and options ")) << tmux.capture();
  tmux.send("Enter");
  ASSERT_TRUE(tmux.waitFor(" ERROR: No search argument ")) << tmux.capture();
  tmux.send("Enter");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_TRUE(tmux.waitFor(" Specify search string(s) and options ")) << "shown again: " << tmux.capture();
  tmux.send("'abc' Enter");
  // The echo follows variable resolution, which makes the doubled "$" the
  // find option "$" (ignore case) again.
  EXPECT_TRUE(tmux.waitFor("Executing: find -o:$%* -a:\"abc\" -f:Current")) << tmux.capture();
  EXPECT_TRUE(tmux.waitFor("ASCII - ignoring-case")) << tmux.capture();

  ASSERT_TRUE(tmux.waitFor("search finished")) << tmux.capture();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  tmux.send("'quit' Enter");
  EXPECT_TRUE(tmux.waitFor("EXIT CODE")) << tmux.capture();
  EXPECT_EQ(qrntest::run(sum).output, before) << "the sample image was written to";
}
