// Generic window behaviour: closing, minimise, maximise and restore, the
// keyboard move, size and colour modes, the trace toggle, help, focus
// messages, mouse presses in client coordinates and window drags.
#include "tests/lib/window/paintharness.h"

#include "lib/abort.h"
#include "lib/print.h"
#include "lib/window/defproc.h"
#include "lib/window/helpdlg.h"
#include "lib/window/selist.h"
#include "lib/window/ovwindow.h"
#include "lib/window/paint.h"

using namespace wintest;

namespace
{
// The fixture owns the one list a test may build, because the list boxes only borrow a pointer to
// it. Tests call the window procedure directly and then read what it left: changed window data and
// messages still waiting in the queue.
class Behaviour : public Paint
{
protected:
  void TearDown() override
  {
    // The mode lives in the shared ovwa and not in a window, so destroying the windows does not
    // say that it has ended. SizeModeNarrowsByTwoColumnsDownToEight, for one, finishes with mode 1
    // still set.
    ovwa->arrowMode = 0;
    ovwTerminateDesktop();                     // the windows point at the list
    if (list_ != NULL)
    {
      (void)ovSelDestroy(&list_);
    }
    Paint::TearDown();
  }
  // Queued messages of one number, taken out with all others.
  std::vector<OVWQMSG> take(ULONG msg)
  {
    // Reading is destructive: messages of other numbers are dropped here, so two calls in a row
    // for different numbers miss what the first one threw away. A test that needs several kinds of
    // message, or their order, calls queued() once and looks through the result.
    std::vector<OVWQMSG> out;
    for (const OVWQMSG &m : queued())
    {
      if (m.msg == msg)
      {
        out.push_back(m);
      }
    }
    return out;
  }
  // The keys posted as WM_CHAR, with their windows.
  std::vector<std::pair<OVWHANDLE, ULONG>> keys()
  {
    std::vector<std::pair<OVWHANDLE, ULONG>> out;
    for (const OVWQMSG &m : take(WM_CHAR))
    {
      // The key code travels as a number in the pointer-sized mp2. It goes through uintptr_t
      // first, so that the narrowing to ULONG is a plain integer conversion.
      out.push_back({m.hwnd, (ULONG)(uintptr_t)m.mp2});
    }
    return out;
  }
  // Footer texts posted to the desktop, "(null)" for a reset.
  std::vector<std::string> footers()
  {
    std::vector<std::string> out;
    for (const OVWQMSG &m : take(WM_SETFOOTER))
    {
      out.push_back(m.mp1 != NULL ? (const char *)m.mp1 : "(null)");
    }
    return out;
  }
  ULONG press(OVWHANDLE hwnd, ULONG key)
  {
    // The message is sent and not queued: the handler has finished when this returns, and its
    // result is the return value. Whatever the handler itself posts is still in the queue
    // afterwards, for keys(), take() or footers() to collect.
    return ovwSendMsg(hwnd, WM_CHAR, NULL, (void *)(uintptr_t)key);
  }
  OVRECT border(OVWHANDLE hwnd)
  {
    // Returned by value, so a rectangle saved before a key press keeps the old placement while the
    // window changes.
    return ovwWindowData(hwnd)->border;
  }
  // Rows and columns count the borders. With moveable(3, 5, 10, 30) the border runs over rows 3-12
  // and columns 5-34, which leaves rows 4-11 and columns 6-33 for the client area.
  OVWHANDLE moveable(int16_t row, int16_t col, int16_t rows, int16_t cols, ULONG extra = 0)
  {
    return make(row, col, rows, cols, VISIBLE | MOVEABLE | TITLEBORDER | SIDEBORDERS | FOOTRBORDER | extra,
                OVW_FRAME);
  }
  // NULL means there is nothing to free. A test that destroys the list itself passes this same
  // pointer, and the check in TearDown depends on it being NULL again after that.
  OVSELIST *list_ = NULL;
};

bool sameRect(const OVRECT &a, const OVRECT &b)
{
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

void *pv(ULONG k)
{
  return (void *)(uintptr_t)k;
}
}

TEST_F(Behaviour, CloseGoesToTheOwnerAndEndsAtTheDesktop)
{
  OVWHANDLE dialog = make(2, 2, 10, 40, VISIBLE, OVW_FRAME);
  OVWHANDLE control = make(1, 1, 1, 10, VISIBLE, OVW_BUTTON, nullptr, dialog);
  // The values 7 and 8 have no meaning to the window. They only show that both parameters reach
  // the owner unchanged. The close is posted one step up, so the dialog has not acted on it yet
  // when the queue is read.
  EXPECT_EQ(ovwDefWindowProc(control, WM_CLOSE, pv(7), pv(8)), 0u);
  std::vector<OVWQMSG> closes = take(WM_CLOSE);
  ASSERT_EQ(closes.size(), 1u);
  EXPECT_EQ(closes[0].hwnd, dialog);
  EXPECT_EQ(closes[0].mp1, pv(7));
  EXPECT_EQ(closes[0].mp2, pv(8));
  EXPECT_EQ(ovwDefWindowProc(desk_, WM_CLOSE, NULL, NULL), 1u) << "the result of posting WM_QUIT";
  std::vector<OVWQMSG> quits = take(WM_QUIT);
  ASSERT_EQ(quits.size(), 1u);
  EXPECT_EQ(quits[0].hwnd, OVW_DESKTOP);
  // A handle that names no window gives the code 206 as the result. ovwGenericWinProc answers the
  // same way in WindowStateMessages.
  EXPECT_EQ(ovwDefWindowProc(0xDEADBEEF, WM_CLOSE, NULL, NULL), 206u);

  // k_F3 closes through the owner chain; in the output window it is Tab.
  EXPECT_EQ(press(control, k_F3), 0u);
  closes = take(WM_CLOSE);
  ASSERT_EQ(closes.size(), 1u);
  EXPECT_EQ(closes[0].hwnd, dialog);
  OVWHANDLE out = make(12, 0, 10, 80, VISIBLE, OVW_SBVIEW);
  EXPECT_EQ(press(out, k_F3), 0u);
  std::vector<std::pair<OVWHANDLE, ULONG>> expect = {{out, k_TAB}};
  EXPECT_EQ(keys(), expect);
  EXPECT_EQ(press(control, a_F3), 0u);
  quits = take(WM_QUIT);
  ASSERT_EQ(quits.size(), 1u);
  EXPECT_EQ(quits[0].hwnd, control) << "a_F3 ends the loop through the window itself";
}

TEST_F(Behaviour, MinimiseToTheTitleLineAndBack)
{
  OVWHANDLE w = moveable(3, 5, 10, 30);
  const OVRECT before = border(w);
  EXPECT_EQ(press(w, k_F12), 0u);
  EXPECT_TRUE(ovwIsMinimized(w, FALSE));
  OVRECT mini = border(w);
  EXPECT_EQ(mini.top, 3);
  EXPECT_EQ(mini.bottom, 3) << "one row: the title line";
  EXPECT_EQ(mini.right - mini.left + 1, 30);
  (void)queued();
  ovwPaintBorder(w, FALSE);
  // The right border is column 5 + 30 - 1 = 34, so the three letters fill columns 31-33 and leave
  // the corner alone.
  EXPECT_EQ(cellText(3, 31, 3), "F12");
  EXPECT_EQ(press(w, k_F12), 0u);
  EXPECT_FALSE(ovwIsMinimized(w, FALSE));
  EXPECT_TRUE(sameRect(border(w), before));
  EXPECT_EQ(ovwWindowData(w)->client.bottom, 11) << "the client area comes back too";

  // Any key to a minimised window only brings it back.
  EXPECT_EQ(press(w, a_F9), 0u);
  // a_F9 minimises just as k_F12 does. The queue is emptied next, so that the later check for
  // posted keys sees only what the 'x' causes.
  EXPECT_TRUE(ovwIsMinimized(w, FALSE));
  (void)queued();
  EXPECT_EQ(press(w, 'x'), 0u);
  EXPECT_TRUE(sameRect(border(w), before));
  EXPECT_TRUE(keys().empty()) << "the key is consumed";

  // Without a title line a minimised window has no rows at all.
  OVWHANDLE flat = make(15, 5, 5, 20, VISIBLE | MOVEABLE, OVW_FRAME);
  EXPECT_EQ(press(flat, k_F12), 0u);
  // Edges are inclusive, so no rows at all is written as a bottom one above the top: 14 - 15 + 1 =
  // 0. Code that works on a border must accept such an empty rectangle.
  EXPECT_EQ(border(flat).bottom, 14);

  // A window that cannot move hands the key to its parent.
  OVWHANDLE fixed = make(1, 1, 1, 10, VISIBLE, OVW_FRAME, nullptr, w);
  (void)queued();
  EXPECT_EQ(press(fixed, k_F12), 0u);
  // The window has no MOVEABLE bit, so the key is posted to its parent w. As it is only posted, w
  // keeps its size until someone dispatches the message.
  std::vector<std::pair<OVWHANDLE, ULONG>> expect = {{w, k_F12}};
  EXPECT_EQ(keys(), expect);
}

TEST_F(Behaviour, KeysOfAWindowInAMinimisedParentGoToTheParent)
{
  OVWHANDLE w = moveable(3, 5, 10, 30);
  OVWHANDLE child = make(1, 1, 1, 10, VISIBLE, OVW_BUTTON, nullptr, w);
  // The parent must be minimised first, since that state decides the route of the child's key. The
  // 'q' then goes to w under its own code, and by the rule of the test above any key arriving
  // there brings the window back.
  EXPECT_EQ(press(w, k_F12), 0u);
  (void)queued();
  EXPECT_EQ(press(child, 'q'), 0u);
  std::vector<std::pair<OVWHANDLE, ULONG>> expect = {{w, 'q'}};
  EXPECT_EQ(keys(), expect);
}

TEST_F(Behaviour, MaximiseAndRestoreSwapPlacements)
{
  OVWHANDLE w = moveable(3, 5, 10, 30);
  const OVRECT before = border(w);
  EXPECT_EQ(press(w, s_F10), 0u);
  // The inclusive edges of the 80 by 25 desktop, hence 79 and 24.
  OVRECT full = {0, 0, 79, 24};
  EXPECT_TRUE(sameRect(border(w), full));
  // A second maximise must leave the stored placement alone. If it saved the current border again,
  // restore would hold the full size and the original 10 by 30 placement would be lost.
  EXPECT_EQ(press(w, a_F10), 0u);
  EXPECT_TRUE(sameRect(border(w), full)) << "already as large as the parent";
  EXPECT_TRUE(sameRect(ovwHandle2Base(w)->restore, before)) << "and restore is kept";
  EXPECT_EQ(press(w, s_F5), 0u);
  EXPECT_TRUE(sameRect(border(w), before));
  // Restore exchanges the border and the stored placement and does not just copy one over the
  // other. After the first restore the full size is the stored one, so the same request leads back
  // to it, and a third returns to the start.
  EXPECT_EQ(press(w, a_F5), 0u);
  EXPECT_TRUE(sameRect(border(w), full)) << "a second restore goes back";
  EXPECT_EQ(press(w, s_F5), 0u);
  EXPECT_TRUE(sameRect(border(w), before));

  // Inside a parent: its client area.
  OVWHANDLE child = make(1, 1, 3, 10, VISIBLE | MOVEABLE, OVW_FRAME, nullptr, w);
  EXPECT_EQ(press(child, s_F10), 0u);
  // The border of the child takes over the client rectangle of w, here rows 4-11 and columns 6-33,
  // so the parent's own borders stay visible.
  EXPECT_TRUE(sameRect(border(child), ovwWindowData(w)->client));

  // The menu bar closes instead.
  OVWHANDLE bar = make(0, 0, 1, 80, VISIBLE | MOVEABLE | MENUBAR, OVW_CANVAS);
  (void)queued();
  EXPECT_EQ(press(bar, s_F10), 0u);
  // The escape is posted to the bar itself and its border is not touched, which is why the bottom
  // stays at row 0.
  std::vector<std::pair<OVWHANDLE, ULONG>> expect = {{bar, k_ESCAPE}};
  EXPECT_EQ(keys(), expect);
  EXPECT_EQ(border(bar).bottom, 0);
}

// The arrowMode values seen in these tests are 0 for none, 1 for move, 2 for size and 4 for
// colours. While one is set, the arrow keys act on the window or the colours.
TEST_F(Behaviour, KeyboardMoveAndSizeMode)
{
  OVWHANDLE w = moveable(5, 10, 6, 12);
  EXPECT_EQ(press(w, s_F7), 0u);
  EXPECT_EQ(ovwa->arrowMode, 1u);
  std::vector<std::string> expect = {"Use arrow keys to MOVE window; insert=SIZE, ENTER=end"};
  EXPECT_EQ(footers(), expect);
  // The rows build on each other: each starts from the placement the row before it left, beginning
  // with columns 10-21 and rows 5-10. Changing or moving one row shifts the numbers of those after
  // it. Positions such as left -1 or right 80 are valid, because the borders may lie outside the
  // parent while the client area fits up to its edge: with right 80 the last client column is 79.
  struct
  {
    ULONG   key;
    ULONG   mode;                              // the mode after the key
    int16_t left, top, right, bottom;
  } steps[] = {
    {k_RIGHT, 1, 11, 5, 22, 10},
    {k_DOWN, 1, 11, 6, 22, 11},
    {k_UP, 1, 11, 5, 22, 10},
    {k_LEFT, 1, 10, 5, 21, 10},
    {k_HOME, 1, -1, 5, 10, 10},                // the client area to the parent's left edge
    {k_END, 1, 69, 5, 80, 10},                 // the client area to the right edge
    {k_PGUP, 1, 69, -1, 80, 4},
    {k_PGDN, 1, 69, 20, 80, 25},
    {k_INSERT, 2, 69, 20, 80, 25},
    {k_UP, 2, 69, 20, 80, 24},
    {k_LEFT, 2, 69, 20, 78, 24},               // two columns less: 10 wide
    {k_LEFT, 2, 69, 20, 76, 24},               // 8 wide
    {k_LEFT, 2, 69, 20, 76, 24},               // 6 would be too narrow: refused
    {k_RIGHT, 2, 69, 20, 78, 24},
    {k_RIGHT, 2, 69, 20, 80, 24},
    {k_HOME, 2, 69, 20, 78, 24},               // client width 8
    {k_PGUP, 2, 69, 20, 78, 22},               // one client row
    {k_INSERT, 1, 69, 20, 78, 22},
  };
  // The two lower limits for the width differ. k_LEFT stops at 8 columns for the whole window,
  // while k_HOME leaves 8 for the client area, which makes 10 with the side borders: columns
  // 69-78. k_PGUP leaves rows 20-22, which are title, one client row and footer.
  for (const auto &s : steps)
  {
    EXPECT_EQ(press(w, s.key), 0u);
    OVRECT b = border(w);
    EXPECT_EQ(ovwa->arrowMode, s.mode) << ovwKeyDescription(s.key);
    EXPECT_EQ(b.left, s.left) << ovwKeyDescription(s.key);
    EXPECT_EQ(b.top, s.top) << ovwKeyDescription(s.key);
    EXPECT_EQ(b.right, s.right) << ovwKeyDescription(s.key);
    EXPECT_EQ(b.bottom, s.bottom) << ovwKeyDescription(s.key);
    std::vector<std::string> f = footers();
    // back() on an empty vector is undefined, so the test stops here if a key left no footer.
    ASSERT_FALSE(f.empty());
    // The first 24 characters reach just past the word MOVE or SIZE, which is the part that
    // differs between the two modes.
    EXPECT_EQ(f.back().substr(0, 24), (s.mode == 1) ? "Use arrow keys to MOVE w" : "Use arrow keys to SIZE w");
  }
  // Enter ends the mode and is gone; any other key ends it and is handled.
  EXPECT_EQ(press(w, k_ENTER), 0u);
  EXPECT_EQ(ovwa->arrowMode, 0u);
  std::vector<OVWQMSG> all = queued();
  // One message in all: the footer reset. A k_ENTER handed on would show up here as a second one.
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].msg, (ULONG)WM_SETFOOTER);
  EXPECT_EQ(all[0].mp1, nullptr);
  // Size mode can be entered directly, without passing through move mode and k_INSERT.
  EXPECT_EQ(press(w, s_F8), 0u);
  EXPECT_EQ(ovwa->arrowMode, 2u);
  (void)queued();
  EXPECT_EQ(press(w, k_F1), 0u);
  EXPECT_EQ(ovwa->arrowMode, 0u);
  // The key comes round again and, through the system accelerator, asks for help.
  std::vector<OVWQMSG> helps = take(WM_HELP);
  ASSERT_EQ(helps.size(), 1u);
  EXPECT_EQ(helps[0].hwnd, w);
}

TEST_F(Behaviour, SizeModeNarrowsByTwoColumnsDownToEight)
{
  struct
  {
    int16_t cols;
    int16_t after;
  } cases[] = {{9, 9}, {10, 8}, {12, 10}};
  // These windows have no side borders, so the limit applies to the plain width. From 9 a step
  // would give 7, which is below 8, and nothing changes; from 10 it gives exactly 8 and is
  // allowed.
  for (const auto &c : cases)
  {
    OVWHANDLE w = make(5, 10, 4, c.cols, VISIBLE | MOVEABLE, OVW_FRAME);
    // The mode is set by hand, so the single k_LEFT is the only key the window sees.
    ovwa->arrowMode = 2;
    EXPECT_EQ(press(w, k_LEFT), 0u);
    EXPECT_EQ(border(w).right - border(w).left + 1, c.after) << c.cols;
    ovwa->arrowMode = 0;
    EXPECT_EQ(ovwDestroyWindow(w), 0u);
  }
  // A window that cannot move passes mode keys to its parent.
  OVWHANDLE fixed = make(5, 10, 4, 12, VISIBLE, OVW_FRAME);
  ovwa->arrowMode = 1;
  (void)queued();
  EXPECT_EQ(press(fixed, k_RIGHT), 0u);
  EXPECT_EQ(border(fixed).left, 10);
  // A mode that is on does not make a fixed window move: its left edge stays at 10 and the key is
  // posted to the parent, here the desktop.
  std::vector<std::pair<OVWHANDLE, ULONG>> expect = {{desk_, k_RIGHT}};
  EXPECT_EQ(keys(), expect);
}

// Schemes run from 1 to 7 and wrap at both ends: k_DOWN on 7 gives 1 and k_UP on 1 gives 7. The
// last figure of the footer is stepped by k_PGUP and k_PGDN and wraps within 0-4, so k_PGUP on 0
// gives 4.
TEST_F(Behaviour, ColourMode)
{
  OVWHANDLE w = make(5, 10, 4, 12, VISIBLE, OVW_FRAME);
  EXPECT_EQ(press(w, s_F12), 0u);
  EXPECT_EQ(ovwa->arrowMode, 4u);
  const char *tail = " - Use arrow keys to change;  ENTER=end";
  struct
  {
    ULONG       key;
    ULONG       scheme;
    const char *footer;
  } steps[] = {
    {0, 2, "Colors:  3D-style Commander 0/1"},
    {k_DOWN, 3, "Colors:  Quarn classic Cyan 0/0"},
    {k_PGUP, 3, "Colors:  Quarn classic Cyan 0/4"},
    {k_PGUP, 3, "Colors:  Quarn classic Cyan 0/3"},
    {k_PGDN, 3, "Colors:  Quarn classic Cyan 0/4"},
    {k_PGDN, 3, "Colors:  Quarn classic Cyan 0/0"},
    {k_END, 7, "Colors:  Black & White only 0/0"},
    {k_DOWN, 1, "Colors:  Grey 3-dimensional 0/1"},
    {k_UP, 7, "Colors:  Black & White only 0/0"},
    {k_HOME, 1, "Colors:  Grey 3-dimensional 0/1"},
    {k_INSERT, 1, "Colors:  Grey 3-dimensional 0/1"},
  };
  for (const auto &s : steps)
  {
    // Key 0 stands for no key press. That row checks the footer which s_F12 itself posted on
    // entering the mode.
    if (s.key != 0)
    {
      EXPECT_EQ(press(w, s.key), 0u);
    }
    EXPECT_EQ(ovwcs_id, s.scheme);
    std::vector<std::string> f = footers();
    // Exactly one footer per key, also for k_INSERT, which changes no colour.
    ASSERT_EQ(f.size(), 1u) << ovwKeyDescription(s.key);
    EXPECT_EQ(f[0], std::string(s.footer) + tail);
  }
  // Left and right step the output window's colour style and repaint it alone.
  OVWHANDLE out = make(12, 0, 10, 80, VISIBLE, OVW_SBVIEW);
  ovwWindowData(out)->sb.colorStyle = 7;
  (void)queued();
  EXPECT_EQ(press(w, k_RIGHT), 0u);
  // The style wraps within 0-7: 7 + 1 gives 0, and the two steps to the left further down go from
  // 0 over 7 to 6. The key goes to w, yet the output window's data changes.
  EXPECT_EQ(ovwWindowData(out)->sb.colorStyle, 0u);
  std::vector<OVWQMSG> all = queued();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].msg, (ULONG)WM_PAINT);
  EXPECT_EQ(all[0].hwnd, out);
  EXPECT_EQ(std::string((const char *)all[1].mp1), std::string("Colors:  Grey 3-dimensional 0/1") + tail);
  EXPECT_EQ(press(w, k_LEFT), 0u);
  EXPECT_EQ(press(w, k_LEFT), 0u);
  EXPECT_EQ(ovwWindowData(out)->sb.colorStyle, 6u);
  (void)queued();
  EXPECT_EQ(press(w, k_ENTER), 0u);
  EXPECT_EQ(ovwa->arrowMode, 0u);
}

TEST_F(Behaviour, AltSlashCyclesTheTraceLevel)
{
  OVWHANDLE w = make(5, 10, 4, 12, VISIBLE, OVW_FRAME);
  // The value returned here is handed back to OvScreenState at the end, so the screen state is the
  // same for the next test.
  int screen = OvScreenState(2);
  OvScreenState(1);                            // the level-100 lines go nowhere
  struct
  {
    BOOL        logOnly;
    ULONG       level;
    const char *top;                           // desktop top line from column 24
  } steps[] = {
    {FALSE, 1, "........"},
    {FALSE, 100, "Tracing to SCREEN ...      "},
    {FALSE, 0, "Tracing stopped, no delay ... "},
    {TRUE, 1, "........"},
    {TRUE, 100, "Tracing to nowhere ...     "},
    {TRUE, 0, "Tracing stopped, no delay ... "},
  };
  OvTrSlowDown = 5;
  // Six rows make two full rounds of 0, 1, 100 and back to 0, so the trace level ends where it
  // began. OvTrLogOnly changes only the wording at level 100. The background is drawn anew before
  // each key, so that a line from the round before cannot pass for a new one.
  for (const auto &s : steps)
  {
    background();
    OvTrLogOnly = s.logOnly;
    EXPECT_EQ(press(w, a_SLASH), 0u);
    EXPECT_EQ(OvTrLevel, s.level);
    EXPECT_EQ(cellText(0, 24, (int)strlen(s.top)), s.top) << s.level;
  }
  EXPECT_EQ(OvTrSlowDown, 0u) << "tracing stops with no slow-down";
  OvTrLogOnly = FALSE;
  OvScreenState(screen);
}

TEST_F(Behaviour, HelpFromTheWindowTheListItemOrTheOwner)
{
  static const char *const texts[] = {"one", "two", NULL};
  ASSERT_EQ(OvSelistFromTxt(texts, FALSE, TRUE, &list_), 0u);
  list_->items[1]->helpid = 2;
  OVWHANDLE dialog = make(2, 2, 10, 40, VISIBLE, OVW_FRAME);
  OVWHANDLE box = make(1, 1, 2, 10, VISIBLE, OVW_LISTBOX, [&](OVWINDOW &s) { s.lb.list = list_; }, dialog);
  EXPECT_EQ(press(box, s_F1), 0u);
  // s_F1 only posts the request to the same window. Which help is shown, or who gets the request
  // next, is decided when WM_HELP is handled, as the direct sends below do.
  std::vector<OVWQMSG> helps = take(WM_HELP);
  ASSERT_EQ(helps.size(), 1u);
  EXPECT_EQ(helps[0].hwnd, box);
  // The cursor item's help id 2 sends it on to the owner.
  ovwWindowData(box)->lb.cpos = 1;
  EXPECT_EQ(ovwSendMsg(box, WM_HELP, pv(5), pv(6)), 0u);
  helps = take(WM_HELP);
  ASSERT_EQ(helps.size(), 1u);
  EXPECT_EQ(helps[0].hwnd, dialog);
  EXPECT_EQ(helps[0].mp1, pv(5));
  // Shown here: the pending abort of the Esc that closed the help is gone.
  ovwWindowData(box)->lb.cpos = 0;
  // 99 is a marker. The 0 found afterwards can then only come from the help call, not from an
  // earlier state.
  ovwHelpLastRequest = 99;
  OvSetPendingAbort();
  EXPECT_EQ(ovwSendMsg(box, WM_HELP, NULL, NULL), 0u);
  EXPECT_EQ(ovwHelpLastRequest, 0u) << "the help dialog ran";
  EXPECT_EQ(ovk_Abort, 0);
  EXPECT_TRUE(take(WM_HELP).empty());
}

TEST_F(Behaviour, TabMovesTheFocus)
{
  OVWHANDLE a = make(2, 2, 1, 10, VISIBLE, OVW_BUTTON);
  OVWHANDLE b = make(4, 2, 1, 10, VISIBLE, OVW_BUTTON);
  ASSERT_EQ(ovwSetFocus(a), 0u);
  EXPECT_EQ(press(a, k_TAB), 0u);
  // The focus changes while the key is handled, so it can be read at once without running the
  // queue.
  EXPECT_EQ(ovwa->focus, b);
  EXPECT_EQ(press(b, s_TAB), 0u);
  EXPECT_EQ(ovwa->focus, a);
}

TEST_F(Behaviour, WindowStateMessages)
{
  static const char *const texts[] = {"one", "two", "three", NULL};
  ASSERT_EQ(OvSelistFromTxt(texts, FALSE, TRUE, &list_), 0u);
  OVWHANDLE box = make(5, 10, 6, 12, VISIBLE | TITLEBORDER, OVW_LISTBOX, [&](OVWINDOW &s) {
    s.lb.list = list_;
    s.footer  = (char *)"original";
  });
  EXPECT_EQ(ovwSendMsg(box, WM_SIZE, NULL, NULL), 0u);
  // Six rows less the title line make 5. The value follows the window and not the list, which has
  // only three items.
  EXPECT_EQ(list_->vsize, 5u) << "a list box shows as many items as it has client rows";
  EXPECT_EQ(ovwSendMsg(box, WM_ACTIVATE, pv(TRUE), NULL), 0u);
  EXPECT_TRUE(ovwQueryWindowUShort(box, WINDOW_FLAGS) & WF_ACTIVE);
  EXPECT_EQ(take(WM_BORDER).size(), 1u);
  EXPECT_EQ(ovwSendMsg(box, WM_SELECTED, pv(TRUE), NULL), 0u);
  EXPECT_EQ(ovwSendMsg(box, WM_ACTIVATE, NULL, NULL), 0u);
  // The whole flag word is compared: deactivating must clear WF_ACTIVE and leave WF_SELECTED,
  // which was set in between.
  EXPECT_EQ(ovwQueryWindowUShort(box, WINDOW_FLAGS), WF_SELECTED);
  (void)queued();
  EXPECT_EQ(ovwSendMsg(box, WM_SETFOOTER, (void *)"changed", NULL), 0u);
  EXPECT_STREQ(ovwWindowData(box)->footer, "changed");
  EXPECT_EQ(ovwSendMsg(box, WM_SETFOOTER, NULL, NULL), 0u);
  // A null text brings back the footer given at creation, so that one has to survive while another
  // is shown.
  EXPECT_STREQ(ovwWindowData(box)->footer, "original");
  EXPECT_EQ(ovwSendMsg(box, WM_CURSORVIS, pv(TRUE), NULL), 0u);
  EXPECT_TRUE(ovwHandle2Base(box)->cursorVisible);
  EXPECT_EQ(ovwSendMsg(box, WM_USER + 5, NULL, NULL), 0u) << "unknown messages are ignored";
  EXPECT_EQ(ovwGenericWinProc(0xDEADBEEF, WM_PAINT, NULL, NULL), 206u);

  // Focus: a list box tells its owner, repaints itself, and clears the
  // footer when it loses the focus.
  EXPECT_EQ(ovwSetFocus(box), 0u);
  std::vector<OVWQMSG> all = queued();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].msg, (ULONG)WM_CONTROL);
  EXPECT_EQ(all[0].hwnd, desk_);
  // mp1 carries two halves: a notification number above bit 16 and the window id of the control
  // below it. The number is 2 for a gained focus; ListClicksAreRelativeToTheClientArea expects 1
  // for a chosen item.
  EXPECT_EQ((uintptr_t)all[0].mp1, ((uintptr_t)2 << 16) | ovwQueryWindowUShort(box, WINDOW_ID));
  EXPECT_EQ(all[0].mp2, (void *)list_);
  EXPECT_EQ(all[1].msg, (ULONG)WM_PAINT);
  EXPECT_EQ(all[1].hwnd, box);
  EXPECT_EQ(ovwSetFocus(desk_), 0u);
  EXPECT_EQ(footers(), std::vector<std::string>{"(null)"});
}

TEST_F(Behaviour, MenuHeadingFocusAndAutoDrop)
{
  static const char *const texts[] = {"Open", NULL};
  ASSERT_EQ(OvSelistFromTxt(texts, FALSE, TRUE, &list_), 0u);
  OVWHANDLE heading = make(0, 2, 1, 8, VISIBLE | DROPMENU | AUTODROP, OVW_LISTBOX, [&](OVWINDOW &s) {
    s.lb.list = list_;
    s.footer  = (char *)"File menu";
  });
  (void)queued();
  ASSERT_EQ(ovwSetFocus(heading), 0u);
  std::vector<OVWQMSG> all = queued();
  // The order matters: footer, then the a_ENTER that opens the menu because of AUTODROP, then the
  // repaint. Unlike the plain list box above, the heading sends its owner no WM_CONTROL.
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].msg, (ULONG)WM_SETFOOTER);
  EXPECT_STREQ((const char *)all[0].mp1, "File menu");
  EXPECT_EQ(all[1].msg, (ULONG)WM_CHAR);
  EXPECT_EQ(all[1].mp2, pv(a_ENTER));
  EXPECT_EQ(all[2].msg, (ULONG)WM_PAINT);
  ASSERT_EQ(ovwSetFocus(desk_), 0u);
  (void)queued();
  ASSERT_TRUE(ovwSetWindowUShort(heading, WINDOW_FLAGS, WF_DROPDELAY));
  ASSERT_EQ(ovwSetFocus(heading), 0u);
  EXPECT_TRUE(keys().empty()) << "a delayed drop opens on the next focus";
  // WF_DROPDELAY works once. The focus that skips the drop also clears the flag.
  EXPECT_EQ(ovwQueryWindowUShort(heading, WINDOW_FLAGS), 0);
}

TEST_F(Behaviour, CloseMarkClicks)
{
  // Border columns 10-39: the client ends at 38, "[X]" is 36-38.
  OVWHANDLE dialog = make(2, 10, 10, 30, VISIBLE | TITLEBORDER | SIDEBORDERS | CLOSEMARK, OVW_FRAME);
  struct
  {
    int16_t col;
    size_t  closes;
  } cases[] = {{37, 2}, {36, 2}, {35, 1}, {27, 1}, {19, 1}, {18, 0}};
  // The columns sit on both sides of each change in the count: 35 and 36, 18 and 19.
  for (const auto &c : cases)
  {
    (void)queued();
    EXPECT_EQ(ovwSendMsg(dialog, WM_BUTTONDOWN, ovwMouseMp1(2, c.col), pv(OVW_BTN_LEFT)), 0u);
    std::vector<OVWQMSG> closes = take(WM_CLOSE);
    EXPECT_EQ(closes.size(), c.closes) << "column " << c.col;
    for (const OVWQMSG &m : closes)
    {
      EXPECT_EQ(m.hwnd, dialog);
    }
  }
  // Minimised, the mark brings it back.
  ASSERT_TRUE(ovwSetWindowUShort(dialog, WINDOW_FLAGS, WF_MINIMIZED));
  (void)queued();
  // Only the flag was set and the border kept its size, so the same cell, row 2 and column 37,
  // still hits the mark. The flag alone turns the close into a posted k_F12.
  EXPECT_EQ(ovwMouseButtonDown(dialog, WM_BUTTONDOWN, ovwMouseMp1(2, 37), pv(OVW_BTN_LEFT)), 0u);
  std::vector<std::pair<OVWHANDLE, ULONG>> expect = {{dialog, k_F12}};
  EXPECT_EQ(keys(), expect);
  // Outside the modal area there is no close mark.
  ASSERT_TRUE(ovwSetWindowUShort(dialog, WINDOW_FLAGS, 0));
  OVWHANDLE other = make(20, 0, 2, 10, VISIBLE, OVW_FRAME);
  ovwa->modality = other;
  (void)queued();
  (void)ovwMouseButtonDown(dialog, WM_BUTTONDOWN, ovwMouseMp1(2, 37), pv(OVW_BTN_LEFT));
  EXPECT_TRUE(take(WM_CLOSE).empty());
}

TEST_F(Behaviour, ListClicksAreRelativeToTheClientArea)
{
  static const char *const texts[] = {"a", "b", "c", "d", "e", "f", "g", "h", NULL};
  struct
  {
    ULONG   style;
    ULONG   msg;
    int16_t row;
    ULONG   selected;                          // 99: nothing chosen
    bool    enter;
  } cases[] = {
    {0, WM_BUTTONDOWN, 8, 4, true},            // client row 2 under top 2
    {0, WM_BUTTONDOWN, 6, 2, true},
    {CLICKSELECT, WM_BUTTONDOWN, 7, 3, false},
    {CLICKSELECT, WM_BUTTONDBLCLK, 7, 3, true},
    {0, WM_BUTTONDOWN, 10, 99, false},         // below the last item
  };
  // The title line is row 5, so client rows start at 6 and the item is row - 6 + top. Row 8 gives
  // 2 + 2 = 4. Row 10 gives 4 + 2 = 6, which equals the count and so hits no item. Without
  // CLICKSELECT one press chooses and enters; with it, a single press only chooses and the double
  // click enters too.
  for (const auto &c : cases)
  {
    ASSERT_EQ(OvSelistFromTxt(texts, FALSE, TRUE, &list_), 0u);
    list_->count = 6;                        // items 0-5
    list_->top = 2;
    list_->selected = 99;
    OVWHANDLE box = make(5, 20, 6, 12, VISIBLE | TITLEBORDER | c.style, OVW_LISTBOX,
                         [&](OVWINDOW &s) { s.lb.list = list_; });
    (void)queued();
    EXPECT_EQ(ovwMouseButtonDown(box, c.msg, ovwMouseMp1(c.row, 25), pv(OVW_BTN_LEFT)), 0u);
    EXPECT_EQ(list_->selected, c.selected) << "row " << c.row;
    std::vector<OVWQMSG> all = queued();
    bool enter = false;
    bool told  = false;
    for (const OVWQMSG &m : all)
    {
      enter = enter || (m.msg == WM_CHAR && m.hwnd == box && m.mp2 == pv(k_ENTER));
      if (m.msg == WM_CONTROL && m.hwnd == desk_ && ((uintptr_t)m.mp1 >> 16) == 1)
      {
        told = true;
        EXPECT_EQ(m.mp2, (void *)list_);
      }
    }
    EXPECT_EQ(enter, c.enter) << "row " << c.row << " style " << c.style;
    EXPECT_EQ(told, c.selected != 99);
    if (c.selected != 99)
    {
      // The cursor position is the row within the client area, not the item number: 2 for row 8,
      // although item 4 is selected.
      EXPECT_EQ(ovwWindowData(box)->lb.cpos, (int16_t)(c.row - 6));
    }
    // The box goes before its list, in the same order as in TearDown. The count is then put back
    // to the eight entries the list was built with, so that ovSelDestroy sees all of them.
    EXPECT_EQ(ovwDestroyWindow(box), 0u);
    list_->count = 8;
    (void)ovSelDestroy(&list_);
  }
}

TEST_F(Behaviour, ClicksByClass)
{
  char buf[32] = "hello";
  OVWHANDLE field = make(3, 10, 1, 20, VISIBLE, OVW_ENTRYFIELD, [&](OVWINDOW &s) { s.ef.buf = buf; });
  OVWHANDLE button = make(5, 10, 1, 8, VISIBLE, OVW_BUTTON);
  OVWHANDLE frame = make(7, 10, 3, 20, VISIBLE, OVW_FRAME);
  struct
  {
    OVWHANDLE hwnd;
    int16_t   row, col;
    ULONG     state;
    ULONG     result;
    ULONG     key;                             // posted to the clicked window, 0 none
    int16_t   cursorPos;
  } cases[] = {
    {field, 3, 13, OVW_BTN_LEFT, 0, a_U, 3},
    {field, 3, 28, OVW_BTN_LEFT, 0, a_U, 5},   // beyond the text: at its end
    {field, 3, 11, OVW_BTN_LEFT | 0x30000, 0, a_C, 1},
    {field, 3, 12, OVW_BTN_LEFT | 0xC0000, 0, a_V, 2},
    {button, 5, 12, OVW_BTN_LEFT, 0, k_SPACE, -1},
    {frame, 8, 12, OVW_BTN_LEFT, 217, 0, -1},
    {frame, 8, 12, OVW_BTN_RIGHT, 0, 0, -1},   // button 2 is ignored
    {field, 3, 14, OVW_BTN_MIDDLE, 0, 0, -1},  // button 3 too, on this system
  };
  // The cursor position is the column less the field's left edge, limited to the text length: 13 -
  // 10 = 3, but 28 - 10 = 18 becomes 5 for "hello". A cursorPos of -1 skips the field checks. The
  // frame posts no key in either case, but its result differs by button: 217 for the left and 0
  // for the right.
  for (const auto &c : cases)
  {
    (void)queued();
    EXPECT_EQ(ovwMouseButtonDown(c.hwnd, WM_BUTTONDOWN, ovwMouseMp1(c.row, c.col), pv(c.state)), c.result);
    std::vector<std::pair<OVWHANDLE, ULONG>> got = keys();
    std::vector<std::pair<OVWHANDLE, ULONG>> expect;
    if (c.key != 0)
    {
      expect.push_back({c.hwnd, c.key});
    }
    EXPECT_EQ(got, expect) << ovwClassDescription(c.hwnd) << " col " << c.col;
    if (c.cursorPos >= 0)
    {
      EXPECT_EQ(ovwWindowData(field)->ef.cursorPos, c.cursorPos);
      EXPECT_EQ(ovwa->focus, field);
    }
  }
}

TEST_F(Behaviour, ScrollMarksAndTheMenuToggle)
{
  // Static, because the lambda below captures nothing and could not name a local array.
  static char *lines[] = {(char *)"x", NULL};
  // Client rows 6-11, columns 21-38; the right border is column 39.
  OVWHANDLE tv = make(5, 20, 8, 20, VISIBLE | TITLEBORDER | SIDEBORDERS | FOOTRBORDER, OVW_TEXTVIEW,
                      [](OVWINDOW &s) { s.tv.lines = lines; });
  // This window has no borders, so client rows count from 14. Its marks are not on the first and
  // last row: row 16 is up, 18 page up and 19 down, and columns 77 to 79 are all hit in the cases
  // below.
  OVWHANDLE out = make(14, 0, 10, 80, VISIBLE, OVW_SBVIEW);
  struct
  {
    OVWHANDLE hwnd;
    int16_t   row, col;
    ULONG     key;
  } cases[] = {
    {tv, 6, 39, k_UP}, {tv, 11, 39, k_DOWN}, {tv, 7, 39, k_PGUP}, {tv, 9, 39, k_PGDN},
    {tv, 8, 38, k_PGUP},                       // the client's right column counts
    {out, 16, 78, k_UP}, {out, 19, 79, k_DOWN}, {out, 18, 77, k_PGUP}, {out, 14 + 4, 79, k_PGUP},
  };
  for (const auto &c : cases)
  {
    (void)queued();
    EXPECT_EQ(ovwMouseButtonDown(c.hwnd, WM_BUTTONDOWN, ovwMouseMp1(c.row, c.col), pv(OVW_BTN_LEFT)), 0u);
    std::vector<std::pair<OVWHANDLE, ULONG>> expect = {{c.hwnd, c.key}};
    EXPECT_EQ(keys(), expect) << c.row << "," << c.col;
  }
  // The desktop, and a menu heading, open the menu through the focus window.
  OVWHANDLE heading = make(0, 2, 1, 8, VISIBLE | DROPMENU, OVW_LISTBOX);
  // The menu key is posted to the focus window and not to the clicked one, so the focus must be
  // known before the two clicks.
  ASSERT_EQ(ovwSetFocus(tv), 0u);
  (void)queued();
  EXPECT_EQ(ovwMouseButtonDown(desk_, WM_BUTTONDOWN, ovwMouseMp1(3, 3), pv(OVW_BTN_LEFT)), 0u);
  EXPECT_EQ(ovwMouseButtonDown(heading, WM_BUTTONDOWN, ovwMouseMp1(0, 3), pv(OVW_BTN_LEFT)), 0u);
  std::vector<std::pair<OVWHANDLE, ULONG>> expect = {{tv, OVW_KEY_MENU}, {tv, OVW_KEY_MENU}};
  EXPECT_EQ(keys(), expect);
  EXPECT_EQ(ovwa->menuOpenId, ovwQueryWindowUShort(heading, WINDOW_ID));
}

TEST_F(Behaviour, DraggingTheTitleMovesAndTheCornerSizes)
{
  OVWHANDLE w = moveable(5, 10, 8, 20);
  void *left = pv(OVW_BTN_LEFT);
  EXPECT_EQ(ovwSendMsg(w, WM_STARTDRAG, ovwMouseMp1(5, 15), left), 0u);
  EXPECT_EQ(ovwQueryCapture(), w);
  EXPECT_EQ(ovwa->dragFlags, OVW_DRAG_MOVE);
  // The grip is 5 columns from the left edge on the title row, and the window keeps that distance:
  // pointer column 18 gives left 18 - 5 = 13.
  EXPECT_EQ(ovwSendMsg(w, WM_MOUSEMOVE, ovwMouseMp1(7, 18), left), 0u);
  EXPECT_EQ(border(w).top, 7);
  EXPECT_EQ(border(w).left, 13);
  // The release is also the last move: row 8 is applied before the capture and the drag flags are
  // cleared.
  EXPECT_EQ(ovwSendMsg(w, WM_BUTTONUP, ovwMouseMp1(8, 18), NULL), 0u);
  EXPECT_EQ(border(w).top, 8);
  EXPECT_EQ(ovwQueryCapture(), (OVWHANDLE)0);
  EXPECT_EQ(ovwa->dragFlags, 0u);

  // Bottom-right corner of the client area: a size drag in even columns.
  OVRECT c = ovwWindowData(w)->client;
  EXPECT_EQ(ovwSendMsg(w, WM_STARTDRAG, ovwMouseMp1(c.bottom, c.right), left), 0u);
  EXPECT_EQ(ovwa->dragFlags, OVW_DRAG_SIZE);
  int width = border(w).right - border(w).left + 1;
  EXPECT_EQ(ovwSendMsg(w, WM_MOUSEMOVE, ovwMouseMp1((int16_t)(c.bottom + 2), (int16_t)(c.right + 4)), left), 0u);
  EXPECT_EQ(border(w).right - border(w).left + 1, width + 4);
  // Top row 8 plus 7 gives the old bottom of the 8 rows, and the pointer moved down by 2.
  EXPECT_EQ(border(w).bottom, 8 + 7 + 2);
  EXPECT_EQ(ovwSendMsg(w, WM_BUTTONUP, ovwMouseMp1((int16_t)(c.bottom + 2), (int16_t)(c.right + 4)), NULL), 0u);
  EXPECT_EQ(ovwQueryCapture(), (OVWHANDLE)0);

  // A list box in a moveable frame drags the frame.
  OVWHANDLE box = make(1, 1, 4, 10, VISIBLE | TITLEBORDER, OVW_LISTBOX, nullptr, w);
  EXPECT_EQ(ovwSendMsg(box, WM_MOUSEMOVE, ovwMouseMp1(border(box).top, (int16_t)(border(box).left + 2)), left), 0u);
  EXPECT_EQ(ovwQueryCapture(), w);
  (void)ovwSetCapture(0);
  // Capture and drag flags are shared by all windows. Left set, they would carry this drag over
  // into the next case.
  ovwa->dragFlags = 0;

  // A fixed frame takes no capture.
  OVWHANDLE fixed = make(20, 10, 3, 20, VISIBLE | TITLEBORDER, OVW_FRAME);
  EXPECT_EQ(ovwSendMsg(fixed, WM_MOUSEMOVE, ovwMouseMp1(20, 15), left), 0u);
  EXPECT_EQ(ovwQueryCapture(), (OVWHANDLE)0);
  ovwa->dragFlags = 0;
}

TEST_F(Behaviour, MoveModeFooterThroughTheMessageLoop)
{
  // A desktop served by the default procedure, with a footer line.
  ovwHandle2Base(desk_)->winproc = NULL;
  ovwWindowData(desk_)->style |= FOOTRBORDER;
  OVWHANDLE w = moveable(5, 10, 6, 20);
  ASSERT_EQ(ovwSetFocus(w), 0u);
  (void)queued();
  // One turn of a real message loop: the key enters as input, is fetched, goes to the focus
  // window, and then the messages it posted are dispatched, the footer for the desktop among them.
  // An ASSERT in here leaves only the lambda, not the test.
  auto run = [&](ULONG code) {
    key(code);
    OVWQMSG m;
    ASSERT_TRUE(ovwGetMsg(&m));
    EXPECT_EQ(m.hwnd, w);
    (void)ovwDispatchMsg(&m);
    for (OVWQMSG q : queued())
    {
      (void)ovwDispatchMsg(&q);
    }
  };
  const std::string text = "Use arrow keys to MOVE window; insert=SIZE, ENTER=end";
  run(s_F7);
  // The footer is centred: the text has 53 characters, and (80 - 53) / 2 rounds down to column 13,
  // the column where the last check looks for blanks.
  EXPECT_EQ(cellText(24, (80 - (int)text.size()) / 2, (int)text.size()), text);
  run(k_RIGHT);
  EXPECT_EQ(border(w).left, 11);
  EXPECT_EQ(cellText(24, (80 - (int)text.size()) / 2, (int)text.size()), text);
  run(k_ENTER);
  EXPECT_EQ(ovwa->arrowMode, 0u);
  EXPECT_EQ(cellText(24, 13, 10), "          ") << "the footer is gone again";
}
