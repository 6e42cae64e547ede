// Windows, classes and the desktop: ids, coordinates, the window list,
// destroying subtrees, handles that outlive their window, and teardown.
#include "tests/lib/window/winharness.h"

#include "lib/args.h"
#include "lib/window/ovwindow.h"
#include "lib/window/scheme.h"

using namespace wintest;

namespace
{
// Checks the window system's bookkeeping through the injected desktop of the Desk fixture. Most
// tests bring up a desktop with deskUp(), add windows with window(), then change or destroy them
// and look at the result through handle queries, the shared state in ovwa, or the messages that
// recordProc saw. Windows sit in one linked list that starts with the desktop, and that order
// decides neighbours, the special handles and where the focus falls back to. The desktop has to
// exist before its children and can be destroyed singly only after them.
class Windows : public Desk
{
};
}

TEST_F(Windows, SpecialHandlesResolveThroughTheList)
{
  EXPECT_FALSE(ovwIsWindow(OVW_DESKTOP)) << "no desktop yet";
  OVWHANDLE desk = deskUp();
  OVWHANDLE a = window(desk, 2, 2, 5, 20);
  OVWHANDLE b = window(desk, 4, 4, 5, 20);
  struct
  {
    OVWHANDLE special;
    OVWHANDLE expect;
  } cases[] = {
    {0, 0}, {1, desk}, {2, 0}, {3, b}, {4, desk},
  };
  for (const auto &c : cases)
  {
    EXPECT_EQ(ovwValidateHandle(c.special, NULL), c.expect) << "handle " << c.special;
    EXPECT_EQ(ovwIsWindow(c.special), c.expect != 0 ? TRUE : FALSE) << "handle " << c.special;
  }
  EXPECT_EQ(ovwQueryWindow(a, OVW_QW_NEXT), b);
  EXPECT_EQ(ovwQueryWindow(b, OVW_QW_PREV), a);
  EXPECT_EQ(ovwQueryWindow(a, OVW_QW_LAST), b);
  EXPECT_EQ(ovwQueryWindow(b, OVW_QW_FIRST), desk);
  EXPECT_EQ(ovwQueryWindow(a, OVW_QW_PARENT), desk);
  EXPECT_EQ(ovwQueryWindow(a, OVW_QW_OWNER), desk);
  EXPECT_EQ(ovwQueryWindow(a, 6), (OVWHANDLE)0) << "unknown relation";
  EXPECT_EQ(ovwQueryWindow(0xDEADBEEF, OVW_QW_NEXT), (OVWHANDLE)0);
  EXPECT_EQ(ovwWindowData(OVW_NOWINDOW), (OVWINDOW *)NULL);
}

TEST_F(Windows, IdsCountDownFromTheDesktop)
{
  OVWHANDLE desk = deskUp();
  OVWHANDLE a = window(desk, 1, 1, 3, 10);
  OVWHANDLE b = window(desk, 1, 1, 3, 10);
  EXPECT_EQ(ovwQueryWindowUShort(desk, WINDOW_ID), 0);
  // Ids are 16 bits wide and wrap below the desktop's 0: the first child gets 0 - 1 = 0xFFFF, the
  // next 0xFFFE.
  EXPECT_EQ(ovwQueryWindowUShort(a, WINDOW_ID), 0xFFFF);
  EXPECT_EQ(ovwQueryWindowUShort(b, WINDOW_ID), 0xFFFE);
  // The desktop itself is counted, so two children make 3.
  EXPECT_EQ(ovwa->windowCount, 3);
}

TEST_F(Windows, DesktopCoversTheScreenAndHasTheFocus)
{
  OVWHANDLE desk = deskUp();
  OVWINDOW *d = ovwWindowData(desk);
  ASSERT_NE(d, nullptr);
  // Borders are inclusive, so a screen of 80 by 25 ends at column 79 and row 24.
  EXPECT_EQ(d->border.right, 79);
  EXPECT_EQ(d->border.bottom, 24);
  EXPECT_EQ(d->style, 0x400700u);
  EXPECT_EQ(d->helpid, 902300u);
  EXPECT_EQ(ovwa->focus, desk);
  EXPECT_EQ(ovwa->desktop, desk);
  ASSERT_EQ(seenOf(WM_SETFOCUS).size(), 1u);
  EXPECT_EQ(seenOf(WM_SETFOCUS)[0].mp1, (void *)1);
  EXPECT_EQ(ovwInitializeDesktop(NULL, recordProc), (OVWHANDLE)0) << "a second desktop";
}

TEST_F(Windows, ChildCoordinatesCountFromTheParentsClientArea)
{
  OVWHANDLE desk = deskUp();
  // A parent whose client area starts at row 5, column 10.
  OVWHANDLE parent = window(desk, 4, 9, 10, 40, VISIBLE | TITLEBORDER | SIDEBORDERS);
  ASSERT_EQ(ovwWindowData(parent)->client.top, 5);
  ASSERT_EQ(ovwWindowData(parent)->client.left, 10);
  struct
  {
    OVWHANDLE parent;
    int16_t   row, col;
  } cases[] = {
    {parent, 7, 13},
    {0, 2, 3},                 // no parent: screen coordinates
    {0xDEADBEEF, 2, 3},        // an invalid parent is none
  };
  for (const auto &c : cases)
  {
    OVWHANDLE w = window(c.parent, 2, 3, 2, 5);
    OVRECT pos;
    ASSERT_TRUE(ovwQueryWindowPos(w, TRUE, &pos));
    EXPECT_EQ(pos.top, c.row) << "parent " << c.parent;
    EXPECT_EQ(pos.left, c.col) << "parent " << c.parent;
    EXPECT_EQ(ovwQueryWindow(w, OVW_QW_PARENT), c.parent == parent ? parent : desk);
    EXPECT_EQ(ovwDestroyWindow(w), 0u);
  }
}

TEST_F(Windows, SetupRectanglesByBorderStyle)
{
  struct
  {
    ULONG   style;
    int16_t rows;
    OVRECT  client;
  } cases[] = {
    {0, 5, {10, 3, 29, 7}},
    {TITLEBORDER, 5, {10, 4, 29, 7}},
    {FOOTRBORDER, 5, {10, 3, 29, 6}},
    {SIDEBORDERS, 5, {11, 3, 28, 7}},
    {TITLEBORDER | FOOTRBORDER | SIDEBORDERS, 5, {11, 4, 28, 6}},
    {TITLEBORDER, 1, {10, 4, 29, 3}},           // one row with a title: no client rows
  };
  for (const auto &c : cases)
  {
    OVWINDOW w;
    // The fill pattern shows that the setup call itself writes the fields checked below, rather
    // than relying on a zeroed structure.
    memset(&w, 0xAA, sizeof(w));
    ovwSetupWindowData(3, 10, c.rows, 20, c.style, 7, ' ', ' ', 0, 0, 0, 0, 0, 0, "t", "f", &w);
    EXPECT_EQ(w.border.left, 10);
    EXPECT_EQ(w.border.bottom, 3 + c.rows - 1);
    EXPECT_EQ(w.client.left, c.client.left) << "style " << c.style;
    EXPECT_EQ(w.client.top, c.client.top) << "style " << c.style;
    EXPECT_EQ(w.client.right, c.client.right) << "style " << c.style;
    EXPECT_EQ(w.client.bottom, c.client.bottom) << "style " << c.style;
    EXPECT_EQ(w.wclass, 0u);
    EXPECT_EQ(w.trhText, nullptr);
    EXPECT_EQ(w.result, 0u);
  }
  OVWINDOW w;
  ovwSetupWindowData(3, 10, 1, 20, TITLEBORDER, 0, ' ', ' ', 0, 0, 0, 0, 0, 0, "", "", &w);
  // With one row the border ends at row 3 but the client starts at row 4, so top lies past bottom
  // and the rectangle counts as empty.
  EXPECT_FALSE(ovwNormalRect(FALSE, &w.client)) << "a one-row titled window has no client area";
}

TEST_F(Windows, DestroySendsDestroyTopmostChildFirst)
{
  OVWHANDLE desk = deskUp();
  OVWHANDLE top = window(desk, 1, 1, 20, 60);
  OVWHANDLE c1 = window(top, 0, 0, 5, 10);
  OVWHANDLE c2 = window(top, 6, 0, 5, 10);
  OVWHANDLE g1 = window(c1, 0, 0, 2, 5);
  OVWHANDLE other = window(desk, 1, 1, 3, 3);
  // Drops the messages from creation, so that the order below comes from the destroy alone.
  seen().clear();
  EXPECT_EQ(ovwDestroyWindow(top), 0u);
  std::vector<OVWHANDLE> order;
  for (const Seen &s : seenOf(WM_DESTROY))
  {
    order.push_back(s.hwnd);
  }
  // The later child c2 goes before c1, and g1 before its parent c1, so a window gets WM_DESTROY
  // while its parent still exists.
  std::vector<OVWHANDLE> expect = {c2, g1, c1, top};
  EXPECT_EQ(order, expect);
  for (OVWHANDLE h : expect)
  {
    EXPECT_FALSE(ovwIsWindow(h));
  }
  EXPECT_TRUE(ovwIsWindow(other));
  EXPECT_EQ(ovwa->windowCount, 2);
  // Removing the subtree must close the gap in both directions, leaving desktop and other as
  // direct neighbours.
  EXPECT_EQ(ovwQueryWindow(desk, OVW_QW_NEXT), other);
  EXPECT_EQ(ovwQueryWindow(other, OVW_QW_PREV), desk);
}

TEST_F(Windows, DestroyUnlinksFromEitherEndOfTheList)
{
  OVWHANDLE desk = deskUp();
  OVWHANDLE a = window(desk, 1, 1, 3, 3);
  OVWHANDLE b = window(desk, 1, 1, 3, 3);
  // The last argument puts c behind the desktop instead of at the end: the list is desktop, c, a,
  // b. Destroying b then tests the tail, destroying c the link right after the desktop.
  OVWHANDLE c = window(desk, 1, 1, 3, 3, VISIBLE, OVW_FRAME, recordProc, desk);   // after the desktop
  EXPECT_EQ(ovwQueryWindow(desk, OVW_QW_NEXT), c);
  EXPECT_EQ(ovwQueryWindow(c, OVW_QW_NEXT), a);
  EXPECT_EQ(ovwDestroyWindow(b), 0u);
  EXPECT_EQ(ovwa->lastWindow, a);
  EXPECT_EQ(ovwQueryWindow(a, OVW_QW_NEXT), (OVWHANDLE)0);
  EXPECT_EQ(ovwDestroyWindow(c), 0u);
  EXPECT_EQ(ovwQueryWindow(desk, OVW_QW_NEXT), a);
  EXPECT_EQ(ovwQueryWindow(a, OVW_QW_PREV), desk);
}

TEST_F(Windows, FocusReturnsToTheWindowThatHadIt)
{
  OVWHANDLE desk = deskUp();
  OVWHANDLE a = window(desk, 1, 1, 5, 20);
  ASSERT_EQ(ovwSetFocus(a), 0u);
  OVWHANDLE b = window(desk, 3, 3, 5, 20);          // made while a has the focus
  OVWHANDLE child = window(b, 0, 0, 2, 5);
  // The focus sits in a child of b, not in b itself, so the destroy has to notice that it lies
  // inside the subtree. It then goes to a, which had the focus when b was made.
  ASSERT_EQ(ovwSetFocus(child), 0u);
  EXPECT_EQ(ovwDestroyWindow(b), 0u);
  EXPECT_EQ(ovwa->focus, a) << "focus inside the destroyed subtree goes back";
}

TEST_F(Windows, FocusFallsBackWhenTheOldFocusIsGone)
{
  OVWHANDLE desk = deskUp();
  OVWHANDLE a = window(desk, 1, 1, 5, 20);
  ASSERT_EQ(ovwSetFocus(a), 0u);
  OVWHANDLE b = window(desk, 3, 3, 5, 20);          // remembers a
  OVWHANDLE c = window(desk, 3, 3, 5, 20, VISIBLE, OVW_FRAME, recordProc, desk);
  ASSERT_EQ(ovwSetFocus(b), 0u);
  // Removing a leaves the list desktop, c, b and makes the focus that b remembers invalid.
  ASSERT_EQ(ovwDestroyWindow(a), 0u);
  EXPECT_EQ(ovwDestroyWindow(b), 0u);
  // The previous candidate before b in the list (c sits right after the desktop).
  EXPECT_EQ(ovwa->focus, c);
}

TEST_F(Windows, DesktopGoesOnlyLast)
{
  OVWHANDLE desk = deskUp();
  OVWHANDLE a = window(desk, 1, 1, 5, 20);
  // Refused with 206 while a child is left, and nothing is destroyed; once a is gone the same
  // request succeeds through the special handle.
  EXPECT_EQ(ovwDestroyWindow(desk), 206u);
  EXPECT_TRUE(ovwIsWindow(desk));
  EXPECT_TRUE(ovwIsWindow(a));
  EXPECT_EQ(ovwDestroyWindow(a), 0u);
  EXPECT_EQ(ovwDestroyWindow(OVW_DESKTOP), 0u);
  EXPECT_FALSE(ovwIsWindow(OVW_DESKTOP));
  EXPECT_EQ(ovwa->desktop, (OVWHANDLE)0);
  EXPECT_EQ(ovwDestroyWindow(desk), 206u) << "twice";
  EXPECT_EQ(ovwDestroyWindow(0), 206u);
}

TEST_F(Windows, StaleHandleNeverNamesANewWindow)
{
  OVWHANDLE desk = deskUp();
  OVWHANDLE old = window(desk, 1, 1, 5, 20);
  // Captures the mouse before the destroy, so that the release of the capture can be seen
  // afterwards.
  ASSERT_EQ(ovwSetCapture(old), TRUE);
  ASSERT_EQ(ovwDestroyWindow(old), 0u);
  // Whatever memory or slot the next windows get, the old handle stays dead.
  std::vector<OVWHANDLE> fresh;
  for (int i = 0; i < 20; i++)
  {
    fresh.push_back(window(desk, 1, 1, 5, 20));
    EXPECT_NE(fresh.back(), old);
  }
  EXPECT_FALSE(ovwIsWindow(old));
  EXPECT_EQ(ovwSendMsg(old, WM_USER, NULL, NULL), 206u);
  EXPECT_EQ(ovwSetWindowUShort(old, 0, 1), FALSE);
  EXPECT_EQ(ovwQueryCapture(), (OVWHANDLE)0) << "the capture of a destroyed window is released";
  for (OVWHANDLE h : fresh)
  {
    EXPECT_TRUE(ovwIsWindow(h));
    // Values 0 to 4 are the special handles, and 0xDEADBEEF serves these tests as an invalid one,
    // so no new window may get them.
    EXPECT_GT(h, (OVWHANDLE)4);
    EXPECT_NE(h, (OVWHANDLE)0xDEADBEEF);
  }
}

TEST_F(Windows, CreateQueuesCreateForWindowsWithAProcedure)
{
  OVWHANDLE desk = deskUp();
  OVWHANDLE a = window(desk, 1, 1, 5, 20);
  OVWHANDLE none = window(desk, 1, 1, 5, 20, VISIBLE, OVW_FRAME, NULL);
  auto q = queued();
  // Three windows but two messages: none has no procedure to receive WM_CREATE, yet it is a valid
  // window.
  ASSERT_EQ(q.size(), 2u);
  EXPECT_EQ(q[0].hwnd, desk);
  EXPECT_EQ(q[1].hwnd, a);
  EXPECT_EQ(q[1].msg, WM_CREATE);
  EXPECT_TRUE(ovwIsWindow(none));
}

TEST_F(Windows, ClassInitialisation)
{
  OVWHANDLE desk = deskUp();
  OVWINDOW setup;
  ovwSetupWindowData(2, 2, 5, 9, VISIBLE, 0, ' ', ' ', 0, 0, 0, 0, 0, 0, "", "", &setup);
  struct
  {
    ULONG   wclass;
    ULONG   kind;
    BOOL    cursor;
    int16_t col, row;
  } cases[] = {
    {OVW_FRAME, 0, FALSE, 0, 0},
    {OVW_ENTRYFIELD, 0, TRUE, 0, 0},
    {OVW_HEXEDIT, 0, TRUE, 0, 0},
    {OVW_BUTTON, OVW_BK_PUSH, FALSE, 0, 0},
    {OVW_BUTTON, OVW_BK_CHECK, TRUE, 1, 2},
    {OVW_BUTTON, OVW_BK_AUTORADIO, TRUE, 1, 2},
    {OVW_BUTTON, 3, FALSE, 0, 0},
  };
  for (const auto &c : cases)
  {
    // Works on a copy because the kind is ORed into the style; with a shared structure the bits of
    // earlier cases would pile up.
    OVWINDOW s = setup;
    s.style |= c.kind << OVWS_BTNSHIFT;
    OVWHANDLE w = ovwCreateWindow(desk, c.wclass, desk, 0, &s, NULL);
    OVWINBASE *b = ovwHandle2Base(w);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->window->wclass, c.wclass);
    EXPECT_EQ(b->cursorVisible, c.cursor) << "class " << c.wclass << " kind " << c.kind;
    EXPECT_EQ(b->cursorCol, c.col) << "class " << c.wclass << " kind " << c.kind;
    EXPECT_EQ(b->cursorRow, c.row) << "class " << c.wclass << " kind " << c.kind;
    EXPECT_EQ(ovwDestroyWindow(w), 0u);
  }
}

TEST_F(Windows, EveryOutputWindowFreesItsStatusBuffer)
{
  OVWHANDLE desk = deskUp();
  // Counted after the desktop is up, so the difference covers just the two output windows.
  long before = ovMemoryBlocksInUse();
  OVWHANDLE first = window(desk, 1, 1, 10, 40, VISIBLE, OVW_SBVIEW, NULL);
  OVWHANDLE second = window(desk, 1, 1, 10, 40, VISIBLE, OVW_SBVIEW, NULL);
  // The window created last is the registered one. Destroying first must free its own status
  // buffer and leave this registration alone.
  EXPECT_EQ(ovwa->sbview, second);
  ASSERT_NE(ovwWindowData(first)->sb.statusText, nullptr);
  EXPECT_EQ(ovwDestroyWindow(first), 0u) << "not the registered output window";
  EXPECT_EQ(ovwa->sbview, second);
  EXPECT_EQ(ovwDestroyWindow(second), 0u);
  EXPECT_EQ(ovwa->sbview, (OVWHANDLE)0);
  EXPECT_EQ(ovMemoryBlocksInUse(), before);
}

TEST_F(Windows, OutputColourStyleFromTheSwitchOrTheScheme)
{
  OVWHANDLE desk = deskUp();
  ULONG scheme = ovwcs->sbStyle;
  struct
  {
    std::vector<std::string> args;
    ULONG                    style;
  } cases[] = {
    {{}, scheme},
    {{"-color"}, 1},
    {{"-color:5"}, 5},
  };
  for (auto &c : cases)
  {
    std::vector<char *> argv = {(char *)"qrn"};
    for (auto &a : c.args)
    {
      argv.push_back(a.data());
    }
    // The closing NULL is not part of the count: with one switch the vector holds three entries
    // and the count passed is 2.
    argv.push_back(NULL);
    ASSERT_EQ(OvaParseArgcArgv((int)argv.size() - 1, argv.data(), NULL, FALSE, NULL), rc_ok);
    OVWHANDLE w = window(desk, 1, 1, 10, 40, VISIBLE, OVW_SBVIEW, NULL);
    EXPECT_EQ(ovwWindowData(w)->sb.colorStyle, c.style) << (c.args.empty() ? "none" : c.args[0]);
    EXPECT_EQ(ovwDestroyWindow(w), 0u);
    // Drops the parsed switches, so that one case does not set the colour of the next.
    OvaDropParsedCommand(TRUE);
  }
}

TEST_F(Windows, TeardownLeavesNothing)
{
  OvSetCursorPos(7, 11);
  // Taken before the desktop exists, so the comparison at the end covers the desktop's own memory
  // too.
  long before = ovMemoryBlocksInUse();
  OVWHANDLE desk = deskUp();
  OVWHANDLE frame = window(desk, 1, 1, 10, 40);
  window(frame, 1, 1, 3, 10);
  window(desk, 1, 1, 10, 40, VISIBLE, OVW_SBVIEW, NULL);
  ASSERT_EQ(ovwSetAccelerator(frame, 'x', 77), 0u);
  // Moves the cursor away from 7, 11, so that finding it there again proves that the teardown
  // restored it.
  OvSetCursorPos(0, 0);
  // Unlike ovwDestroyWindow on the desktop, this works with windows still open and takes them down
  // as well.
  ovwTerminateDesktop();
  EXPECT_EQ(ovwa->windowCount, 0);
  EXPECT_FALSE(ovwIsWindow(OVW_DESKTOP));
  EXPECT_EQ(ovwa->sbview, (OVWHANDLE)0);
  EXPECT_EQ(ovwa->sysAccelTable, nullptr);
  EXPECT_EQ(OvCursorRow(), 7);
  EXPECT_EQ(OvCursorCol(), 11);
  EXPECT_EQ(ovMemoryBlocksInUse(), before) << "windows, tables or buffers left";
  OVWQMSG m;
  // The WM_CREATE messages of desktop and frame were never fetched; had they stayed queued, one of
  // them would come out before this key.
  key('z');
  EXPECT_TRUE(ovwGetMsg(&m));
  EXPECT_EQ(m.msg, WM_CHAR) << "the queue was emptied, so input comes next";
}

TEST_F(Windows, SavedCellsComeBackWhenTheWindowGoes)
{
  OVWHANDLE desk = deskUp();
  OVRECT all = {0, 0, 79, 24};
  // A cell holds the attribute in the high byte and the character in the low one. The dots must be
  // on the screen before the window is made, since SAVEBITS keeps what lies under it.
  ovwScrFillRectangle(&all, (7 << 8) | '.');
  OVWHANDLE w = window(desk, 2, 5, 3, 10, VISIBLE | SAVEBITS);
  // Rows 2 to 4 and columns 5 to 14, exactly the window's area of 3 by 10.
  OVRECT area = {5, 2, 14, 4};
  ovwScrFillRectangle(&area, (7 << 8) | '#');
  // Twelve characters from column 4 take in one cell on either side of the window, so a fill or
  // restore that is too wide would show.
  EXPECT_EQ(screenRow(3).substr(4, 12), ".##########.");
  EXPECT_EQ(ovwDestroyWindow(w), 0u);
  EXPECT_EQ(screenRow(3).substr(4, 12), "............");
}
