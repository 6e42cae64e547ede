// The main window procedure's codes: the commands of the run-time
// submenus, the message for codes without action, the entry-state rules of
// the menu opening and when a dialog may open.
#include "tests/lib/window/winharness.h"

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "command/command.h"
#include "lib/print.h"
#include "lib/window/menubar.h"
#include "lib/window/scheme.h"
#include "lib/window/selist.h"
#include "partition/diskinfo.h"
#include "store/anchor.h"
#include "tests/command/batch_args.h"
#include "tests/support/testutil.h"
#include "ui/menu_codes.h"
#include "ui/menus.h"
#include "ui/stdproc.h"
#include "ui/windowed.h"

using namespace wintest;

namespace
{
std::vector<std::string> ran;           // command pieces the mode was offered

// Takes the place of a mode's command handler and receives the pieces one at a time after the
// split at the separator. It returns rc_ok so that the pieces that follow still run.
ULONG recordingMode(ULN64, ULN64, char *text, void *)
{
  ran.push_back(text);
  return rc_ok;
}

// Puts the pieces together again, so base -f:7 and wipe z compare as base -f:7#wipe z.
std::string joined()
{
  std::string out;
  for (const std::string &s : ran)
  {
    out += (out.empty() ? "" : "#") + s;
  }
  return out;
}

// The fixture lets the menu codes run without a desktop. The handler table is emptied and the
// recording mode installed, so a command ends up in ran instead of doing its work.
class MenuCodes : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_EQ(rc_ok, qrntest::parseBatchArgs());
    OvScreenState(1);
    ran.clear();
    qrnEmptyHandlerTable();
    qrna->FsCommand = recordingMode;
    qrna->batch     = 1;
    // Must be the same character that joined() puts between the pieces.
    strcpy(qrnSeparatorText, "#");
  }
  void TearDown() override { qrnEmptyHandlerTable(); }
};

// Every entry-state rule reads the menu bar in use with FDISK in slot 2.
std::vector<OVSELITEM *> itemsOf(ULONG code)
{
  std::vector<OVSELITEM *> out;
  // A std::function, because the lambda calls itself for submenus.
  std::function<void(OVSELIST *)> walk = [&](OVSELIST *list) {
    for (ULONG i = 0; list != nullptr && i < list->count; i++)
    {
      OVSELITEM *it = list->items[i];
      // A separator may carry a value too, but it is not an entry the user can choose.
      if (it->value == code && !(it->flags & OVSEL_SEPARATOR))
      {
        out.push_back(it);
      }
      // Only submenu entries with value 0 are followed; their userdata holds the pointer to the
      // sublist as a number.
      if ((it->flags & OVSEL_SUBMENU) && it->value == 0)
      {
        walk((OVSELIST *)(uintptr_t)it->userdata);
      }
    }
  };
  for (ULONG i = 0; i < qrnMenus().expert.count; i++)
  {
    // A slot of the bar can be empty, so it is tested before its list is walked.
    if (qrnMenus().expert.pulldown[i] != nullptr)
    {
      walk(qrnMenus().expert.pulldown[i]->items);
    }
  }
  return out;
}
}

TEST_F(MenuCodes, RunTimeCodesRunTheirCommandWithTheNumber)
{
  // The code is a base plus 100 plus the number that goes into the command. For 41123 that is base
  // 41000 and number 23, hence geo -! -d:23; number 0 is the All entry where a menu has one.
  struct Case
  {
    ULONG       code;
    const char *command;
  } cases[] = {
    {5103, "disk 3"},
    {5130, "qrnfast 0 -!"},                   // the All entry
    {5161, "qrndisk 1 -!"},
    {5732, "eject C:"},
    {6060, "lvm -c"},                         // All: no disk option
    {6061, "lvm -c -d:1"},
    {11105, "part -q -a 5"},
    {12102, "base -f:2"},
    {24107, "base -f:7#wipe z"},
    {26103, "move -c -a -f:3 -P"},
    {34102, "part -Q -2- 2#fs fat -2- -Q -q#0#format -!"},
    {22100, "setboot -B -b"},
    {23100, "setboot -0:"},
    {41123, "geo -! -d:23"},
    {44101, "mbr2gpt 1"},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(std::to_string(c.code));
    ran.clear();
    // The level is read before the call, since the code has to leave it as it found it, whatever
    // it was.
    ULONG level = qrna->worklevel;
    (void)qrnMenuRunTimeCode(0, c.code);
    EXPECT_EQ(joined(), c.command);
    EXPECT_EQ(qrna->worklevel, level);
  }
}

// A base owns base + 100 up to base + 99 + count, which gives the numbers 0 to count - 1. Both
// ends are tested, and then the codes just outside them.
TEST_F(MenuCodes, EveryBaseOwnsExactlyItsRange)
{
  for (ULONG i = 0; i < qrnMenuBaseCount; i++)
  {
    const QRNMENUBASE &b = qrnMenuBases[i];
    SCOPED_TRACE(std::to_string(b.base));
    // A value that differs from the expected 0, so the check below proves that the call wrote n.
    ULONG n = 99;
    EXPECT_EQ(qrnMenuBaseOf(b.base + 100, &n), &b);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(qrnMenuBaseOf(b.base + 99 + b.count, &n), &b);
    EXPECT_EQ(n, b.count - 1);
    // The neighbouring code may belong to another base, so the test asks for a different row and
    // not for null.
    EXPECT_NE(qrnMenuBaseOf(b.base + 99, &n), &b);
    EXPECT_NE(qrnMenuBaseOf(b.base + 100 + b.count, &n), &b);
  }
  ULONG n;
  // The eight schemes take 7400 to 7407, so 7408 would be number 8 and belongs to no base.
  EXPECT_EQ(qrnMenuBaseOf(7408, &n), nullptr) << "7300 has eight schemes";
  EXPECT_EQ(qrnMenuRunTimeCode(0, 7408), (ULONG)RC_CMD_UNKNOWN);
}

// Boot Manager names come from the disk: quoted so that they stay one
// argument, refused when no quoting can.
TEST_F(MenuCodes, BootManagerNamesAreQuotedOrRefused)
{
  // Single quotes are the normal form, and double quotes are taken when the name holds an
  // apostrophe. A name with both kinds, with the separator or with a dollar sign is refused, and
  // then nothing runs.
  struct Case
  {
    const char *name;
    const char *command;        // "" when refused
  } cases[] = {
    {"OS2", "setboot -B -iba:'OS2'"},
    {"it's", "setboot -B -iba:\"it's\""},
    {"a#b", ""},
    {"q'\"x", ""},
    {"$HOME", ""},
  };
  QRNPARTINFO  parts[1] = {};
  QRNPARTINFO *savedInfo = qrnPartInfo;
  USHORT       savedNr   = qrnNrPart;
  // The global now points at a local array, so it has to be put back before the function ends.
  qrnPartInfo = parts;
  qrnNrPart   = 1;
  parts[0].id = 1;
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.name);
    memset(parts[0].bmname, 0, sizeof(parts[0].bmname));
    // Copied without its closing zero; the memset before it supplies that and removes the rest of
    // a longer earlier name.
    memcpy(parts[0].bmname, c.name, strlen(c.name));
    ran.clear();
    (void)qrnMenuRunTimeCode(0, 22101);
    EXPECT_EQ(joined(), c.command);
  }
  qrnPartInfo = savedInfo;
  qrnNrPart   = savedNr;
}

TEST_F(MenuCodes, SchemeCodeAppliesTheScheme)
{
  // Called with 0 and no name, the function only reports the scheme in use, which is how the test
  // reads it before and after.
  ULONG before = ovwColorScheme(0, nullptr);
  EXPECT_EQ(qrnMenuRunTimeCode(0, 7405), rc_ok);
  EXPECT_EQ(ovwColorScheme(0, nullptr), 5u);
  (void)ovwColorScheme(before, nullptr);
}

// Steps that need something not there run nothing: a stick script that is
// not installed beside the program, a dialog not built yet, a number that
// names no partition or area.
TEST_F(MenuCodes, StepsWithoutTheirPartsRunNothing)
{
  // The step is attempted for these codes, but the recorder must stay empty, so not even the first
  // piece of a command may get through.
  for (ULONG code : {5750u + 101, 5990u + 101, 20101u, 21101u, 5670u, 5340u, 5371u, 27101u, 32101u, 39101u, 33101u})
  {
    SCOPED_TRACE(std::to_string(code));
    ran.clear();
    (void)qrnMenuRunTimeCode(0, code);
    EXPECT_TRUE(ran.empty()) << joined();
  }
}

TEST_F(MenuCodes, EntryStateRulesDisableAndMark)
{
  // Each row starts from an empty state and sets at most one member, so the result can be put down
  // to that member. The size pair marks the border: 0x3FFEC1 sectors are allowed, one more is too
  // large.
  struct Case
  {
    const char                          *name;
    std::function<void(QRNMENUSTATE &)>  set;
    ULONG                                code;
    bool                                 disabled;
    const char                          *why;          // start of the reason
  } cases[] = {
    {"no object, sector view", [](QRNMENUSTATE &) {}, 3224, true, "There is no object to work with."},
    {"no object, search", [](QRNMENUSTATE &) {}, 3248, true, "There is no object to work with."},
    {"no object, I/O speed", [](QRNMENUSTATE &) {}, 3597, true, "There is no object to work with."},
    {"no object, goto", [](QRNMENUSTATE &) {}, 3560, true, "There is no object to work with."},
    {"disk open, sector view", [](QRNMENUSTATE &s) { s.objectOpen = TRUE; }, 3224, false, nullptr},
    {"disk open, nothing to shrink", [](QRNMENUSTATE &s) { s.objectOpen = TRUE; }, 3321, true,
     "The minimum calculated size for this partition"},
    {"FAT16 limit", [](QRNMENUSTATE &s) { s.storeSectors = 0x3FFEC2; }, 3848, true, "Object is too large"},
    {"FAT16 size", [](QRNMENUSTATE &s) { s.storeSectors = 0x3FFEC1; }, 3848, false, nullptr},
    {"BM installed, no bootables: default", [](QRNMENUSTATE &s) { s.bmgrInstalled = TRUE; }, 23000, false, nullptr},
    {"BM installed, no bootables: delete", [](QRNMENUSTATE &s) { s.bmgrInstalled = TRUE; }, 33000, false, nullptr},
    {"BM installed, no bootables: boot", [](QRNMENUSTATE &s) { s.bmgrInstalled = TRUE; }, 22000, true,
     "There are no partitions marked as 'bootable'"},
    {"BM not installed", [](QRNMENUSTATE &s) { s.bmgrBootables = TRUE; }, 23000, true,
     "The IBM bootmanager is NOT installed on any disk"},
    {"shell mode", [](QRNMENUSTATE &s) { s.shellMode = TRUE; }, 3199, true, "Startup switch '-S'"},
    {"no shell mode", [](QRNMENUSTATE &) {}, 3199, false, nullptr},
    {"no create area", [](QRNMENUSTATE &) {}, 21000, true, "The current object is NOT a partitionable disk"},
    {"a create area", [](QRNMENUSTATE &s) { s.createAreas = 2; }, 21000, false, nullptr},
    {"list empty", [](QRNMENUSTATE &s) { s.listEmpty = TRUE; }, 3888, true, "The Quarn sector list is empty"},
    {"list filled", [](QRNMENUSTATE &s) { s.listHasMode = TRUE; }, 3891, false, nullptr},
    {"no mode help", [](QRNMENUSTATE &) {}, 3982, true, "The active 'Mode=xxx' has no specific commands"},
  };
  ULN64 expert = qrna->expertUi;
  qrna->expertUi = 1;
  qrna->fsMode   = QRNFS_FDISK;
  // Has to follow the change of fsMode, because the pulldown attached depends on the mode in use.
  qrnAttachFsPulldown();
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.name);
    QRNMENUSTATE s = {};
    c.set(s);
    // The rules work on the shared menus, so they must also undo what an earlier row caused: 3224
    // is disabled in the first row and enabled again once an object is open.
    qrnMenuApplyRules(&qrnMenus().expert, &s);
    std::vector<OVSELITEM *> items = itemsOf(c.code);
    ASSERT_FALSE(items.empty());
    for (OVSELITEM *it : items)            // an entry in several lists changes in all
    {
      EXPECT_EQ((it->flags & OVSEL_DISABLED) != 0, c.disabled) << it->text;
      if (c.why != nullptr)
      {
        ASSERT_NE(it->info, nullptr);
        // Searching from position 0 only makes this a test for the start of the text, as the
        // reason may go on.
        EXPECT_EQ(std::string(it->info).rfind(c.why, 0), 0u) << it->info;
      }
    }
  }
  EXPECT_EQ(itemsOf(3888).size(), 2u) << "3888 stands in two submenus";

  QRNMENUSTATE s = {};
  // On first and off second, so the mark is seen to appear and then to be taken away.
  for (ULN64 batch : {1, 0})
  {
    qrna->batch = batch;
    qrnMenuApplyRules(&qrnMenus().expert, &s);
    EXPECT_EQ((itemsOf(3101)[0]->flags & OVSEL_MARKED) != 0, batch != 0);
  }
  qrna->expertUi = expert;
}

// An empty class that gives these tests a suite name of their own on the Desk fixture, without the
// recording mode of MenuCodes.
class MenuDesk : public Desk
{
};

TEST_F(MenuDesk, CodeWithoutActionShowsTheProgramBugMessage)
{
  for (ULONG code : {7408u, 3349u, 99999u})
  {
    SCOPED_TRACE(std::to_string(code));
    std::string screen;
    OVWHANDLE   d = ovwInitializeDesktop(NULL, qrnStdWindowProc);
    ASSERT_NE(d, (OVWHANDLE)0);
    // The reader is a plain function pointer, so the lambda can capture nothing. It leaves a copy
    // of the screen in the shared string of boxTitle() and then passes on the real key, so the
    // message is read while it is open.
    ovwSetInputReader(
      [](BOOL echo, OVWINPUTEVENT *ev) -> ULONG {
        std::string &text = boxTitle();
        text.clear();
        for (int r = 0; r < virtualScreen.rows; r++)
        {
          text += screenRow(r) + "\n";
        }
        return injectedReader(echo, ev);
      },
      injectedKbhit);
    key(k_ENTER);
    EXPECT_EQ(ovwSendMsg(d, WM_COMMAND, (void *)(uintptr_t)code, nullptr), 0u);
    screen = boxTitle();
    EXPECT_NE(screen.find("ERROR: Invalid menu code"), std::string::npos) << screen;
    // The comma after the number makes sure that the whole code was printed and not a longer one
    // that begins alike.
    EXPECT_NE(screen.find("Unknown menu command-code " + std::to_string(code) + ","), std::string::npos)
      << screen;
    EXPECT_NE(screen.find("this is a program bug."), std::string::npos) << screen;
    ovwTerminateDesktop();
  }
}

TEST_F(MenuDesk, DialogsOnlyWithDesktopAndPrompting)
{
  ULN64 prompt = qrna->promptMode;
  // Prompting is switched on first, so that the first refusal can only come from the missing
  // desktop.
  qrna->promptMode = 1;
  EXPECT_FALSE(qrnDialogAppropriate()) << "line mode has no desktop";
  (void)deskUp();
  EXPECT_TRUE(qrnDialogAppropriate());
  qrna->promptMode = 0;                       // -P-
  EXPECT_FALSE(qrnDialogAppropriate());
  qrna->promptMode = prompt;
}

TEST_F(MenuDesk, MenuDocumentationWritesOnePagePerPulldown)
{
  (void)deskUp();
  ovwSetInputReader(titleReader, injectedKbhit);
  // Queued in advance, because the call below reads its answer from the same input queue.
  key('y');
  qrntest::TempDir dir;
  char             cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
  // The pages go into the current folder, so the test moves into a temporary one and goes back
  // once it has read the names.
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  ULONG pages = qrnMenuDocumentation();
  std::string names = qrntest::run("ls " + qrntest::shellQuote(dir.path())).output;
  ASSERT_EQ(chdir(cwd), 0);
  // Two bars with 7 + 13 pages each make 40, and so 20 for each name prefix below.
  EXPECT_EQ(pages, 40u) << names;               // 7 pulldowns and 13 mode pulldowns per bar
  int expert = 0, basic = 0;
  std::istringstream in(names);
  std::string        name;
  while (std::getline(in, name))
  {
    expert += (name.rfind("qrnmenu-expert", 0) == 0) ? 1 : 0;
    basic += (name.rfind("qrnmenu-basic", 0) == 0) ? 1 : 0;
    EXPECT_EQ(name.find("apfs"), std::string::npos) << name;
  }
  EXPECT_EQ(expert, 20) << names;
  EXPECT_EQ(basic, 20) << names;
}

// A name from a file or a disk in the title cannot end the terminal's title
// sequence and write its own.
TEST(TerminalTitle, ControlCharactersDoNotReachTheTerminal)
{
  // Control characters turn into question marks one for one, and the rest stays: the bell and
  // escape after img become two marks, so ]0;pwned is plain text. Bytes above 127 such as 0xE9 are
  // kept.
  struct Case
  {
    const char *title;
    const char *shown;
  } cases[] = {
    {"Quarn Linux 1.0 disk 1", "Quarn Linux 1.0 disk 1"},
    {"img\a\033]0;pwned\a", "img??]0;pwned?"},
    {"a\tb\177c\nd", "a?b?c?d"},
    {"\xE9t\xE9", "\xE9t\xE9"},
  };
  for (const Case &c : cases)
  {
    char shown[64];
    qrnTerminalTitle(c.title, shown, sizeof(shown));
    EXPECT_STREQ(shown, c.shown);
  }
  // Four bytes hold three characters and the closing zero, so the title is cut without writing
  // past the buffer.
  char small[4];
  qrnTerminalTitle("abcdef", small, sizeof(small));
  EXPECT_STREQ(small, "abc");
}
