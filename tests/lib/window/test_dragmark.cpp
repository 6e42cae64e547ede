// Drag marking: the mark rectangle against the client area, scrolling of
// output windows and text viewers while the pointer is outside, entry
// fields, the hex editor's byte-stream rectangle and classes without marks.
#include "tests/lib/window/paintharness.h"

#include "lib/window/dragmark.h"

using namespace wintest;

namespace
{
std::vector<OVRECT> &markRects()
{
  static std::vector<OVRECT> list;
  return list;
}

ULONG hexProc(OVWHANDLE, ULONG msg, void *mp1, void *)
{
  if (msg == WM_SETMARKRECT)
  {
    markRects().push_back(*(const OVRECT *)mp1);
  }
  return 0;
}

class Drag : public Paint
{
protected:
  void SetUp() override
  {
    Paint::SetUp();
    markRects().clear();
    sbuf_ = {};
    sbuf_.vsize = 20;
    sbuf_.width = 200;
    sbuf_.length = 1000;
    sbuf_.firstline = 40;
  }
  // The client area starts at row 2, column 1 and ends at row 14, column 40.
  OVWHANDLE view(ULONG wclass)
  {
    return make(1, 0, 15, 42, VISIBLE | TITLEBORDER | SIDEBORDERS | FOOTRBORDER, wclass,
                [&](OVWINDOW &s) {
                  if (wclass == OVW_SBVIEW)
                  {
                    s.sb.sbuf   = &sbuf_;
                    s.sb.top    = 100;
                    s.sb.maxTop = 900;
                    s.sb.maxLeft = 160;
                  }
                  else if (wclass == OVW_TEXTVIEW)
                  {
                    s.tv.topLine = 100;
                    s.tv.maxTop  = 900;
                    s.tv.maxLeft = 160;
                  }
                });
  }
  void start(int16_t row, int16_t col)
  {
    ovwa->dragRow = row;
    ovwa->dragCol = col;
  }
  OVSCROLLBUF sbuf_;
};

// What a scroll-buffer or text-viewer drag leaves behind.
struct Outcome
{
  long    markLine;                            // markRel or markLine
  int16_t markCol, markSize, markLines;
  long    top;
  int     left;
  int16_t dragRow, dragCol;
};
}

TEST_F(Drag, ScrollBufferAndTextViewer)
{
  struct
  {
    ULONG   wclass;
    ULONG   top;                               // view's top line before the drag
    int16_t fromRow, fromCol, toRow, toCol;
    Outcome expect;
  } cases[] = {
    // Inside the client area.
    {OVW_SBVIEW, 100, 10, 5, 12, 20, {68, 4, 16, 3, 100, 0, 10, 5}},
    {OVW_TEXTVIEW, 100, 10, 5, 12, 20, {108, 4, 16, 3, 100, 0, 10, 5}},
    // Backwards: the rectangle is normalised.
    {OVW_SBVIEW, 100, 12, 20, 10, 5, {68, 4, 16, 3, 100, 0, 12, 20}},
    // One row above the client: 3 lines (2 in a text viewer) scroll in.
    {OVW_SBVIEW, 100, 10, 5, 1, 20, {57, 4, 16, 12, 97, 0, 13, 5}},
    {OVW_TEXTVIEW, 100, 10, 5, 1, 20, {98, 4, 16, 11, 98, 0, 12, 5}},
    // Already at the first kept line: nothing to scroll.
    {OVW_SBVIEW, 40, 10, 5, 1, 20, {0, 4, 16, 9, 40, 0, 10, 5}},
    {OVW_TEXTVIEW, 0, 10, 5, 1, 20, {0, 4, 16, 9, 0, 0, 10, 5}},
    // Below the client: the first line stays, lines are added.
    {OVW_SBVIEW, 100, 10, 5, 16, 20, {68, 4, 16, 11, 106, 0, 4, 5}},
    {OVW_TEXTVIEW, 899, 10, 5, 16, 20, {108, 4, 16, 6, 900, 0, 9, 5}},
    // Beside the client: columns scroll; the mark still starts at the text
    // under the drag start.
    {OVW_SBVIEW, 100, 10, 5, 10, 42, {68, 4, 42, 1, 100, 6, 10, -1}},
    {OVW_TEXTVIEW, 100, 10, 5, 10, 42, {108, 4, 42, 1, 100, 6, 10, -1}},
    {OVW_TEXTVIEW, 100, 10, 5, 10, 0, {108, 0, 5, 1, 100, 0, 10, 5}},
  };
  for (const auto &c : cases)
  {
    OVWHANDLE w = view(c.wclass);
    OVWINDOW *d = ovwWindowData(w);
    if (c.wclass == OVW_SBVIEW)
    {
      d->sb.top = c.top;
      sbuf_.markRel = 68;                      // where the drag's start set it
    }
    else
    {
      d->tv.topLine = c.top;
      d->tv.markLine = 108;
    }
    start(c.fromRow, c.fromCol);
    EXPECT_TRUE(ovwSetDragMark(w, c.toCol, c.toRow));
    Outcome got;
    if (c.wclass == OVW_SBVIEW)
    {
      got = {(long)sbuf_.markRel, (int16_t)sbuf_.markCol, (int16_t)sbuf_.markCols,
             (int16_t)sbuf_.markLines, (long)d->sb.top, d->sb.left, ovwa->dragRow, ovwa->dragCol};
    }
    else
    {
      got = {(long)d->tv.markLine, d->tv.markCol, d->tv.markSize, d->tv.markLines,
             (long)d->tv.topLine, d->tv.leftCol, ovwa->dragRow, ovwa->dragCol};
    }
    std::string label = std::to_string(c.wclass) + " to " + std::to_string(c.toRow) + "," +
                        std::to_string(c.toCol) + " top " + std::to_string(c.top);
    EXPECT_EQ(got.markLine, c.expect.markLine) << label;
    EXPECT_EQ(got.markCol, c.expect.markCol) << label;
    EXPECT_EQ(got.markSize, c.expect.markSize) << label;
    EXPECT_EQ(got.markLines, c.expect.markLines) << label;
    EXPECT_EQ(got.top, c.expect.top) << label;
    EXPECT_EQ(got.left, c.expect.left) << label;
    EXPECT_EQ(got.dragRow, c.expect.dragRow) << label;
    EXPECT_EQ(got.dragCol, c.expect.dragCol) << label;
    EXPECT_EQ(ovwDestroyWindow(w), 0u);
  }
}

TEST_F(Drag, MarkNeverStartsBeforeTheText)
{
  // Above the view and left of it: the column offset is negative.
  OVWHANDLE w = view(OVW_TEXTVIEW);
  start(10, 5);
  EXPECT_TRUE(ovwSetDragMark(w, 0, 1));
  OVWINDOW *d = ovwWindowData(w);
  EXPECT_EQ(d->tv.markCol, 0);
  EXPECT_EQ(d->tv.markSize, 5) << "columns 0 to 5 less the one before the text";

  OVWHANDLE field = make(20, 3, 1, 20, VISIBLE, OVW_ENTRYFIELD);
  start(20, 5);
  EXPECT_TRUE(ovwSetDragMark(field, 0, 20));
  EXPECT_EQ(ovwWindowData(field)->ef.markCol, 0);
  EXPECT_EQ(ovwWindowData(field)->ef.markSize, 3);
}

TEST_F(Drag, EntryFieldCountsFromItsFirstShownCharacter)
{
  OVWHANDLE field = make(20, 1, 1, 40, VISIBLE, OVW_ENTRYFIELD,
                         [](OVWINDOW &s) { s.ef.leftOffset = 30; });
  struct
  {
    int16_t fromCol, toCol, toRow;
    int16_t markCol, markSize;
  } cases[] = {
    {3, 7, 20, 32, 5},
    {7, 3, 20, 32, 5},
    {3, 7, 15, 32, 5},                          // rows do not matter
    {3, 3, 20, 32, 1},
  };
  for (const auto &c : cases)
  {
    start(20, c.fromCol);
    EXPECT_TRUE(ovwSetDragMark(field, c.toCol, c.toRow));
    EXPECT_EQ(ovwWindowData(field)->ef.markCol, c.markCol) << c.fromCol << "-" << c.toCol;
    EXPECT_EQ(ovwWindowData(field)->ef.markSize, c.markSize) << c.fromCol << "-" << c.toCol;
  }
}

TEST_F(Drag, HexEditorGetsAByteStreamRectangle)
{
  OVWINDOW setup;
  ovwSetupWindowData(1, 0, 12, 60, VISIBLE, 0, ' ', ' ', 0, 0, 0, 0, 0, 0, "", "", &setup);
  OVWHANDLE hex = ovwCreateWindow(desk_, OVW_HEXEDIT, desk_, 0, &setup, hexProc);
  (void)queued();
  struct
  {
    int16_t fromRow, fromCol, toRow, toCol;
    OVRECT  expect;
  } cases[] = {
    {5, 10, 3, 40, {40, 3, 10, 5}},             // up and right: exchanged
    {5, 40, 3, 10, {10, 3, 40, 5}},             // up and left: not
    {3, 10, 5, 40, {10, 3, 40, 5}},
    {3, 40, 5, 10, {40, 3, 10, 5}},             // down and left: exchanged
    {4, 40, 4, 10, {10, 4, 40, 4}},             // one row: never exchanged
    {5, 10, 0, 70, {10, 1, 59, 5}},             // clipped; the pointer is no corner then
  };
  for (const auto &c : cases)
  {
    markRects().clear();
    start(c.fromRow, c.fromCol);
    EXPECT_TRUE(ovwSetDragMark(hex, c.toCol, c.toRow));
    ASSERT_EQ(markRects().size(), 1u);
    const OVRECT &r = markRects()[0];
    EXPECT_EQ(r.left, c.expect.left) << c.fromRow << "," << c.fromCol << " to " << c.toRow << "," << c.toCol;
    EXPECT_EQ(r.top, c.expect.top);
    EXPECT_EQ(r.right, c.expect.right);
    EXPECT_EQ(r.bottom, c.expect.bottom);
  }
}

TEST_F(Drag, ClassesWithoutMarksAnswerFalse)
{
  for (ULONG wclass : {OVW_FRAME, OVW_CANVAS, OVW_STATIC, OVW_STLINE, OVW_BUTTON, OVW_LISTBOX})
  {
    OVWHANDLE w = make(2, 2, 5, 20, VISIBLE, wclass);
    std::vector<OVCELL> before = screenCells();
    start(3, 3);
    EXPECT_FALSE(ovwSetDragMark(w, 10, 4)) << wclass;
    EXPECT_EQ(ovwa->dragRow, 3);
    EXPECT_EQ(ovwDestroyWindow(w), 0u);
  }
  EXPECT_FALSE(ovwSetDragMark(0xDEADBEEF, 1, 1));
}

TEST_F(Drag, GenericBehaviourStartsExtendsAndEndsAMarkDrag)
{
  static char *lines[] = {(char *)"first line", (char *)"second line", (char *)"third", NULL};
  OVWHANDLE tv = make(2, 10, 3, 20, VISIBLE, OVW_TEXTVIEW, [](OVWINDOW &s) { s.tv.lines = lines; });
  void *left = (void *)(uintptr_t)OVW_BTN_LEFT;
  EXPECT_EQ(ovwSendMsg(tv, WM_STARTDRAG, ovwMouseMp1(2, 12), left), 0u);
  EXPECT_EQ(ovwQueryCapture(), tv);
  EXPECT_EQ(ovwa->dragFlags, OVW_DRAG_MARK);
  EXPECT_EQ(ovwSendMsg(tv, WM_MOUSEMOVE, ovwMouseMp1(3, 15), left), 0u);
  OVWINDOW *d = ovwWindowData(tv);
  EXPECT_EQ(d->tv.markLine, 0u);
  EXPECT_EQ(d->tv.markCol, 2);
  EXPECT_EQ(d->tv.markSize, 4);
  EXPECT_EQ(d->tv.markLines, 2);
  // The repaint request shows the mark.
  for (const OVWQMSG &m : queued())
  {
    (void)ovwDispatchMsg((OVWQMSG *)&m);
  }
  EXPECT_EQ(cellAt(3, 14), ovwRoleAttr(89));
  EXPECT_EQ(cellAt(3, 16), ovwRoleAttr(88));
  EXPECT_EQ(ovwSendMsg(tv, WM_BUTTONUP, ovwMouseMp1(3, 15), NULL), 0u);
  EXPECT_EQ(ovwQueryCapture(), (OVWHANDLE)0);
  EXPECT_EQ(ovwa->dragFlags, 0u);

  // A key held or the second button: no drag.
  EXPECT_EQ(ovwSendMsg(tv, WM_STARTDRAG, ovwMouseMp1(2, 12), (void *)(uintptr_t)(0x30000 | 1)), 0u);
  EXPECT_EQ(ovwSendMsg(tv, WM_STARTDRAG, ovwMouseMp1(2, 12), (void *)(uintptr_t)3), 0u);
  EXPECT_EQ(ovwQueryCapture(), (OVWHANDLE)0);
}
