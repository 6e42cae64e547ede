// The clone dialog on the virtual screen: the FROM and TO objects, the
// range and the options become the clone or comp command; cloning an
// object onto itself is refused and the dialog shown again.
#include "tests/ui/dlgharness.h"

#include "lib/keys.h"
#include "lib/window/selist.h"
#include "partition/sellists.h"
#include "store/store.h"
#include "ui/imagedlg.h"

using namespace dlgtest;

namespace
{
// Fixture that swaps in fixed disk and partition lists and makes disk 1 and partition 3 the
// current objects, so the expected commands do not depend on the machine. TearDown() destroys the
// fixed lists, puts the saved pointers and store information back, and leaves the base class for
// last.
class CloneDlg : public Dialogs
{
public:
  void SetUp() override
  {
    Dialogs::SetUp();
    static const char *const disks[] = {" 1 Iraw D1   39.2 MiB", " 2 Iraw D2   39.2 MiB", nullptr};
    static const char *const parts[] = {"01 Ida1         on disk 1", "03 Ida3         on disk 1", nullptr};
    for (ULONG slot : {QRN_SL_DISK_ACC, QRN_SL_PART})
    {
      // The old pointer is kept before the call below overwrites the slot; TearDown() needs it.
      saved_[slot] = qrna->selists[slot];
      ASSERT_EQ(OvSelistFromTxt(slot == QRN_SL_PART ? parts : disks, FALSE, FALSE, &qrna->selists[slot]), 0u);
    }
    fsi_   = &sti[qrntGetDefaultStore()].Fsi;
    saved  = *fsi_;
    fsi_->disknr = 1;
    fsi_->partid = 3;
  }
  void TearDown() override
  {
    for (ULONG slot : {QRN_SL_DISK_ACC, QRN_SL_PART})
    {
      (void)ovSelDestroy(&qrna->selists[slot]);
      qrna->selists[slot] = saved_[slot];
    }
    *fsi_ = saved;
    Dialogs::TearDown();
  }
  OVSELIST  *saved_[QRN_SL_PART + 1] = {};
  QRNFSINFO *fsi_ = nullptr;
  QRNFSINFO  saved;
};
}

TEST_F(CloneDlg, CommandsAndTheCloneToSelfRefusal)
{
  // In order: the options persist for the run.
  struct Case
  {
    const char           *what;
    std::function<void()> input;
    std::function<ULONG()> dialog;
    const char           *command;         // NULL: none runs
    const char           *error;
  };
  // The numbers passed in come back in the command: FROM sector 0x3f as "-f:", TO sector 0x1000
  // first, size 0x10 second, skip count 4 as "-skipbads:". The unit picked in the dialog adds ",m"
  // or ",k", and a size or skip count of 0 is left out.
  const Case cases[] = {
    {"disk 1 onto itself at the same sector", [] { key(k_F4); key(k_ENTER); key(k_ESCAPE); },
     [] { return qrnCloneDialog(TRUE, QRN_DLGOBJ_DISK, 0, QRN_DLGOBJ_DISK, 0, 0, 0); }, nullptr,
     " ERROR: Can not CLONE to self "},
    {"partition 3 onto disk 1", [] { key(k_F4); },
     [] { return qrnCloneDialog(TRUE, QRN_DLGOBJ_PART, 0, QRN_DLGOBJ_DISK, 0, 0, 0); },
     "clone 0x0 -p:03 -D:1 -S", nullptr},
    {"disk 1 onto itself elsewhere, sizes in MiB keep 0x",
     [] { clickOn("( ) MiB"); key(k_F4); },
     [] { return qrnCloneDialog(TRUE, QRN_DLGOBJ_DISK, 0x3f, QRN_DLGOBJ_DISK, 0x1000, 0x10, 0); },
     "clone 0x1000 0x10,m -f:0x3f,m -d:1 -D:1 -S", nullptr},
    {"compare with a skip count", [] { clickOn("( ) KiB"); key(k_F4); },
     [] { return qrnCloneDialog(FALSE, QRN_DLGOBJ_PART, 0, QRN_DLGOBJ_CURRENT, 0, 0x20, 4); },
     "comp 0x0 0x20,k -skipbads:0x4,k -p:03 -E:i", nullptr},
  };
  for (const Case &c : cases)
  {
    commands().clear();
    titles().clear();
    // The keys are queued first because the dialog call does not return until they have closed it.
    c.input();
    EXPECT_EQ(c.dialog(), 0u) << c.what;
    EXPECT_TRUE(events().empty()) << c.what << ": keys left\n" << screenText();
    events().clear();
    if (c.command == nullptr)
    {
      EXPECT_TRUE(commands().empty()) << c.what << ": " << (commands().empty() ? "" : commands()[0]);
    }
    else
    {
      ASSERT_EQ(commands().size(), 1u) << c.what << "\n" << screenText();
      EXPECT_EQ(commands()[0], c.command) << c.what;
    }
    if (c.error != nullptr)
    {
      EXPECT_NE(std::find(titles().begin(), titles().end(), c.error), titles().end()) << c.what;
      // The reader adds a title only when it differs from the last one, so the dialog's title
      // standing after the error proves that it was shown again.
      EXPECT_EQ(titles().back(), " Specify cloning options and 'From' plus 'To' objects ") << c.what;
    }
  }
}
