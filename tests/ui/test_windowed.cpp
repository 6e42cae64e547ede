// Windowed mode in process on the virtual screen: the layout by size and
// frame switch, the entry field's Enter and Ctrl-Enter, the end of the
// loop on quit and on a screen-size change, and the memory it gives back.
#include "tests/lib/window/winharness.h"

#include <string>
#include <vector>

#include "command/command.h"
#include "lib/args.h"
#include "lib/memory.h"
#include "lib/window/ovwindow.h"
#include "store/anchor.h"
#include "ui/windowed.h"

using namespace wintest;

namespace
{
struct Snap
{
  std::vector<std::string> rows;
  bool                     atEnd;
};
std::vector<Snap> &snaps()
{
  static std::vector<Snap> s;
  return s;
}

ULONG snappingReader(BOOL echo, OVWINPUTEVENT *ev)
{
  Snap s;
  for (int r = 0; r < virtualScreen.rows; r++)
  {
    s.rows.push_back(screenRow(r));
  }
  OVWINDOW *w = ovwWindowData(sbufwin);
  s.atEnd     = (w != nullptr) && (w->sb.top >= w->sb.maxTop);
  snaps().push_back(s);
  return injectedReader(echo, ev);
}

void typeText(const char *text)
{
  for (const char *p = text; *p != 0; p++)
  {
    key((ULONG)(unsigned char)*p);
  }
}

// The whole program in process (qrnMain), its screen the virtual one of
// 80 x 25 that a run without a terminal gets, its keys injected.
class Windowed : public ::testing::Test
{
protected:
  void SetUp() override
  {
    snaps().clear();
    events().clear();
    typedLater() = 0;
    null_    = open("/dev/null", O_WRONLY);
    savedFd_ = ovUxSetOutputFd(null_);
    ovwSetInputReader(snappingReader, injectedKbhit);
  }
  void TearDown() override
  {
    ovwSetInputReader(NULL, NULL);
    ovUxSetOutputFd(savedFd_);
    close(null_);
    EXPECT_TRUE(events().empty()) << events().size() << " injected events were not read";
  }
  int program(const char *command)
  {
    char *argv[] = {(char *)"qrnlinx", (char *)"-d-", (char *)"-menu-", (char *)command, nullptr};
    return qrnMain(4, argv);
  }
  std::string screen(size_t snap)
  {
    std::string all;
    for (const std::string &row : snaps()[snap].rows)
    {
      all += row + "\n";
    }
    return all;
  }
  int null_    = -1;
  int savedFd_ = 1;
};
}

TEST_F(Windowed, EnterScrollsToTheEndFirstCtrlEnterDoesNot)
{
  key(k_PGUP);                                 // 0: the view leaves the end
  typeText("rem a");                           // 1..5
  key(10);                                     // 6: Ctrl-Enter
  typeText("rem b");                           // 7..11
  key(k_ENTER);                                // 12
  key(k_UP);                                   // 13: recalls "rem b"
  key(k_ESCAPE);                               // 14
  typeText("quit");
  key(k_ENTER);
  long blocks = ovMemoryBlocksInUse();
  EXPECT_EQ(program("map"), 0);
  EXPECT_EQ(ovMemoryBlocksInUse(), blocks) << "memory left allocated";
  ASSERT_GE(snaps().size(), 16u);
  std::string first = screen(0);
  EXPECT_NE(first.find("Executing: map"), std::string::npos) << first;
  EXPECT_EQ(first.find("Quarn Linux: 1.0"), std::string::npos) << "no title line at 80 x 25: " << first;
  EXPECT_TRUE(snaps()[0].atEnd);
  EXPECT_FALSE(snaps()[1].atEnd) << "PgUp scrolled back";
  EXPECT_FALSE(snaps()[7].atEnd) << "Ctrl-Enter ran without scrolling to the end";
  EXPECT_NE(screen(7).find("Executing: rem a"), std::string::npos) << screen(7);
  EXPECT_TRUE(snaps()[13].atEnd) << "Enter scrolled to the end first";
  EXPECT_NE(snaps()[14].rows[23].find("rem b"), std::string::npos) << screen(14);
}

TEST_F(Windowed, ScreenSizeChangeRestartsWithTheMap)
{
  key(0xFFFD);
  typeText("quit");
  key(k_ENTER);
  long blocks = ovMemoryBlocksInUse();
  EXPECT_EQ(program("rem before the resize"), 0);
  EXPECT_EQ(ovMemoryBlocksInUse(), blocks) << "memory left allocated";
  ASSERT_GE(snaps().size(), 2u);
  EXPECT_NE(screen(0).find("Executing: rem before the resize"), std::string::npos) << screen(0);
  EXPECT_NE(screen(1).find("Executing: map"), std::string::npos) << "windowed mode again: " << screen(1);
  EXPECT_NE(screen(1).find("Executing: display"), std::string::npos) << screen(1);
}

namespace
{
constexpr ULONG CLOSE_MARK = 0xFFF1;

// The marker closes the desktop the way the end of windowed mode does, so
// that a run in shell mode, which refuses to quit, ends all the same.
ULONG closingReader(BOOL echo, OVWINPUTEVENT *ev)
{
  if (!events().empty() && events().front().key == CLOSE_MARK)
  {
    events().pop_front();
    (void)ovwPostMsg(desktop, WM_CLOSE, nullptr, nullptr);
  }
  return snappingReader(echo, ev);
}
}

// In shell mode both F3 and Alt-F3 reach Exit, which refuses; otherwise
// Alt-F3 is no key of the entry field.
TEST_F(Windowed, ShellModeBindsAltF3ToExit)
{
  struct Case
  {
    const char *what;
    bool        shell;
    ULONG       key;
  } cases[] = {
    {"Alt-F3 in shell mode", true, 362},
    {"F3 in shell mode", true, 317},
    {"Alt-F3 otherwise", false, 362},
  };
  ovwSetInputReader(closingReader, injectedKbhit);
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.what);
    snaps().clear();
    key(c.key);                                  // 0
    if (c.shell)
    {
      key(k_ENTER);                              // 1: the refusal read
    }
    key(CLOSE_MARK);
    key(k_END);
    char *argv[] = {(char *)"qrnlinx", (char *)"-d-", (char *)"-menu-", (char *)(c.shell ? "-S" : "-S-"),
                    (char *)"rem shell", nullptr};
    long blocks = ovMemoryBlocksInUse();
    (void)qrnMain(5, argv);
    EXPECT_EQ(ovMemoryBlocksInUse(), blocks) << "memory left allocated";
    ASSERT_GE(snaps().size(), 2u);
    std::string after = screen(1);
    EXPECT_EQ(after.find("Quit not allowed") != std::string::npos, c.shell) << after;
    if (c.shell)
    {
      EXPECT_NE(after.find("quit is not allowed ..."), std::string::npos) << after;
    }
    EXPECT_TRUE(events().empty()) << "windowed mode went on until it was closed";
    events().clear();
  }
}
