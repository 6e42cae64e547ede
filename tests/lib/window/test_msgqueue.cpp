// The message queue and the making of messages from keys and mouse reports.
#include "tests/lib/window/winharness.h"

#include <chrono>
#include <thread>

using namespace wintest;

namespace
{
// Each case starts with a desktop, a frame over all 25 by 80 cells and a drained queue, so the
// next message read comes from what the test itself posts, types or clicks.
class Queue : public Desk
{
protected:
  void SetUp() override
  {
    Desk::SetUp();
    desk_ = deskUp();
    // Full-screen frame on top so every cell has one target.
    frame_ = window(desk_, 0, 0, 25, 80);
    (void)queued();
    // Mouse state lives across calls: start every case from a release far away.
    mouse(24, 79, 0);
    // A mouse report turns into a message only when ovwGetMsg reads it. Left unread, the release
    // sent above would be the first thing every test gets.
    OVWQMSG m;
    (void)ovwGetMsg(&m);
  }
  // Drops the return value of ovwGetMsg, so tests that check whether the loop goes on call
  // ovwGetMsg themselves.
  OVWQMSG next()
  {
    OVWQMSG m = {};
    (void)ovwGetMsg(&m);
    return m;
  }
  OVWHANDLE desk_ = 0;
  OVWHANDLE frame_ = 0;
};

struct Cell
{
  ULONG   msg;
  int16_t row, col;
  bool operator==(const Cell &o) const { return msg == o.msg && row == o.row && col == o.col; }
};

// GoogleTest prints a Cell through this operator when a comparison fails, which gives the message
// name, row and column in place of raw bytes.
std::ostream &operator<<(std::ostream &os, const Cell &c)
{
  return os << ovwMsgDescription(c.msg) << "@" << c.row << "," << c.col;
}

// Mouse messages carry row and column packed in mp1. The window and mp2 are left out here, so
// tests check those on the message itself.
Cell cellOf(const OVWQMSG &m)
{
  return {m.msg, ovwMp1Row(m.mp1), ovwMp1Col(m.mp1)};
}
}

TEST_F(Queue, HoldsTwoHundredFiftyFiveInOrder)
{
  // Each post has its own number, WM_USER + 0 to WM_USER + 254, so the read loop below checks
  // order as well as count.
  for (ULONG i = 0; i < 255; i++)
  {
    ASSERT_TRUE(ovwPostMsg(frame_, WM_USER + i, NULL, NULL)) << "post " << i;
  }
  // The refused post must leave the held messages alone: the next read still gives WM_USER + 0.
  EXPECT_FALSE(ovwPostMsg(frame_, WM_USER + 999, NULL, NULL)) << "the 256th";
  for (ULONG i = 0; i < 255; i++)
  {
    OVWQMSG m = next();
    ASSERT_EQ(m.msg, WM_USER + i);
  }
  key('a');
  EXPECT_EQ(next().msg, WM_CHAR) << "empty again: input comes next";
}

TEST_F(Queue, EmptiedQueueReadsInput)
{
  ASSERT_TRUE(ovwPostMsg(frame_, WM_USER, NULL, NULL));
  // Had the posted WM_USER survived this call, it would come out ahead of the key.
  ovwEmptyMsgQueue();
  key('q');
  OVWQMSG m = next();
  EXPECT_EQ(m.msg, WM_CHAR);
  // A key goes to the window with the focus, with its code in mp2.
  EXPECT_EQ(m.hwnd, ovwa->focus);
  EXPECT_EQ(m.mp1, nullptr);
  EXPECT_EQ(m.mp2, (void *)(uintptr_t)'q');
}

TEST_F(Queue, MessageForADestroyedWindowIsIgnored)
{
  OVWHANDLE w = window(desk_, 1, 1, 3, 10);
  (void)queued();
  ASSERT_TRUE(ovwPostMsg(w, WM_USER, NULL, NULL));
  ASSERT_TRUE(ovwQueueMsgPresent(w, WM_USER));
  ASSERT_EQ(ovwDestroyWindow(w), 0u);
  EXPECT_FALSE(ovwQueueMsgPresent(w, WM_USER));
  OVWQMSG m = next();
  // The destroyed window's message keeps its place and number; only its handle is replaced, by
  // 0xDEADBEEF.
  EXPECT_EQ(m.hwnd, (OVWHANDLE)0xDEADBEEF);
  EXPECT_EQ(m.msg, WM_USER);
  seen().clear();
  // Dispatching the marked message reaches no procedure and returns 206, as a send to handle 0
  // does in the next test.
  EXPECT_EQ(ovwDispatchMsg(&m), 206u);
  EXPECT_TRUE(seen().empty());
}

TEST_F(Queue, SendAndDispatchReachTheProcedure)
{
  // Created last, so it lies on top and is the window that OVW_TOPWINDOW stands for below. Its
  // NULL procedure is what the first send is about.
  OVWHANDLE plain = window(desk_, 1, 1, 3, 10, VISIBLE, OVW_FRAME, NULL);
  (void)queued();
  seen().clear();
  EXPECT_EQ(ovwSendMsg(OVW_TOPWINDOW, WM_USER + 1, (void *)7, (void *)8), 0u);
  EXPECT_TRUE(seen().empty()) << "a window without procedure gets the default one";
  EXPECT_EQ(ovwSendMsg(OVW_DESKTOP4, WM_USER + 2, (void *)7, (void *)8), 0u);
  ASSERT_EQ(seen().size(), 1u);
  EXPECT_EQ(seen()[0].hwnd, desk_) << "special handles are replaced by the window";
  EXPECT_EQ(seen()[0].mp1, (void *)7);
  OVWQMSG m = {frame_, WM_USER + 3, NULL, (void *)9};
  seen().clear();
  EXPECT_EQ(ovwDispatchMsg(&m), 0u);
  ASSERT_EQ(seen().size(), 1u);
  EXPECT_EQ(seen()[0].mp2, (void *)9);
  // In arrow mode everything goes to the default procedure.
  ovwa->arrowMode = 1;
  // The same message reached the procedure a moment ago; only arrowMode has changed since.
  seen().clear();
  EXPECT_EQ(ovwDispatchMsg(&m), 0u);
  EXPECT_TRUE(seen().empty());
  ovwa->arrowMode = 0;
  EXPECT_EQ(ovwSendMsg(0, WM_USER, NULL, NULL), 206u);
  (void)plain;
}

TEST_F(Queue, QuitAndResizeEndTheLoop)
{
  ASSERT_TRUE(ovwPostMsg(OVW_DESKTOP, WM_QUIT, NULL, NULL));
  OVWQMSG m;
  // ovwGetMsg returns FALSE for a message that ends the loop but still fills it in, so a caller
  // can tell a quit from a resize.
  EXPECT_FALSE(ovwGetMsg(&m));
  EXPECT_EQ(m.msg, WM_QUIT);
  key(0xFFFD);
  EXPECT_FALSE(ovwGetMsg(&m));
  EXPECT_EQ(m.msg, WM_SCREENRESIZE);
  EXPECT_EQ(m.hwnd, OVW_DESKTOP);
  // Nothing to deliver, and an unknown key sequence: both are passed over.
  key(0xFFFE);
  key(0);
  key(k_F2);
  // One call has to step over both events before it returns the F2 key.
  EXPECT_TRUE(ovwGetMsg(&m));
  EXPECT_EQ(m.msg, WM_CHAR);
  EXPECT_EQ(m.mp2, (void *)(uintptr_t)k_F2);
}

// Closed input ends every loop as a quit, type-ahead on or off: a made-up
// key could reopen the dialog it closed, without end.
TEST_F(Queue, EndOfInputEndsTheLoop)
{
  for (BOOL ahead : {TRUE, FALSE})
  {
    ovwa->typeahead = ahead;
    key(OV_KEY_ENDED);
    OVWQMSG m;
    EXPECT_FALSE(ovwGetMsg(&m));
    EXPECT_EQ(m.msg, WM_QUIT);
    EXPECT_EQ(m.hwnd, OVW_DESKTOP);
  }
  ovwa->typeahead = TRUE;
}

TEST_F(Queue, HelpKeyBecomesHelpForTheFocusWindow)
{
  // Sets the focus explicitly, since the help message must go to the focus window.
  ASSERT_EQ(ovwSetFocus(frame_), 0u);
  key(k_F1);
  OVWQMSG m = next();
  EXPECT_EQ(m.msg, WM_HELP);
  EXPECT_EQ(m.hwnd, frame_);
  EXPECT_EQ(m.mp1, nullptr);
  EXPECT_EQ(m.mp2, (void *)3);
}

TEST_F(Queue, TypeAheadOffDropsWaitingKeys)
{
  ASSERT_TRUE(ovwPostMsg(frame_, WM_USER, NULL, NULL));
  for (ULONG k : {'a', 'b', 'c', 'd'})
  {
    key(k);
  }
  typedLater() = 1;                           // 'd' comes after the wait began
  ovwa->typeahead = FALSE;
  EXPECT_EQ(next().msg, WM_USER) << "queued messages come first, no key is read";
  // The posted message was delivered without touching the input, so all four keys are still
  // waiting.
  EXPECT_EQ(events().size(), 4u);
  OVWQMSG m = next();
  EXPECT_EQ(m.msg, WM_CHAR);
  EXPECT_EQ(m.mp2, (void *)(uintptr_t)'d') << "keys typed ahead are dropped";
  ovwa->typeahead = TRUE;
  key('e');
  key('f');
  EXPECT_EQ(next().mp2, (void *)(uintptr_t)'e') << "with type-ahead on they stay";
  EXPECT_EQ(next().mp2, (void *)(uintptr_t)'f');
}

TEST_F(Queue, ClicksAndDoubleClicks)
{
  struct Step
  {
    int16_t row, col;
    ULONG   buttons;
    int     waitMs;          // before the event
    ULONG   expect;
  };
  // The steps of a case run in order, and each press is judged against the one before it: same
  // cell, short interval.
  struct
  {
    const char       *name;
    std::vector<Step> steps;
  } cases[] = {
    {"fast second press on the same cell",
     {{5, 10, 1, 0, WM_BUTTONDOWN}, {5, 10, 0, 0, WM_BUTTONUP}, {5, 10, 1, 0, WM_BUTTONDBLCLK}}},
    {"second press 300 ms later",
     {{5, 10, 1, 0, WM_BUTTONDOWN}, {5, 10, 0, 0, WM_BUTTONUP}, {5, 10, 1, 300, WM_BUTTONDOWN}}},
    {"second press one cell away",
     {{5, 10, 1, 0, WM_BUTTONDOWN}, {5, 10, 0, 0, WM_BUTTONUP}, {5, 11, 1, 0, WM_BUTTONDOWN}}},
    {"right button double click",
     {{2, 2, 2, 0, WM_BUTTONDOWN}, {2, 2, 0, 0, WM_BUTTONUP}, {2, 2, 2, 0, WM_BUTTONDBLCLK}}},
  };
  for (const auto &c : cases)
  {
    for (const Step &s : c.steps)
    {
      if (s.waitMs > 0)
      {
        // Real time has to pass, because a double click depends on the time between presses. The
        // 300 ms must stay longer than the double-click limit.
        std::this_thread::sleep_for(std::chrono::milliseconds(s.waitMs));
      }
      mouse(s.row, s.col, s.buttons);
      OVWQMSG m = next();
      EXPECT_EQ(m.msg, s.expect) << c.name << " at " << s.row << "," << s.col;
      EXPECT_EQ(m.hwnd, frame_);
      EXPECT_EQ(ovwMp1Row(m.mp1), s.row);
      EXPECT_EQ(ovwMp1Col(m.mp1), s.col);
    }
    // The first case ends with a press at 5,10 and the second begins with one there. This far
    // release keeps the two from pairing up as a double click.
    mouse(24, 79, 0);
    (void)next();
  }
}

TEST_F(Queue, MotionAfterPressStartsADragAtTheDownCell)
{
  mouse(5, 10, 1);
  EXPECT_EQ(cellOf(next()), (Cell{WM_BUTTONDOWN, 5, 10}));
  // This one report yields two messages: first the drag start at 5,10, where the button went down,
  // then the move to 5,12.
  mouse(5, 12, 1 | OVW_MS_MOTION);
  OVWQMSG m = next();
  EXPECT_EQ(cellOf(m), (Cell{WM_STARTDRAG, 5, 10}));
  EXPECT_EQ(m.mp2, (void *)(uintptr_t)0x101);
  EXPECT_EQ(cellOf(next()), (Cell{WM_MOUSEMOVE, 5, 12}));
  mouse(5, 13, 1 | OVW_MS_MOTION);
  EXPECT_EQ(cellOf(next()), (Cell{WM_MOUSEMOVE, 5, 13}));
  mouse(5, 13, 1 | OVW_MS_MOTION);
  EXPECT_EQ(cellOf(next()), (Cell{WM_STARTDRAG, 5, 13})) << "motion on the same cell";
}

TEST_F(Queue, FastVerticalMovesAreFilledInByRows)
{
  // From 5,10 to 9,30 is 4 rows and 20 columns, so each filled-in step is one row and 20 / 4 = 5
  // columns: 15, 20, 25, 30. Neighbouring rows, a move along one row and captured input get the
  // end cell only.
  struct
  {
    const char       *name;
    int16_t           fromRow, fromCol, toRow, toCol;
    bool              capture;
    std::vector<Cell> expect;
  } cases[] = {
    {"down", 5, 10, 9, 30, false,
     {{WM_MOUSEMOVE, 6, 15}, {WM_MOUSEMOVE, 7, 20}, {WM_MOUSEMOVE, 8, 25}, {WM_MOUSEMOVE, 9, 30}}},
    {"up", 9, 30, 5, 10, false,
     {{WM_MOUSEMOVE, 8, 25}, {WM_MOUSEMOVE, 7, 20}, {WM_MOUSEMOVE, 6, 15}, {WM_MOUSEMOVE, 5, 10}}},
    {"one row, far right", 5, 10, 6, 70, false, {{WM_MOUSEMOVE, 6, 70}}},
    {"same row", 5, 10, 5, 70, false, {{WM_MOUSEMOVE, 5, 70}}},
    {"captured", 5, 10, 9, 30, true, {{WM_MOUSEMOVE, 9, 30}}},
  };
  for (const auto &c : cases)
  {
    // A move to the start cell first (not right after a press).
    mouse(c.fromRow, c.fromCol, 1 | OVW_MS_MOTION);
    (void)next();
    (void)queued();
    if (c.capture)
    {
      ASSERT_TRUE(ovwSetCapture(frame_));
    }
    mouse(c.toRow, c.toCol, 1 | OVW_MS_MOTION);
    // Reading the report makes the messages: the first is returned here and the other steps wait
    // in the queue, where queued() collects them.
    std::vector<Cell> got = {cellOf(next())};
    for (const OVWQMSG &m : queued())
    {
      got.push_back(cellOf(m));
      EXPECT_EQ(m.hwnd, frame_);
    }
    EXPECT_EQ(got, c.expect) << c.name;
    (void)ovwSetCapture(0);
  }
}

TEST_F(Queue, CtrlRightArrivesAsAltLeft)
{
  struct
  {
    ULONG buttons, kstate;
    ULONG wantButtons, wantKstate;
  } cases[] = {
    {OVW_BTN_RIGHT, OVW_KS_CTRL, OVW_BTN_LEFT, OVW_KS_ALT},
    {OVW_BTN_RIGHT, OVW_KS_SHIFT, OVW_BTN_RIGHT, OVW_KS_SHIFT},
    {OVW_BTN_LEFT, OVW_KS_CTRL, OVW_BTN_LEFT, OVW_KS_CTRL},
    {OVW_BTN_RIGHT, 0, OVW_BTN_RIGHT, 0},
  };
  int16_t col = 1;
  for (const auto &c : cases)
  {
    mouse(3, col, c.buttons, c.kstate);
    OVWQMSG m = next();
    EXPECT_EQ(m.msg, WM_BUTTONDOWN);
    // mp2 holds the key state above bit 16 and the buttons below it. Ctrl with the right button
    // must therefore equal (OVW_KS_ALT << 16) | OVW_BTN_LEFT.
    EXPECT_EQ((uintptr_t)m.mp2, (uintptr_t)((c.wantKstate << 16) | c.wantButtons))
      << "buttons " << c.buttons << " kstate " << c.kstate;
    col = (int16_t)(col + 2);                   // never a double click
  }
}

TEST_F(Queue, MouseTargetIsTheTopmostWindowOrTheCapture)
{
  OVWHANDLE small = window(desk_, 10, 10, 3, 5);
  (void)queued();
  // The small window covers rows 10 to 12 and columns 10 to 14, so this cell belongs to it and to
  // the frame beneath.
  mouse(11, 12, 1);
  EXPECT_EQ(next().hwnd, small);
  mouse(11, 12, 0);
  (void)next();
  mouse(1, 1, 1);
  EXPECT_EQ(next().hwnd, frame_);
  ASSERT_TRUE(ovwSetCapture(small));
  // Cell 1,1 lies outside the small window, but the capture sends the release there all the same.
  mouse(1, 1, 0);
  EXPECT_EQ(next().hwnd, small);
}

TEST_F(Queue, DestroyMessagesZapsEverySlot)
{
  OVWHANDLE w = window(desk_, 1, 1, 3, 10);
  (void)queued();
  ASSERT_TRUE(ovwPostMsg(frame_, WM_USER, NULL, NULL));
  ASSERT_TRUE(ovwPostMsg(w, WM_USER + 1, NULL, NULL));
  ASSERT_TRUE(ovwPostMsg(frame_, WM_USER + 2, NULL, NULL));
  ASSERT_TRUE(ovwPostMsg(w, WM_USER + 3, NULL, NULL));
  // The posts alternate between two windows, so stopping at the first match or marking a
  // neighbour's message would show in the list below.
  ovwDestroyMessages(w);
  auto q = queued();
  ASSERT_EQ(q.size(), 4u) << "the messages stay";
  EXPECT_EQ(q[0].hwnd, frame_);
  EXPECT_EQ(q[1].hwnd, (OVWHANDLE)0xDEADBEEF);
  EXPECT_EQ(q[2].hwnd, frame_);
  EXPECT_EQ(q[3].hwnd, (OVWHANDLE)0xDEADBEEF);
  EXPECT_FALSE(ovwQueueMsgPresent(frame_, WM_USER)) << "taken out already";
}
