// Window utilities: rectangles, string clipping, visible line pieces,
// clipping against ancestors, enumeration, ancestry and the capture.
#include "tests/lib/window/winharness.h"

using namespace wintest;

namespace
{
// Checks the window library's geometry, clipping, enumeration, ancestry, capture and radio-group
// calls against worked coordinates. The WinRect tests work on plain rectangles and need no screen,
// while the Util tests share one desktop, made anew for every test on the 80 x 25 virtual screen.
// Rectangles include both their edges, so a width is right - left + 1. A window made later lies
// above its earlier siblings, and the covering, enumeration and hit tests rely on that order.
class Util : public Desk
{
protected:
  // The base set-up must run first, because it allocates the screen buffers and installs the
  // injected input before the desktop is made. The base TearDown takes the desktop down again.
  void SetUp() override
  {
    Desk::SetUp();
    desk_ = deskUp();
  }
  OVWHANDLE desk_ = 0;
};

// Columns come before rows here, as in OVRECT, while window() and the point tests take the row
// first. {10, 5, 29, 14} becomes "10,5-29,14".
std::string str(const OVRECT &r)
{
  return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) +
         "," + std::to_string(r.bottom);
}

// The visible pieces of one line as "l..r" texts.
std::vector<std::string> pieces(const OVWLINEREGION &first)
{
  std::vector<std::string> out;
  // The head is the caller's own struct and is tested like the linked nodes, so a fully covered
  // line gives an empty list.
  for (const OVWLINEREGION *r = &first; r != NULL; r = r->next)
  {
    if (!r->hidden)
    {
      out.push_back(std::to_string(r->area.left) + ".." + std::to_string(r->area.right));
    }
  }
  return out;
}
}

TEST(WinRect, StringClip)
{
  // Columns 5 to 8 and rows 0 to 10 remain visible. A text at column 2 with length 10 spans 2..11,
  // so 5 - 2 = 3 characters are cut on the left and columns 5..8 leave 4.
  OVRECT clip = {5, 0, 8, 10};
  struct
  {
    int16_t row, col, length;
    bool    withClip;
    int16_t offset, visible;
  } cases[] = {
    {5, 2, 10, true, 3, 4},
    {5, 20, 10, true, 0, 0},      // right of the clip
    {11, 5, 10, true, 0, 0},      // below it
    {5, 2, 3, true, 3, 0},        // ends before the clip starts
    {5, 6, 10, true, 0, 3},
    {5, 6, 2, true, 0, 2},
    {5, 2, 10, false, 0, 10},
  };
  for (const auto &c : cases)
  {
    // Starting at -1 shows that the offset is written even when nothing is visible. It is 0 for
    // text right of or below the clip, but 3 for text that ends left of it.
    int16_t offset = -1;
    EXPECT_EQ(ovwCalculateStringClip(c.row, c.col, c.length, c.withClip ? &clip : NULL, &offset),
              c.visible) << c.row << "," << c.col << " len " << c.length;
    EXPECT_EQ(offset, c.offset) << c.row << "," << c.col << " len " << c.length;
  }
}

TEST(WinRect, Arithmetic)
{
  OVRECT a = {10, 5, 29, 14};
  OVRECT b = {20, 10, 40, 20};
  OVRECT out;
  EXPECT_TRUE(ovwIntersectRect(&a, &b, &out));
  EXPECT_EQ(str(out), "20,10-29,14");
  // Starts beyond a's right edge 29, so there is no intersection. The union still spans the gap
  // between the two.
  OVRECT far = {50, 0, 60, 2};
  EXPECT_FALSE(ovwIntersectRect(&a, &far, &out));
  ovwUniteRect(&a, &far, &out);
  EXPECT_EQ(str(out), "10,0-60,14");
  // Left and top move the rectangle, right and bottom add to its size. The right edge becomes 29 +
  // 2 + 3 = 34 and the bottom 14 - 1 + 4 = 17.
  OVRECT delta = {2, -1, 3, 4};
  ovwMoveSizeRect(&a, &delta, &out);
  EXPECT_EQ(str(out), "12,4-34,17");
  ovwMoveSizeRect(&out, &delta, &out);
  EXPECT_EQ(str(out), "14,3-39,20") << "in place";

  OVRECT inner = {12, 6, 20, 10};
  // The order of the arguments matters: the answer is TRUE when the two meet and the first reaches
  // outside the second. A rectangle inside the other, or equal to it, therefore gives FALSE as the
  // first argument.
  struct
  {
    const OVRECT *first, *second;
    BOOL          overlapping;
  } overlaps[] = {
    {&a, &b, TRUE}, {&a, &far, FALSE}, {&inner, &a, FALSE}, {&a, &inner, TRUE}, {&a, &a, FALSE},
  };
  for (const auto &o : overlaps)
  {
    EXPECT_EQ(ovwOverlappingRect(o.first, o.second), o.overlapping)
      << str(*o.first) << " over " << str(*o.second);
  }

  // Both corner pairs are swapped. With FALSE the call just checks and leaves the rectangle alone;
  // with TRUE it exchanges the edges, yet its answer tells how the rectangle was on entry.
  OVRECT bad = {9, 8, 3, 2};
  EXPECT_FALSE(ovwNormalRect(FALSE, &bad));
  EXPECT_EQ(str(bad), "9,8-3,2");
  EXPECT_FALSE(ovwNormalRect(TRUE, &bad)) << "fixed, still answered FALSE";
  EXPECT_EQ(str(bad), "3,2-9,8");
  EXPECT_TRUE(ovwNormalRect(FALSE, &bad));
  // Row 5, column 10 is the top left corner of a and counts as inside. Row 15 and column 30 are
  // each one past the far edges.
  EXPECT_TRUE(ovwInRectangle(5, 10, &a));
  EXPECT_FALSE(ovwInRectangle(15, 10, &a));
  EXPECT_FALSE(ovwInRectangle(5, 30, &a));
}

TEST(WinRect, ExclusionRectangles)
{
  OVRECT old = {10, 5, 29, 14};
  // The two results are the parts of old that the moved rectangle uncovers: a band of full rows,
  // then a band of columns beside the rest. Moving by 2 columns and 1 row frees row 5 and columns
  // 10..11 of rows 6..14. An empty band has its bottom above its top, as in "10,5-29,4". When the
  // answer is FALSE, both results hold the whole old rectangle.
  struct
  {
    OVRECT      moved;
    BOOL        answer;
    const char *out1, *out2;
  } cases[] = {
    {{12, 6, 31, 15}, TRUE, "10,5-29,5", "10,6-11,14"},      // down and right
    {{8, 3, 27, 12}, TRUE, "10,13-29,14", "28,5-29,12"},     // up and left
    {{14, 5, 33, 14}, TRUE, "10,5-29,4", "10,5-13,14"},      // right only: no band
    {{40, 5, 59, 14}, FALSE, "10,5-29,14", "10,5-29,14"},    // apart
    {{0, 0, 79, 24}, FALSE, "10,5-29,14", "10,5-29,14"},     // covers it
  };
  for (const auto &c : cases)
  {
    OVRECT o1, o2;
    EXPECT_EQ(ovwExclusionRectangles(&old, &c.moved, &o1, &o2), c.answer) << str(c.moved);
    EXPECT_EQ(str(o1), c.out1) << str(c.moved);
    EXPECT_EQ(str(o2), c.out2) << str(c.moved);
  }
}

TEST_F(Util, VisibleLineRegions)
{
  struct Over
  {
    int16_t left, right;
    ULONG   wclass;
  };
  struct
  {
    const char              *name;
    std::vector<Over>        above;
    std::vector<std::string> expect;
  } cases[] = {
    {"two windows", {{10, 20, OVW_FRAME}, {30, 40, OVW_CANVAS}}, {"0..9", "21..29", "41..79"}},
    {"all of it", {{0, 79, OVW_FRAME}}, {}},
    {"second split keeps the first", {{10, 20, OVW_FRAME}, {3, 5, OVW_FRAME}},
     {"0..2", "6..9", "21..79"}},
    {"left end", {{0, 30, OVW_FRAME}}, {"31..79"}},
    {"right end", {{50, 90, OVW_FRAME}}, {"0..49"}},
    {"controls do not cover", {{10, 20, OVW_BUTTON}, {30, 40, OVW_LISTBOX}}, {"0..79"}},
  };
  for (const auto &c : cases)
  {
    // The base is made first so that the later windows lie above it.
    OVWHANDLE base = window(desk_, 0, 0, 25, 80);
    std::vector<OVWHANDLE> made = {base};
    for (const Over &o : c.above)
    {
      // Rows 3 to 7 cross the tested row 4. Columns 10..20 need a width of 11, hence the + 1.
      made.push_back(window(desk_, 3, o.left, 5, (int16_t)(o.right - o.left + 1), VISIBLE, o.wclass));
    }
    made.push_back(window(desk_, 10, 0, 2, 80));           // other rows: no effect
    OVWLINEREGION line = {};
    line.area = {0, 4, 79, 4};
    ovwVisibleLineRegions(base, &line);
    EXPECT_EQ(pieces(line), c.expect) << c.name;
    // Releases the nodes that the split added; the head is on the stack. TearDown compares the
    // count of allocated blocks, so nodes left behind would fail the test.
    ovwFreeLineRegions(&line);
    // Each case must start from a bare desktop, or windows of the case before would cover its
    // line.
    for (auto it = made.rbegin(); it != made.rend(); ++it)
    {
      ASSERT_EQ(ovwDestroyWindow(*it), 0u);
    }
  }
  (void)queued();
}

TEST_F(Util, ClipAgainstAncestorsAndScreen)
{
  OVWHANDLE parent = window(desk_, 5, 5, 10, 20, VISIBLE | TITLEBORDER | SIDEBORDERS);  // client 6,6-23,14
  // The position counts from the parent's client area, so 6 + 2 puts the corner at 8,8. The child
  // is larger than the parent, whose client edges 23 and 14 then limit the clip.
  OVWHANDLE child = window(parent, 2, 2, 20, 40);
  OVWHANDLE shadow = window(desk_, 20, 70, 5, 8, VISIBLE | CASTSHADOW);
  struct
  {
    OVWHANDLE   hwnd;
    BOOL        border;
    const char *clip;
  } cases[] = {
    {child, FALSE, "8,8-23,14"},
    {shadow, FALSE, "70,20-77,24"},
    {shadow, TRUE, "70,20-79,24"},        // shadow columns, cut at the screen edge
    {parent, TRUE, "5,5-24,14"},
  };
  for (const auto &c : cases)
  {
    // Values that no case expects show that all four edges are written.
    OVRECT clip = {-1, -1, -1, -1};
    OVWINDOW *data = NULL;
    EXPECT_EQ(ovwValidateAndClip(c.hwnd, &data, c.border, &clip), c.hwnd);
    EXPECT_EQ(data, ovwWindowData(c.hwnd));
    EXPECT_EQ(str(clip), c.clip);
  }
  // For handle 0 the data pointer must be set to NULL, so it starts as something else, while the
  // rectangle must stay as it was.
  OVWINDOW *data = (OVWINDOW *)1;
  OVRECT untouched = {1, 2, 3, 4};
  EXPECT_EQ(ovwValidateAndClip(0, &data, TRUE, &untouched), (OVWHANDLE)0);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(str(untouched), "1,2-3,4");
  data = (OVWINDOW *)1;
  EXPECT_EQ(ovwValidateHandle(0, &data), (OVWHANDLE)0);
  EXPECT_EQ(data, nullptr);
  (void)queued();
}

TEST_F(Util, EnumerationTopmostFirstThenAgain)
{
  OVWHANDLE dialog = window(desk_, 1, 1, 10, 40);
  OVWHANDLE b1 = window(dialog, 1, 1, 1, 8, VISIBLE, OVW_BUTTON);
  OVWHANDLE b2 = window(dialog, 2, 1, 1, 8, VISIBLE, OVW_BUTTON);
  // A grandchild, which the enumeration of the dialog must leave out.
  OVWHANDLE grand = window(b2, 0, 0, 1, 2);
  OVWHANDLE b3 = window(dialog, 3, 1, 1, 8, VISIBLE, OVW_BUTTON);
  (void)grand;
  OVWHENUM e = ovwBeginEnumWindows(dialog);
  ASSERT_NE(e, nullptr);
  std::vector<OVWHANDLE> got;
  // Five reads cover the three children, the 0 that marks the end, and the restart at the topmost
  // child.
  for (int i = 0; i < 5; i++)
  {
    got.push_back(ovwGetNextWindow(e));
  }
  std::vector<OVWHANDLE> expect = {b3, b2, b1, 0, b3};
  EXPECT_EQ(got, expect);
  EXPECT_TRUE(ovwEndEnumWindows(e));
  EXPECT_EQ(ovwBeginEnumWindows(0xDEADBEEF), nullptr);
  // A zeroed block that ovwBeginEnumWindows did not make must be refused by both calls.
  OVWENUM fake = {};
  EXPECT_EQ(ovwGetNextWindow(&fake), (OVWHANDLE)0);
  EXPECT_FALSE(ovwEndEnumWindows(&fake));
  EXPECT_EQ(ovwGetNextWindow(NULL), (OVWHANDLE)0);
  (void)queued();
}

TEST_F(Util, ChildDescendantAndMinimized)
{
  OVWHANDLE g = window(desk_, 1, 1, 10, 40);
  OVWHANDLE p = window(g, 1, 1, 5, 20);
  OVWHANDLE c = window(p, 1, 1, 2, 10);
  // A window counts as its own child, and otherwise the direct parent is what matters; the
  // grandparent is found by ovwIsDescendant.
  EXPECT_TRUE(ovwIsChild(c, c));
  EXPECT_TRUE(ovwIsChild(c, p));
  EXPECT_FALSE(ovwIsChild(c, g));
  EXPECT_TRUE(ovwIsDescendant(c, g));
  EXPECT_TRUE(ovwIsDescendant(c, OVW_DESKTOP));
  EXPECT_FALSE(ovwIsDescendant(g, c));
  EXPECT_FALSE(ovwIsChild(0xDEADBEEF, p));
  ovwSetWindowUShort(c, WINDOW_FLAGS, WF_MINIMIZED);
  EXPECT_TRUE(ovwIsMinimized(c, FALSE));
  EXPECT_FALSE(ovwIsMinimized(c, TRUE)) << "only the ancestors are asked";
  ovwSetWindowUShort(g, WINDOW_FLAGS, WF_MINIMIZED);
  EXPECT_TRUE(ovwIsMinimized(c, TRUE));
  EXPECT_FALSE(ovwIsMinimized(p, FALSE));
  EXPECT_FALSE(ovwIsMinimized(0, FALSE));
  (void)queued();
}

TEST_F(Util, CaptureIsTakenOnce)
{
  OVWHANDLE w1 = window(desk_, 1, 1, 5, 20);
  OVWHANDLE w2 = window(desk_, 1, 1, 5, 20);
  // A capture has to be given up with handle 0 before any window can take it, and giving it up
  // succeeds even when none is held.
  EXPECT_TRUE(ovwSetCapture(w1));
  EXPECT_FALSE(ovwSetCapture(w2));
  EXPECT_FALSE(ovwSetCapture(w1)) << "even the same window";
  EXPECT_EQ(ovwQueryCapture(), w1);
  EXPECT_TRUE(ovwSetCapture(0));
  EXPECT_TRUE(ovwSetCapture(0));
  EXPECT_EQ(ovwQueryCapture(), (OVWHANDLE)0);
  EXPECT_TRUE(ovwSetCapture(w2));
  (void)ovwSetCapture(0);
  (void)queued();
}

TEST_F(Util, TopWindowAtPosIgnoresVisibility)
{
  OVWHANDLE a = window(desk_, 1, 1, 5, 20);
  // Style 0 leaves out VISIBLE. Row 4, column 4 lies in both windows, and the later, hidden one is
  // still found.
  OVWHANDLE hidden = window(desk_, 3, 3, 5, 20, 0);
  EXPECT_EQ(ovwTopWindowAtPos(4, 4), hidden);
  EXPECT_EQ(ovwTopWindowAtPos(1, 1), a);
  EXPECT_EQ(ovwTopWindowAtPos(20, 70), desk_);
  EXPECT_EQ(ovwTopWindowAtPos(30, 10), (OVWHANDLE)0) << "off the screen";
  (void)queued();
}

TEST_F(Util, ResetAutoRadioGroup)
{
  OVWHANDLE dialog = window(desk_, 1, 1, 10, 40);
  BOOL values[4] = {TRUE, TRUE, TRUE, TRUE};
  struct
  {
    ULONG  kind;
    USHORT group;
    BOOL   after;
  } buttons[] = {
    {OVW_BK_AUTORADIO, 3, FALSE},
    {OVW_BK_AUTORADIO, 3, FALSE},
    {OVW_BK_AUTORADIO, 4, TRUE},     // other group
    {OVW_BK_RADIO, 3, TRUE},         // not automatic
  };
  std::vector<OVWHANDLE> made;
  for (int i = 0; i < 4; i++)
  {
    OVWINDOW s;
    ovwSetupWindowData((int16_t)i, 1, 1, 10, VISIBLE | (buttons[i].kind << OVWS_BTNSHIFT), 0, ' ',
                       ' ', 0, 0, 0, 0, 0, 0, "", "", &s);
    // The button works on the caller's variable, so the reset can be read back from values[].
    s.bt.value = &values[i];
    s.bt.text  = (char *)"choice";
    made.push_back(ovwCreateWindow(dialog, OVW_BUTTON, dialog, 0, &s, recordProc));
    ovwSetWindowUShort(made.back(), GROUP_ID, buttons[i].group);
  }
  (void)queued();
  ovwResetAutoRadioGroup(dialog, 3);
  for (int i = 0; i < 4; i++)
  {
    EXPECT_EQ(values[i], buttons[i].after) << "button " << i;
  }
  // The queue was emptied just before the reset, so these two messages come from it, one for each
  // button it cleared.
  auto q = queued();
  ASSERT_EQ(q.size(), 2u) << "the reset buttons are repainted";
  EXPECT_EQ(q[0].msg, WM_PAINT);
}
