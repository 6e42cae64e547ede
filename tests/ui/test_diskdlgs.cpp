// The disk-analysis and SLT display dialogs on the virtual screen: the
// disk chosen, the options clicked and the fields typed become the
// genpart, qrndisk, qrnfast and slt commands.
#include "tests/ui/dlgharness.h"

#include "lib/keys.h"
#include "lib/window/accel.h"
#include "lib/window/filedlg.h"
#include "lib/window/msgbox.h"
#include "lib/window/selist.h"
#include "partition/sellists.h"
#include "tests/support/testutil.h"
#include "ui/diskdlgs.h"

using namespace dlgtest;

namespace
{
// Puts a fixed list of three entries in the place of the global disk list for the length of each
// test, so the disk numbers in the expected commands do not depend on the machine the test runs
// on.
class DiskDlgs : public Dialogs
{
public:
  void SetUp() override
  {
    Dialogs::SetUp();
    // The save path is global and could still hold the folder of an earlier dialog.
    ovwFdSavePath[0] = 0;
    dir_ = tmp_.path() + "/";
    static const char *const disks[] = {"   |- - - - - All disks - - - - -|", " 1 Iraw D1   39.2 MiB",
                                        " 2 Iraw D2   39.2 MiB", nullptr};
    // Must be read before the next line overwrites the slot. TearDown also runs after a failed
    // assertion in SetUp, and then needs this pointer to put back.
    saved_ = qrna->selists[QRN_SL_DISK_ALL];
    ASSERT_EQ(OvSelistFromTxt(disks, FALSE, FALSE, &qrna->selists[QRN_SL_DISK_ALL]), 0u);
    for (ULONG i = 0; i < 3; i++)
    {
      // The value carries the disk number: entry 0 is all disks, and the entry for disk 2 gets
      // QRN_SL_VALUE + 2.
      qrna->selists[QRN_SL_DISK_ALL]->items[i]->value = QRN_SL_VALUE + i;
    }
  }
  // The test's own list is destroyed while the slot still points to it. Restoring saved_ first
  // would destroy the application's list instead.
  void TearDown() override
  {
    (void)ovSelDestroy(&qrna->selists[QRN_SL_DISK_ALL]);
    qrna->selists[QRN_SL_DISK_ALL] = saved_;
    Dialogs::TearDown();
  }
  void pick(const std::string &name) { pickFile(name); }
  qrntest::TempDir tmp_;
  std::string      dir_;
  OVSELIST        *saved_ = nullptr;
};
}

TEST_F(DiskDlgs, AnalysisCommands)
{
  // In order: the fields persist for the run.
  struct Case
  {
    const char                      *what;
    std::function<void(DiskDlgs *)> input;
    std::function<ULONG()>           dialog;
    const char                      *command;
  };
  // inFolder puts dir_ in the place of the @. As dir_ ends in a slash, "@rep" becomes the file rep
  // inside the temporary folder.
  const Case cases[] = {
    {"qrndisk, geometry fields untouched", [](DiskDlgs *t) { t->pick(t->dir_ + "rep"); },
     [] { return qrnQrnDiskDialog(1, "QRNDISKl"); }, "qrndisk 1 -b:\"@rep\" -s:ANY BOTH "},
    {"qrndisk, only the heads changed",
     [](DiskDlgs *t) {
       // One c_BACKSP empties the field, so 240 replaces the old value. The geometry is positional
       // in the command: with just the heads changed, a ? holds the place of the cylinders and
       // gives "? 240".
       clickOn("#Heads");
       key(c_BACKSP);
       type("240");
       t->pick(t->dir_ + "rep");
     },
     [] { return qrnQrnDiskDialog(2, "QRNDISKl"); }, "qrndisk 2 -b:\"@rep\" -s:ANY BOTH ? 240 "},
    {"qrndisk on MiB boundaries takes no geometry",
     [](DiskDlgs *t) {
       // The 240 typed in the row before is still in the heads field, yet the command ends at MiB.
       clickOn("On MiB only");
       clickOn("+ NTFS");
       t->pick(t->dir_ + "rep");
     },
     [] { return qrnQrnDiskDialog(0, "QRNDISKl"); }, "qrndisk 0 -b:\"@rep\" -s:NTFS MiB"},
    {"qrnfast for all disks", [](DiskDlgs *t) { t->pick(t->dir_ + "fast"); },
     [] { return qrnQrnFastDialog(0xFFFF, "QRNFASTl"); }, "qrnfast 0 -b:\"@fast\" "},
    {"genpart with the caller's choices", [](DiskDlgs *t) { t->pick(t->dir_ + "g"); },
     [] { return qrnGenPartDialog(2, "disk2", TRUE, FALSE); }, "genpart 2 \"@g\" -s "},
    {"genpart with a description",
     [](DiskDlgs *t) {
       // Tab moves on to the entry field. The description goes last into the command, without
       // quotes, after the -f- of the freespace option.
       clickOn("Description:", 0);
       key(k_TAB);
       type("my disk");
       clickOn("Do NOT include freespace");
       t->pick(t->dir_ + "g");
     },
     [] { return qrnGenPartDialog(1, "disk1", FALSE, FALSE); }, "genpart 1 \"@g\" -f- my disk"},
  };
  for (const Case &c : cases)
  {
    commands().clear();
    c.input(this);
    // The dialog call returns when the dialog closes, so its input has to be queued before the
    // call.
    EXPECT_EQ(c.dialog(), 0u) << c.what;
    expectOneCommand(c.what, inFolder(c.command, dir_));
  }
}

TEST_F(Dialogs, SltDisplayCommandsAndLiveStatus)
{
  struct Case
  {
    const char           *what;
    std::function<void()> input;
    ULONG                 result;
    const char           *command;
  };
  // The last row adds -m, -e, -t:F and -r to the -v and -1 that the empty fields already give.
  const Case cases[] = {
    {"empty fields", [] { key(k_ENTER); }, 0, "slt .  -v  -1"},
    {"cancelled", [] { key(k_ESCAPE); }, 250, nullptr},
    {"errors only, to the end, rebuilt, types",
     [] {
       type("*");
       clickOn("Errors only");
       clickOn("exactly to end");
       clickOn("Rebuild SLT");
       clickOn("Display areas for sector type:");
       key(k_TAB);
       key(c_BACKSP);
       type("F");
       key(k_ENTER);
     },
     0, "slt . * -m -v  -1 -e -t:F -r"},
  };
  for (const Case &c : cases)
  {
    commands().clear();
    c.input();
    EXPECT_EQ(qrnSltDisplayDialog(), c.result) << c.what;
    // Keys still queued mean that the dialog closed too early. They are dropped afterwards so that
    // they cannot steer the next row.
    EXPECT_TRUE(events().empty()) << c.what << ": keys left\n" << screenText();
    events().clear();
    if (c.command == nullptr)
    {
      EXPECT_TRUE(commands().empty()) << c.what;
    }
    else
    {
      // An assertion that stops the test, because the next lines index element 0.
      ASSERT_EQ(commands().size(), 1u) << c.what;
      EXPECT_EQ(commands()[0], c.command) << c.what;
      EXPECT_EQ(levels()[0], 0u) << c.what << ": no work-level bracket of its own";
    }
  }

  // The status line is on event hook 1 while the dialog is open, and a
  // signal of the hook repaints it.
  OVWHANDLE hooked = 0;
  bool      repainted = false;
  // Runs while the dialog is open, when the queue reaches this point. The assertion inside leaves
  // just the lambda, so the dialog still gets its Escape.
  atThisPoint([&] {
    hooked = ovwQueryEventHook(1);
    ASSERT_NE(hooked, (OVWHANDLE)0);
    // Spoils the first letter, turning "SLT Areas:" into "#LT Areas:". A repaint of the stored
    // text would show the #, so its absence later shows that the text was built anew.
    ovwWindowData(hooked)->stline.text[0] = '#';
    (void)ovwPostMsg(hooked, WM_HOOKEVENT, nullptr, nullptr);
  });
  key(0xFFFE);                                 // not a key of any control: lets the queue run
  atThisPoint([&] { repainted = screenText().find("SLT Areas:") != std::string::npos &&
                                screenText().find("#LT Areas:") == std::string::npos; });
  key(k_ESCAPE);
  EXPECT_EQ(qrnSltDisplayDialog(), 250u);
  EXPECT_TRUE(repainted) << "the hook event repainted the status from the table";
  EXPECT_EQ(ovwQueryEventHook(1), (OVWHANDLE)0) << "detached with the dialog";
}
