// Dialogs: the keys and messages that end them, their modal loop, nesting
// and the position they leave behind.
#include "tests/lib/window/winharness.h"

#include "lib/window/dialog.h"

using namespace wintest;

namespace
{
class Dialog : public Desk
{
protected:
  void SetUp() override
  {
    Desk::SetUp();
    desk_ = deskUp();
    (void)queued();
  }
  // A frame at row 3, column 10 of the desktop with one control of the
  // given id, which gets the focus first.
  OVWHANDLE frame(USHORT controlId, OVWINPROC controlProc = NULL)
  {
    OVWHANDLE f = window(desk_, 3, 10, 12, 50, VISIBLE | MOVEABLE | TITLEBORDER | SIDEBORDERS | FOOTRBORDER,
                         OVW_CANVAS, NULL);
    control_ = window(f, 1, 1, 1, 10, VISIBLE, OVW_CANVAS, controlProc);
    (void)ovwSetWindowUShort(control_, WINDOW_ID, controlId);
    ovwWindowData(f)->focusId = controlId;
    return f;
  }
  OVWHANDLE desk_    = 0;
  OVWHANDLE control_ = 0;
};

// Keys a control turns into commands for its dialog.
ULONG commandControl(OVWHANDLE hwnd, ULONG msg, void *mp1, void *mp2)
{
  if (msg == WM_CHAR && (uintptr_t)mp2 == 'x')
  {
    return ovwPostMsg(ovwQueryWindow(hwnd, OVW_QW_OWNER), WM_COMMAND, (void *)3030, (void *)1);
  }
  if (msg == WM_CHAR && (uintptr_t)mp2 == 'z')
  {
    return ovwPostMsg(ovwQueryWindow(hwnd, OVW_QW_OWNER), WM_COMMAND, (void *)3030, (void *)0);
  }
  if (msg == WM_CHAR && (uintptr_t)mp2 == 'm')
  {
    // The user drags the dialog 5 columns to the right.
    OVWHANDLE dlg = ovwQueryWindow(hwnd, OVW_QW_PARENT);
    (void)ovwSetWindowPos(dlg, 0, 5, 0, 0, 0, POS_MOVE | POS_DELTA);
    return 0;
  }
  if (msg == WM_CHAR && (uintptr_t)mp2 == 'q')
  {
    return ovwPostMsg(OVW_DESKTOP, WM_QUIT, NULL, NULL);
  }
  return ovwDefWindowProc(hwnd, msg, mp1, mp2);
}

// Records what the dialog frame is given, then behaves as a dialog.
ULONG recordingDlg(OVWHANDLE hwnd, ULONG msg, void *mp1, void *mp2)
{
  seen().push_back({hwnd, msg, mp1, mp2});
  return ovwDefDlgProc(hwnd, msg, mp1, mp2);
}

// The outer dialog's control opens an inner dialog on 'n' and notes what
// the inner one returned and which window was modal afterwards.
ULONG     innerResult = 0;
OVWHANDLE modalAfterInner = 0;
ULONG nestingControl(OVWHANDLE hwnd, ULONG msg, void *mp1, void *mp2)
{
  if (msg == WM_CHAR && (uintptr_t)mp2 == 'n')
  {
    OVWHANDLE inner = window(OVW_DESKTOP, 5, 15, 6, 30, VISIBLE, OVW_CANVAS, NULL);
    OVWHANDLE c     = window(inner, 1, 1, 1, 10, VISIBLE, OVW_CANVAS, commandControl);
    (void)ovwSetWindowUShort(c, WINDOW_ID, 77);
    ovwWindowData(inner)->focusId = 77;
    innerResult     = ovwDlgBox(OVW_DESKTOP, hwnd, ovwDefDlgProc, inner, NULL);
    modalAfterInner = ovwa->modality;
    return 0;
  }
  return ovwDefWindowProc(hwnd, msg, mp1, mp2);
}
}

TEST_F(Dialog, KeysEndTheDialogWithTheirResult)
{
  struct { USHORT focusId; ULONG key; ULONG result; } cases[] = {
    {815, k_ENTER, 815},  // the focused control's id
    {1, k_ENTER, 1},
    {2, k_ENTER, 2},      // through WM_CLOSE
    {815, k_ESCAPE, 2},
    {815, k_F4, 1},
  };
  for (const auto &c : cases)
  {
    OVWHANDLE f = frame(c.focusId);
    key(c.key);
    EXPECT_EQ(ovwDlgBox(desk_, desk_, ovwDefDlgProc, f, NULL), c.result)
        << "focus id " << c.focusId << " key " << c.key;
    EXPECT_FALSE(ovwIsWindow(f)) << "the dialog box destroys its frame";
    EXPECT_EQ(ovwa->modality, OVW_DESKTOP);
  }
}

TEST_F(Dialog, CommandDismissesOnlyWhenAsked)
{
  OVWHANDLE f = frame(815, commandControl);
  key('z');                          // WM_COMMAND with mp2 0: ignored
  key('x');
  EXPECT_EQ(ovwDlgBox(desk_, desk_, ovwDefDlgProc, f, NULL), 3030u);
}

TEST_F(Dialog, EnterOnAMinimisedDialogRestoresIt)
{
  OVWHANDLE f = frame(815);
  key(k_F12);                        // minimise
  key(k_ENTER);                      // restores rather than ends
  key(k_ESCAPE);
  EXPECT_EQ(ovwDlgBox(desk_, desk_, ovwDefDlgProc, f, NULL), 2u);
}

TEST_F(Dialog, OutputWindowKeysPassThrough)
{
  OVWHANDLE out = window(desk_, 15, 0, 5, 80);
  ovwa->sbview  = out;
  OVWHANDLE f   = frame(815);
  key(k_HOME);
  key(k_ESCAPE);
  seen().clear();
  EXPECT_EQ(ovwDlgBox(desk_, desk_, ovwDefDlgProc, f, NULL), 2u);
  bool scrolled = false;
  for (const Seen &s : seenOf(WM_CHAR))
  {
    scrolled |= (s.hwnd == out && (uintptr_t)s.mp2 == k_HOME);
  }
  EXPECT_TRUE(scrolled) << "Home reaches the output window while the dialog stays open";
  ovwa->sbview = 0;
}

TEST_F(Dialog, InitDialogNamesTheFirstControlOrTheFrame)
{
  struct { USHORT focusId; bool frameItself; } cases[] = {{815, false}, {999, true}};
  for (const auto &c : cases)
  {
    OVWHANDLE f = frame(815);
    ovwWindowData(f)->focusId = c.focusId;
    OVWHANDLE expect = c.frameItself ? f : control_;
    int data = 0;
    key(k_ESCAPE);
    seen().clear();
    EXPECT_EQ(ovwDlgBox(desk_, desk_, recordingDlg, f, &data), 2u);
    std::vector<Seen> init = seenOf(WM_INITDLG);
    ASSERT_EQ(init.size(), 1u);
    EXPECT_EQ((OVWHANDLE)init[0].mp1, expect);
    EXPECT_EQ(init[0].mp2, &data);
  }
}

TEST_F(Dialog, NestedDialogsAndQuit)
{
  // The inner dialog ends with Esc: the outer is modal again.
  OVWHANDLE f = frame(815, nestingControl);
  key('n');
  key(k_ESCAPE);                     // ends the inner dialog
  key(k_F4);                         // ends the outer one
  innerResult = 0;
  EXPECT_EQ(ovwDlgBox(desk_, desk_, ovwDefDlgProc, f, NULL), 1u);
  EXPECT_EQ(innerResult, 2u);
  EXPECT_EQ(modalAfterInner, f);

  // A quit during the inner dialog ends both and reaches the application loop.
  f = frame(815, nestingControl);
  key('n');
  key('q');
  innerResult = 0;
  EXPECT_EQ(ovwDlgBox(desk_, desk_, ovwDefDlgProc, f, NULL), 2u);
  EXPECT_EQ(innerResult, 2u);
  OVWQMSG m;
  EXPECT_FALSE(ovwGetMsg(&m));
  EXPECT_EQ(m.msg, (ULONG)WM_QUIT);
  EXPECT_EQ(ovwa->modality, OVW_DESKTOP);
}

TEST_F(Dialog, PositionRecordKeepsWhereTheUserLeftIt)
{
  OVRECT    pos = {};
  OVWHANDLE f   = frame(815, commandControl);
  (void)ovwSetWindowPtr(f, OVW_DLG_POS, &pos);
  key('m');
  key(k_ESCAPE);
  EXPECT_EQ(ovwDlgBox(desk_, desk_, ovwDefDlgProc, f, NULL), 2u);
  // Relative to the desktop's client area, as the frame was placed.
  EXPECT_EQ(pos.left, 15);
  EXPECT_EQ(pos.top, 3);
}

TEST_F(Dialog, InvalidFramesRunNoLoop)
{
  EXPECT_EQ(ovwDlgBox(desk_, desk_, ovwDefDlgProc, 0xDEADBEEF, NULL), 206u);
  EXPECT_EQ(ovwProcessDlg(0xDEADBEEF), 206u);
  EXPECT_EQ(ovwCreateDlg(desk_, desk_, ovwDefDlgProc, 0xDEADBEEF, NULL), (OVWHANDLE)0);
  EXPECT_EQ(ovwDismissDlg(0xDEADBEEF, 1), 206u);
  EXPECT_EQ(ovwDefDlgProc(0xDEADBEEF, WM_CLOSE, NULL, NULL), 206u);
}
