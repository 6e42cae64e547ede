// Client areas by class: static texts and lines, canvas and menu-bar
// indicator, entry fields with marks and history numbers, text viewers
// with marks, buttons, and the list box in its three forms.
#include "tests/lib/window/paintharness.h"

#include "lib/window/clientpaint.h"
#include "lib/window/history.h"
#include "lib/window/selist.h"
#include "lib/window/menubar.h"

using namespace wintest;

namespace
{
// Paints one window of each client class on a screen filled with '.', then reads characters and
// attributes back from the virtual screen. A table case sets the class data through make's
// callback, paints, compares the text and the colour roles, and destroys the window before the
// next case. Windows refer to buffers and lists owned by the test, so those must outlive the
// window. Roles are compared through ovwRoleAttr, so the expected colours follow the current
// scheme. List-box tests add a list whose lifetime their own fixture manages.
class Client : public Paint
{
protected:
  std::string rows(int row, int col, int count, int width)
  {
    // Every row ends with '|', so trailing blanks and row limits show in the expected strings.
    std::string out;
    for (int r = row; r < row + count; r++)
    {
      out += cellText(r, col, width) + "|";
    }
    return out;
  }
};
}

TEST_F(Client, StaticTextRowsAreBlankPastTheEndAndCutAtTheLastRow)
{
  static char *shortText[] = {(char *)"one", (char *)"", (char *)"three", NULL};
  static char *longText[] = {(char *)"1", (char *)"2", (char *)"3", (char *)"4", (char *)"5", NULL};
  struct
  {
    ULONG        wclass;
    char       **lines;
    const char  *expect;
  } cases[] = {
    {OVW_STATIC, shortText, "one   |      |three |      |"},
    {OVW_STATIC, longText, "1     |2     |3     |4     |"},
    {OVW_STATIC, NULL, "      |      |      |      |"},
    {OVW_CANVAS, shortText, "one   |      |three |      |"},
    {OVW_CANVAS, NULL, "~~~~~~|~~~~~~|~~~~~~|~~~~~~|"},
  };
  for (const auto &c : cases)
  {
    background();
    // Both classes take their lines from canvas.lines. They differ when it is NULL: a static text
    // shows blanks, a canvas shows its fill character. Rows after the end of the array are blank
    // in both.
    OVWHANDLE w = make(2, 10, 4, 6, VISIBLE, c.wclass, [&](OVWINDOW &s) {
      s.canvas.lines = c.lines;
      s.clientChar   = '~';
    });
    EXPECT_EQ(ovwPaintWindow(w, FALSE), 0u);
    EXPECT_EQ(rows(2, 10, 4, 6), c.expect);
    EXPECT_EQ(cellAt(3, 12), ovwRoleAttr(1));
    // Row 6 is the first below the window (2 + 4). It must still show the background, which proves
    // that the fifth line of longText was dropped and not painted.
    EXPECT_EQ(cellText(6, 10, 6), "......");
    EXPECT_EQ(ovwDestroyWindow(w), 0u);
  }
  struct
  {
    const char *text;
    BYTE        color;
    const char *expect;
    BYTE        role;
  } lines[] = {{"abc", 0, "abc   ", 81}, {NULL, 0, "      ", 81}, {"abcdefgh", 90, "abcdef", 90}};
  // Colour 0 selects the default role 81; another value, here 90, is taken as the role itself.
  for (const auto &l : lines)
  {
    OVWHANDLE w = make(8, 10, 1, 6, VISIBLE, OVW_STLINE, [&](OVWINDOW &s) {
      s.stline.text = (char *)l.text;
      s.clientColor = l.color;
    });
    EXPECT_EQ(ovwPaintWindow(w, FALSE), 0u);
    EXPECT_EQ(cellText(8, 10, 6), l.expect);
    EXPECT_EQ(cellAt(8, 10), ovwRoleAttr(l.role));
    // Column 16 is the first past the field, so eight characters in six columns must leave it
    // alone.
    EXPECT_EQ(cellCh(8, 16), '.');
    EXPECT_EQ(ovwDestroyWindow(w), 0u);
  }
}

TEST_F(Client, EntryFieldTextMarkAndColours)
{
  struct
  {
    const char *buf;
    int16_t     leftOffset, markCol, markSize;
    ULONG       style;
    bool        focus;
    const char *expect;                        // 12 columns from 10
    int         markFrom, markLen;             // field columns in role 89
    BYTE        role;
  } cases[] = {
    {"hello world!", 6, 0, 0, 0, false, "world!      ", 0, 0, 201},
    {"hello", 0, 0, 0, DLGFIELD, false, "hello       ", 0, 0, 199},
    {"hello", 0, 0, 0, DLGFIELD, true, "hello       ", 0, 0, 200},
    {"hello", 0, 0, 0, 0, true, "hello       ", 0, 0, 202},
    {"abcdefghij", 0, 2, 4, 0, false, "abcdefghij  ", 2, 4, 201},
    {"abcdefghij", 3, 1, 4, 0, false, "defghij     ", 0, 2, 201},   // mark starts left of the view
    {"abcdefghij", 3, 1, 2, 0, false, "defghij     ", 0, 0, 201},   // and ends there
    {"abc", 0, 1, 6, 0, false, "abc         ", 1, 6, 201},          // mark beyond the text: blanks
    {"abc", 9, 0, 0, 0, false, "            ", 0, 0, 201},          // offset past the end
  };
  // Mark columns count in the buffer, not in the view. With offset 3, a mark of 4 from column 1
  // covers 1 to 4, which is -2 to 1 in the view, so field columns 0 and 1 are coloured. With a
  // size of 2 it ends at -1 and nothing shows.
  for (const auto &c : cases)
  {
    background();
    char buf[64];
    snprintf(buf, sizeof(buf), "%s", c.buf);
    // ef.buf points at this round's local array, so the window has to be destroyed before the
    // round ends.
    OVWHANDLE w = make(5, 10, 1, 12, VISIBLE | c.style, OVW_ENTRYFIELD, [&](OVWINDOW &s) {
      s.ef.buf        = buf;
      s.ef.leftOffset = c.leftOffset;
      s.ef.markCol    = c.markCol;
      s.ef.markSize   = c.markSize;
      s.ef.cursorPos  = 3;
    });
    if (c.focus)
    {
      ASSERT_EQ(ovwSetFocus(w), 0u);
    }
    EXPECT_EQ(ovwPaintWindow(w, FALSE), 0u);
    EXPECT_EQ(cellText(5, 10, 12), c.expect) << c.buf << " " << c.leftOffset;
    for (int col = 0; col < 12; col++)
    {
      // The mark role wins over the field's own role, also on the blanks after the text.
      bool marked = col >= c.markFrom && col < c.markFrom + c.markLen;
      EXPECT_EQ(cellAt(5, 10 + col), ovwRoleAttr(marked ? 89 : c.role)) << c.buf << " column " << col;
    }
    if (c.focus)
    {
      // The field starts at column 10 and cursorPos is 3.
      EXPECT_EQ(OvCursorCol(), 13) << "the cursor goes to cursorPos";
      // Focus goes back to the desktop, so that the next case does not inherit it.
      ASSERT_EQ(ovwSetFocus(desk_), 0u);
    }
    EXPECT_EQ(ovwDestroyWindow(w), 0u);
  }
}

TEST_F(Client, EntryFieldHistoryNumber)
{
  OVHISTORY hist = {};
  // Room for four entries of 32; the two stored lines get the numbers 1 and 2, one above their
  // index in current.
  ASSERT_TRUE(ovwInitializeHistory(&hist, 4, 32));
  ovwPutHistory(&hist, "first");
  ovwPutHistory(&hist, "second");
  struct
  {
    USHORT      current;
    const char *buf;
    const char *expect;
  } cases[] = {
    {OVH_NONE, "abc", "abc         "},
    {0, "abc", "abc        1"},
    {1, "abc", "abc        2"},
    {0, "abcdefghi", "abcdefghi   "},          // 9 + 2 + 1 is not below 12: no room
    {0, "abcdefgh", "abcdefgh   1"},
  };
  // The number stands in the last column and gives way to the text: length + 2 + 1 must stay below
  // the width of 12. Eight characters give 11 and the number shows, nine give 12 and it does not.
  // OVH_NONE shows no number.
  for (const auto &c : cases)
  {
    char buf[64];
    snprintf(buf, sizeof(buf), "%s", c.buf);
    hist.current = c.current;
    OVWHANDLE w = make(5, 10, 1, 12, VISIBLE, OVW_ENTRYFIELD, [&](OVWINDOW &s) {
      s.ef.buf     = buf;
      s.ef.history = &hist;
    });
    EXPECT_EQ(ovwPaintWindow(w, FALSE), 0u);
    EXPECT_EQ(cellText(5, 10, 12), c.expect) << c.current << " " << c.buf;
    if (c.expect[11] != ' ')
    {
      EXPECT_EQ(cellAt(5, 21), ovwRoleAttr(203));
    }
    EXPECT_EQ(ovwDestroyWindow(w), 0u);
  }
  // The windows referred to this history, so it ends after the last of them is destroyed.
  ovwTerminateHistory(&hist);
}

TEST_F(Client, TextViewerRowsAndMark)
{
  static char *lines[] = {(char *)"0123456789", (char *)"ab", (char *)"XYZXYZXYZ", (char *)"last", NULL};
  struct
  {
    ULONG       topLine;
    int16_t     leftCol;
    ULONG       markLine;
    int16_t     markCol, markSize, markLines;
    const char *expect;
    const char *marked;                        // '#' for cells in role 89
  } cases[] = {
    {1, 1, 0, 0, 0, 0, "b     |YZXYZX|ast   |", "......|......|......|"},
    {3, 0, 0, 0, 0, 0, "last  |      |      |", "......|......|......|"},
    {9, 0, 0, 0, 0, 0, "      |      |      |", "......|......|......|"},
    {1, 1, 1, 2, 3, 2, "b     |YZXYZX|ast   |", ".###..|.###..|......|"},
    {1, 3, 1, 2, 3, 1, "      |XYZXYZ|t     |", "##....|......|......|"},   // starts left of the view
    {2, 0, 0, 1, 2, 3, "XYZXYZ|last  |      |", ".##...|......|......|"},   // began above the view
    {2, 0, 0, 1, 2, 1, "XYZXYZ|last  |      |", "......|......|......|"},   // ended above it
  };
  for (const auto &c : cases)
  {
    background();
    OVWHANDLE w = make(2, 10, 3, 6, VISIBLE, OVW_TEXTVIEW, [&](OVWINDOW &s) {
      s.tv.lines     = lines;
      s.tv.topLine   = c.topLine;
      s.tv.leftCol   = c.leftCol;
      s.tv.markLine  = c.markLine;
      s.tv.markCol   = c.markCol;
      s.tv.markSize  = c.markSize;
      s.tv.markLines = c.markLines;
    });
    EXPECT_EQ(ovwPaintWindow(w, FALSE), 0u);
    EXPECT_EQ(rows(2, 10, 3, 6), c.expect) << c.topLine << "/" << c.leftCol;
    std::string marks;
    for (int r = 2; r < 5; r++)
    {
      for (int col = 10; col < 16; col++)
      {
        // '?' stands for a colour that is neither mark nor text role, so a stray attribute fails
        // the comparison instead of passing as unmarked.
        marks += (cellAt(r, col) == ovwRoleAttr(89)) ? '#' : (cellAt(r, col) == ovwRoleAttr(88)) ? '.' : '?';
      }
      marks += "|";
    }
    EXPECT_EQ(marks, c.marked) << c.topLine << "/" << c.leftCol << " mark " << c.markLine;
    EXPECT_EQ(ovwDestroyWindow(w), 0u);
  }
}

TEST_F(Client, Buttons)
{
  BOOL on = TRUE, off = FALSE;
  struct
  {
    ULONG       kind;
    BOOL       *value;
    bool        focus;
    const char *expect;
    BYTE        markRole, labelRole;
  } cases[] = {
    {1, &on, false, "(*) Radio", 191, 193},
    {5, &off, false, "( ) Radio", 191, 193},
    {1, &on, true, "(*) Radio", 192, 194},
    {2, &on, false, "[x] Radio", 195, 197},
    {6, &off, true, "[ ] Radio", 196, 198},
    {2, NULL, false, "[ ] Radio", 195, 197},
  };
  for (const auto &c : cases)
  {
    background();
    // The button kind sits in the top byte of the style: 1 and 5 draw a radio button, 2 and 6 a
    // check box. A NULL value pointer paints as switched off.
    OVWHANDLE w = make(8, 10, 1, 12, VISIBLE | (c.kind << 24), OVW_BUTTON, [&](OVWINDOW &s) {
      s.bt.value = c.value;
      s.bt.text  = (char *)"Radio";
    });
    if (c.focus)
    {
      ASSERT_EQ(ovwSetFocus(w), 0u);
    }
    EXPECT_EQ(ovwPaintWindow(w, FALSE), 0u);
    // The mark takes columns 10 to 12 and the label starts at 14. Mark and label have separate
    // roles, and both change with the focus.
    EXPECT_EQ(cellText(8, 10, 3) + " " + cellText(8, 14, 5), c.expect) << c.kind;
    EXPECT_EQ(cellAt(8, 11), ovwRoleAttr(c.markRole)) << c.kind;
    EXPECT_EQ(cellAt(8, 14), ovwRoleAttr(c.labelRole)) << c.kind;
    if (c.focus)
    {
      EXPECT_EQ(OvCursorCol(), 11) << "the cursor sits in the mark";
      ASSERT_EQ(ovwSetFocus(desk_), 0u);
    }
    EXPECT_EQ(ovwDestroyWindow(w), 0u);
  }
  // A push button taller than one row: the label on the middle row.
  background();
  // With no kind in the style this is a push button. In three rows of ten columns the label goes
  // to row 11 and starts at column 14, as (10 - 2) / 2 = 4. The other rows take the button's
  // colour too.
  OVWHANDLE push = make(10, 10, 3, 10, VISIBLE, OVW_BUTTON, [](OVWINDOW &s) {
    s.bt.text = (char *)"OK";
    s.clientChar = ' ';
  });
  EXPECT_EQ(ovwPaintWindow(push, FALSE), 0u);
  EXPECT_EQ(rows(10, 10, 3, 10), "          |    OK    |          |");
  EXPECT_EQ(cellAt(10, 10), ovwRoleAttr(189));
  ASSERT_EQ(ovwSetFocus(push), 0u);
  EXPECT_EQ(ovwPaintWindow(push, FALSE), 0u);
  EXPECT_EQ(cellAt(11, 14), ovwRoleAttr(190));
}

namespace
{
// Adds a selection list that list-box windows point at.
class ListPaint : public Client
{
protected:
  void TearDown() override
  {
    ovwTerminateDesktop();                     // the windows point at the list
    // A test that never built a list leaves the pointer NULL and there is nothing to destroy.
    if (list_ != NULL)
    {
      (void)ovSelDestroy(&list_);
    }
    Client::TearDown();
  }
  OVWHANDLE listBox(const char *const *texts, BOOL mark, int16_t rows, ULONG style = 0,
                    char *footer = NULL)
  {
    // Call this once in a test: list_ holds a single list, and a second call would lose the first
    // before TearDown can destroy it. EXPECT is used because ASSERT returns without a value and
    // cannot stand in a function that returns a handle.
    EXPECT_EQ(OvSelistFromTxt(texts, mark, FALSE, &list_), 0u);
    // The list is told how many rows are visible; a box with borders has fewer than its height,
    // and its test corrects this.
    list_->vsize = (ULONG)rows;
    return make(2, 10, rows, 10, VISIBLE | style, OVW_LISTBOX, [&](OVWINDOW &s) {
      s.lb.list = list_;
      if (footer != NULL)
      {
        s.footer = footer;
      }
    });
  }
  // Each character the offset of the expected role from 93 ('a' is 10).
  std::string roles(int row, int from, const char *offsets)
  {
    std::string out;
    for (int i = 0; offsets[i] != 0; i++)
    {
      int  k = (offsets[i] <= '9') ? offsets[i] - '0' : offsets[i] - 'a' + 10;
      // A match gives back the expected character, a mismatch '?', so the failing column can be
      // read from the message. For example 'e' is 14 and stands for role 93 + 14 = 107.
      out += (cellAt(row, from + i) == ovwRoleAttr((BYTE)(93 + k))) ? offsets[i] : '?';
    }
    return out;
  }
  OVSELIST *list_ = NULL;
};

const char *const items[] = {"alpha", "beta", "gamma delta", "-", "epsilon", "zeta", NULL};
}

TEST_F(ListPaint, ItemsMarksSeparatorsAndTheCursorRow)
{
  (void)ovwColorScheme(1, NULL);                 // roles 93-108 of scheme 1 tell apart better
  OVWHANDLE box = listBox(items, FALSE, 5);
  // The index counts from 1. Column 10 is kept for the mark, so the first letter stands in column
  // 11, where role offset 8 is expected.
  list_->items[0]->index = 1;                    // select character 'a'
  list_->items[1]->flags = OVSEL_MARKED;
  // The flag makes the separator, and its row is drawn as a line in place of the item's text "-".
  list_->items[3]->flags = OVSEL_SEPARATOR;
  list_->items[4]->flags = OVSEL_DISABLED;
  ovwWindowData(box)->lb.cpos = 2;
  EXPECT_EQ(ovwPaintWindow(box, FALSE), 0u);
  EXPECT_EQ(rows(2, 10, 5, 10), " alpha    |+beta     | gamma del| \xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4 | epsilon  |");
  EXPECT_EQ(roles(2, 10, "0800000000"), "0800000000") << "the select character";
  EXPECT_EQ(roles(3, 10, "a000000000"), "a000000000") << "marked by its flag: only the mark in the mark colour";
  // cpos is already 2, but without focus the row keeps the normal colour; the same row changes
  // after ovwSetFocus below.
  EXPECT_EQ(roles(4, 10, "0000000000"), "0000000000") << "no focus, no cursor row";
  EXPECT_EQ(roles(5, 10, "eeeeeeeeee"), "eeeeeeeeee");
  EXPECT_EQ(roles(6, 10, "cccccccccc"), "cccccccccc");

  ASSERT_EQ(ovwSetFocus(box), 0u);
  EXPECT_EQ(ovwPaintWindow(box, FALSE), 0u);
  EXPECT_EQ(roles(4, 10, "1111111111"), "1111111111") << "the cursor row";
  EXPECT_EQ(cellText(4, 10, 10), " gamma del");
  ovwWindowData(box)->lb.cpos = 4;
  // The colour byte applies to the cursor row, here on a disabled item. It stays set for the next
  // paint, where the separator under the cursor still takes its own role, offset 15.
  ovwWindowData(box)->lb.cdcol = 120;
  EXPECT_EQ(ovwPaintWindow(box, FALSE), 0u);
  EXPECT_EQ(cellAt(6, 12), ovwRoleAttr(120)) << "a colour byte wins over the role";
  ovwWindowData(box)->lb.cpos = 3;
  EXPECT_EQ(ovwPaintWindow(box, FALSE), 0u);
  EXPECT_EQ(roles(5, 10, "ffffffffff"), "ffffffffff");

  // Items below the list, and a list scrolled down.
  list_->top = 3;
  // Item 3 moves to the first row, so the six items end on the third and the two rows below are
  // blank in the normal role.
  EXPECT_EQ(ovwPaintWindow(box, FALSE), 0u);
  EXPECT_EQ(rows(2, 10, 5, 10), " \xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4 | epsilon  | zeta     |          |          |");
  EXPECT_EQ(roles(5, 10, "0000000000"), "0000000000");
}

TEST_F(ListPaint, MarkInformationColoursTheWholeRow)
{
  (void)ovwColorScheme(1, NULL);
  ovwa->codepage = 437;
  OVWHANDLE box = listBox(items, TRUE, 3);
  // Marks now come from this array, one entry per item, and item 1 is marked; its whole row
  // changes colour, unlike a mark made by the flag.
  list_->markinfo->marks[1] = 1;
  list_->items[2]->flags = OVSEL_MARKED;          // the flag does not count with mark information
  EXPECT_EQ(ovwPaintWindow(box, FALSE), 0u);
  // Code page 437 gives 0xFB as the mark, where code page 0 gives '+'. The literal is split
  // because the 'b' and 'e' of "beta" are hex digits and would be read as part of the escape.
  EXPECT_EQ(rows(2, 10, 3, 10), " alpha    |\xFB" "beta     | gamma del|");
  EXPECT_EQ(roles(3, 10, "aaaaaaaaaa"), "aaaaaaaaaa");
  EXPECT_EQ(roles(4, 10, "0000000000"), "0000000000");
}

TEST_F(ListPaint, MonochromeCursorRowShowsBlanksAsUnderscores)
{
  struct
  {
    ULONG scheme;
    ULONG colors;
    const char *expect;
  } cases[] = {
    {2, 16, " gamma del"}, {6, 16, " gamma_del"}, {7, 16, " gamma_del"}, {2, 4, " gamma_del"},
  };
  OVWHANDLE box = listBox(items, FALSE, 3);
  ASSERT_EQ(ovwSetFocus(box), 0u);
  ovwWindowData(box)->lb.cpos = 2;
  // One window serves all cases, since painting reads the scheme and colour count anew. Schemes 6
  // and 7 need the underscores even with 16 colours, scheme 2 when the count drops to 4. The blank
  // in the mark column stays blank.
  for (const auto &c : cases)
  {
    (void)ovwColorScheme(c.scheme, NULL);
    ovwa->colors = c.colors;
    EXPECT_EQ(ovwPaintWindow(box, FALSE), 0u);
    EXPECT_EQ(cellText(4, 10, 10), c.expect) << c.scheme << "/" << c.colors;
    EXPECT_EQ(cellText(2, 10, 10), " alpha    ") << "only the cursor row";
  }
}

TEST_F(ListPaint, CountFooter)
{
  const char *const twelve[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", NULL};
  char footer[OVW_COUNTFOOTER_SIZE] = "";
  OVWHANDLE box = listBox(twelve, FALSE, 6, TITLEBORDER | FOOTRBORDER | COUNTFOOTER, footer);
  // Title and footer border take two of the six rows, leaving four for items.
  list_->vsize = 4;
  EXPECT_EQ(ovwPaintWindow(box, FALSE), 0u);
  EXPECT_STREQ(footer, " 12 ");
  // The footer is on row 2 + 6 - 1 = 7, and four characters centred in ten columns start at 10 +
  // 3.
  EXPECT_EQ(cellText(7, 13, 4), " 12 ") << "the border is painted with it";
  ASSERT_EQ(ovwSetFocus(box), 0u);
  // With focus the footer gives the position too, counted from 1: selected 2 of twelve shows as 3.
  list_->selected = 2;
  EXPECT_EQ(ovwPaintWindow(box, FALSE), 0u);
  EXPECT_STREQ(footer, "  3 of  12");
  EXPECT_EQ(cellText(7, 10, 10), "  3 of  12");
  EXPECT_EQ(ovwDestroyWindow(box), 0u);         // before its footer buffer goes
}

TEST_F(ListPaint, DropValueAndMenuHeading)
{
  OVWHANDLE drop = listBox(items, FALSE, 1, DROPVALUE);
  // The value shown is the selected item, with the last column kept for the drop mark, 'V' or 0x12
  // depending on the code page. Value and mark have separate roles, each with a focus variant.
  list_->selected = 1;
  EXPECT_EQ(ovwPaintWindow(drop, FALSE), 0u);
  EXPECT_EQ(cellText(2, 10, 10), "beta     V");
  EXPECT_EQ(cellAt(2, 10), ovwRoleAttr(177));
  EXPECT_EQ(cellAt(2, 19), ovwRoleAttr(187));
  ASSERT_EQ(ovwSetFocus(drop), 0u);
  ovwa->codepage = 437;
  list_->selected = 9;                            // no such item: a blank value
  EXPECT_EQ(ovwPaintWindow(drop, FALSE), 0u);
  EXPECT_EQ(cellText(2, 10, 10), "         \x12");
  EXPECT_EQ(cellAt(2, 10), ovwRoleAttr(178));
  EXPECT_EQ(cellAt(2, 19), ovwRoleAttr(188));

  background();
  // Uses the list already built, so that list_ keeps its single owner.
  OVWHANDLE heading = make(5, 10, 1, 10, VISIBLE | DROPMENU, OVW_LISTBOX,
                           [&](OVWINDOW &s) { s.lb.list = list_; });
  EXPECT_EQ(ovwPaintWindow(heading, FALSE), 0u);
  EXPECT_EQ(cellText(5, 10, 10), "..........") << "a menu heading paints no client area";
}

TEST_F(Client, MenuBarIndicator)
{
  OVMENUBAR bar = {};
  struct
  {
    const char *heading;
    USHORT      xValue;
    const char *expect;
    int         column;
  } cases[] = {
    {"Quarn 1.23 (c)", 40, "[fdisk]  1.23 [X]", 63},
    {"Quarn", 40, "[fdisk] [X]", 69},
    {"Q.x", 40, "[fdisk]   Q.x [X]", 63},                 // fewer than two before the '.'
    {"Quarn 1.23 (c)", 62, "[fdisk]  1.23 [X]", 63},     // 62 + 13 + 5 fits 80 columns...
    // ...with one more the last heading would cover the '[': the version goes
    {"Quarn 1.23 (c)", 63, "[fdisk] [X]", 69},
    {"Quarn 1.23 (c)", 68, "[fdisk] [X]", 69},
    {"Quarn 1.23 (c)", 69, "[f] [X]", 73},
  };
  snprintf(bar.style, sizeof(bar.style), "fdisk");
  // The text is aligned to the right edge: with the version it is 17 long and starts at 63,
  // without it 11 long and starts at 69. As xValue grows, the version goes first; at 69 the style
  // is cut to its first letter and the text starts at 73.
  for (const auto &c : cases)
  {
    background();
    snprintf(bar.heading, sizeof(bar.heading), "%s", c.heading);
    OVWHANDLE menu = make(0, 0, 1, 80, VISIBLE, OVW_CANVAS);
    // The indicator needs both: the window registered as the main menu and the bar data in its
    // window pointer. The registration is taken back before the window is destroyed.
    ovwa->mainmenu = menu;
    ASSERT_TRUE(ovwSetWindowPtr(menu, 0, &bar));
    ASSERT_TRUE(ovwSetWindowUShort(menu, X_VALUE, c.xValue));
    EXPECT_EQ(ovwPaintWindow(menu, FALSE), 0u);
    EXPECT_EQ(cellText(0, c.column, 80 - c.column), c.expect) << c.heading << " " << c.xValue;
    EXPECT_EQ(cellAt(0, c.column + 1), ovwRoleAttr(175)) << "the style text in the menu-name role";
    EXPECT_EQ(cellAt(0, c.column), ovwRoleAttr(1));
    ovwa->mainmenu = 0;
    EXPECT_EQ(ovwDestroyWindow(menu), 0u);
  }
  // A canvas that is not the running menu bar shows nothing of it.
  OVWHANDLE other = make(0, 0, 1, 80, VISIBLE, OVW_CANVAS);
  // It gets the same bar data, so the missing registration alone must keep the indicator away.
  ASSERT_TRUE(ovwSetWindowPtr(other, 0, &bar));
  EXPECT_EQ(ovwPaintWindow(other, FALSE), 0u);
  EXPECT_EQ(cellText(0, 60, 20), std::string(20, ' '));
}
