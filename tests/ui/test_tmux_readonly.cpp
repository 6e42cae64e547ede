// End-to-end: a write the text window makes itself, not through a mode's
// command, on a volume opened read-only: the hex editor's write-back of an
// NTFS file's resident data, in a real terminal (tmux).  The refusal is
// shown and the image keeps every byte.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/testutil.h"
#include "tests/support/tmux.h"

using qrntest::Tmux;

TEST(TmuxReadOnly, ResidentDataWriteBackOnAReadOnlyOpenIsRefusedAndShown)
{
  qrntest::TempDir dir;
  std::string      cd = "cd " + qrntest::shellQuote(dir.path()) + " && ";
  ASSERT_EQ(qrntest::run(cd + "truncate -s 16M n.img && mkntfs -F -f -q n.img >/dev/null 2>&1 && echo hello > a.txt "
                              "&& ntfscp -f n.img a.txt /a.txt >/dev/null 2>&1")
              .exitCode,
            0);
  std::string before = qrntest::run(cd + "sha256sum n.img").output;
  Tmux        tmux(dir.file("sock"), "ro");
  ASSERT_TRUE(tmux.launch(dir.path(), qrntest::qrnProgram(), "-d- -R " + qrntest::shellQuote("im n.img#browse /"), 100, 30));
  ASSERT_TRUE(tmux.waitFor("a.txt")) << tmux.capture();
  tmux.send("F2");
  ASSERT_TRUE(tmux.waitFor("68 65 6c 6c 6f 0a")) << tmux.capture();
  tmux.send("4 1 C-w");
  ASSERT_TRUE(tmux.waitFor("WRITE 6 byte resident data area")) << tmux.capture();
  tmux.send("Enter");
  ASSERT_TRUE(tmux.waitFor("Error writing back the resident data")) << tmux.capture();
  EXPECT_TRUE(tmux.waitFor("Object is Read-Only")) << tmux.capture();
  tmux.send("Enter");
  EXPECT_EQ(qrntest::run(cd + "sha256sum n.img").output, before);
}
