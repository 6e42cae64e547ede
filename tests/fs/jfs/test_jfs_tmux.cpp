// End-to-end in a real terminal (tmux): on a volume marked dirty, slt -M
// shows its refusal in a message box with the title and writes nothing.
#include "tests/command/image_cases.h"
#include "tests/fs/jfs/jfsimage.h"
#include "tests/support/tmux.h"

#include <chrono>
#include <thread>

namespace
{
TEST(JfsTmux, RecoveryNamesRefusedOnADirtyVolume)
{
  qrntest::TempDir dir;
  qrntest::Tmux    tmux(dir.file("sock"), "jfs");
  std::string      img = dir.file("j.img");

  jfsimg::make(img, 32);
  for (ULN64 at : {JFS_LSN_SUPER1, JFS_LSN_SUPER2})
  {
    jfsimg::patchSuper(img, at, [](S_JFSUP &s) { s.state = JFS_STATE_DIRTY; });
  }
  std::string sum     = imgcase::sha256(img);
  ASSERT_TRUE(tmux.launch(dir.path(), qrntest::qrnProgram(),
                          "-d- -menu- " + qrntest::shellQuote("im j.img -R- -a-#slt -M"), 100, 30));
  ASSERT_TRUE(tmux.waitFor(" ERROR: Filesystem mounted ")) << tmux.capture();
  EXPECT_TRUE(tmux.waitFor("MOUNTED state")) << tmux.capture();
  tmux.send("Enter");
  ASSERT_TRUE(tmux.waitFor("Sector-nr  Reference")) << tmux.capture();    // the table is still built
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  tmux.send("'quit' Enter");
  EXPECT_TRUE(tmux.waitFor("EXIT CODE")) << tmux.capture();
  EXPECT_EQ(imgcase::sha256(img), sum);
}
} // namespace
