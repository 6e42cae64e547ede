// The OS/2 LVM set dialog on the virtual screen: what it shows for a DLAT
// entry and the command's requests, what it leaves in the callback block
// for the lvm command, and how it tells the command where to go next.
#include "tests/ui/dlgharness.h"

#include <cstring>

#include "fdisk/fdsklvm.h"
#include "lib/keys.h"
#include "lib/window/dialog.h"
#include "partition/cbinfo.h"
#include "partition/diskinfo.h"
#include "partition/lvm_display.h"
#include "store/anchor.h"
#include "ui/lvmdlg.h"

using namespace dlgtest;

namespace
{
// Control ids by which toControl finds the fields and the menu box, so they have to agree with the
// ids the dialog uses.
constexpr USHORT VNAME = 692, PNAME = 693, LETTER = 694, BMMENU = 695;

// Back through the dialog's controls, 30 steps at the most.
void toControl(USHORT id)
{
  focusOn(id, s_TAB, 30);
}

// Replaces what the entry field with that id holds.
void fillField(USHORT id, const std::string &text)
{
  // The focus has to be on the field first, since typed keys go to the control that has it.
  toControl(id);
  typeOver(text, 40);
}

// The name fields are 20 characters wide, padded with blanks and without a closing zero. A name
// passed in must therefore not be longer than 20.
void setName(char *field, const char *name)
{
  memset(field, ' ', 20);
  memcpy(field, name, strlen(name));
}

// The fixture replaces the global partition and disk tables with its own: three partitions on one
// disk, and a DLAT sector with one filled entry. A test adjusts the entry or the callback block,
// queues keys, and lets run() open the dialog.
class LvmDialog : public Dialogs
{
protected:
  void SetUp() override
  {
    Dialogs::SetUp();
    savedInfo_  = qrnPartInfo;
    savedNr_    = qrnNrPart;
    savedDisks_ = qrnDiskInfo;
    // The tables are reached through globals, so they are pointed at the fixture's arrays for the
    // test and given back in TearDown.
    qrnPartInfo = parts_;
    qrnDiskInfo = disks_;
    qrnNrPart   = 3;
    for (USHORT i = 0; i < 3; i++)
    {
      QRNPARTINFO &p = parts_[i];
      p = {};
      p.id       = (USHORT)(i + 1);
      p.disknr   = 1;
      // The partitions adjoin: they start at 2048, 6144 and 10240, and the first ends at 6143.
      p.basePsn  = 2048 + 4096ULL * i;
      p.sectors  = 4096;
      p.lastPsn  = p.basePsn + p.sectors - 1;
      p.bpsector = 512;
      p.geosect  = 63;
      strcpy(p.drive, "C:");
      strcpy(p.fsform, "HPFS");
    }
    memset(dlat_, 0, sizeof(dlat_));
    S_LVINF *inf = (S_LVINF *)dlat_;
    setName(inf->DiskName, "[ D1 ]");
    // The entry lies inside dlat_, so what is written through entry_ is also in the sector buffer
    // given to the dialog.
    entry_ = &inf->Entry[0];
    syncWith(parts_[0]);
    setName(entry_->VolumeName, "SYSTEM");
    setName(entry_->PartitionName, "[ P1 ]");
    qrnPrepareCbInfo(&cbi_);
    cbi_.partInfo = &parts_[0];
    cbi_.disknr   = 1;
    // In these two fields 0xFF means that nothing was asked for. 0 and 1 are real requests, so
    // zero could not serve as the neutral value.
    cbi_.ntype    = 0xFF;
    cbi_.typeSel  = 0xFF;
  }
  void TearDown() override
  {
    qrnPartInfo = savedInfo_;
    qrnNrPart   = savedNr_;
    qrnDiskInfo = savedDisks_;
    Dialogs::TearDown();
  }
  // Gives the entry the size and start of p, so that the dialog finds nothing to synchronise.
  void syncWith(const QRNPARTINFO &p)
  {
    entry_->Size  = (ULONG)p.sectors;
    entry_->Start = (ULONG)p.basePsn;
  }
  ULONG run()
  {
    ULONG rc = qrnFdskLvmSetDialog(&cbi_, dlat_, entry_);
    // Keys left over show that the dialog ended too early. They are dropped so that the next row
    // starts with an empty queue.
    EXPECT_TRUE(events().empty()) << "keys left\n" << screenText();
    events().clear();
    return rc;
  }

  QRNPARTINFO  parts_[3];
  QRNDISKINFO  disks_[2] = {};
  BYTE         dlat_[512];
  S_LVPART    *entry_ = nullptr;
  QRNCBINFO    cbi_;
  QRNPARTINFO *savedInfo_  = nullptr;
  QRNDISKINFO *savedDisks_ = nullptr;
  USHORT       savedNr_    = 0;
};
}

TEST_F(LvmDialog, ShowsTheEntryAndTheButtonsThePartitionHas)
{
  // Prev is missing on the first partition and Next on the last, while the sync control depends
  // only on whether the entry disagrees with the partition.
  struct Case
  {
    USHORT pid;
    bool   differs;     // the DLAT size disagrees with the tables
    bool   prev, next, sync;
  } cases[] = {
    {1, false, false, true, false},
    {2, true, true, true, true},
    {3, false, true, false, false},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.pid);
    QRNPARTINFO &p = parts_[c.pid - 1];
    cbi_.partInfo  = &p;
    syncWith(p);
    if (c.differs)
    {
      // With 4096 sectors in the table the entry now says 4033, which is enough of a difference to
      // bring up the sync control.
      entry_->Size = (ULONG)p.sectors - 63;
    }
    std::string screen;
    // The screen is copied while the dialog is still open, because it is gone once run() returns.
    atThisPoint([&screen] { screen = screenText(); });
    key(k_ESCAPE);
    EXPECT_EQ(run(), OVW_DLG_CANCEL);
    char title[64];
    // The number is padded to two digits, so partition 1 shows as 01.
    snprintf(title, sizeof(title), " SET LVM information for partition: %2.2hu ", c.pid);
    ASSERT_FALSE(titles().empty());
    EXPECT_EQ(titles().back(), title);
    EXPECT_NE(screen.find("SYSTEM"), std::string::npos) << screen;
    EXPECT_NE(screen.find("[ P1 ]"), std::string::npos) << screen;
    EXPECT_NE(screen.find("[ D1 ]"), std::string::npos) << screen;
    EXPECT_NE(screen.find("--"), std::string::npos) << "no letter: " << screen;
    EXPECT_NE(screen.find("On BM menu   (off)"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Installable  (off)"), std::string::npos) << "expert mode: " << screen;
    // Comparing the two truth values catches a missing button as well as one that should not be
    // there.
    EXPECT_EQ(screen.find(" Prev") != std::string::npos, c.prev) << screen;
    EXPECT_EQ(screen.find(" Next") != std::string::npos, c.next) << screen;
    EXPECT_EQ(screen.find("Sync LVM size/start") != std::string::npos, c.sync) << screen;
  }
}

TEST_F(LvmDialog, LetterAndNameFieldsBecomeRequests)
{
  // In the requests a minus sign means delete for a name and hide for the letter, while an empty
  // string means no request. That is how a blanked field differs from an untouched one.
  struct Case
  {
    const char *what;
    USHORT      field;
    const char *typed;
    char        letter;        // cbi name[0] after OK, 0: untouched
    const char *vname;         // "" untouched
    const char *pname;
  } cases[] = {
    {"lower-case letter", LETTER, "e", 'E', "", ""},
    {"automatic letter", LETTER, "*", '*', "", ""},
    {"digit hides", LETTER, "1", '-', "", ""},
    {"blank volume name deletes it", VNAME, "", 0, "-", ""},
    {"new volume name, trailing blanks cut", VNAME, "DATA  ", 0, "DATA", ""},
    {"blank partition name removes it", PNAME, "", 0, "", "-"},
    {"unchanged name", PNAME, "[ P1 ]", 0, "", ""},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.what);
    // A fresh block for each row; otherwise a request or a counted change of the row before would
    // still be in it.
    qrnPrepareCbInfo(&cbi_);
    cbi_.partInfo = &parts_[0];
    cbi_.ntype    = 0xFF;
    cbi_.typeSel  = 0xFF;
    fillField(c.field, c.typed);
    key(k_F4);
    EXPECT_EQ(run(), rc_ok);
    EXPECT_EQ(cbi_.name[0], c.letter);
    EXPECT_STREQ(cbi_.vname, c.vname);
    EXPECT_STREQ(cbi_.pname, c.pname);
    EXPECT_EQ(cbi_.ntype, 0xFF) << "the menu flag was not touched";
    EXPECT_EQ(cbi_.typeSel, 0xFF);
    // Retyping the same text is not a change: the last row types [ P1 ] over [ P1 ] and expects a
    // count of 0.
    EXPECT_EQ(cbi_.prefEntry, (c.letter || c.vname[0] || c.pname[0]) ? 1u : 0u) << "one change counted";
    EXPECT_EQ(cbi_.count, 0u);
  }
}

TEST_F(LvmDialog, RequestsOfTheCommandShowAndStay)
{
  // The command asked to delete the volume, hide the letter and put the
  // partition on the menu: shown so, and OK keeps the requests.
  strcpy(cbi_.vname, "-");
  // The minus in name hides the letter, and the one in vname deletes the volume. The dialog has to
  // show both as words and hand them back as they came.
  strcpy(cbi_.name, "-");
  cbi_.ntype = 1;
  std::string screen;
  atThisPoint([&screen] { screen = screenText(); });
  key(k_ENTER);
  EXPECT_EQ(run(), rc_ok);
  EXPECT_NE(screen.find("- none - (delete)"), std::string::npos) << screen;
  EXPECT_NE(screen.find("- hidden -"), std::string::npos) << screen;
  EXPECT_STREQ(cbi_.vname, "-");
  EXPECT_EQ(cbi_.name[0], '-');
  // The entry's own menu flag is 0, so the 1 must come from the request and not from the sector.
  EXPECT_EQ(cbi_.ntype, 1);
  EXPECT_EQ(cbi_.typeSel, 0xFF);
}

TEST_F(LvmDialog, CheckBoxesAgainstTheStoredFlags)
{
  // With the stored flag on, the box opens as on. The blank switches it off, and ntype becomes 0,
  // a request to clear the flag, and not 0xFF.
  entry_->OnBmMenu = 1;
  std::string screen;
  atThisPoint([&screen] { screen = screenText(); });
  toControl(BMMENU);
  key(' ');
  key(k_F4);
  EXPECT_EQ(run(), rc_ok);
  EXPECT_NE(screen.find("On BM menu   (on)"), std::string::npos) << screen;
  EXPECT_EQ(cbi_.ntype, 0) << "taken off the menu";
  EXPECT_EQ(cbi_.prefEntry, 1u);

  // A disagreeing size: the sync box shows the command's choice.
  qrnPrepareCbInfo(&cbi_);
  cbi_.partInfo = &parts_[0];
  cbi_.ntype = cbi_.typeSel = 0xFF;
  cbi_.activate = 1;
  // The partition starts at 2048, so 63 makes the entry disagree and the sync box appear.
  entry_->Start = 63;
  key(k_F4);
  EXPECT_EQ(run(), rc_ok);
  EXPECT_EQ(cbi_.activate, 1u);
  EXPECT_EQ(cbi_.prefEntry, 1u) << "the sync counts as a change";
  EXPECT_EQ(cbi_.ntype, 0xFF) << "the menu box still shows the stored flag";
}

TEST_F(LvmDialog, ExitStatesForTheCommand)
{
  struct Case
  {
    const char *what;
    USHORT      pid;
    ULONG       key;
    ULONG       rc, state;
  } cases[] = {
    {"PgDn", 1, k_PGDN, rc_ok, QRN_LVM_DLG_NEXT},
    {"PgUp on the first partition too", 1, k_PGUP, rc_ok, QRN_LVM_DLG_PREV},
    {"PgDn on the last partition too", 3, k_PGDN, rc_ok, QRN_LVM_DLG_NEXT},
    {"F2 DLAT sector", 2, k_F2, rc_ok, 316},
    {"F5 first sector", 2, k_F5, rc_ok, 319},
    {"F8 last sector", 2, k_F8, rc_ok, 322},
    {"F4 OK", 2, k_F4, rc_ok, 0},
    {"F3 cancels", 2, k_F3, OVW_DLG_CANCEL, 0},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.what);
    qrnPrepareCbInfo(&cbi_);
    cbi_.partInfo = &parts_[c.pid - 1];
    cbi_.ntype = cbi_.typeSel = 0xFF;
    // A stale value, so that the 0 expected for F4 and F3 proves that the dialog sets the state
    // itself.
    cbi_.count = 77;
    syncWith(parts_[c.pid - 1]);
    key(c.key);
    EXPECT_EQ(run(), c.rc);
    EXPECT_EQ(cbi_.count, c.state);
  }
  // The buttons end it the same way (the button release is not read).
  cbi_.partInfo = &parts_[1];
  // A click leaves its release in the queue. The dialog is therefore called directly, because
  // run() would report the leftover event as an error.
  clickOn(" Prev");
  EXPECT_EQ(qrnFdskLvmSetDialog(&cbi_, dlat_, entry_), rc_ok);
  events().clear();
  EXPECT_EQ(cbi_.count, QRN_LVM_DLG_PREV);
}

TEST_F(LvmDialog, CancelChangesNothingButTheExitState)
{
  strcpy(cbi_.pname, "OLD");
  cbi_.activate  = 1;
  cbi_.prefEntry = 5;
  cbi_.count     = 101;
  // A copy of the whole block, so that any change shows. Both fields are edited before Escape, yet
  // the only difference allowed is count going from 101 to 0.
  QRNCBINFO before = cbi_;
  fillField(LETTER, "e");
  fillField(VNAME, "");
  key(k_ESCAPE);
  EXPECT_EQ(run(), OVW_DLG_CANCEL);
  before.count = 0;
  EXPECT_EQ(memcmp(&before, &cbi_, sizeof(cbi_)), 0);
}
