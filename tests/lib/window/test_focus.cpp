// Focus, visibility, invalidation, positions and window words.
#include "tests/lib/window/winharness.h"

using namespace wintest;

namespace
{
// Fixture whose tests start with a desktop and an empty message queue, so a later queued() returns
// only what the test itself caused.
class Focus : public Desk
{
protected:
  void SetUp() override
  {
    Desk::SetUp();
    desk_ = deskUp();
    (void)queued();                 // the desktop's WM_CREATE
  }
  // Parent of the top-level windows in these tests; 0 until SetUp has run.
  OVWHANDLE desk_ = 0;
};

// Filters the recorded messages down to WM_SETFOCUS, in the order they arrived, as pairs of
// receiver and mp1: 1 for gaining the focus, 0 for losing it. It does not clear the record, so
// callers do that before the step they measure.
std::vector<std::pair<OVWHANDLE, uintptr_t>> focusMessages()
{
  std::vector<std::pair<OVWHANDLE, uintptr_t>> out;
  for (const Seen &s : seenOf(WM_SETFOCUS))
  {
    out.push_back({s.hwnd, (uintptr_t)s.mp1});
  }
  return out;
}
}

TEST_F(Focus, SetFocusTellsOldThenNew)
{
  OVWHANDLE a = window(desk_, 1, 1, 5, 20);
  OVWHANDLE b = window(desk_, 1, 1, 5, 20);
  ASSERT_EQ(ovwSetFocus(a), 0u);
  // Without this the messages from giving a the focus would lead the list compared below.
  seen().clear();
  ASSERT_EQ(ovwSetFocus(b), 0u);
  // The comparison is ordered: a must hear 0 before b hears 1.
  std::vector<std::pair<OVWHANDLE, uintptr_t>> expect = {{a, 0}, {b, 1}};
  EXPECT_EQ(focusMessages(), expect);
  seen().clear();
  ASSERT_EQ(ovwSetFocus(b), 0u);
  expect = {{b, 1}};
  EXPECT_EQ(focusMessages(), expect) << "the focus window only hears TRUE again";
  EXPECT_EQ(ovwSetFocus(0xDEADBEEF), 206u);
}

TEST_F(Focus, ModalAreaKeepsTheFocusIn)
{
  OVWHANDLE dialog = window(desk_, 1, 1, 10, 40);
  OVWHANDLE inside = window(dialog, 1, 1, 2, 10);
  OVWHANDLE outside = window(desk_, 12, 1, 5, 20);
  // The modal area is set directly, so the test needs no real modal dialog; outside is a sibling
  // of dialog and lies beyond it.
  ovwa->modality = dialog;
  ASSERT_EQ(ovwSetFocus(inside), 0u);
  // The refusal has its own code, 218, apart from the 206 for an unknown handle, and the focus
  // stays where it was.
  EXPECT_EQ(ovwSetFocus(outside), 218u);
  EXPECT_EQ(ovwa->focus, inside);
  // The modal window itself is allowed, not just the windows inside it.
  EXPECT_EQ(ovwSetFocus(dialog), 0u);
  // Hiding the modal window frees the whole screen again.
  EXPECT_EQ(ovwShowWindow(dialog, FALSE), 0u);
  // OVW_DESKTOP is the value that stands for no restriction, which is why outside is accepted
  // next.
  EXPECT_EQ(ovwa->modality, OVW_DESKTOP);
  EXPECT_EQ(ovwSetFocus(outside), 0u);
}

TEST_F(Focus, TabWithTheGroupFlagLeavesARadioGroup)
{
  OVWHANDLE dialog = window(desk_, 1, 1, 20, 60);
  OVWHANDLE r[3];
  for (int i = 0; i < 3; i++)
  {
    r[i] = window(dialog, (int16_t)i, 1, 1, 10, VISIBLE, OVW_BUTTON);
    // The shared group number 5 is what makes the three buttons one group; ok and off are given
    // none.
    ovwSetWindowUShort(r[i], GROUP_ID, 5);
  }
  OVWHANDLE ok = window(dialog, 5, 1, 1, 10, VISIBLE, OVW_BUTTON);
  OVWHANDLE off = window(dialog, 6, 1, 1, 10, VISIBLE | DISABLED, OVW_BUTTON);
  (void)off;
  ovwa->modality = dialog;
  // With TRUE the search passes over r[1] and r[2], which share group 5 with the start, and stops
  // at ok; with FALSE it takes the very next button.
  EXPECT_EQ(ovwFindNextFocus(r[0], TRUE), ok);
  EXPECT_EQ(ovwFindNextFocus(r[0], FALSE), r[1]);
  // Backwards from ok, wrapping past the dialog's own frame.
  EXPECT_EQ(ovwFindPrevFocus(ok, FALSE), r[2]);
  EXPECT_EQ(ovwFindNextFocus(ok, TRUE), dialog) << "the disabled button and the desktop are skipped";
  EXPECT_EQ(ovwFindNextFocus(OVW_DESKTOP, FALSE), (OVWHANDLE)0) << "special values are no start";
}

TEST_F(Focus, OnlyCandidateIsItself)
{
  OVWHANDLE alone = window(desk_, 1, 1, 5, 20);
  // The search wraps round to its start and returns it, so 0 does not mean "no other candidate".
  EXPECT_EQ(ovwFindNextFocus(alone, FALSE), alone);
  EXPECT_EQ(ovwFindPrevFocus(alone, FALSE), alone);
}

TEST_F(Focus, HiddenParentMakesAChildInvisibleButStillACandidate)
{
  // Style 0 leaves the parent without VISIBLE, while the child carries the bit itself.
  OVWHANDLE parent = window(desk_, 1, 1, 10, 40, 0);
  OVWHANDLE child = window(parent, 1, 1, 2, 10, VISIBLE);
  // Visibility takes the parents into account, but the focus search below goes by the child's own
  // style: it skips the hidden parent and still returns the child.
  EXPECT_FALSE(ovwIsWindowVisible(child));
  EXPECT_TRUE(ovwIsWindowVisible(desk_));
  EXPECT_EQ(ovwFindNextFocus(desk_, FALSE), child);
  EXPECT_FALSE(ovwIsWindowShowing(child));
}

TEST_F(Focus, ShowAndEnableOnlyOnChange)
{
  OVWHANDLE w = window(desk_, 1, 1, 5, 20, VISIBLE);
  // The rows run in order on one window, and each starts from the state the previous one left. The
  // third row hides the window, so the fourth finds nothing to change and must send nothing.
  struct
  {
    bool  show;            // else enable
    BOOL  value;
    ULONG msg;
    size_t count;          // messages of that kind after the call
  } steps[] = {
    {true, TRUE, WM_SHOW, 0},           // already visible
    {true, 5, WM_SHOW, 0},              // any nonzero is TRUE
    {true, FALSE, WM_SHOW, 1},
    {true, FALSE, WM_SHOW, 0},
    {false, TRUE, WM_ENABLE, 0},        // already enabled
    {false, FALSE, WM_ENABLE, 1},
    {false, FALSE, WM_ENABLE, 0},
  };
  for (const auto &s : steps)
  {
    // Cleared on each pass so that the count covers this one call.
    seen().clear();
    ULONG rc = s.show ? ovwShowWindow(w, s.value) : ovwEnableWindow(w, s.value);
    EXPECT_EQ(rc, 0u);
    EXPECT_EQ(seenOf(s.msg).size(), s.count) << (s.show ? "show " : "enable ") << s.value;
  }
  // The table ends with the window hidden and disabled; a new last row for either kind may change
  // what is expected here.
  EXPECT_FALSE(ovwIsWindowVisible(w));
  EXPECT_FALSE(ovwIsWindowEnabled(w));
  EXPECT_EQ(ovwShowWindow(0xDEADBEEF, TRUE), 206u);
  EXPECT_EQ(ovwEnableWindow(0, TRUE), 206u);
  (void)queued();
}

TEST_F(Focus, HidingTheFocusWindowHandsTheFocusBack)
{
  OVWHANDLE a = window(desk_, 1, 1, 5, 20);
  ASSERT_EQ(ovwSetFocus(a), 0u);
  OVWHANDLE b = window(desk_, 1, 1, 5, 20);
  ASSERT_EQ(ovwSetFocus(b), 0u);
  // Hiding b leaves a, which held the focus before it, as the only other window on the desktop to
  // take it.
  EXPECT_EQ(ovwShowWindow(b, FALSE), 0u);
  EXPECT_EQ(ovwa->focus, a);
  (void)queued();
}

TEST_F(Focus, InvalidationPostsOrSendsByStyle)
{
  OVWHANDLE posted = window(desk_, 1, 1, 10, 40);
  OVWHANDLE child = window(posted, 1, 1, 2, 10, VISIBLE | SYNCPAINT);
  // Reading the queue also empties it, so the later reads count paint requests alone.
  ASSERT_EQ(queued().size(), 2u) << "the two WM_CREATE";
  seen().clear();
  // FALSE leaves out the window's own border and TRUE includes its children. The first shows up as
  // mp1 0 in the posted message below, yet the child is sent 1.
  EXPECT_EQ(ovwInvalidateWindow(posted, FALSE, TRUE), 0u);
  ASSERT_EQ(seenOf(WM_PAINT).size(), 1u) << "the SYNCPAINT child is painted at once";
  EXPECT_EQ(seenOf(WM_PAINT)[0].hwnd, child);
  EXPECT_EQ(seenOf(WM_PAINT)[0].mp1, (void *)1) << "children always with border";
  auto q = queued();
  // One entry proves that the child, already painted, is not posted a second time.
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(q[0].hwnd, posted);
  EXPECT_EQ(q[0].msg, WM_PAINT);
  EXPECT_EQ(q[0].mp1, (void *)0);
  EXPECT_EQ(ovwInvalidateBorder(posted), 0u);
  q = queued();
  // A border request posts WM_BORDER alone, with no WM_PAINT beside it.
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(q[0].msg, WM_BORDER);
  EXPECT_EQ(ovwInvalidateWindow(0, TRUE, TRUE), 206u);
}

TEST_F(Focus, CoveringFramesHideARectangle)
{
  OVWHANDLE low = window(desk_, 1, 1, 10, 40);
  OVWHANDLE button = window(desk_, 2, 2, 3, 10, VISIBLE, OVW_BUTTON);   // not a frame
  OVRECT r = {5, 5, 10, 6};
  EXPECT_TRUE(ovwIsRectShowing(low, &r));
  // It spans columns 9 to 18 and reaches only the right-hand part of the rectangle; partial cover
  // is enough to make the answer FALSE.
  OVWHANDLE hidden = window(desk_, 6, 9, 3, 10, 0, OVW_CANVAS);          // invisible, still counts
  EXPECT_FALSE(ovwIsRectShowing(low, &r));
  // Only windows above the one asked about count, so low does not hide anything of this one.
  EXPECT_TRUE(ovwIsRectShowing(hidden, &r));
  (void)button;
  (void)queued();
}

TEST_F(Focus, QueryPositionAndSize)
{
  OVWHANDLE w = window(desk_, 5, 10, 10, 20, VISIBLE | TITLEBORDER | SIDEBORDERS);
  OVRECT r;
  // The rectangle starts at 0, 0 and its right and bottom are the width and height, 20 and 10, not
  // the last column and row.
  ASSERT_TRUE(ovwQueryWindowRect(w, TRUE, &r));
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, 20);
  EXPECT_EQ(r.bottom, 10);
  // Without the border the two side columns and the title row drop out: 20 - 2 = 18 and 10 - 1 =
  // 9.
  ASSERT_TRUE(ovwQueryWindowRect(w, FALSE, &r));
  EXPECT_EQ(r.right, 18);
  EXPECT_EQ(r.bottom, 9);
  // A position is in screen coordinates: the client area starts one column and one row inside the
  // border at column 10, row 5.
  ASSERT_TRUE(ovwQueryWindowPos(w, FALSE, &r));
  EXPECT_EQ(r.left, 11);
  EXPECT_EQ(r.top, 6);
  EXPECT_FALSE(ovwQueryWindowPos(0, FALSE, &r));
  EXPECT_FALSE(ovwQueryWindowRect(0xDEADBEEF, FALSE, &r));
}

TEST_F(Focus, SetWindowPosMovesAndSizes)
{
  OVWHANDLE parent = window(desk_, 2, 2, 20, 60, VISIBLE | TITLEBORDER | SIDEBORDERS);   // client at (3, 3)
  OVWHANDLE w = window(parent, 1, 1, 5, 20);                                            // border at (4, 4)
  // Each row starts from the place and size the rows before it left, so inserting or reordering
  // rows changes the expected borders after it.
  struct
  {
    // With POS_MOVE x and y count from the parent's client area, with POS_ABSOLUTE from the
    // screen, and with POS_DELTA from the present place. So x 6, y 2 gives 3 + 6 = 9 and 3 + 2 =
    // 5. Values whose flag is not set are ignored.
    int16_t x, y, cx, cy;
    ULONG   flags;
    // Right and bottom are inclusive: 20 columns from column 4 end at 23.
    OVRECT  border;           // expected afterwards
    size_t  moves, sizes;
  } cases[] = {
    {1, 1, 0, 0, POS_MOVE, {4, 4, 23, 8}, 0, 0},                  // same place: nothing
    {4, 4, 0, 0, POS_MOVE | POS_ABSOLUTE, {4, 4, 23, 8}, 0, 0},
    {6, 2, 0, 0, POS_MOVE, {9, 5, 28, 9}, 1, 0},
    {0, 0, 30, 6, POS_SIZE, {9, 5, 38, 10}, 0, 1},
    {-2, 1, -22, 0, POS_MOVE | POS_SIZE | POS_DELTA, {7, 6, 14, 11}, 1, 1},   // 8 columns: accepted
    {0, 0, -1, 0, POS_SIZE | POS_DELTA, {7, 6, 14, 11}, 0, 0},                // 7 columns: refused
    {-60, 0, 0, 0, POS_MOVE | POS_DELTA, {7, 6, 14, 11}, 0, 0},               // out of the parent
    {0, 0, 0, -6, POS_SIZE | POS_DELTA, {7, 6, 14, 11}, 0, 0},                // no row left
    {0, 0, 0, -5, POS_SIZE | POS_DELTA, {7, 6, 14, 6}, 0, 1},                 // one row left
  };
  for (const auto &c : cases)
  {
    seen().clear();
    // A refused change also returns TRUE, so only the position read back and the message counts
    // tell it from an accepted one.
    EXPECT_TRUE(ovwSetWindowPos(w, 0, c.x, c.y, c.cx, c.cy, c.flags));
    OVRECT b;
    ASSERT_TRUE(ovwQueryWindowPos(w, TRUE, &b));
    std::string what = "x " + std::to_string(c.x) + " y " + std::to_string(c.y) + " cx " +
                       std::to_string(c.cx) + " cy " + std::to_string(c.cy);
    EXPECT_EQ(b.left, c.border.left) << what;
    EXPECT_EQ(b.top, c.border.top) << what;
    EXPECT_EQ(b.right, c.border.right) << what;
    EXPECT_EQ(b.bottom, c.border.bottom) << what;
    EXPECT_EQ(seenOf(WM_MOVE).size(), c.moves) << what;
    EXPECT_EQ(seenOf(WM_SIZE).size(), c.sizes) << what;
    (void)queued();
  }
  EXPECT_FALSE(ovwSetWindowPos(0, 0, 0, 0, 0, 0, POS_MOVE));
}

TEST_F(Focus, ChildrenFollowTheirParentByStyle)
{
  OVWHANDLE parent = window(desk_, 0, 0, 10, 40);
  // Each child starts at columns 5 to 14. The move adds 2 to both edges; the style then adds all
  // or half of the 10 new columns to the left edge, the right edge or both. HMOVE_HALF gives 5 + 2
  // + 5 = 12 and 14 + 2 + 5 = 21.
  struct
  {
    ULONG  style;
    OVRECT border;         // after the parent grew by 10 columns and moved 2 right
  } cases[] = {
    {0, {7, 1, 16, 2}},
    {HFOLLOW, {7, 1, 26, 2}},
    {HMOVE_HALF, {12, 1, 21, 2}},
    {HMOVE_FULL, {17, 1, 26, 2}},
    {HSIZE_HALF, {7, 1, 21, 2}},
    {HMOVE_HALF | HSIZE_HALF, {12, 1, 26, 2}},
  };
  std::vector<OVWHANDLE> kids;
  for (const auto &c : cases)
  {
    kids.push_back(window(parent, 1, 5, 2, 10, VISIBLE | c.style));
  }
  // Its parent is the child without a follow style, which keeps its width.
  OVWHANDLE grandchild = window(kids[0], 0, 0, 1, 8, VISIBLE | HFOLLOW);
  ASSERT_TRUE(ovwSetWindowPos(parent, 0, 2, 0, 10, 0, POS_MOVE | POS_SIZE | POS_DELTA));
  for (size_t i = 0; i < kids.size(); i++)
  {
    OVRECT b;
    ASSERT_TRUE(ovwQueryWindowPos(kids[i], TRUE, &b));
    EXPECT_EQ(b.left, cases[i].border.left) << "style " << cases[i].style;
    EXPECT_EQ(b.right, cases[i].border.right) << "style " << cases[i].style;
    // The height did not change, so no child moves down.
    EXPECT_EQ(b.top, 1);
  }
  OVRECT g;
  ASSERT_TRUE(ovwQueryWindowPos(grandchild, TRUE, &g));
  EXPECT_EQ(g.left, 7) << "grandchildren start again from the parent's own change";
  // It began at columns 5 to 12 and still gains all 10 columns: 12 + 2 + 10 = 24, past its own
  // parent's right edge at 16.
  EXPECT_EQ(g.right, 24);
  (void)queued();
}

TEST_F(Focus, HalfHeightChildGrowsEverySecondRow)
{
  OVWHANDLE parent = window(desk_, 0, 0, 5, 40);      // bottom row 4
  OVWHANDLE child = window(parent, 0, 0, 2, 10, VISIBLE | VSIZE_HALF);
  std::vector<int> heights;
  for (int step = 0; step < 4; step++)
  {
    // The rows are added one at a time because half of a single row would round to the same value
    // on every step.
    ASSERT_TRUE(ovwSetWindowPos(parent, 0, 0, 0, 0, 1, POS_SIZE | POS_DELTA));
    OVRECT r;
    ASSERT_TRUE(ovwQueryWindowRect(child, TRUE, &r));
    // The bottom of this rectangle is the height. Bottom + 1 runs through 6, 7, 8, 9 and the child
    // grows on the odd ones, so four parent rows give it two.
    heights.push_back(r.bottom);
  }
  // New parent bottoms 5, 6, 7, 8; the parity of bottom + 1 decides.
  std::vector<int> expect = {2, 3, 3, 4};
  EXPECT_EQ(heights, expect);
  (void)queued();
}

TEST_F(Focus, WindowWordsByIndex)
{
  OVWHANDLE w = window(desk_, 1, 1, 5, 20);
  int cookie = 0;
  // Valid indexes are 0 to 5 here, and 0 and 1 for the ULONG and pointer words below. Outside them
  // a set returns FALSE and a query 0 or null, which a stored 0 looks just like.
  for (int i = 0; i < 6; i++)
  {
    EXPECT_TRUE(ovwSetWindowUShort(w, i, (USHORT)(100 + i)));
    EXPECT_EQ(ovwQueryWindowUShort(w, i), 100 + i);
  }
  EXPECT_FALSE(ovwSetWindowUShort(w, 6, 1));
  EXPECT_EQ(ovwQueryWindowUShort(w, 6), 0);
  EXPECT_EQ(ovwQueryWindowUShort(w, -1), 0);
  EXPECT_TRUE(ovwSetWindowULong(w, 1, 0xCAFEF00D));
  EXPECT_EQ(ovwQueryWindowULong(w, 1), 0xCAFEF00Du);
  EXPECT_FALSE(ovwSetWindowULong(w, 2, 1));
  EXPECT_TRUE(ovwSetWindowPtr(w, 1, &cookie));
  EXPECT_EQ(ovwQueryWindowPtr(w, 1), &cookie);
  EXPECT_FALSE(ovwSetWindowPtr(w, 2, &cookie));
  EXPECT_EQ(ovwQueryWindowPtr(w, 2), nullptr);
  EXPECT_EQ(ovwQueryWindowUShort(0, WINDOW_ID), 0);
}

TEST_F(Focus, WindowFromIdLooksUnderTheParent)
{
  OVWHANDLE d1 = window(desk_, 1, 1, 5, 20);
  OVWHANDLE d2 = window(desk_, 1, 1, 5, 20);
  OVWHANDLE c1 = window(d1, 1, 1, 1, 5);
  OVWHANDLE c2 = window(d2, 1, 1, 1, 5);
  // The same id under two parents is legal; the parent passed to the lookup decides which child is
  // found.
  ovwSetWindowUShort(c1, WINDOW_ID, 42);
  ovwSetWindowUShort(c2, WINDOW_ID, 42);
  EXPECT_EQ(ovwWindowFromID(d2, 42), c2);
  EXPECT_EQ(ovwWindowFromID(d1, 42), c1);
  EXPECT_EQ(ovwWindowFromID(0, 42), c1) << "any parent: the first in list order";
  EXPECT_EQ(ovwWindowFromID(d1, 43), (OVWHANDLE)0);
  EXPECT_EQ(ovwWindowFromID(OVW_DESKTOP, 0), (OVWHANDLE)0) << "special values are no parent";
}

TEST_F(Focus, MovingASavedWindowPutsBackWhatItUncovers)
{
  OVRECT all = {0, 0, 79, 24};
  // The attribute sits in the high byte of the cell and the character in the low one.
  ovwScrFillRectangle(&all, (7 << 8) | '.');
  // The dots must be on the screen before this call, since SAVEBITS makes the window keep what it
  // covers.
  OVWHANDLE w = window(desk_, 5, 10, 10, 20, VISIBLE | SAVEBITS);
  // The window's own rectangle, columns 10 to 29 and rows 5 to 14, is marked so that its cells
  // differ from the background.
  OVRECT area = {10, 5, 29, 14};
  ovwScrFillRectangle(&area, (7 << 8) | '#');
  ASSERT_TRUE(ovwSetWindowPos(w, 0, 12, 6, 0, 0, POS_MOVE | POS_ABSOLUTE));
  EXPECT_EQ(screenRow(5).substr(10, 20), std::string(20, '.')) << "row above the new place";
  // The new place starts at column 12, so columns 10 and 11 show dots again and the 18 columns
  // from 12 to 29 stay covered.
  EXPECT_EQ(screenRow(6).substr(10, 20), "..##################") << "strip left of it";
  EXPECT_EQ(screenRow(14).substr(10, 20), "..##################");
  (void)queued();
}
