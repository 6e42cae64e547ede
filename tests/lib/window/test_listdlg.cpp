// List-box popup: placement, the current item, and the dialog's answers.
#include "tests/lib/window/winharness.h"

#include <string>
#include <vector>

#include "lib/keys.h"
#include "lib/window/listdlg.h"
#include "lib/window/selist.h"
#include "lib/window/textview_dlg.h"

using namespace wintest;

namespace
{
// A resident list the test owns: items with texts "item N" and values
// 100 + N unless set otherwise.
struct TestList
{
  // The texts, pointers and list all point into this object's own vectors, so a copy would still
  // refer to the original. Pass a TestList by reference and keep it alive for as long as a list
  // box uses it.
  std::vector<OVSELITEM>   records;
  std::vector<OVSELITEM *> ptrs;
  std::vector<std::string> texts;
  OVSELIST                 list = {};

  explicit TestList(ULONG n, ULONG width = 6)
  {
    // Both vectors get their final size before any address is taken. Growing them later would move
    // the records and the string objects, leaving text and ptrs pointing at old storage.
    records.resize(n);
    texts.resize(n);
    for (ULONG i = 0; i < n; i++)
    {
      texts[i] = "item " + std::to_string(i);
      // Pads short texts with blanks to the asked width but never cuts a longer one. With width 6,
      // "item 3" stays as it is and "item 12" keeps its 7 characters, which is why a list of 40
      // items makes a popup one column wider.
      texts[i].resize(width < texts[i].size() ? texts[i].size() : width, ' ');
      records[i]       = {};
      records[i].value = 100 + i;
      records[i].text  = (char *)texts[i].c_str();
      records[i].desc  = (char *)"";
    }
    for (ULONG i = 0; i < n; i++)
    {
      ptrs.push_back(&records[i]);
    }
    list.items = ptrs.data();
    list.count = n;
    list.asize = n;
    list.tsize = n;
    list.vsize = n;
  }
};
}

TEST(ListBoxPlace, ScreenEdgesAndHeight)
{
  // client area of an 80 x 25 parent: 0,0 .. 79,24
  const OVRECT client = {0, 0, 79, 24};
  struct Case
  {
    // Columns of the table: the position asked for, the flags, the list, then the expected place.
    // Case one: 5 rows plus 2 borders give 7, and 6 characters plus 2 plus 2 borders give 10
    // columns, opened on the row below the position.
    const char *name;
    int16_t     left, top;
    ULONG       flags, items, vsize;
    int16_t     wantLeft, wantTop, wantRows;
    ULONG       wantVsize;
    int16_t     wantCols;           // longest text plus 2, plus the borders
  };
  // At column 75 a box of 10 columns would pass the edge, so it moves to 79 - 10 + 1 = 70. Upwards
  // from row 20, the 10 rows fill 10 to 19, just above the position. With 40 items neither side
  // has room: the box starts on row 5 itself, takes the 20 rows down to 24 and shows 18 items.
  const Case cases[] = {
    {"fits below the position", 10, 2, 0, 5, 5, 10, 3, 7, 5, 10},
    {"right edge shifts left, one row lower", 75, 2, 0, 5, 5, 70, 4, 7, 5, 10},
    {"right edge with 0x8000 stays below", 75, 2, 0x8000, 5, 5, 70, 3, 7, 5, 10},
    {"no room below, more above: upwards", 10, 20, 0, 8, 8, 10, 10, 10, 8, 10},
    {"upwards as a submenu opens two rows lower", 10, 20, 0x4000, 8, 8, 10, 12, 10, 8, 10},
    {"no room either way: clamped to the bottom", 10, 5, 0, 40, 40, 10, 5, 20, 18, 11},
  };
  for (const Case &c : cases)
  {
    TestList t(c.items);
    t.list.vsize = c.vsize;
    OVRECT pos   = {c.left, c.top, 0, 0};
    OVRECT place = {};
    ovwListBoxPlace(&client, &pos, "", c.flags, 25, &t.list, &place);
    EXPECT_EQ(place.left, c.wantLeft) << c.name;
    EXPECT_EQ(place.top, c.wantTop) << c.name;
    // The result holds sizes, not corners: bottom is the number of rows and right the number of
    // columns, borders included.
    EXPECT_EQ(place.bottom, c.wantRows) << c.name;
    EXPECT_EQ(place.right, c.wantCols) << c.name;
    // The call writes the number of visible items back into the list, so each case needs a fresh
    // TestList.
    EXPECT_EQ(t.list.vsize, c.wantVsize) << c.name;
  }
}

TEST(ListBoxPlace, TitleWiderThanItems)
{
  const OVRECT client = {0, 0, 79, 24};
  TestList     t(3);
  OVRECT       pos   = {0, 0, 0, 0};
  OVRECT       place = {};
  ovwListBoxPlace(&client, &pos, " A much longer title ", 0, 25, &t.list, &place);
  // The title has 21 characters including its blanks, more than the 6 of the items, so it sets the
  // width: 21 + 2 + 2 borders = 25.
  EXPECT_EQ(place.right, 21 + 2 + 2);
}

TEST(ListBoxCurrent, KeepsTheCurrentItemVisible)
{
  struct Case
  {
    ULONG   count, vsize, selected, wantTop;
    int16_t wantCpos;
  };
  // In each row wantTop + wantCpos equals selected. Centring takes selected minus half the view,
  // 50 - 10 / 2 = 45. Only past count - vsize does the last page take over: 95 is above 90, so top
  // stays at 90 and the cursor stands on row 5.
  const Case cases[] = {
    {100, 10, 95, 90, 5},      // near the end: the last page
    {100, 10, 50, 45, 5},      // in the middle: centred
    {100, 10, 3, 0, 3},        // on the first page
    {100, 10, 90, 85, 5},      // exactly count - vsize still centres
    {5, 10, 4, 0, 4},          // shorter than the view
  };
  for (const Case &c : cases)
  {
    TestList t(c.count);
    t.list.vsize    = c.vsize;
    t.list.selected = c.selected;
    // Stale values that no case expects, here and in cpos below, so a call that left either one
    // unwritten would fail.
    t.list.top      = 77;
    int16_t cpos    = -1;
    ovwListBoxCurrent(&t.list, &cpos);
    EXPECT_EQ(t.list.top, c.wantTop) << "selected " << c.selected;
    EXPECT_EQ(cpos, c.wantCpos) << "selected " << c.selected;
  }
}

// Google Test names the suite after the fixture class, so this empty subclass only gives the tests
// their own name on top of Desk.
class ListBox : public Desk
{
};

TEST_F(ListBox, NullListOrNoDesktop)
{
  OVRECT   pos = {5, 5, 0, 0};
  TestList t(3);
  // Made before deskUp, with a valid list, so the missing desktop is the only cause of the error.
  // The second call has a desktop and lacks only the list.
  EXPECT_EQ(ovwListBox(OVW_DESKTOP, 0, &pos, "", "", 1, 0, 0, 0, &t.list), OVW_RC_BADHANDLE);
  OVWHANDLE d = deskUp();
  EXPECT_EQ(ovwListBox(d, d, &pos, "", "", 1, 0, 0, 0, NULL), OVW_RC_BADHANDLE);
}

TEST_F(ListBox, AnswersByKey)
{
  struct Case
  {
    const char        *name;
    ULONG              options;
    std::vector<ULONG> keys;
    ULONG              want;
  };
  // Down moves from item 0 to item 1, whose value is 100 + 1. In the third case the Esc must still
  // be there to end the box with 2; if Ctrl+D had ended it, the answer would differ and the Esc
  // would stay unread.
  const Case cases[] = {
    {"Esc cancels", 0, {k_ESCAPE}, 2},
    {"Enter chooses the current item", 0, {k_DOWN, k_ENTER}, 101},
    {"Ctrl+D without the delete option does not end it", 0, {c_D, k_ESCAPE}, 2},
    {"Ctrl+D with the delete option", OVSEL_OPT_DELKEY, {c_D}, 4},
  };
  OVWHANDLE d = deskUp();
  for (const Case &c : cases)
  {
    TestList t(4);
    t.list.options = c.options;
    // Keys are queued before the call, because the box does not return until one of them ends it.
    for (ULONG k : c.keys)
    {
      key(k);
    }
    OVRECT pos = {5, 3, 0, 0};
    EXPECT_EQ(ovwListBox(d, d, &pos, " T ", "", 1, 0, 0, 0, &t.list), c.want) << c.name;
    EXPECT_EQ(t.list.vsize, 4u) << c.name;
    EXPECT_TRUE(events().empty()) << c.name;
    // After a failed case unread keys would otherwise be taken as input by the next one.
    events().clear();
    ovwEmptyMsgQueue();
  }
}

namespace
{
OVRECT popupAt = {};

// The popup exists only while ovwListBox runs, so its position is taken from inside the input
// reader, when the box asks for a key and its window holds the modality. Handing on to
// injectedReader then delivers the key that ends it.
ULONG placeReader(BOOL echo, OVWINPUTEVENT *event)
{
  (void)ovwQueryWindowPos(ovwa->modality, TRUE, &popupAt);
  return injectedReader(echo, event);
}
}

TEST_F(ListBox, PopupOnTheScreen)
{
  struct Case
  {
    const char *name;
    int16_t     left, top;
    ULONG       flags, items;
    // Unlike the result of ovwListBoxPlace these are corners on the screen. A box of 10 columns
    // and 7 rows at 70,4 ends at 79,10.
    int16_t     wantLeft, wantTop, wantRight, wantBottom;
  };
  // "item N" texts of 6 characters up to item 9, then 7
  const Case cases[] = {
    {"right edge: shifted left, one row lower", 75, 2, 0, 5, 70, 4, 79, 10},
    {"right edge with 0x8000: directly below", 75, 2, 0x8000, 5, 70, 3, 79, 9},
    {"no room below: upwards", 10, 20, 0, 8, 10, 10, 19, 19},
    {"no room either way: down to the bottom", 10, 5, 0, 40, 10, 5, 20, 24},
  };
  OVWHANDLE d = deskUp();
  ovwSetInputReader(placeReader, injectedKbhit);
  for (const Case &c : cases)
  {
    TestList t(c.items);
    key(k_ESCAPE);
    OVRECT pos = {c.left, c.top, 0, 0};
    // Cleared so that the place of the previous popup cannot satisfy this case if the reader is
    // never called.
    popupAt    = {};
    EXPECT_EQ(ovwListBox(d, d, &pos, "", "", 1, c.flags, 0, 0, &t.list), 2u) << c.name;
    EXPECT_EQ(popupAt.left, c.wantLeft) << c.name;
    EXPECT_EQ(popupAt.top, c.wantTop) << c.name;
    EXPECT_EQ(popupAt.bottom, c.wantBottom) << c.name;
    EXPECT_EQ(popupAt.right, c.wantRight) << c.name;
    ovwEmptyMsgQueue();
  }
}

TEST_F(ListBox, SubmenuResultAddsTheItemValue)
{
  OVWHANDLE d = deskUp();
  TestList  sub(5);                       // values 100 .. 104
  TestList  top(3);
  top.records[1].value    = 5000;
  top.records[1].flags    = OVSEL_SUBMENU;
  // The submenu is found through this raw address in userdata, so sub has to outlive the call.
  top.records[1].userdata = (ULN64)(uintptr_t)&sub.list;
  key(k_DOWN);                            // to the submenu item
  key(k_ENTER);                           // opens the submenu
  key(k_DOWN);
  key(k_DOWN);
  key(k_DOWN);
  key(k_ENTER);                           // its item of value 103
  OVRECT pos = {5, 3, 0, 0};
  // The answer is the sum of both levels: 5000 of the parent item plus 103 of the chosen one.
  EXPECT_EQ(ovwListBox(d, d, &pos, "", "", 1, 0, 0, 0, &top.list), 5103u);
}

TEST_F(ListBox, CancelledSubmenuKeepsTheParentOpen)
{
  OVWHANDLE d = deskUp();
  TestList  sub(2);
  TestList  top(3);
  top.records[0].value    = 5000;
  top.records[0].flags    = OVSEL_SUBMENU;
  top.records[0].userdata = (ULN64)(uintptr_t)&sub.list;
  key(k_ENTER);                           // opens the submenu
  key(k_ESCAPE);                          // closes only the submenu
  key(k_DOWN);
  key(k_ENTER);
  OVRECT pos = {5, 3, 0, 0};
  // Each wrong path gives another number: 2 if Esc had closed both levels, 5101 if it had been
  // ignored and the submenu had taken the last two keys. Only the parent's own item 1 gives 101.
  EXPECT_EQ(ovwListBox(d, d, &pos, "", "", 1, 0, 0, 0, &top.list), 101u);
}

TEST_F(ListBox, KeysPassedToTheOwner)
{
  struct Case
  {
    const char *name;
    ULONG       flags;
    ULONG       key;
    bool        passed;       // the owner gets WM_CHAR with the key
    uintptr_t   mp1;          // first parameter it gets
  };
  // Left is tried twice with the same key: OVW_LB_SUBMENU alone decides whether the owner hears of
  // it. F10 differs from the other passed keys by the 2 in the first parameter.
  const Case cases[] = {
    {"Tab moves on", 0, k_TAB, true, 0},
    {"Right moves on", 0, k_RIGHT, true, 0},
    {"Left moves on from a pulldown", 0, k_LEFT, true, 0},
    {"Left only closes a submenu", OVW_LB_SUBMENU, k_LEFT, false, 0},
    {"F10 cancels the menu bar", 0, k_F10, true, 2},
  };
  OVWHANDLE d = deskUp();
  for (const Case &c : cases)
  {
    TestList t(3);
    seen().clear();
    key(c.key);
    OVRECT pos = {5, 3, 0, 0};
    EXPECT_NE(ovwListBox(d, d, &pos, "", "", 1, c.flags, 0, 0, &t.list), 101u) << c.name;
    bool got = false;
    for (const OVWQMSG &m : queued())
    {
      // The key travels in mp2. Without a match mp1 is not compared, so its value in the submenu
      // row has no effect.
      if (m.hwnd == d && m.msg == WM_CHAR && (ULONG)(uintptr_t)m.mp2 == c.key)
      {
        got = true;
        EXPECT_EQ((uintptr_t)m.mp1, c.mp1) << c.name;
      }
    }
    EXPECT_EQ(got, c.passed) << c.name;
  }
}

TEST_F(ListBox, MissingDynamicSubmenuStaysOpen)
{
  OVWHANDLE d = deskUp();
  TestList  top(2);
  // The flag is set while userdata stays 0, so Enter finds no list to open. The four keys below
  // are shared: the second answers the message, the last two go to the list that is still open and
  // choose item 1.
  top.records[0].flags = OVSEL_SUBMENU;     // no list behind it
  key(k_ENTER);                             // the message about the missing submenu
  key(k_ENTER);                             // its OK
  key(k_DOWN);
  key(k_ENTER);
  OVRECT pos = {5, 3, 0, 0};
  EXPECT_EQ(ovwListBox(d, d, &pos, "", "", 1, 0, 0, 0, &top.list), 101u);
}

namespace
{
std::string shownRows;

// Rebuilds the text of the 25 rows at each read, so after the viewer has closed shownRows still
// holds the screen as it was before the last key.
ULONG screenReader(BOOL echo, OVWINPUTEVENT *event)
{
  shownRows.clear();
  for (int r = 0; r < 25; r++)
  {
    shownRows += screenRow(r) + "\n";
  }
  return injectedReader(echo, event);
}
}

TEST_F(ListBox, TextViewShowsLinesFromTheTopLine)
{
  EXPECT_EQ(ovwViewText(OVW_DESKTOP, 0, 0, " T ", NULL), OVW_RC_BADHANDLE);   // no desktop
  OVWHANDLE d = deskUp();
  EXPECT_EQ(ovwViewText((OVWHANDLE)0x123456789, 0, 0, " T ", NULL), OVW_RC_BADHANDLE);
  char  l0[] = "first line", l1[] = "second line", l2[] = "third line";
  char *lines[] = {l0, l1, l2, NULL};
  ovwSetInputReader(screenReader, injectedKbhit);
  key(k_ESCAPE);
  (void)ovwViewText(d, 0, 1, " Viewer title ", lines);
  EXPECT_NE(shownRows.find("Viewer title"), std::string::npos) << shownRows;
  EXPECT_NE(shownRows.find("second line"), std::string::npos) << shownRows;
  EXPECT_EQ(shownRows.find("first line"), std::string::npos) << shownRows;
}
