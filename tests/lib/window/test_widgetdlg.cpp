// Widget dialogs: the space a group needs, where its dialog is placed, the
// ids, help ids and class data of the created controls.
#include "tests/lib/window/winharness.h"

#include <map>

#include "lib/window/dialog.h"
#include "lib/window/helpmgr.h"
#include "lib/window/widgetdlg.h"

using namespace wintest;

namespace
{
// Opens widget dialogs from one group of five widgets and checks their size, placement, ids, help
// ids and class data. run() clears the shared Shot, queues an Escape and calls ovwWidgetDialog,
// which asks shootingReader for input. On its first call with a modal window up, that reader
// copies the frame and its controls into the Shot, then passes on to the injected input, where the
// Escape ends the dialog. The tests then compare the Shot, so the reader must be installed before
// run(), as SetUp does.
struct Made
{
  ULONG  wclass;
  ULONG  helpid;
  USHORT group;
  int16_t row;           // relative to the frame's client area
  int16_t col;
  void  *ptr0;
  BOOL  *value;
};
struct Shot
{
  bool                   taken = false;
  OVRECT                 frame = {};   // left, top relative to the desktop client; size
  ULONG                  style = 0;
  bool                   focusOnFrame = false;
  // Keyed by window id, so two controls with the same id would leave one entry and show up as a
  // wrong made.size().
  std::map<USHORT, Made> made;
};
// The reader is a plain function without access to the fixture, so it shares the snapshot with the
// tests through this static.
Shot &shot()
{
  static Shot s;
  return s;
}

ULONG shootingReader(BOOL echo, OVWINPUTEVENT *event)
{
  Shot     &s = shot();
  OVWINDOW *f = ovwWindowData(ovwa->modality);
  OVWINDOW *d = ovwWindowData(OVW_DESKTOP);
  // A modality above the special handles means a real dialog is up; taken keeps later reads from
  // overwriting the first picture.
  if (!s.taken && f != NULL && d != NULL && ovwa->modality > OVW_DESKTOP4)
  {
    s.taken = true;
    // Borders are inclusive, hence the + 1: a frame from column 8 to 71 is 64 wide.
    s.frame = {(int16_t)(f->border.left - d->client.left), (int16_t)(f->border.top - d->client.top),
               (int16_t)(f->border.right - f->border.left + 1),
               (int16_t)(f->border.bottom - f->border.top + 1)};
    s.style = f->style;
    s.focusOnFrame = (ovwa->focus == ovwa->modality);
    OVWHENUM e = ovwBeginEnumWindows(ovwa->modality);
    for (OVWHANDLE c = ovwGetNextWindow(e); c != 0; c = ovwGetNextWindow(e))
    {
      OVWINDOW *w = ovwWindowData(c);
      s.made[ovwQueryWindowUShort(c, WINDOW_ID)] = {
          w->wclass, w->helpid, ovwQueryWindowUShort(c, GROUP_ID),
          (int16_t)(w->border.top - f->client.top), (int16_t)(w->border.left - f->client.left),
          ovwQueryWindowPtr(c, 0), w->bt.value};
    }
    (void)ovwEndEnumWindows(e);
  }
  return injectedReader(echo, event);
}

class Widgets : public Desk
{
protected:
  void SetUp() override
  {
    Desk::SetUp();
    desk_ = deskUp();
    (void)queued();
    ovwSetInputReader(shootingReader, injectedKbhit);
    OVWINDOW *d = ovwWindowData(desk_);
    pw_ = d->client.right - d->client.left + 1;
    ph_ = d->client.bottom - d->client.top + 1;
    // set() leaves flags, hwnd, helpid, group and bt alone, so they must start as zero here.
    memset(w_, 0, sizeof(w_));
    // Five widgets; the lowest ends at row 7, the widest at column 60.
    set(0, 0, 0, 1, 30, OVW_STATIC);
    set(1, 2, 2, 1, 20, OVW_BUTTON, 901);
    set(2, 3, 0, 3, 60, OVW_BUTTON);
    set(3, 6, 10, 1, 5, OVW_STATIC, 903);
    set(4, 6, 0, 1, 8, OVW_BUTTON);
    w_[2].bt.value = &value_;
    w_[2].group    = 7;
    w_[1].helpid   = 4242;
    group_ = {5, 0, 810, NULL, NULL, w_};
  }
  void set(int i, int16_t row, int16_t col, int16_t rows, int16_t cols, ULONG wclass, USHORT id = 0)
  {
    w_[i].vpos = row; w_[i].hpos = col; w_[i].vsize = rows; w_[i].hsize = cols;
    w_[i].wclass = wclass; w_[i].id = id; w_[i].style = VISIBLE;
  }
  // Returns the dialog's result, 2 when the queued Escape ends it. The key must be queued before
  // the call, which does not return until the dialog is over.
  ULONG run(ULONG flags, USHORT focus = 1)
  {
    shot() = Shot();
    key(k_ESCAPE);
    return ovwWidgetDialog(desk_, desk_, NULL, " Widgets ", flags, focus, &group_);
  }
  OVWHANDLE     desk_ = 0;
  int           pw_ = 0, ph_ = 0;
  OVWIDGET      w_[5];
  OVWIDGETGROUP group_ = {};
  BOOL          value_ = FALSE;
};
}

TEST_F(Widgets, SpaceNeeded)
{
  int16_t cols = -1;
  // Widgets 3 and 4 end lowest, 6 + 1 = 7 rows; the second argument is added on top, so 2 gives 9.
  EXPECT_EQ(ovwWidgetSize(&group_, 0, &cols), 7);
  EXPECT_EQ(cols, 60);
  EXPECT_EQ(ovwWidgetSize(&group_, 2, NULL), 9);
  w_[2].flags = OVW_WIDGET_SKIP;
  EXPECT_EQ(ovwWidgetSize(&group_, 0, &cols), 7);
  // Without widget 2 the widest is widget 0, 0 + 30 columns; the rows stay 7 because widgets 3 and
  // 4 still count.
  EXPECT_EQ(cols, 30) << "a left-out widget is not counted";
  cols = -1;
  EXPECT_EQ(ovwWidgetSize(NULL, 3, &cols), 0);
  group_.count = 0;
  EXPECT_EQ(ovwWidgetSize(&group_, 3, &cols), 0);
  EXPECT_EQ(cols, -1) << "untouched for an empty group";
}

TEST_F(Widgets, Placement)
{
  ASSERT_EQ(pw_, 80);
  ASSERT_EQ(ph_, 25);
  // The 60 by 7 group gets a 64 by 11 frame: centred it starts at (80 - 64) / 2 = 8, flush right
  // at 80 - 64 = 16.
  struct { ULONG flags; int16_t left, top; } cases[] = {
    {WD_HCENTER | WD_VCENTER, 8, 6},
    {0, 16, 1},                            // flush right, on row 1
    {WD_MOVEABLE | WD_HCENTER, 8, 1},
  };
  for (const auto &c : cases)
  {
    EXPECT_EQ(run(c.flags), 2u);
    ASSERT_TRUE(shot().taken);
    EXPECT_EQ(shot().frame.right, 64) << std::hex << c.flags;
    EXPECT_EQ(shot().frame.bottom, 11);
    EXPECT_EQ(shot().frame.left, c.left) << std::hex << c.flags;
    EXPECT_EQ(shot().frame.top, c.top) << std::hex << c.flags;
    EXPECT_EQ(shot().style & ~MOVEABLE, 0x160070Fu);
    EXPECT_EQ((shot().style & MOVEABLE) != 0, (c.flags & WD_MOVEABLE) != 0);
  }
  // Wider than the parent minus 6: the full width from column 0.
  w_[2].hsize = 75;
  // 75 columns exceed 80 - 6 = 74, so the centring flag no longer matters.
  EXPECT_EQ(run(WD_HCENTER), 2u);
  EXPECT_EQ(shot().frame.left, 0);
  EXPECT_EQ(shot().frame.right, 80);
}

TEST_F(Widgets, PositionRecordReopensWhereLeft)
{
  // An all-zero record does not fix the place: the first run computes it and writes it back, the
  // second takes left and top from the record despite the centring flags.
  OVRECT pos   = {};
  group_.pos   = &pos;
  EXPECT_EQ(run(WD_HCENTER | WD_VCENTER), 2u);
  EXPECT_EQ(pos.left, 8);
  EXPECT_EQ(pos.top, 6);
  EXPECT_EQ(pos.right, 64);
  pos.left = 3;                      // where the user left it
  pos.top  = 2;
  EXPECT_EQ(run(WD_HCENTER | WD_VCENTER), 2u);
  EXPECT_EQ(shot().frame.left, 3);
  EXPECT_EQ(shot().frame.top, 2);
}

TEST_F(Widgets, ControlsGetIdsHelpAndData)
{
  w_[3].flags = OVW_WIDGET_SKIP;
  w_[3].hwnd  = 0x1234;
  EXPECT_EQ(run(0, 4), 2u);
  ASSERT_TRUE(shot().taken);
  EXPECT_EQ(shot().made.size(), 4u);
  // A widget without an id gets base id plus index, and a skipped one still uses up its index: the
  // last is 810 + 4 = 814, not 813. Rows and columns are the widget's own plus 1, so 2, 2 becomes
  // 3, 3.
  struct { USHORT id; ULONG wclass; ULONG helpid; int16_t row, col; } cases[] = {
    {810, OVW_STATIC, 900002, 1, 1},     // id 0 at index 0: base id
    {901, OVW_BUTTON, 4242, 3, 3},       // its own help id
    {812, OVW_BUTTON, 900007, 4, 1},
    {814, OVW_BUTTON, 900007, 7, 1},     // index 4
  };
  for (const auto &c : cases)
  {
    ASSERT_EQ(shot().made.count(c.id), 1u) << c.id;
    const Made &m = shot().made[c.id];
    EXPECT_EQ(m.wclass, c.wclass) << c.id;
    EXPECT_EQ(m.helpid, c.helpid) << c.id;
    EXPECT_EQ(m.row, c.row) << c.id;
    EXPECT_EQ(m.col, c.col) << c.id;
    EXPECT_EQ(m.ptr0, &group_) << c.id;
  }
  EXPECT_EQ(shot().made[812].group, 7);
  EXPECT_EQ(shot().made[812].value, &value_) << "class data copied";
  EXPECT_EQ(w_[3].hwnd, (OVWHANDLE)0x1234) << "a left-out widget keeps its handle";
  EXPECT_FALSE(shot().focusOnFrame) << "index 4 names control 814";

  // The group's base help id is the default of widgets without one.
  group_.helpid = 3000;
  EXPECT_EQ(run(0, 9), 2u);
  EXPECT_EQ(shot().made[810].helpid, 3000u);
  EXPECT_TRUE(shot().focusOnFrame) << "focus index beyond the widgets: the frame itself";
}

TEST_F(Widgets, NoGroupOrDesktop)
{
  EXPECT_EQ(ovwWidgetDialog(desk_, desk_, NULL, "t", 0, 0, NULL), 206u);
  ovwTerminateDesktop();
  EXPECT_EQ(ovwWidgetDialog(OVW_DESKTOP, OVW_DESKTOP, NULL, "t", 0, 0, &group_), 206u);
}

TEST_F(Widgets, GenericWidgetHelp)
{
  EXPECT_TRUE(ovwInitGenericWidgets());
  struct { ULONG id; const char *title; } cases[] = {
    {900000, "OV Generic Widget help"}, {900006, "Generic Widget Textview"},
    {900008, "Generic Widget Listbox"}, {900999, "End of Generic Widget help"},
  };
  // The null check must stop the test before the title is read through item.
  for (const auto &c : cases)
  {
    OVHELPITEM *item = ovwFindItemId(c.id);
    ASSERT_NE(item, nullptr) << c.id;
    EXPECT_STREQ(item->title, c.title);
  }
  ovwTermGenericWidgets();
  ovwTerminateHelpManager();
}
