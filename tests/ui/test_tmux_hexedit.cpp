// End-to-end: the hex object editor in a real terminal (tmux) over an
// attached image, a byte changed and written back, read back with cmp.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/support/testutil.h"
#include "tests/support/tmux.h"

using qrntest::Tmux;

// Changes the first byte of a scratch image by typing in the editor, then compares the image with
// a copy taken before the program started. Each key press waits for the screen that accepts it, or
// for a short pause.
TEST(TmuxHexEdit, ByteWrittenBackThroughTheEditor)
{
  qrntest::TempDir dir;
  std::string      img = dir.file("d.img");
  // conv=notrunc keeps the image at 4 MiB when dd writes its three bytes; the rest reads as zeros.
  ASSERT_EQ(qrntest::run("truncate -s 4M " + qrntest::shellQuote(img) + " && printf 'abc' | dd of=" +
                         qrntest::shellQuote(img) + " conv=notrunc status=none && cp " + qrntest::shellQuote(img) +
                         " " + qrntest::shellQuote(dir.file("d0.img")))
              .exitCode,
            0);
  Tmux tmux(dir.file("sock"), "hex");
  ASSERT_TRUE(tmux.launch(dir.path(), qrntest::qrnProgram(),
                          "-d- " + qrntest::shellQuote("attach -i:\"" + img + "\"#disk 1#edit 0"), 100, 30));
  ASSERT_TRUE(tmux.waitFor("Sector edit: ")) << tmux.capture();
  ASSERT_TRUE(tmux.waitFor("61 62 63 00")) << tmux.capture();
  // The two typed hex digits replace 61 with 41, and C-w asks for the write.
  tmux.send("4 1 C-w");
  ASSERT_TRUE(tmux.waitFor("WRITE item at Lsn: 0x00 with 1 changed byte(s) back to object:")) << tmux.capture();
  tmux.send("Enter");
  ASSERT_TRUE(tmux.waitFor("41 62 63 00")) << tmux.capture();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  tmux.send("PageDown PageDown");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  tmux.send("Escape");
  ASSERT_TRUE(tmux.waitFor("1 items modified or written back")) << tmux.capture();
  auto cmp = qrntest::run("cmp -l " + qrntest::shellQuote(img) + " " + qrntest::shellQuote(dir.file("d0.img")));
  // cmp -l prints a 1-based offset and both bytes in octal: 0x41 is 101, 0x61 is 141. Matching the
  // whole output also proves no other byte changed.
  EXPECT_EQ(cmp.output, "      1 101 141\n");
}
