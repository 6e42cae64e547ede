// The fixed menu codes sent to the main window procedure: the command each
// runs, its run form, the history entry it leaves and the work level
// around the prompts and messages that come first.
#include "tests/ui/dlgharness.h"

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "command/command.h"
#include "lib/args.h"
#include "lib/keys.h"
#include "lib/optvalue.h"
#include "lib/print.h"
#include "lib/logfile.h"
#include "lib/window/history.h"
#include "lib/window/msgbox.h"
#include "partition/diskinfo.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/readdisplay.h"
#include "store/store.h"
#include "tests/command/batch_args.h"
#include "tests/support/testutil.h"
#include "ui/menu_fixed.h"
#include "ui/stdproc.h"
#include "ui/windowed.h"

using namespace dlgtest;

namespace
{
// The work level is noted while the command runs, because it is back at 0 by the time the test
// could look at it.
struct Ran
{
  std::string text;
  ULONG       level;
};
std::vector<Ran> ran;

ULONG recordingMode(ULN64, ULN64, char *text, void *)
{
  ran.push_back({text, qrna->worklevel});
  return rc_ok;
}

// On top of the desktop of Dialogs this fixture builds an entry field with a history, since the
// menu codes leave their commands there. Commands end in the recording mode, so a test compares
// text, order and work level and nothing is carried out.
class MenuFixed : public Dialogs
{
protected:
  void SetUp() override
  {
    ASSERT_EQ(rc_ok, qrntest::parseBatchArgs());
    Dialogs::SetUp();
    // The list is shared by the whole file, so what an earlier test recorded has to go.
    ran.clear();
    qrnEmptyHandlerTable();
    qrna->FsCommand = recordingMode;
    strcpy(qrnSeparatorText, "#");
    memset(buf_, 0, sizeof(buf_));
    ASSERT_TRUE(ovwInitializeHistory(&hist_, 16, sizeof(buf_)));
    ovwSetupWindowData(24, 0, 1, 80, 0, 0, 32, 32, 0, 0, 0, 0, 0, 0, "", "", &efData_);
    // The entry field works on the fixture's own buffer and history. That is why they are members
    // and live longer than the window.
    efData_.ef.buf       = buf_;
    efData_.ef.history   = &hist_;
    // One less than the buffer, which leaves room for the closing zero.
    efData_.ef.maxLength = sizeof(buf_) - 1;
    // The window procedure finds the entry field through this global, so it must be set before the
    // first code is sent.
    entrwin = ovwCreateWindow(desk_, OVW_ENTRYFIELD, desk_, 0, &efData_, nullptr);
    desktop = desk_;
    ASSERT_NE(entrwin, (OVWHANDLE)0);
  }
  void TearDown() override
  {
    (void)ovwDestroyWindow(entrwin);
    // Cleared at once, so that nothing reaches for the destroyed window through the globals.
    entrwin = desktop = 0;
    // Released after the window is gone, because the entry field refers to it until then.
    ovwTerminateHistory(&hist_);
    qrnEmptyHandlerTable();
    Dialogs::TearDown();
  }
  // Calls the procedure directly instead of posting, so the command has run and its result is
  // known on return. Keys a prompt needs must be queued before.
  ULONG send(ULONG code) { return qrnStdWindowProc(desk_, WM_COMMAND, (void *)(uintptr_t)code, nullptr); }
  std::vector<std::string> history()
  {
    std::vector<std::string> out;
    for (USHORT i = 0; i < hist_.count; i++)
    {
      // An order of 0 marks an unused slot. The tests rely on the used ones coming newest first.
      if (hist_.entries[i].order != 0)
      {
        out.push_back(hist_.entries[i].text);
      }
    }
    return out;
  }

  OVWINDOW  efData_ = {};
  OVHISTORY hist_   = {};
  char      buf_[256];
};
}

// Every row of the table is the one its code finds, and sending the code
// runs the row's command, one piece after the other, and recalls it whole.
// A row hidden behind an earlier one with the same code, or a form the
// runner does not know, would never run as written.
TEST_F(MenuFixed, EveryFixedCodeRunsItsCommandAndLeavesItInTheHistory)
{
  // An empty table would let the loop below pass without testing anything.
  ASSERT_GT(qrnFixedCommandCount, 0u);
  std::set<ULONG> codes;
  for (ULONG i = 0; i < qrnFixedCommandCount; i++)
  {
    const QRNFIXEDCMD &row = qrnFixedCommands[i];
    SCOPED_TRACE(std::to_string(row.code) + " " + row.command);
    // The insertion fails for a code that is already in the set, which is how a doubled row is
    // found.
    EXPECT_TRUE(codes.insert(row.code).second) << "the code has an earlier row";
    EXPECT_GE(row.code, QRN_MENU_FIRST_FIXED);
    EXPECT_LE(row.code, QRN_MENU_LAST_FIXED);
    // The addresses are compared, so an equal row in another place does not count.
    EXPECT_EQ(qrnFixedCommandOf(row.code), &row);
    EXPECT_TRUE(row.form == 'R' || row.form == 'N' || row.form == 'Q') << row.form;
    ASSERT_NE(row.command, nullptr);
    ASSERT_NE(row.command[0], 0);

    std::vector<std::string> pieces;
    std::string              whole = row.command;
    for (size_t from = 0;;)
    {
      size_t to = whole.find('#', from);
      // For the last piece to is npos, and substr then takes everything up to the end. A command
      // without a separator gives a single piece.
      pieces.push_back(whole.substr(from, to - from));
      if (to == std::string::npos)
      {
        break;
      }
      from = to + 1;
    }
    ran.clear();
    (void)send(row.code);
    EXPECT_EQ(ran.size(), pieces.size());
    ASSERT_FALSE(history().empty());
    // However many pieces ran, the history gets one entry with the separators still in it.
    EXPECT_EQ(history()[0], row.command);
    EXPECT_EQ(qrna->worklevel, 0u);
  }
}

// A superblock search runs under the searched filesystem's mode and goes
// back to the mode it started in; every step is recalled.
TEST_F(MenuFixed, SuperblockSearchesSwitchTheModeAroundTheSearch)
{
  // A reference to the live record, so setting the mode here decides which mode the search starts
  // in and returns to.
  QRNFSINFO &fsi   = sti[qrntGetDefaultStore()].Fsi;
  char       saved[sizeof(fsi.mode)];
  memcpy(saved, fsi.mode, sizeof(saved));
  snprintf(fsi.mode, sizeof(fsi.mode), "FDISK");
  struct Case
  {
    ULONG                    code;
    // The switch to the searched mode is the oldest entry and so stands last. The two FDISK rows
    // need no switch and expect the search alone.
    std::vector<std::string> history;       // newest first
    const char              *verbose;
  } cases[] = {
    {3804, {"fs FDISK", "bsfind s ;mode=JFS", "fs JFS"}, "-d"},
    {3807, {"fs FDISK", "bsfind  ;mode=EXTn", "fs EXT2"}, "-x"},
    {3816, {"bsfind s ;mode=FDISK (any)"}, "-d"},
    {3817, {"bsfind  ;mode=FDISK (any)"}, "-x"},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(std::to_string(c.code));
    // A new history for each row, because the whole list is compared and not just its newest
    // entry.
    ovwTerminateHistory(&hist_);
    ASSERT_TRUE(ovwInitializeHistory(&hist_, 16, sizeof(buf_)));
    // Preset to -x so that a change shows: the rows with bsfind s expect -d afterwards, the others
    // expect -x to be untouched.
    snprintf(qrna->snVerbose, sizeof(qrna->snVerbose), "-x");
    ran.clear();
    (void)send(c.code);
    EXPECT_EQ(history(), c.history);
    ASSERT_EQ(ran.size(), c.history.size());
    // ran has the oldest command first and the history the newest, so the back of one is compared
    // with the front of the other.
    EXPECT_EQ(ran.back().text, c.history.front()) << "the search ends in the former mode";
    EXPECT_STREQ(qrna->snVerbose, c.verbose);
    EXPECT_EQ(qrna->worklevel, 0u);
  }
  memcpy(fsi.mode, saved, sizeof(saved));
}

TEST_F(MenuFixed, BootManagerTimeoutTakesTheLeadingDigits)
{
  // Reading stops at the first character that is not a digit: 12 s gives 12, and abc, which has
  // none, gives 0.
  for (auto [answer, command] : {std::pair<const char *, const char *>{"12 s", "setboot -t:12"}, {"abc", "setboot -t:0"}})
  {
    SCOPED_TRACE(answer);
    ran.clear();
    // The prompt offers a value, so the cursor goes to its end and the old text is removed before
    // typing.
    key(k_END);
    for (int i = 0; i < 8; i++) key(k_BACKSP);
    type(answer);
    key(k_ENTER);
    (void)send(3245);
    ASSERT_EQ(ran.size(), 1u) << screenText();
    EXPECT_EQ(ran[0].text, command);
  }
  ran.clear();
  // Leaving the prompt must not send the value that was offered in it.
  key(k_ESCAPE);
  (void)send(3245);
  EXPECT_TRUE(ran.empty());
  EXPECT_EQ(qrna->worklevel, 0u);
}

// Each toggle asks for the state the flag does not have now.
TEST_F(MenuFixed, TogglesAskForTheOtherState)
{
  struct Case
  {
    ULONG       code;
    // A pointer to the live flag. The recorder does not carry out the command, so the flag stays
    // as set and the test has to supply both states itself.
    ULN64      *flag;
    const char *on;              // what runs while the flag is 0
    const char *off;
  } cases[] = {
    {3101, &qrna->batch, "batch on", "batch off"},
    {3103, &qrna->geoCalc, "set geocalc on", "set geocalc off"},
    {3104, &qrna->gptAuto, "set gptauto on", "set gptauto off"},
    {3107, &qrna->floppy, "set floppy on", "set floppy off"},
    {3108, &qrna->logAuto, "set logauto on", "set logauto off"},
    {3109, &qrna->pt0Show, "set pt0 on", "set pt0 off"},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(std::to_string(c.code));
    ULN64 saved = *c.flag;
    for (ULN64 value : {0ULL, 1ULL})
    {
      *c.flag = value;
      ran.clear();
      (void)send(c.code);
      ASSERT_EQ(ran.size(), 1u);
      EXPECT_EQ(ran[0].text, value ? c.off : c.on);
    }
    *c.flag = saved;
  }
  char saved = qrna->eStrategy;
  // This one is a letter and not a flag: i leads to confirm, and c leads back to ignore.
  for (auto [strategy, command] : {std::pair<char, const char *>{'i', "set error confirm"}, {'c', "set error ignore"}})
  {
    qrna->eStrategy = strategy;
    ran.clear();
    (void)send(3106);
    ASSERT_EQ(ran.size(), 1u);
    EXPECT_EQ(ran[0].text, command);
  }
  qrna->eStrategy = saved;

  // The clipboard selection lives in the library anchor, not the mode anchor.
  ULONG clip = ovwa->clipSelect;
  for (ULONG value : {0UL, 1UL})
  {
    ovwa->clipSelect = value;
    ran.clear();
    (void)send(3295);
    ASSERT_EQ(ran.size(), 1u);
    EXPECT_EQ(ran[0].text, value ? "set selclip off" : "set selclip on");
  }
  ovwa->clipSelect = clip;
}

TEST_F(MenuFixed, ThisPartitionCodesNeedAnOpenPartition)
{
  QRNFSINFO  &fsi   = sti[qrntGetDefaultStore()].Fsi;
  // The whole record is saved, because its partition pointer is about to refer to a local
  // variable.
  QRNFSINFO   saved = fsi;
  QRNPARTINFO p     = {};
  fsi.p      = nullptr;
  fsi.partid = 0;
  (void)send(3408);
  EXPECT_TRUE(ran.empty()) << ran[0].text;
  EXPECT_EQ(qrna->worklevel, 0u);
  fsi.p      = &p;
  // The command writes the number with two digits, so 3 becomes 03.
  fsi.partid = 3;
  (void)send(3408);
  ASSERT_EQ(ran.size(), 1u);
  EXPECT_EQ(ran[0].text, "fdisk delete 03");
  ran.clear();
  (void)send(3411);
  // One code, two pieces: the partition is made startable and then selected again.
  ASSERT_EQ(ran.size(), 2u) << "two commands";
  EXPECT_EQ(ran[0].text, "fdisk startable 03 ");
  EXPECT_EQ(ran[1].text, "part -q 03");
  // Has to happen before p goes out of scope, or the store would keep a pointer to it.
  fsi = saved;
}

// Only a yes switches the mode; batch mode switches without a question.
TEST_F(MenuFixed, ForceModeAsksUnlessInBatchMode)
{
  ULN64 savedBatch = qrna->batch;
  // With batch mode on the question would not be asked, so it is switched off for the first part.
  qrna->batch      = 0;
  bool  asked      = false;
  // Queued ahead of Escape, so it looks at the screen while the question is still open.
  atThisPoint([&] { asked = screenText().find("FORCE a specific mode ?") != std::string::npos; });
  key(k_ESCAPE);
  (void)send(3253);
  EXPECT_TRUE(asked) << screenText();
  EXPECT_TRUE(ran.empty()) << "no means no switch";
  EXPECT_EQ(qrna->worklevel, 0u);

  struct Case
  {
    ULONG       code;
    const char *command;
  } cases[] = {{3251, "fs fdisk"}, {3253, "fs ntfs"}, {3261, "fs aux -P-"}, {3264, "fs apfs"}};
  for (const Case &c : cases)
  {
    SCOPED_TRACE(std::to_string(c.code));
    ran.clear();
    qrna->batch = 0;
    // Enter takes the yes button. In the batch half below no key is queued, because no question
    // should read one.
    key(k_ENTER);
    (void)send(c.code);
    ASSERT_EQ(ran.size(), 1u) << screenText();
    EXPECT_EQ(ran[0].text, c.command);
    ran.clear();
    qrna->batch = 1;
    titles().clear();
    (void)send(c.code);
    ASSERT_EQ(ran.size(), 1u);
    EXPECT_EQ(ran[0].text, c.command);
    EXPECT_TRUE(titles().empty()) << "batch mode asks nothing";
  }
  qrna->batch = savedBatch;
}

// The screen colour commands run quietly; the window-size and UI switches
// end the message loop so that the program entry can act on "mode".
TEST_F(MenuFixed, ScreenAndUiSwitchesRunTheirCommand)
{
  // The last member tells whether a WM_CLOSE is expected in the desktop's queue after the command,
  // which is what ends the message loop.
  struct Case
  {
    ULONG                    code;
    std::vector<std::string> commands;
    bool                     closes;
  } cases[] = {
    {3281, {"set screen i", "set screen b"}, false},
    {3282, {"set screen b"}, false},
    {3283, {"set screen s"}, false},
    {3290, {"mode -w"}, true},
    {3291, {"mode -w-"}, true},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(std::to_string(c.code));
    ran.clear();
    // Messages of the row before are removed, or its WM_CLOSE would count for this one.
    ovwEmptyMsgQueue();
    (void)send(c.code);
    std::vector<std::string> texts;
    for (const Ran &r : ran)
    {
      texts.push_back(r.text);
    }
    EXPECT_EQ(texts, c.commands);
    EXPECT_EQ(ovwQueueMsgPresent(desk_, WM_CLOSE) != FALSE, c.closes);
  }
  // The last row leaves a WM_CLOSE behind, which must not be waiting when the fixture takes the
  // desktop down.
  ovwEmptyMsgQueue();
}

TEST_F(MenuFixed, UiFlagsFlipAndRunNothing)
{
  // These codes change their flag directly, unlike the toggles that run a set command, so the
  // recorder has to stay empty.
  struct Case
  {
    ULONG  code;
    ULN64 *flag;
  } cases[] = {
    {3286, &qrna->uiStatusLine}, {3287, &qrna->autodrop}, {3288, &qrna->delaydrop}, {3289, &qrna->rightmove},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(std::to_string(c.code));
    ULN64 saved = *c.flag;
    for (ULN64 value : {0ULL, 1ULL})
    {
      *c.flag = value;
      EXPECT_EQ(send(c.code), 0u);
      // Both directions are tested: 0 must become 1, and 1 must become 0.
      EXPECT_EQ(*c.flag, value ? 0u : 1u);
    }
    *c.flag = saved;
  }
  BOOL ascii7 = OvGetAscii7Mode();
  (void)send(3284);
  EXPECT_NE(OvGetAscii7Mode(), ascii7);
  OvSetAscii7Mode(ascii7);
  BYTE ansi = OvGetAnsiMode();
  (void)send(3285);
  // The mode is switched between 27 and 0, and a value other than 27 goes to 27 first.
  EXPECT_EQ(OvGetAnsiMode(), (ansi == 27) ? 0 : 27);
  OvSetAnsiMode(ansi);
  EXPECT_TRUE(ran.empty());
  EXPECT_EQ(qrna->worklevel, 0u);
}

// The chosen file goes into its command quoted; Cancel runs nothing.
TEST_F(MenuFixed, FileDialogCodesQuoteTheChosenName)
{
  qrntest::TempDir dir;
  // The blank in the name would split it into two arguments if the quotes were missing.
  std::string      file = dir.file("a b.img");
  qrntest::writeFile(file, "x");
  struct Case
  {
    ULONG       code;
    // Here the @ stands for the full path of the file and not just for its folder.
    std::string command;
  } cases[] = {
    {3185, "scrfile \"@\""},       {3162, "virt \"@\""},
    {3164, "attach -i:\"@\""},     {3165, "attach -i:\"@\""},
    {3166, "attach -i:\"@\""},     {3361, "raw2imz \"@\" -!"},
    {3371, "imzinfo \"@\""},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(std::to_string(c.code));
    ran.clear();
    pickFile(file);
    (void)send(c.code);
    ASSERT_EQ(ran.size(), 1u) << screenText();
    EXPECT_EQ(ran[0].text, inFolder(c.command, file));
    // One level comes from the dialog's action and one from the command inside it, so the level
    // does not drop to 0 between them.
    EXPECT_EQ(ran[0].level, 2u) << "the dialog and its command are one action";
    ran.clear();
    key(k_ESCAPE);
    (void)send(c.code);
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(qrna->worklevel, 0u);
  }
  ran.clear();
  // The directory dialog is tested for Cancel only; WorkingDirectoryTooLongForTheCommandIsRefused
  // covers what it runs.
  key(k_ESCAPE);
  (void)send(3183);
  EXPECT_TRUE(ran.empty()) << "a cancelled directory dialog changes nothing";
}

// A typed value goes into the command as it stands, so one that would
// split it into further commands is refused and asked for again.
TEST_F(MenuFixed, PromptCodesRefuseValuesThatSplitTheCommand)
{
  // The current sector, which the wipe prompt shows at the end of this test as 0x02a.
  nav.this_ = 0x2a;
  // A row gives the answer typed and the command made from it. Most answers are taken over as
  // typed, but the drive letters are changed: c becomes C, and d: loses its colon.
  struct Case
  {
    ULONG       code;
    const char *typed;
    const char *command;
  } cases[] = {
    {3381, "5", "wipe z . 5"}, {3888, "*.txt%+50", "wipelist *.txt%+50"},
    {3161, "100,m", "virt 100,m"}, {3163, "/tmp/x.img", "attach -p:/tmp/x.img"},
    {3498, "Linux", "sbver Linux"}, {3494, "2", "sbsig 2"}, {3434, "fix -2", "bootini fix -2"},
    {3870, "1a", "ino 1a"}, {3899, "5", "mft 5"}, {4609, "10", "folder 10"},
    {4615, "3", "node 3 -r:0"}, {4437, "0x100", "id 0x100"},
    {3448, "c", "fixboot C"}, {3449, "d:", "fixboot D -I13X"}, {3851, "e", "fixboot E"},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(std::to_string(c.code));
    ran.clear();
    key(k_END);
    // Twelve steps have to be enough for the longest text a prompt here offers, or its beginning
    // would stay in front of the answer.
    for (int i = 0; i < 12; i++) key(k_BACKSP);
    type(c.typed);
    key(k_ENTER);
    (void)send(c.code);
    ASSERT_EQ(ran.size(), 1u) << screenText();
    EXPECT_EQ(ran[0].text, c.command);

    ran.clear();
    titles().clear();
    key(k_END);
    for (int i = 0; i < 12; i++) key(k_BACKSP);
    // The # is the separator, so accepting this would run a wipe as a second command.
    type("1#wipe z 0 1");
    key(k_ENTER);
    key(k_ENTER);                      // the refusal
    // The prompt comes back after the refusal, so it takes a key of its own to leave it.
    key(k_ESCAPE);                     // the prompt again
    (void)send(c.code);
    EXPECT_TRUE(ran.empty()) << ran[0].text;
    // At least three windows prove that the value was refused and asked for again, and not just
    // dropped.
    EXPECT_GE(titles().size(), 3u) << "prompt, refusal, prompt";
    EXPECT_EQ(qrna->worklevel, 0u);
  }
  bool shown = false;
  atThisPoint([&] { shown = screenText().find("0x02a") != std::string::npos; });
  key(k_ESCAPE);
  (void)send(3381);
  EXPECT_TRUE(shown) << "the prompt names the sector the wipe starts at";
  EXPECT_TRUE(ran.empty());
}

// Dialog codes open their dialog; leaving it runs nothing and the
// automatic menu can open again.
TEST_F(MenuFixed, DialogCodesOpenTheirDialogAndCancelRunsNothing)
{
  for (ULONG code : {3110u, 3113u, 3115u, 3145u, 3151u, 3150u, 3248u, 3249u, 3339u, 3340u, 3341u, 3342u,
                     3345u, 3346u, 3347u, 3881u, 3882u, 3357u, 3356u, 3358u, 3359u, 3367u, 3366u, 3368u,
                     3369u, 3372u})
  {
    SCOPED_TRACE(std::to_string(code));
    ran.clear();
    titles().clear();
    // More than one Escape, because some codes may show a further window after the first. What is
    // not used is thrown away at the end of the row.
    for (int i = 0; i < 4; i++) key(k_ESCAPE);
    (void)send(code);
    EXPECT_FALSE(titles().empty()) << screenText();
    EXPECT_TRUE(ran.empty()) << ran[0].text;
    // Some dialogs run their command through the dialog runner and not through the mode, so that
    // list is checked too.
    EXPECT_TRUE(commands().empty()) << commands()[0];
    EXPECT_EQ(qrna->worklevel, 0u);
    events().clear();
    commands().clear();
  }
}

TEST_F(MenuFixed, BootableFormatLabelNamesTheObject)
{
  QRNFSINFO  &fsi   = sti[qrntGetDefaultStore()].Fsi;
  QRNFSINFO   saved = fsi;
  QRNPARTINFO p     = {};
  // The label depends on the kind of object: partition 5 gives P05 with two digits, disk 2 gives
  // D2, and the volume E: gives the letter without its colon.
  struct Case
  {
    QRNPARTINFO *part;
    ULONG        object;
    const char  *label;
  } cases[] = {
    {&p, QRNOBJ_PARTITION, "BootableP05"}, {nullptr, QRNOBJ_DISK, "LargeFlopD2"},
    {nullptr, QRNOBJ_VOLUME, "BootableOnE"},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.label);
    fsi.p      = c.part;
    fsi.object = c.object;
    // Number, disk and drive are set alike in all three rows, so only the pointer and the object
    // kind can decide the label.
    fsi.partid = 5;
    fsi.disknr = 2;
    snprintf(fsi.drive, sizeof(fsi.drive), "E:");
    ran.clear();
    (void)send(3848);
    ASSERT_EQ(ran.size(), 3u);
    // The format is the last of three pieces, and the label stands at its end.
    EXPECT_EQ(ran[2].text, std::string("format -o:V -v:") + c.label);
  }
  fsi = saved;
}

// A list from another mode is listed under it, and the mode switches back.
TEST_F(MenuFixed, ModeAwareListSwitchesOnlyForAnotherMode)
{
  QRNFSINFO &fsi = sti[qrntGetDefaultStore()].Fsi;
  char       savedMode[sizeof(fsi.mode)];
  memcpy(savedMode, fsi.mode, sizeof(savedMode));
  snprintf(fsi.mode, sizeof(fsi.mode), "FDISK");
  // Two different options, so the command shows which one the code took: 3891 takes the compact
  // one and 3892 the verbose one.
  snprintf(qrna->snCompact, sizeof(qrna->snCompact), "-s");
  snprintf(qrna->snVerbose, sizeof(qrna->snVerbose), "-b");
  struct Case
  {
    ULONG                    code;
    // The mode names are compared without regard to case, so a list from fdisk needs no switch
    // under FDISK. Codes 3884 and 3885 do not look at the mode and list at once.
    const char              *listMode;
    std::vector<std::string> history;       // newest first
  } cases[] = {
    {3891, "FDISK", {"list -s"}},
    {3892, "fdisk", {"list -b"}},
    {3891, "NTFS", {"fs FDISK", "list -s ;Mode=NTFS", "fs NTFS"}},
    {3892, "NTFS", {"fs FDISK", "list -b ;Mode=NTFS", "fs NTFS"}},
    {3884, "NTFS", {"list -s"}},
    {3885, "NTFS", {"list -b"}},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(std::to_string(c.code) + " " + c.listMode);
    ovwTerminateHistory(&hist_);
    ASSERT_TRUE(ovwInitializeHistory(&hist_, 16, sizeof(buf_)));
    snprintf(qrna->snMode, sizeof(qrna->snMode), "%s", c.listMode);
    ran.clear();
    (void)send(c.code);
    EXPECT_EQ(history(), c.history);
    EXPECT_EQ(ran.size(), c.history.size());
    EXPECT_EQ(qrna->worklevel, 0u);
  }
  // The list mode is emptied again so that later tests do not start with a list from NTFS.
  qrna->snMode[0] = 0;
  memcpy(fsi.mode, savedMode, sizeof(savedMode));
}

// The report goes to its own file; a running log goes on afterwards.
TEST_F(MenuFixed, QueryReportLeavesTheLogAsItWas)
{
  qrntest::TempDir dir;
  std::string      report = dir.file("report.log");
  std::string      mine   = dir.file("mine.log");

  // The file name is queued before the code is sent, as the dialog opens and closes inside send.
  pickFile(report);
  (void)send(3115);
  // The query comes second, so index 1 is checked.
  ASSERT_EQ(ran.size(), 2u) << screenText();
  EXPECT_EQ(ran[1].text, "query");
  EXPECT_EQ(OvQueryLogName(), nullptr) << "no log before, none after";

  // Now a log is running, so after the report its name has to be the same as before.
  ASSERT_TRUE(OvAppendToLogFile(mine.c_str(), FALSE));
  ran.clear();
  pickFile(report);
  (void)send(3115);
  ASSERT_EQ(ran.size(), 2u) << screenText();
  ASSERT_NE(OvQueryLogName(), nullptr);
  EXPECT_EQ(std::string(OvQueryLogName()), mine);
  // The note about the switch is written to the old log before it is left, so a reader of that log
  // can find the report.
  EXPECT_NE(qrntest::readFile(mine).find("Switch to logfile : '" + report + "' for QUERY ..."), std::string::npos);
  (void)OvAppendToLogFile(nullptr, FALSE);
}

TEST_F(MenuFixed, RebootRunsOnlyOnYes)
{
  ULN64 savedBatch = qrna->batch;
  // Switched off so that the question is really asked and Escape can refuse it.
  qrna->batch      = 0;
  key(k_ESCAPE);
  (void)send(3192);
  EXPECT_TRUE(ran.empty());
  key(k_ENTER);
  (void)send(3192);
  ASSERT_EQ(ran.size(), 1u) << screenText();
  EXPECT_EQ(ran[0].text, "setboot -B -b");
  // Level 2 again: the question and the command it allows count as one action.
  EXPECT_EQ(ran[0].level, 2u);
  qrna->batch = savedBatch;
}

TEST_F(MenuFixed, MenuCycleAndSchemeCycleEntries)
{
  (void)send(3278);
  ASSERT_EQ(ran.size(), 1u);
  EXPECT_EQ(ran[0].text, "set expert toggle");
  // The code also leaves a request to open the menu again, which is cleared below so that it
  // cannot act in a later test.
  EXPECT_EQ(qrna->menuLetter, (ULONG)'f') << "the menu opens again on the default pulldown";
  qrna->menuTarget = 0;
  qrna->menuLetter = 0;

  OVWHANDLE saved  = qrna->sbufWindow;
  // The entry field takes the place of the scroll buffer window, since the code only posts a key
  // there and the test can then find it in the queue.
  qrna->sbufWindow = entrwin;
  ovwEmptyMsgQueue();
  ran.clear();
  EXPECT_EQ(send(3297), 0u);
  EXPECT_TRUE(ovwQueueMsgPresent(entrwin, WM_CHAR));
  EXPECT_TRUE(ran.empty());
  ovwEmptyMsgQueue();
  qrna->sbufWindow = saved;
}

// A mode in which no path exists: a command that begins with a quote is a path and reports file
// not found, while other commands succeed.
ULONG missingPaths(ULN64, ULN64, char *text, void *)
{
  ran.push_back({text, qrna->worklevel});
  return (text[0] == '"') ? rc_file_not_found : rc_ok;
}

// The path is made one from this filesystem's root, whatever the user
// typed before it; a recovery runs only for a file that was found.
TEST_F(MenuFixed, PathPromptsBuildARootPath)
{
  // Empties the prompt, types the new path and accepts it. The paths offered can be longer than
  // other defaults, hence the 40 steps.
  auto answer = [](const char *typed)
  {
    key(k_END);
    for (int i = 0; i < 40; i++) key(k_BACKSP);
    type(typed);
    key(k_ENTER);
  };
  struct Case
  {
    ULONG                    code;
    const char              *typed;
    const char              *command;      // as the history recalls it
    std::vector<std::string> runs;         // what reached the mode, empty: not looked at
  } cases[] = {
    {3930, "C:\\dir\\f.txt", "\"/dir/f.txt\"", {"\"/dir/f.txt\""}},
    {3931, "dir\\f.txt", "\"/dir/f.txt\"#edit", {"\"/dir/f.txt\"", "edit"}},
    {3932, "/a b/c", "\"/a b/c\"#d#edit", {}},
    {3428, "x\\f.txt", "\"/x/f.txt\"", {"\"/x/f.txt\"", "\"/x/f.txt\"", "saveto -P . . \"f.txt\""}},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(std::to_string(c.code));
    ovwTerminateHistory(&hist_);
    ASSERT_TRUE(ovwInitializeHistory(&hist_, 16, sizeof(buf_)));
    ran.clear();
    answer(c.typed);
    (void)send(c.code);
    ASSERT_FALSE(history().empty()) << screenText();
    // The recovery leaves more than one entry, so the oldest one, which is the path itself, is
    // compared.
    EXPECT_EQ(history().back(), c.command);
    if (!c.runs.empty())
    {
      std::vector<std::string> texts;
      for (const Ran &r : ran) texts.push_back(r.text);
      EXPECT_EQ(texts, c.runs);
    }
    EXPECT_EQ(qrna->worklevel, 0u);
  }

  // From here on each path is reported as missing, to see that the recovery stops after looking
  // for it.
  qrna->FsCommand = missingPaths;
  ran.clear();
  titles().clear();
  answer("gone.txt");
  key(k_ENTER);
  (void)send(3428);
  // The two commands are the two looks at the path. The saveto that would be the third must not
  // follow.
  ASSERT_EQ(ran.size(), 2u) << "no saveto";
  EXPECT_NE(std::find(titles().begin(), titles().end(), " ERROR: File not found "), titles().end());

  ran.clear();
  // The quote in the middle would end the quoted path, and the rest would then run as a command.
  answer("a\"b#wipe z 0 1");
  key(k_ENTER);                        // the refusal
  key(k_ESCAPE);
  (void)send(3930);
  EXPECT_TRUE(ran.empty()) << ran[0].text;
  key(k_ESCAPE);
  (void)send(3931);
  EXPECT_TRUE(ran.empty());
  EXPECT_EQ(qrna->worklevel, 0u);
}

TEST_F(MenuFixed, ExitIsRefusedInShellMode)
{
  (void)OvaSetItem(OVA_SEL_FIRST, "-S");
  titles().clear();
  // Answers the message box. Without a queued key the call would wait for input.
  key(k_ENTER);
  (void)send(3199);
  ASSERT_FALSE(titles().empty());
  EXPECT_EQ(titles()[0], " ERROR: Quit not allowed ");
  EXPECT_EQ(qrna->worklevel, 0u);
  (void)OvaSetItem(OVA_SEL_FIRST, "-S-");
  // Makes sure that the switch is really off again, because the option table is shared with the
  // tests that follow.
  EXPECT_FALSE(OvaOptionYes(OVA_SEL_FIRST, 'S'));
}

TEST_F(MenuFixed, LargerBufferIsTwoMegabytesOfSectors)
{
  ULONG  store = qrntGetDefaultStore();
  USHORT saved = qrntGetSectorSize(store);
  // Both rows come to the same size: 512 bytes times 4096 sectors and 4096 bytes times 512 sectors
  // are 2097152 bytes each.
  for (auto [bps, command] : {std::pair<USHORT, const char *>{512, "speed -b:4096"}, {4096, "speed -b:512"}})
  {
    SCOPED_TRACE(command);
    qrntSetSectorSize(store, bps);
    ran.clear();
    (void)send(3599);
    ASSERT_EQ(ran.size(), 1u);
    EXPECT_EQ(ran[0].text, command);
  }
  qrntSetSectorSize(store, saved);
}

TEST_F(MenuFixed, GotoSectorRunsTheNumberInHexOrNothingOnCancel)
{
  QRNSTOREINFO saved = sti[qrntGetDefaultStore()];
  sti[qrntGetDefaultStore()].BasePsn  = 0;
  // Sectors 0 to 0x1ffff are 131072 sectors, and with 512 bytes each that makes 64 MiB. The
  // 0x1f400 typed below lies within this range.
  sti[qrntGetDefaultStore()].FinalPsn = 0x1ffff;          // a 64 MiB object
  (void)send(3505);
  // The level of a command that runs without a prompt, taken as the measure so that the test does
  // not rest on a fixed number.
  ULONG plain = ran.back().level;
  ran.clear();
  // Removes the number offered, so that the typed one does not join on to it.
  key(c_BACKSP);
  type("1F400");
  key(k_ENTER);
  (void)send(3560);
  ASSERT_EQ(ran.size(), 1u) << screenText();
  // The digits were typed in capitals and without a prefix; the command gets them in lower case
  // with 0x.
  EXPECT_EQ(ran[0].text, "0x1f400");
  EXPECT_EQ(ran[0].level, plain + 1) << "the prompt and its command are one action";
  EXPECT_EQ(qrna->worklevel, 0u);

  ran.clear();
  key(k_ESCAPE);
  (void)send(3560);
  EXPECT_TRUE(ran.empty());
  EXPECT_EQ(qrna->worklevel, 0u);
  sti[qrntGetDefaultStore()] = saved;
}

TEST_F(MenuFixed, RunScriptLeavesNoHistoryEntry)
{
  (void)send(3505);
  ULONG plain = ran.back().level;
  ran.clear();
  (void)send(3180);
  ASSERT_EQ(ran.size(), 1u);
  EXPECT_EQ(ran[0].text, "run");
  EXPECT_EQ(ran[0].level, plain + 1);
  // The one entry comes from the map -r sent first, so the script run has added none.
  ASSERT_EQ(history().size(), 1u);
  EXPECT_EQ(history()[0], "map -r");
}

// Updates would fetch and install code with nothing checking where it
// came from: each entry only says so.
TEST_F(MenuFixed, ProgramUpdatesRunNothing)
{
  for (ULONG code : {3950u, 3951u, 3955u, 3957u, 3958u})
  {
    SCOPED_TRACE(std::to_string(code));
    titles().clear();
    // The key closes the message; an update that went ahead would show in ran or in the history.
    key(k_ENTER);
    (void)send(code);
    EXPECT_TRUE(ran.empty());
    EXPECT_TRUE(history().empty());
    ASSERT_FALSE(titles().empty());
    EXPECT_EQ(titles()[0], " INFO: Program updates ");
    EXPECT_EQ(qrna->worklevel, 0u);
  }
}

TEST_F(MenuFixed, TextViewsOpenWithTheirTitleAndCloseBack)
{
  struct Case
  {
    ULONG       code;
    const char *title;
  } cases[] = {
    {3981, "Quarn generic command summary"},
    {3993, "OV library standard command summary"},
    {3984, "Quarn application startup switches summary"},
    {3994, "OV library user-interface startup switches summary"},
    {3972, "Quarn OVScript RUN command usage"},
    {3973, "Quarn OVScript syntax and layout"},
    {3975, "Quarn OVScript host-variable definitions"},
    {3980, "Quarn generic command options"},
    {3992, "Quarn numeric and symbolic partition-types"},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(std::to_string(c.code));
    bool shown = false;
    // Looks for the title while the view is open, so it has to be queued before the Escape that
    // closes it.
    atThisPoint([&] { shown = screenText().find(c.title) != std::string::npos; });
    key(k_ESCAPE);
    EXPECT_EQ(send(c.code), 0u);
    EXPECT_TRUE(shown) << screenText();
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(qrna->worklevel, 0u);
  }
}

TEST_F(MenuFixed, ModeCommandsWithoutAModeHelpShowNothing)
{
  const char **saved = qrna->modeHelp;
  // No key is queued for this half, because without a help text no window may open and wait for
  // one.
  qrna->modeHelp = nullptr;
  EXPECT_EQ(send(3982), 0u);
  EXPECT_TRUE(titles().empty());
  // The list ends with a null pointer, which is how the view knows its length.
  const char *lines[] = {"mode line", nullptr};
  qrna->modeHelp = lines;
  bool shown = false;
  atThisPoint([&] { shown = screenText().find("mode line") != std::string::npos; });
  key(k_ESCAPE);
  EXPECT_EQ(send(3982), 0u);
  EXPECT_TRUE(shown);
  // lines is a local array, so the anchor must not keep its address after the test.
  qrna->modeHelp = saved;
}

// Only macOS has the integrity-protection entry; elsewhere its code says
// that it is not there.  An unknown code is a program fault.
TEST_F(MenuFixed, CodesOfOtherSystemsAndUnknownCodes)
{
  // This system's answer is the plain return value 252, without a command and without a message.
  EXPECT_EQ(send(3173), 252u);
  EXPECT_TRUE(ran.empty());
  EXPECT_TRUE(titles().empty());

  EXPECT_EQ(send(3156), 0u) << "the volume lists are only marked for rebuilding";
  EXPECT_TRUE(ran.empty());
  EXPECT_TRUE(titles().empty());

  // Unlike the code above, these belong to no entry at all, so the user gets the error box and
  // send still returns 0.
  for (ULONG code : {3349u, 3699u})
  {
    SCOPED_TRACE(std::to_string(code));
    titles().clear();
    key(k_ENTER);
    EXPECT_EQ(send(code), 0u);
    EXPECT_TRUE(ran.empty());
    ASSERT_FALSE(titles().empty());
    EXPECT_EQ(titles()[0], " ERROR: Invalid menu code ");
  }
}

namespace
{
// Over the entry of a prompt: the old text gone, the new one typed.
void retype(const std::string &typed, ULONG end = k_ENTER)
{
  key(k_END);
  // Removes up to 20 characters, so texts offered or left in these prompts have to be shorter than
  // that.
  for (int i = 0; i < 20; i++) key(k_BACKSP);
  type(typed);
  key(end);
}

// The labels stand in the order of the boxes, and the tests pick them by index. A beginning of the
// label is enough for clickOn to find it.
const char *const kFindOptions[] = {
  "Verbose path/filename display",  "Start from the CURRENT sector", "Search OUTSIDE the known",
  "Search for DIRECTORIES only",    "Ignore errors while searching",
};
}

// The defaults offered: typed as they stand, each becomes its command.
TEST_F(MenuFixed, NumberAndValuePromptsOfferTheirDefault)
{
  nav.this_ = 0x2a;
  // Enter alone accepts what the prompt offers, so the command shows the default: sector 0x2a
  // appears as 0x02a, and an empty default leaves the blank after bootini and fixboot.
  struct Case
  {
    ULONG       code;
    const char *title;
    const char *command;
  } cases[] = {
    {3870, " Hexadecimal Inode-number ", "ino 0"},
    {3899, " Hexadecimal MFT-number ", "mft 0"},
    {4609, " Hexadecimal folder-number ", "folder 2"},
    {4615, " Hexadecimal node-number ", "node 0 -r:0"},
    {4437, " Specify sectornumber ", "id 0x02a"},
    {3498, " JFS version number ", "sbver IBM (1)"},
    {3494, " JFS signature digit ", "sbsig 1"},
    {3434, " BOOT.INI partition-index fix value ", "bootini "},
    {3448, " Boot driveletter ", "fixboot "},
    {3449, " Boot driveletter ", "fixboot  -I13X"},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(std::to_string(c.code));
    ovwTerminateHistory(&hist_);
    // Emptied for each row, so that a single entry proves that the code left exactly one.
    ASSERT_TRUE(ovwInitializeHistory(&hist_, 16, sizeof(buf_)));
    ran.clear();
    titles().clear();
    key(k_ENTER);
    (void)send(c.code);
    ASSERT_FALSE(titles().empty());
    EXPECT_EQ(titles()[0], c.title);
    ASSERT_EQ(history().size(), 1u) << screenText();
    EXPECT_EQ(history()[0], c.command);
    EXPECT_EQ(ran.size(), 1u);
    EXPECT_EQ(qrna->worklevel, 0u);
    ran.clear();
    key(k_ESCAPE);
    (void)send(c.code);
    EXPECT_TRUE(ran.empty()) << "Cancel runs nothing";
  }
}

// The search command by the kind of entry, the options in their fixed
// order; a name that would be a wildcard or a path is refused.
TEST_F(MenuFixed, FileFindPromptBuildsTheSearch)
{
  // The codes come in groups for several modes and share three commands. The two blanks after
  // delfind are part of the expected text.
  struct Case
  {
    ULONG       code;
    const char *command;
  } cases[] = {
    {3441, "delfind  \"ab\" -E:i"},    {3442, "filefind \"ab\" -E:i"},   {3443, "filefind -a \"ab\" -E:i"},
    {3461, "delfind  \"ab\" -E:i"},    {3462, "filefind \"ab\" -E:i"},   {3463, "filefind -a \"ab\" -E:i"},
    {3484, "delfind  \"ab\" -E:i"},    {3485, "filefind \"ab\" -E:i"},   {3859, "delfind  \"ab\" -E:i"},
    {3860, "filefind \"ab\" -E:i"},    {3861, "filefind -a \"ab\" -E:i"}, {4484, "delfind  \"ab\" -E:i"},
    {4485, "filefind \"ab\" -E:i"},    {4507, "filefind \"ab\" -E:i"},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(std::to_string(c.code));
    ran.clear();
    titles().clear();
    retype("ab");
    (void)send(c.code);
    ASSERT_EQ(ran.size(), 1u) << screenText();
    EXPECT_EQ(history().front(), c.command);
    EXPECT_EQ(titles()[0], " Partial filename to find ");
    EXPECT_EQ(qrna->worklevel, 0u);
  }

  // The hint names what the mode compares the name with.
  std::string shown;
  // Takes the whole screen, as several lines of the hint are checked below.
  atThisPoint([&] { shown = screenText(); });
  retype("");
  (void)send(3485);
  EXPECT_NE(shown.find("8.3 (short) name"), std::string::npos) << shown;
  EXPECT_NE(shown.find("'.xxx'"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Leave blank to find ALL files"), std::string::npos) << shown;
  EXPECT_EQ(history().front(), "filefind \"\" -E:i");

  // All five options on: each one's word in the order of the boxes.  The
  // last one is switched on again at every opening, so it is left alone.
  ran.clear();
  // The keys are queued singly here, because the clicks have to come after the name and before the
  // Enter that retype would add.
  key(k_END);
  for (int i = 0; i < 20; i++) key(k_BACKSP);
  type("NAME");
  // Four clicks are enough for five options, since the last box is already on and a click would
  // switch it off.
  for (int i = 0; i < 4; i++) clickOn(kFindOptions[i]);
  key(k_ENTER);
  (void)send(3443);
  ASSERT_EQ(ran.size(), 1u) << screenText();
  EXPECT_EQ(history().front(), "filefind -a \"NAME\" -v -c -d- -D -E:i");

  // The options stay as they were left, apart from the last.
  ran.clear();
  // The four boxes left on and the last one, on again by itself, are all clicked off. The name was
  // not typed again, so NAME shows that the answer is kept too.
  for (int i = 0; i < 5; i++) clickOn(kFindOptions[i]);
  key(k_ENTER);
  (void)send(3442);
  ASSERT_EQ(ran.size(), 1u) << screenText();
  EXPECT_EQ(history().front(), "filefind \"NAME\"");
}

TEST_F(MenuFixed, FileFindRefusesWildcardsUntilMendedOrEmptied)
{
  // One name for each kind of refusal: a star, a question mark and a backslash.
  for (const char *bad : {"a*b", "x?", "dir\\f"})
  {
    SCOPED_TRACE(bad);
    ran.clear();
    titles().clear();
    retype(bad);
    key(k_ENTER);                      // the refusal
    // Typed into the prompt that opens again after the refusal; the search then runs with this
    // name only.
    retype("ok");
    (void)send(3462);
    ASSERT_EQ(ran.size(), 1u) << screenText();
    EXPECT_EQ(history().front(), "filefind \"ok\" -E:i");
    ASSERT_GE(titles().size(), 3u);
    // Title 0 is the prompt, 1 the refusal and 2 the prompt again.
    EXPECT_EQ(titles()[1], " ERROR: Invalid filename character ");
  }

  // Cancel with the wildcard still there opens the prompt again; emptied,
  // Cancel leaves without a search.
  ran.clear();
  titles().clear();
  retype("a*", k_ESCAPE);
  std::string again;
  atThisPoint([&] { again = screenText(); });
  retype("", k_ESCAPE);
  (void)send(3462);
  EXPECT_TRUE(ran.empty()) << ran[0].text;
  EXPECT_NE(again.find(" Partial filename to find "), std::string::npos) << again;
  // If Cancel had left at the first try, the keys of the second retype would still be waiting
  // here.
  EXPECT_TRUE(events().empty()) << "the prompt opened again for the keys that empty it";
  EXPECT_EQ(qrna->worklevel, 0u);

  // A name that would end the quoted text is refused as well.
  ran.clear();
  retype("a\"b#wipe z 0 1");
  key(k_ENTER);
  // The refused text stays in the field, so it is emptied before Escape can leave.
  retype("", k_ESCAPE);
  (void)send(3462);
  EXPECT_TRUE(ran.empty()) << ran[0].text;
}

// The allocation-group prompt shares its two options with the file-find
// prompt: what one left on, the other shows on.
TEST_F(MenuFixed, IagPromptSharesTheVerboseChoice)
{
  // Typed first: a click leaves the focus on its box.
  key(k_END);
  for (int i = 0; i < 20; i++) key(k_BACKSP);
  type("x");
  // Switches on the verbose and the current-sector box. The IAG prompt uses the same two choices,
  // where the second one gives -a.
  for (int i = 0; i < 2; i++) clickOn(kFindOptions[i]);
  key(k_ENTER);
  (void)send(3442);
  ASSERT_EQ(history().front(), "filefind \"x\" -v -c -E:i");
  ran.clear();
  retype("3");
  (void)send(3879);
  ASSERT_EQ(ran.size(), 1u) << screenText();
  // Neither box was clicked in this prompt, so -a and -v can only come from the choices made in
  // the other one.
  EXPECT_EQ(history().front(), "iag 3 -a -v");

  // Typed without removing anything first; if the 3 had been kept, the command would hold it as
  // well.
  type("*");
  clickOn("Verbose display, verify header");
  key(k_ENTER);
  (void)send(3879);
  EXPECT_EQ(history().front(), "iag * -a") << "the answer is not kept";
  clickOn("Show aggregate IAG");
  key(k_ENTER);
  (void)send(3879);
  EXPECT_EQ(history().front(), "iag ");
  retype("");
  (void)send(3442);
  // The -E:i is there once more because that box is switched on whenever the prompt opens.
  EXPECT_EQ(history().front(), "filefind \"\" -E:i") << "the file-find prompt shows both off";

  ran.clear();
  retype("1#wipe z 0 1");
  key(k_ENTER);
  // After the refusal the field has to be emptied as well before Escape can leave the prompt.
  retype("", k_ESCAPE);
  (void)send(3879);
  EXPECT_TRUE(ran.empty()) << ran[0].text;
  EXPECT_EQ(qrna->worklevel, 0u);
}

// The image file goes into the chosen directory under the loader's own
// name; the restore takes the chosen image file.
TEST_F(MenuFixed, LoaderImagesSaveIntoTheDirectoryAndRestoreTheFile)
{
  qrntest::TempDir dir;
  std::string      image = dir.file("qrnntldr.imz");
  qrntest::writeFile(image, "x");
  struct Case
  {
    ULONG       code;
    // Tells which dialog the row opens: a directory dialog when saving, and a file dialog when
    // restoring.
    bool        save;
    const char *title;
    std::string command;
  } cases[] = {
    {3455, true, " Select writable directory for HPLDR image file ", "qrnhpldr \"@/qrnhpldr\""},
    {3471, true, " Select writable directory for NTLDR image file ", "qrnntldr \"@/qrnntldr\""},
    {3853, true, " Select writable directory for JFS LDR image file ", "qrnjfldr \"@/qrnjfldr\""},
    {3456, false, " Select the HPFS LDR imagefile to be restored ", "fixhpldr \"@/qrnntldr.imz\""},
    {3472, false, " Select the NTLDR imagefile to be restored ", "fixntldr -I:\"@/qrnntldr.imz\""},
    {3854, false, " Select the JFS LDR imagefile to be restored ", "fixjfldr \"@/qrnntldr.imz\""},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(std::to_string(c.code));
    ran.clear();
    titles().clear();
    if (c.save)
    {
      // The directory dialog starts from this path, so F4 alone accepts it. The closing slash must
      // not be doubled in the command.
      snprintf(ovwFdDirPath, sizeof(ovwFdDirPath), "%s/", dir.path().c_str());
      key(k_F4);
    }
    else
    {
      pickFile(image);
    }
    (void)send(c.code);
    ASSERT_EQ(ran.size(), 1u) << screenText();
    // Here the @ stands for the directory, and the expected text adds the file name itself.
    EXPECT_EQ(history().front(), inFolder(c.command, dir.path()));
    ASSERT_FALSE(titles().empty());
    EXPECT_EQ(titles()[0], c.title);
    ran.clear();
    key(k_ESCAPE);
    (void)send(c.code);
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(qrna->worklevel, 0u);
  }
}

// A directory longer than the command line takes is refused, not cut to
// another directory's name.
TEST_F(MenuFixed, WorkingDirectoryTooLongForTheCommandIsRefused)
{
  qrntest::TempDir dir;
  std::string      deep = dir.path();
  // Just too long for "cd" and its quotes, short enough for the dialog.
  const size_t want = QRN_CMD_SIZE - 4;
  while (deep.size() < want)
  {
    size_t part = want - deep.size() - 1;
    deep.push_back('/');
    // A single folder name is kept to 60 characters, so the length is reached through nesting.
    // When just the slash would fit, one letter is still added, because a folder needs a name; the
    // path is then one longer than wanted.
    deep.append((part > 60) ? 60 : (part == 0) ? 1 : part, 'd');
    ASSERT_EQ(mkdir(deep.c_str(), 0755), 0) << deep;
  }
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
  // The dialog opens in the current folder, so the test enters the long one instead of typing its
  // name.
  ASSERT_EQ(chdir(deep.c_str()), 0);
  titles().clear();
  key(k_F4);                           // the directory the dialog starts in
  key(k_ENTER);                        // the refusal
  key(k_ESCAPE);
  (void)send(3183);
  EXPECT_TRUE(ran.empty()) << ran[0].text;
  EXPECT_NE(std::find(titles().begin(), titles().end(), " ERROR: Invalid text "), titles().end()) << screenText();
  EXPECT_EQ(qrna->worklevel, 0u);

  // The same keys with a short path, to show that it was the length that was refused. The command
  // then ends in the slash the dialog adds.
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  key(k_F4);
  (void)send(3183);
  ASSERT_FALSE(history().empty()) << screenText();
  EXPECT_EQ(history().front(), "cd \"" + dir.path() + "/\"");
  // Leaves the temporary folder before dir is destroyed and removed at the end of the test.
  ASSERT_EQ(chdir(cwd), 0);
}
