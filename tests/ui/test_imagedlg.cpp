// The image and restore dialogs on the virtual screen: the object chosen
// in the list, the range and the options become the image or restore
// command; refused names open the file dialog again.
#include "tests/ui/dlgharness.h"

#include <sys/stat.h>

#include "lib/keys.h"
#include "lib/window/msgbox.h"
#include "lib/window/selist.h"
#include "partition/sellists.h"
#include "store/store.h"
#include "tests/support/testutil.h"
#include "ui/imagedlg.h"

using namespace dlgtest;

namespace
{
// The fixture lends the dialogs a two-entry disk list in the shared anchor and a small image file
// in a temporary folder. A test queues its clicks and keys first and calls the dialog afterwards,
// because the dialog call does not return until it has read the input that ends it.
class ImageDlgs : public Dialogs
{
public:
  void SetUp() override
  {
    Dialogs::SetUp();
    // These path buffers outlive a single test, so a folder left by an earlier dialog would
    // otherwise still be there when the next one opens.
    ovwFdOpenPath[0] = ovwFdSavePath[0] = ovwFdDirPath[0] = 0;
    dir_ = tmp_.path() + "/";
    // The restore cases pick this file by name. One byte is enough, since the tests compare the
    // command text and not what an image holds.
    qrntest::writeFile(dir_ + "n.imz", "x");
    static const char *const disks[] = {" 1 disk one             64.0 MiB", " 2 disk two             64.0 MiB", nullptr};
    // The slot is about to be overwritten, so the former list is kept here. TearDown destroys the
    // test list first and puts this pointer back second; the other way round it would destroy the
    // borrowed list.
    saved_ = qrna->selists[QRN_SL_DISK_ACC];
    ASSERT_EQ(OvSelistFromTxt(disks, FALSE, FALSE, &qrna->selists[QRN_SL_DISK_ACC]), 0u);
    // This points into the live store record, so writing disknr through it changes the current
    // disk for the dialogs as well.
    fsi_ = &sti[qrntGetDefaultStore()].Fsi;
    savedDisk_ = fsi_->disknr;
  }
  void TearDown() override
  {
    (void)ovSelDestroy(&qrna->selists[QRN_SL_DISK_ACC]);
    qrna->selists[QRN_SL_DISK_ACC] = saved_;
    fsi_->disknr = savedDisk_;
    Dialogs::TearDown();
  }
  void pick(const std::string &name, ULONG end = k_ENTER) { pickFile(name, end); }
  qrntest::TempDir tmp_;
  std::string      dir_;
  OVSELIST        *saved_ = nullptr;
  QRNFSINFO       *fsi_   = nullptr;
  USHORT           savedDisk_ = 0;
};
}

// Because choices carry over, the order of the rows matters. The third row leaves raw, multi-file
// and decimal set, so the fourth has to click its way back to -z, no -m and 0x0.
TEST_F(ImageDlgs, CommandsBuilt)
{
  // In order: the dialogs keep their choices for the run.
  struct Case
  {
    const char                 *what;
    // The -D number in the expected command follows this disk. The rows for the current object and
    // for verify expect no -D at all.
    USHORT                      disk;       // the current disk, preselected
    // The table's lambdas capture nothing, so the fixture is passed in to reach pick and dir_.
    std::function<void(ImageDlgs *)> input;
    std::function<ULONG()>      dialog;
    // The @ stands for the folder, which inFolder puts in: @new.imz becomes dir_ followed by
    // new.imz.
    const char                 *command;
  };
  const Case cases[] = {
    {"image of disk 1, initial settings", 1, [](ImageDlgs *t) { t->pick(t->dir_ + "new.imz"); },
     [] { return qrnImageDialog(QRN_DLGOBJ_DISK, nullptr, FALSE, 0, 0, 0); },
     "image \"@new.imz\" 0x0 -D:1 -z -x -S"},
    {"image size in MiB has no 0x", 1,
     [](ImageDlgs *t) { clickOn("( ) MiB"); t->pick(t->dir_ + "new.imz"); },
     [] { return qrnImageDialog(QRN_DLGOBJ_DISK, nullptr, FALSE, 0, 0x10, 0x40); },
     "image \"@new.imz\" 0x10 40,m -D:1 -z -x -S"},
    {"image multi-file with media change, raw, decimal", 2,
     [](ImageDlgs *t) {
       // The row before left MiB chosen; without this click the size would not come out in sectors
       // as 100,s.
       clickOn("( ) Sectors");
       clickOn("RAW image");
       clickOn("Sector values are HEX");
       t->pick(t->dir_ + "new.img");
     },
     [] { return qrnImageDialog(QRN_DLGOBJ_DISK, nullptr, TRUE, 650, 0, 0x100); },
     "image \"@new.img\" 0 100,s -D:2 -m:650,m -R -x -M"},
    {"image of the current object has no object option", 2,
     [](ImageDlgs *t) {
       clickOn("Smart compress");
       clickOn("Single file, unlimited");
       clickOn("Sector values are HEX");
       t->pick(t->dir_ + "new.imz");
     },
     [] { return qrnImageDialog(QRN_DLGOBJ_CURRENT, nullptr, FALSE, 0, 0, 0); },
     "image \"@new.imz\" 0x0 -z -x -S"},
    {"restore to disk 2 from the start of the area", 2, [](ImageDlgs *t) { t->pick(t->dir_ + "n.imz"); },
     [] { return qrnRestoreDialog(QRN_DLGOBJ_DISK, nullptr, FALSE, 0, 0); }, "restore \"@n.imz\" 0 -D:2 -S"},
    {"a size switches off size/start from the image", 1, [](ImageDlgs *t) { t->pick(t->dir_ + "n.imz"); },
     [] { return qrnRestoreDialog(QRN_DLGOBJ_DISK, nullptr, FALSE, 0x3f, 0x100); },
     "restore \"@n.imz\" 0x3f 0x100,s -D:1"},
    {"verify", 1, [](ImageDlgs *t) { t->pick(t->dir_ + "n.imz"); },
     [] { return qrnRestoreDialog(QRN_DLGOBJ_DISK, nullptr, TRUE, 0, 0); }, "restore \"@n.imz\" 0 -test"},
    {"restore after a verify writes again, compare chosen", 1,
     [](ImageDlgs *t) { clickOn("Compare imagefile"); t->pick(t->dir_ + "n.imz"); },
     [] { return qrnRestoreDialog(QRN_DLGOBJ_DISK, nullptr, FALSE, 0, 0); },
     "restore \"@n.imz\" 0 -D:1 -test -c"},
  };
  for (const Case &c : cases)
  {
    commands().clear();
    fsi_->disknr = c.disk;
    c.input(this);
    EXPECT_EQ(c.dialog(), 0u) << c.what;
    expectOneCommand(c.what, inFolder(c.command, dir_));
  }
}

TEST_F(ImageDlgs, RefusedNameThenCancel)
{
  // Both dialogs get the same keys: F4 hands over the wildcard name, Enter answers the error box
  // and Escape leaves the file dialog that has opened again.
  struct Case
  {
    const char            *what;
    std::function<ULONG()> dialog;
    const char            *error;
  };
  const Case cases[] = {
    {"image", [] { return qrnImageDialog(QRN_DLGOBJ_DISK, nullptr, FALSE, 0, 0, 0); }, " ERROR: Invalid filename "},
    {"restore", [] { return qrnRestoreDialog(QRN_DLGOBJ_DISK, nullptr, FALSE, 0, 0); }, " ERROR: Invalid filename"},
  };
  for (const Case &c : cases)
  {
    titles().clear();
    commands().clear();
    pick(dir_ + "n*.imz", k_F4);
    key(k_ENTER);
    key(k_ESCAPE);
    EXPECT_EQ(c.dialog(), 0u) << c.what;
    // A key left over means that one of the expected windows did not open. The queue is then
    // emptied so that it cannot feed the next row.
    EXPECT_TRUE(events().empty()) << c.what << ": keys left\n" << screenText();
    events().clear();
    EXPECT_TRUE(commands().empty()) << c.what;
    // This has to stop the test, because the index size() - 2 below would wrap around with fewer
    // than two titles.
    ASSERT_GE(titles().size(), 2u) << c.what;
    // The last title belongs to the file dialog shown again, so the refusal is the one before it.
    EXPECT_EQ(titles()[titles().size() - 2], c.error) << c.what;
    EXPECT_EQ(qrna->worklevel, 0u) << c.what;
  }
}
