// End-to-end: items of the Display, Scripts and FDISK pulldowns chosen in
// a real terminal (tmux) on an image the test made, read-only; what each
// ran is read back from the command history.
#include <gtest/gtest.h>

#include <chrono>
#include <initializer_list>
#include <string>
#include <thread>

#include "tests/support/testutil.h"
#include "tests/support/tmux.h"

using qrntest::Tmux;

namespace
{
const char kFooter[] = "F1=help F3=quit F6=Part F7=search F8=Grep F9=Browse F10=menu F12=min Esc=abort";

std::string program()
{
  const char *bin = getenv("QRN_BIN");
  return std::string(bin != nullptr ? bin : ".") + "/qrnlinx";
}

// One at a time: keys sent together would read as one sequence (Esc and
// a letter as Alt and the letter).
void keys(const Tmux &tmux, std::initializer_list<const char *> list)
{
  for (const char *k : list)
  {
    tmux.send(k);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
  }
}

// A 64 MiB disk with a FAT and a Linux partition, opened read-only in the
// expert interface; the bar is up once the start-up command ran.
class TmuxMenus : public ::testing::Test
{
protected:
  void SetUp() override
  {
    image_ = dir_.file("menus.img");
    auto made = qrntest::run("truncate -s 64M " + qrntest::shellQuote(image_) +
                             " && printf 'label: dos\\nstart=2048, size=30720, type=6\\nstart=32768, type=83\\n'"
                             " | sfdisk -q " + qrntest::shellQuote(image_));
    ASSERT_EQ(made.exitCode, 0) << made.output;
    std::string args = "-d- -R -expert " + qrntest::shellQuote("attach -i:\"" + image_ + "\"");
    ASSERT_EQ(tmux_.start(dir_.path(), program(), args, 85, 28).exitCode, 0);
    ASSERT_TRUE(tmux_.waitFor("Enter=menu")) << tmux_.capture();
    keys(tmux_, {"Escape"});
    ASSERT_TRUE(tmux_.waitFor(kFooter)) << tmux_.capture();
  }
  void TearDown() override
  {
    // Back to the entry field from whatever a failed step left open.
    for (int i = 0; i < 6 && !onEntryField(); i++)
    {
      keys(tmux_, {"Escape"});
    }
    tmux_.send("quit Enter");
    EXPECT_TRUE(tmux_.waitFor("EXIT CODE 0")) << tmux_.capture();
  }
  bool onEntryField()
  {
    std::string pane = tmux_.capture();
    return pane.find(kFooter) != std::string::npos && pane.find("Enter=menu") == std::string::npos;
  }
  // From the entry field: the newest history entries, newest first.  Up
  // goes on from where the last recall left, so this is done once, last.
  void expectHistory(std::initializer_list<const char *> newest)
  {
    keys(tmux_, {"Escape"});
    ASSERT_TRUE(tmux_.waitFor(kFooter)) << tmux_.capture();
    for (const char *entry : newest)
    {
      keys(tmux_, {"Up"});
      EXPECT_TRUE(tmux_.waitFor(std::string("[") + entry, 3000)) << entry << "\n" << tmux_.capture();
    }
    keys(tmux_, {"Escape"});
  }

  qrntest::TempDir dir_;
  std::string      image_;
  Tmux             tmux_{dir_.file("sock"), "menus"};
};
}

TEST_F(TmuxMenus, DisplayAndScriptsItems)
{
  // Display > Other partition views > Part sector(s) view
  keys(tmux_, {"M-d", "o", "s"});
  ASSERT_TRUE(tmux_.waitFor("Related bootsector")) << tmux_.capture();
  keys(tmux_, {"Escape"});

  // GoTo sector: the number runs as a hexadecimal sector command; Cancel
  // runs nothing and the entry field takes keys again.
  keys(tmux_, {"C-g"});
  ASSERT_TRUE(tmux_.waitFor("Goto new LSN, default display")) << tmux_.capture();
  keys(tmux_, {"1F400", "Enter"});
  ASSERT_TRUE(tmux_.waitFor("Executing: 0x1f400")) << tmux_.capture();
  EXPECT_TRUE(tmux_.waitFor("LSN : 0x0001F400")) << tmux_.capture();
  keys(tmux_, {"Escape"});
  keys(tmux_, {"C-g"});
  ASSERT_TRUE(tmux_.waitFor("Goto new LSN, default display")) << tmux_.capture();
  keys(tmux_, {"Escape"});
  ASSERT_TRUE(tmux_.waitFor(kFooter)) << tmux_.capture();

  // The last Display item: a 2 MiB buffer of 512-byte sectors.
  keys(tmux_, {"M-d", "End", "Enter"});
  ASSERT_TRUE(tmux_.waitFor("Executing: speed -b:4096")) << tmux_.capture();
  EXPECT_TRUE(tmux_.waitFor("buffer   4096 sect")) << tmux_.capture();
  keys(tmux_, {"Escape"});

  // Scripts > Run Quarn script: the script dialog, left with Cancel; the
  // run that opened it is no history entry.
  keys(tmux_, {"M-d", "Right", "r"});
  ASSERT_TRUE(tmux_.waitFor("*.qrn")) << tmux_.capture();
  keys(tmux_, {"Escape"});
  EXPECT_TRUE(tmux_.waitFor("Executing: run")) << tmux_.capture();
  // No "run", and the cancelled GoTo ran no second sector command.
  expectHistory({"speed -b:4096", "0x1f400", "pt * -r", "attach -i:"});
}

TEST_F(TmuxMenus, FdiskItems)
{
  // Mode=FDISK > Search partition + FS info > Search FS superblocks only >
  // JFS: the search runs in JFS mode, then FDISK mode is back.
  keys(tmux_, {"M-m", "Home", "Down", "Down", "Enter", "f", "j"});
  ASSERT_TRUE(tmux_.waitFor("Menu: [FDISK style", 20000)) << tmux_.capture();
  EXPECT_NE(tmux_.capture().find("Mode=FDISK"), std::string::npos) << tmux_.capture();
  keys(tmux_, {"Escape"});
  ASSERT_TRUE(tmux_.waitFor(kFooter)) << tmux_.capture();

  // Without a Boot Manager its timeout item is disabled and says why.
  keys(tmux_, {"M-m", "o", "t"});
  if (!tmux_.waitFor("MENU: Disabled menu-item", 2000))
  {
    // The letter only moved to the item.
    ASSERT_TRUE(tmux_.waitFor("Bootmanager Timeout  ...tq")) << tmux_.capture();
    keys(tmux_, {"Enter"});
  }
  ASSERT_TRUE(tmux_.waitFor("MENU: Disabled menu-item")) << tmux_.capture();
  EXPECT_TRUE(tmux_.waitFor("The IBM bootmanager is NOT installed on any disk")) << tmux_.capture();
  keys(tmux_, {"Enter", "Escape", "Escape", "Escape"});
  ASSERT_TRUE(tmux_.waitFor(kFooter)) << tmux_.capture();
  expectHistory({"fs FDISK", "bsfind s ;mode=JFS", "fs JFS", "attach -i:"});
}
