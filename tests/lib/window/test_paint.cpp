// Window painting: line styles and character sets, titles and footers,
// marks, scroll marks, shadows, the cells under windows, the output
// window's status line and progress field, the desktop's top line and the
// drawing operations in client coordinates.
#include "tests/lib/window/paintharness.h"

#include "lib/window/selist.h"

using namespace wintest;

namespace
{
// framed() and corners() belong together: corners() reads fixed screen cells that fit only the
// size and place framed() uses.
class Painting : public Paint
{
protected:
  // A 4 x 12 bordered frame at row 2, column 5.
  OVWHANDLE framed(ULONG extra = BORDERLINES, ULONG wclass = OVW_FRAME, BYTE borderChar = ' ')
  {
    return make(2, 5, 4, 12, VISIBLE | TITLEBORDER | SIDEBORDERS | FOOTRBORDER | extra, wclass,
                [&](OVWINDOW &w) { w.borderChar = borderChar; });
  }
  // Corners, lines and sides of framed(): TL, title, TR, left, right, BL, footer, BR.
  std::string corners()
  {
    // Worked out from framed(): 4 rows from row 2 end at row 5, and 12 columns from column 5 end
    // at column 16. Change both functions together.
    const int at[8][2] = {{2, 5}, {2, 6}, {2, 16}, {3, 5}, {3, 16}, {5, 5}, {5, 6}, {5, 16}};
    std::string out;
    for (const auto &p : at)
    {
      out += (char)cellCh(p[0], p[1]);
    }
    return out;
  }
};

// The four looks a border can have, in the terms of the test table; the values are not window
// flags.
enum Flagging { NORMAL, FOCUS, ACTIVE, SELECTED };
}

TEST_F(Painting, LineStylesAndTheirSets)
{
  // Style, code page and state together choose the characters. Under 437 the focused style 0 has
  // double sides (0xBA), under 850 single ones (0xB3), while its top and bottom lines are double
  // in both.
  struct
  {
    ULONG       style;
    ULONG       codepage;
    Flagging    how;
    ULONG       wclass;
    const char *expect;                        // TL, title, TR, left, right, BL, footer, BR
  } cases[] = {
    {0, 437, NORMAL, OVW_FRAME,   "\xDA\xC4\xBF\xB3\xB3\xC0\xC4\xD9"},
    {0, 437, FOCUS, OVW_FRAME,    "\xC9\xCD\xBB\xBA\xBA\xC8\xCD\xBC"},
    {0, 437, ACTIVE, OVW_FRAME,   "\xD6\xC4\xB7\xBA\xBA\xD3\xC4\xBD"},
    {0, 437, SELECTED, OVW_FRAME, "\xDA\xC4\xB7\xB3\xBA\xD4\xCD\xBC"},
    {0, 850, FOCUS, OVW_FRAME,    "\xC9\xCD\xBB\xB3\xB3\xC8\xCD\xBC"},
    {0, 850, ACTIVE, OVW_FRAME,   "\xDA\xC4\xBF\xB3\xB3\xC0\xC4\xD9"},
    {0, 0, SELECTED, OVW_FRAME,   "\xDA\xC4\xBF\xB3\xB3\xC0\xCD\xBC"},
    {2, 437, NORMAL, OVW_FRAME,   " \xDC \xDE\xDD \xDF "},
    {2, 0, NORMAL, OVW_FRAME,     " \xDC \x7C\x7C \xDF "},
    {2, 0, FOCUS, OVW_FRAME,      "\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB"},
    {3, 437, ACTIVE, OVW_FRAME,   "\xB2\xB2\xB2\xB2\xB2\xB2\xB2\xB2"},
    {3, 0, SELECTED, OVW_FRAME,   "\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB"},
    {3, 0, NORMAL, OVW_FRAME,     "\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0"},
    // 3d: the focus shows in colours only, except on buttons.
    {1, 437, FOCUS, OVW_FRAME,    "\xDA\xC4\xBF\xB3\xB3\xC0\xC4\xD9"},
    {1, 437, ACTIVE, OVW_FRAME,   "\xDA\xC4\xBF\xB3\xB3\xC0\xC4\xD9"},
    {1, 437, FOCUS, OVW_BUTTON,   "\xC9\xCD\xBB\xBA\xBA\xC8\xCD\xBC"},
  };
  for (const auto &c : cases)
  {
    ovwcs->style   = c.style;
    ovwa->codepage = c.codepage;
    OVWHANDLE w = framed(BORDERLINES, c.wclass);
    OVWINBASE *base = ovwHandle2Base(w);
    // ACTIVE and SELECTED reach the painter through the window flags, FOCUS only through the
    // second argument of ovwPaintBorder. The assignment replaces whatever flags the new window
    // had.
    base->us[WINDOW_FLAGS] = (c.how == ACTIVE) ? WF_ACTIVE : (c.how == SELECTED) ? WF_SELECTED : 0;
    ovwPaintBorder(w, c.how == FOCUS);
    EXPECT_EQ(corners(), c.expect) << "style " << c.style << " cp " << c.codepage << " set " << c.how
                                   << " class " << c.wclass;
    EXPECT_EQ(ovwDestroyWindow(w), 0u);
  }
}

TEST_F(Painting, OneRowAndBracketSideWindowsGetBracketSides)
{
  struct
  {
    ULONG       style;
    BOOL        focus;
    ULONG       extra;
    const char *expect;                        // left and right of the client row
  } cases[] = {
    {1, TRUE, 0, "[]"},                        // 3d keeps the focus set on one-row windows
    {0, TRUE, 0, "[]"},
    {0, FALSE, 0, "  "},
    {0, FALSE, BRACKETSIDE, "  "},
  };
  for (const auto &c : cases)
  {
    ovwcs->style = c.style;
    background();
    // Columns 10 to 19 on row 8. With a single row there are no corners or lines, so the two end
    // cells are the whole border.
    OVWHANDLE w = make(8, 10, 1, 10, VISIBLE | SIDEBORDERS | BORDERLINES | c.extra, OVW_ENTRYFIELD);
    ovwPaintBorder(w, c.focus);
    EXPECT_EQ(cellText(8, 10, 1) + cellText(8, 19, 1), c.expect) << c.style << "/" << c.focus;
    EXPECT_EQ(ovwDestroyWindow(w), 0u);
  }
  // Bracket sides without line characters: the fill set has brackets in
  // its focus and active sets only.
  background();
  // Three rows with a title line but no footer: row 10 is the title, rows 11 and 12 are client
  // rows, and those two get the brackets.
  OVWHANDLE b = make(10, 10, 3, 10, VISIBLE | TITLEBORDER | SIDEBORDERS | BRACKETSIDE, OVW_BUTTON,
                     [](OVWINDOW &w) { w.borderChar = '#'; });
  ovwPaintBorder(b, TRUE);
  EXPECT_EQ(cellText(11, 10, 1) + cellText(11, 19, 1), "[]");
  EXPECT_EQ(cellText(12, 10, 1) + cellText(12, 19, 1), "[]");
  EXPECT_EQ(cellText(10, 10, 10), "##########") << "only the client rows of a bracket-side window";
  ovwPaintBorder(b, FALSE);
  EXPECT_EQ(cellText(11, 10, 1) + cellText(11, 19, 1), "##");
}

TEST_F(Painting, CustomStyleAndFillSet)
{
  // Twelve characters for each set, the plain set first and the focus set second. Within a set the
  // order is left, top left, title, top right, right, bottom left, footer, bottom right, so a to h
  // come out of corners() as bcdaefgh.
  const char *custom = "abcdefghijklABCDEFGHIJKLmnopqrstuvwxMNOPQRSTUVWX";
  ovwcs->style = 4;
  OVWHANDLE w = framed(BORDERLINES, OVW_FRAME, '#');
  ovwPaintBorder(w, FALSE);
  EXPECT_EQ(corners(), "########") << "custom style without a string: the fill set";
  ASSERT_TRUE(ovwSetLinesCustom(custom));
  ovwPaintBorder(w, FALSE);
  EXPECT_EQ(corners(), "bcdaefgh");
  ovwPaintBorder(w, TRUE);
  EXPECT_EQ(corners(), "BCDAEFGH");
  ovwcs->style = 0;
  // Placed at row 10, clear of the first window, which still stands at rows 2 to 5.
  OVWHANDLE plain = make(10, 5, 4, 12, VISIBLE | TITLEBORDER | SIDEBORDERS | FOOTRBORDER, OVW_FRAME,
                         [](OVWINDOW &s) { s.borderChar = '*'; });
  ovwPaintBorder(plain, TRUE);
  EXPECT_EQ(cellText(10, 5, 12), "************") << "no BORDERLINES: the fill set";
}

TEST_F(Painting, SchemesCarryTheirOwnLineStyle)
{
  OVWHANDLE w = framed();
  (void)ovwColorScheme(6, NULL);
  ovwPaintBorder(w, TRUE);
  EXPECT_EQ(corners(), "\xDA\xC4\xBF\xB3\xB3\xC0\xC4\xD9") << "scheme 6 is 3d";
  (void)ovwColorScheme(7, NULL);
  ovwPaintBorder(w, TRUE);
  EXPECT_EQ(corners(), "\xC9\xCD\xBB\xB3\xB3\xC8\xCD\xBC") << "scheme 7 is double";
  // ovwcs stands for the scheme in use, here scheme 7, so the change stays with that scheme when
  // scheme 6 is chosen next.
  ovwcs->style = 3;
  (void)ovwColorScheme(6, NULL);
  EXPECT_EQ(ovwcs->style, 1u) << "changing a style changes it for its own scheme only";
  EXPECT_EQ(ovwcschemes[7].style, 3u);
}

TEST_F(Painting, TitlePlacement)
{
  // A title of up to width - 2 characters is centred: 6 characters in 12 columns start at 10 + (12
  // - 6) / 2 = 13, and 10 characters at 11. Longer titles, left-justified ones and those with a
  // right-hand text start at the left, just after the side border if there is one.
  struct
  {
    ULONG       style;
    const char *title;
    const char *rhText;
    int         column;                        // where the title starts; window at 10..21
  } cases[] = {
    {SIDEBORDERS, "ABCDEFGHIJ", NULL, 11},     // width - 2: centred
    {0, "ABCDEFGHIJ", NULL, 11},               // centred without side borders as well
    {0, "ABCDEFGHIJK", NULL, 10},              // one longer: column 0 without side borders
    {SIDEBORDERS, "ABCDEFGHIJK", NULL, 11},    // and column 1 with them
    {SIDEBORDERS, "ABCDEFGHIJKLMN", NULL, 11}, // longer than the window: cut by the clip
    {SIDEBORDERS, "ABCDEF", NULL, 13},
    {SIDEBORDERS | LEFTJUSTIFY, "ABCDEF", NULL, 11},
    {LEFTJUSTIFY, "ABCDEF", NULL, 10},
    {SIDEBORDERS, "ABCDEF", "rh", 11},         // a right-hand text: never centred
    {0, "ABCD", "rh", 10},
  };
  for (const auto &c : cases)
  {
    background();
    OVWHANDLE w = make(2, 10, 3, 12, VISIBLE | TITLEBORDER | c.style, OVW_FRAME, [&](OVWINDOW &s) {
      s.title   = (char *)c.title;
      s.trhText = (char *)c.rhText;
    });
    ovwPaintBorder(w, FALSE);
    int len = (int)strlen(c.title);
    // The right side border is drawn over a title that reaches it.
    int end   = (c.style & SIDEBORDERS) ? 21 : 22;
    // Only the part that stays visible is compared. Eleven characters from column 11 would end at
    // column 21, which the side border takes, so 21 - 11 = 10 are checked.
    int shown = (c.column + len > end) ? end - c.column : len;
    EXPECT_EQ(cellText(2, c.column, shown), std::string(c.title, shown)) << c.title << " " << c.style;
    // Catches a title that starts one column too early, which the text comparison alone could
    // miss.
    EXPECT_NE(cellCh(2, c.column - 1), (BYTE)c.title[0]) << c.title;
    if (c.rhText != NULL)
    {
      // Columns 18 and 19 hold the text with side borders and without them.
      EXPECT_EQ(cellText(2, 18, 2), c.rhText) << "ends one column before the right edge";
    }
    EXPECT_EQ(cellCh(2, 22), '.') << "nothing beyond the window";
    EXPECT_EQ(ovwDestroyWindow(w), 0u);
  }
}

TEST_F(Painting, BracketsFillAndTextOnly)
{
  ovwcs->style = 0;
  // Width 20 at column 10: a 6-character title is centred at 17.
  const ULONG common = VISIBLE | TITLEBORDER | FOOTRBORDER | SIDEBORDERS | BORDERLINES;
  // Used for both windows, so the two results differ by BORDERTEXTONLY alone.
  auto setup = [](OVWINDOW &s) {
    s.title  = (char *)"Window";
    s.footer = (char *)"OK";
  };
  OVWHANDLE w = make(2, 10, 4, 20, common, OVW_FRAME, setup);
  ovwPaintBorder(w, FALSE);
  EXPECT_EQ(cellText(2, 16, 8), "\xB4Window\xC3");
  EXPECT_EQ(cellText(2, 11, 2), "\xC4\xC4") << "the title line is filled";
  // Two characters in 20 columns start at 10 + (20 - 2) / 2 = 19, so the footer's brackets stand
  // at columns 18 and 21.
  EXPECT_EQ(cellText(5, 18, 4), "\xB4OK\xC3");
  EXPECT_EQ(ovwDestroyWindow(w), 0u);

  // The dots of a fresh background show which cells the next paint leaves alone.
  background();
  w = make(2, 10, 4, 20, common | BORDERTEXTONLY, OVW_FRAME, setup);
  ovwPaintBorder(w, FALSE);
  EXPECT_EQ(cellText(2, 16, 8), ".Window.") << "no brackets";
  EXPECT_EQ(cellText(2, 11, 2), "..") << "no fill";
  EXPECT_EQ(cellText(5, 18, 4), ".OK.");
}

TEST_F(Painting, BorderRolesFollowTheClassOrTheBorderColour)
{
  (void)ovwColorScheme(1, NULL);
  // Each class has its own group of roles, and the title fill is the fourth of it: 24 + 3 = 27 for
  // a button. A border colour set on the window wins over the class and is used as it is, so 40
  // gives role 40, not 43.
  struct
  {
    ULONG wclass;
    ULONG style;
    BYTE  borderColor;
    BYTE  titleRole;                           // fill of the title line: base + 3
  } cases[] = {
    {OVW_FRAME, 0, 0, 3},       {OVW_SBVIEW, 0, 0, 51},    {OVW_TEXTVIEW, 0, 0, 39},
    {OVW_BUTTON, 0, 0, 27},     {OVW_BUTTON, 0x1000000, 0, 15},
    {OVW_LISTBOX, 0, 0, 3},     {OVW_LISTBOX, DROPVALUE, 0, 15},
    {OVW_ENTRYFIELD, 0, 0, 15}, {OVW_FRAME, 0, 40, 40},
  };
  for (const auto &c : cases)
  {
    OVWHANDLE w = make(2, 10, 4, 20, VISIBLE | TITLEBORDER | c.style, c.wclass,
                       [&](OVWINDOW &s) { s.borderColor = c.borderColor; });
    ovwPaintBorder(w, FALSE);
    // The window has no title text, so column 12 shows the plain fill of the line.
    EXPECT_EQ(cellAt(2, 12), ovwRoleAttr(c.titleRole)) << "class " << c.wclass;
    EXPECT_EQ(ovwDestroyWindow(w), 0u);
  }
  // The desktop's own group starts at 66.
  OVWINDOW *d = ovwWindowData(desk_);
  // The desktop normally has no title line to look at, so it is given one; 66 + 3 = 69 is then its
  // fill role.
  d->style |= TITLEBORDER;
  ovwPaintBorder(desk_, FALSE);
  EXPECT_EQ(cellAt(0, 5), ovwRoleAttr(69));
}

TEST_F(Painting, CloseAndMinimisedMarks)
{
  // The close mark depends on class, style and modality. The minimised mark needs only its flag:
  // it shows on a static window, without CLOSEMARK and outside the modal area.
  struct
  {
    ULONG       wclass;
    ULONG       style;
    BOOL        otherModal;
    USHORT      flags;
    const char *expect;                        // cells 26..28, the window at 10..29
  } cases[] = {
    {OVW_FRAME, CLOSEMARK, FALSE, 0, "[X]"},
    {OVW_CANVAS, CLOSEMARK, FALSE, 0, "[X]"},
    {OVW_TEXTVIEW, CLOSEMARK, FALSE, 0, "[X]"},
    {OVW_FRAME, 0, FALSE, 0, "   "},
    {OVW_STATIC, CLOSEMARK, FALSE, 0, "   "},
    {OVW_FRAME, CLOSEMARK, TRUE, 0, "   "},            // outside the modal area
    {OVW_FRAME, CLOSEMARK, FALSE, WF_MINIMIZED, "F12"},
    {OVW_STATIC, 0, TRUE, WF_MINIMIZED, "F12"},
  };
  // Serves only as the modal window in some cases, which puts the window under test outside the
  // modal area.
  OVWHANDLE other = make(20, 0, 2, 10, VISIBLE, OVW_FRAME);
  for (const auto &c : cases)
  {
    OVWHANDLE w = make(2, 10, 4, 20, VISIBLE | TITLEBORDER | c.style, c.wclass);
    ovwHandle2Base(w)->us[WINDOW_FLAGS] = c.flags;
    ovwa->modality = c.otherModal ? other : OVW_DESKTOP;
    ovwPaintBorder(w, FALSE);
    EXPECT_EQ(cellText(2, 26, 3), c.expect) << "class " << c.wclass << " style " << c.style;
    if (c.expect[0] != ' ')
    {
      EXPECT_EQ(cellAt(2, 27), ovwRoleAttr(14)) << "role base + 14";
    }
    // Modality is shared state, so it goes back to the desktop before the next case makes its
    // window.
    ovwa->modality = OVW_DESKTOP;
    EXPECT_EQ(ovwDestroyWindow(w), 0u);
  }
  // The modal window itself shows its mark.
  OVWHANDLE dialog = make(2, 10, 4, 20, VISIBLE | TITLEBORDER | CLOSEMARK, OVW_FRAME);
  ovwa->modality = dialog;
  ovwPaintBorder(dialog, FALSE);
  EXPECT_EQ(cellText(2, 26, 3), "[X]");
}

TEST_F(Painting, ScrollMarksOfListsAndTextViewers)
{
  static const char *const texts[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", NULL};
  // Marks follow from the list's top, its count and the visible rows. With 2 rows, top 1 and count
  // 3, 1 + 2 reaches the end, so only the upper mark shows; with 3 rows, top 0 and count 10 there
  // is more below. The literal before D+ is split because D is a hex digit and would join the
  // escape in front of it.
  struct
  {
    int         rows;                          // border rows; the client has rows - 2
    ULONG       top;
    ULONG       count;
    const char *expect;                        // right column, top to bottom
  } cases[] = {
    {4, 1, 3, "\xB3-\xB3\xB3"},                // more above, 4 rows: "-" only
    {5, 1, 4, "\xB3-U\xB3\xB3"},               // 5 rows: "-" and "U"
    {5, 0, 10, "\xB3\xB3" "D+\xB3"},           // more below
    {4, 0, 2, "\xB3\xB3\xB3\xB3"},             // everything shows
  };
  ovwcs->style = 0;
  for (const auto &c : cases)
  {
    OVSELIST *list = NULL;
    ASSERT_EQ(OvSelistFromTxt(texts, FALSE, TRUE, &list), 0u);
    // The list really holds ten texts. Count, top and height are overwritten to stage a scroll
    // position without scrolling.
    list->count = c.count;
    list->top   = c.top;
    list->vsize = (ULONG)(c.rows - 2);
    background();
    OVWHANDLE w = make(2, 10, (int16_t)c.rows, 10, VISIBLE | TITLEBORDER | FOOTRBORDER | SIDEBORDERS |
                       BORDERLINES, OVW_LISTBOX, [&](OVWINDOW &s) { s.lb.list = list; });
    ovwPaintBorder(w, FALSE);
    std::string right;
    for (int r = 0; r < c.rows; r++)
    {
      right += (char)cellCh(2 + r, 19);
    }
    // Overwrites the two corners with the side character, so that the expected strings describe
    // the side alone.
    right[0] = '\xB3';
    right[c.rows - 1] = '\xB3';                // the corners are not marks
    EXPECT_EQ(right, c.expect) << c.rows << " rows, top " << c.top;
    // The window points to the list, so the window is destroyed first.
    EXPECT_EQ(ovwDestroyWindow(w), 0u);
    // The count goes back to the ten entries the list was built with before the list is destroyed.
    list->count = 10;
    (void)ovSelDestroy(&list);
  }
  // A text viewer marks by its top line against the last possible one.
  static char *lines[] = {(char *)"x", NULL};
  background();
  OVWHANDLE tv = make(2, 10, 6, 10, VISIBLE | TITLEBORDER | FOOTRBORDER | SIDEBORDERS | BORDERLINES,
                      OVW_TEXTVIEW, [](OVWINDOW &s) {
                        // lines is static, so this lambda can use it without a capture.
                        s.tv.lines   = lines;
                        s.tv.topLine = 2;
                        s.tv.maxTop  = 2;
                      });
  ovwPaintBorder(tv, FALSE);
  // The client rows are 3 to 6. The top line equals the last possible one, so the upper marks
  // appear and no lower ones.
  EXPECT_EQ(cellText(3, 19, 1) + cellText(4, 19, 1) + cellText(5, 19, 1) + cellText(6, 19, 1),
            "-U\xB3\xB3");
}

TEST_F(Painting, ShadowRightAndBelow)
{
  // The two functions decide for themselves whether to cast a shadow, and they differ in the last
  // case; hence a column for each.
  struct
  {
    int   rows;
    ULONG style;
    bool  byBorder;                            // ovwPaintBorder casts it
    bool  byShadow;                            // ovwPaintShadow casts it
  } cases[] = {
    {5, TITLEBORDER, true, true},
    {1, TITLEBORDER, true, true},
    {1, 0, false, false},
    {2, 0, true, true},
    {2, FOOTRBORDER, true, false},             // a one-row client area
  };
  for (const auto &c : cases)
  {
    for (int way = 0; way < 2; way++)
    {
      background();
      OVWHANDLE w = make(2, 10, (int16_t)c.rows, 20, VISIBLE | CASTSHADOW | c.style, OVW_FRAME);
      if (way == 0)
      {
        ovwPaintBorder(w, FALSE);
      }
      else
      {
        ovwPaintShadow(w);
      }
      bool expect = (way == 0) ? c.byBorder : c.byShadow;
      // The first row under the window, which is the row of the lower shadow: 2 + 5 = 7 for the
      // five-row case.
      int  below  = 2 + c.rows;
      BYTE dark   = expect ? 0x08 : 0x07;
      EXPECT_EQ(cellAt(below, 12), dark) << c.rows << " rows, way " << way;
      // The window ends at column 29, and the shadow reaches two columns further, to 31.
      EXPECT_EQ(cellAt(below, 31), dark);
      // For a one-row window, row 3 is already the row below, so there is no separate right side
      // to check.
      if (c.rows > 1)
      {
        EXPECT_EQ(cellAt(3, 30), dark);
      }
      EXPECT_EQ(cellAt(2, 30), 0x07) << "the top row casts no shadow to its right";
      EXPECT_EQ(cellAt(below, 11), 0x07) << "the shadow starts two columns in";
      EXPECT_EQ(cellAt(below, 32), 0x07);
      EXPECT_EQ(ovwDestroyWindow(w), 0u);
    }
  }
}

TEST_F(Painting, HidingAWindowPutsBackTheCellsUnderIt)
{
  // A screen of varied cells, so that a wrong row or column shows.
  for (int r = 0; r < 25; r++)
  {
    for (int c = 0; c < 80; c++)
    {
      // Letters move on by one for each column and by seven for each row, so cells put back in a
      // neighbouring position cannot match.
      virtualScreen.cells[r * 80 + c] = {(BYTE)('A' + (r * 7 + c) % 26), (BYTE)(0x10 + r % 7)};
    }
  }
  struct
  {
    ULONG style;
    bool  wholeScreen;
  } cases[] = {{SAVEBITS, false}, {SAVEBITS | MOVEABLE, true}, {SAVEBITS | CASTSHADOW, false}};
  for (const auto &c : cases)
  {
    std::vector<OVCELL> before = screenCells();
    OVWHANDLE w = make(5, 20, 6, 30, VISIBLE | TITLEBORDER | SIDEBORDERS | FOOTRBORDER | c.style,
                       OVW_CANVAS, [](OVWINDOW &s) { s.clientChar = '~'; });
    // The cells under the window are already saved when it has been made, before it is painted for
    // the first time.
    ASSERT_NE(ovwHandle2Base(w)->savedCells, nullptr);
    EXPECT_EQ(ovwPaintWindow(w, TRUE), 0u);
    EXPECT_EQ(cellCh(6, 25), '~');
    // A cell well away from the window changes meanwhile.
    OVCELL away = virtualScreen.cells[20 * 80 + 70];
    // This change tells the two kinds of saving apart: restoring the whole screen undoes it,
    // restoring only the border rectangle leaves it.
    virtualScreen.cells[20 * 80 + 70] = {'!', 0x4F};
    EXPECT_EQ(ovwShowWindow(w, FALSE), 0u);
    EXPECT_EQ(ovwHandle2Base(w)->savedCells, nullptr);
    if (c.wholeScreen)
    {
      EXPECT_TRUE(sameCells(screenCells(), before)) << "a moveable window keeps the whole screen";
    }
    else
    {
      EXPECT_EQ(cellCh(20, 70), '!') << "a fixed window keeps its border rectangle only";
      // Undoes the test's own change, so that the comparison of the whole screen below can
      // succeed.
      virtualScreen.cells[20 * 80 + 70] = away;
      if (c.style & CASTSHADOW)
      {
        // The shadow cells are not part of it: they stay darkened.
        auto dark = [](BYTE attr) -> BYTE {
          int f = attr & 0x0F;
          // A shadowed cell loses its background. Foregrounds 0, 7 and 8 become dark grey, and
          // others keep their colour without the bright bit. Row 6 starts with attribute 0x16 and
          // ends as 0x06; row 11 goes from 0x14 to 0x04.
          return (BYTE)((f == 0 || f == 7 || f == 8) ? 0x08 : (f & 7));
        };
        EXPECT_EQ(cellAt(11, 30), dark(before[11 * 80 + 30].attr));
        EXPECT_EQ(cellAt(6, 50), dark(before[6 * 80 + 50].attr));
        EXPECT_NE(cellAt(6, 50), before[6 * 80 + 50].attr);
        // The window covers rows 5 to 10 and columns 20 to 49, so its shadow takes columns 22 to
        // 51 of row 11 and columns 50 and 51 of rows 6 to 11. These cells are put back by hand,
        // and every other cell must then match by itself.
        for (int col = 22; col <= 51; col++)
        {
          virtualScreen.cells[11 * 80 + col] = before[11 * 80 + col];
        }
        for (int row = 6; row <= 11; row++)
        {
          virtualScreen.cells[row * 80 + 50] = before[row * 80 + 50];
          virtualScreen.cells[row * 80 + 51] = before[row * 80 + 51];
        }
      }
      EXPECT_TRUE(sameCells(screenCells(), before)) << "style " << c.style;
    }
    EXPECT_EQ(ovwDestroyWindow(w), 0u);
    // Each case records its own starting screen, so the marked cell must not carry over.
    virtualScreen.cells[20 * 80 + 70] = away;
  }
}

TEST_F(Painting, SavedCellsGoBackWhereTheyCameFromAfterASize)
{
  background();
  OVWHANDLE w = make(5, 20, 4, 10, VISIBLE | SAVEBITS, OVW_CANVAS,
                     [](OVWINDOW &s) { s.clientChar = '~'; });
  // The cells were saved for 4 rows of 10 columns; the window now spans rows 5 to 16 and columns
  // 20 to 59.
  ASSERT_TRUE(ovwSetWindowPos(w, 0, 0, 0, 40, 12, POS_SIZE));
  EXPECT_EQ(ovwPaintWindow(w, TRUE), 0u);
  // This cell lies in the added part, which shows that the paint used the new size.
  EXPECT_EQ(cellCh(15, 55), '~');
  EXPECT_EQ(ovwRestoreWindowContent(w, NULL, NULL), 0u);
  // The saved block returns as 4 rows of 10 columns from row 5, column 20. Reading it with the new
  // width of 40 would scatter the cells.
  EXPECT_EQ(cellText(5, 20, 10), "..........");
  EXPECT_EQ(cellText(8, 20, 10), "..........");
  EXPECT_EQ(cellCh(9, 20), '~') << "rows it never held stay as they are";
  EXPECT_EQ(ovwSaveWindowContent(0xDEADBEEF), 206u);
  // An unknown handle is an error when saving but not when restoring.
  EXPECT_EQ(ovwRestoreWindowContent(0xDEADBEEF, NULL, NULL), 0u);
}

TEST_F(Painting, RestoreDrawsOnlyInsideTheClips)
{
  background();
  OVWHANDLE w = make(5, 20, 4, 10, VISIBLE | SAVEBITS, OVW_CANVAS,
                     [](OVWINDOW &s) { s.clientChar = '~'; });
  EXPECT_EQ(ovwPaintWindow(w, TRUE), 0u);
  // Left, top, right, bottom, in screen coordinates: the first two cells of the window's top row.
  OVRECT one = {20, 5, 21, 5};
  // The single cell in the window's lower right corner.
  OVRECT two = {29, 8, 29, 8};
  EXPECT_EQ(ovwRestoreWindowContent(w, &one, NULL), 0u);
  EXPECT_EQ(cellText(5, 20, 4), "..~~");
  // The first restore did not use up the saved cells, so a second one can still draw from them.
  EXPECT_EQ(ovwRestoreWindowContent(w, NULL, &two), 0u);
  EXPECT_EQ(cellText(8, 27, 3), "~~.");
  EXPECT_EQ(cellText(7, 29, 1), "~") << "the second clip alone does not restore everything";
}

namespace
{
// Output windows here take rows 10 to 19 without borders, so the status line is row 19 in each of
// these tests. They share the one scroll buffer below.
class Status : public Paint
{
protected:
  void SetUp() override
  {
    Paint::SetUp();
    sbuf_ = {};
    sbuf_.vsize = 10;
    sbuf_.width = 200;
  }
  OVWHANDLE output(int16_t col, int16_t cols, ULONG extra = 0)
  {
    // The window keeps a pointer to sbuf_, so a test can change the buffer after making the window
    // and see the change at the next paint.
    return make(10, col, 10, cols, VISIBLE | extra, OVW_SBVIEW,
                [&](OVWINDOW &s) { s.sb.sbuf = &sbuf_; });
  }
  OVSCROLLBUF sbuf_;
};
}

TEST_F(Status, PositionTexts)
{
  // Lines before firstline do not count. With ten rows, top 500 and firstline 100 give 500 + 10 -
  // 100 = 410 of 1234 - 100 = 1134. The text says Empty while top + 10 is not past firstline, as
  // in 90 + 10 = 100, and shows only the total once the end is reached, as in 1224 + 10 = 1234.
  struct
  {
    ULONG       top, firstline, length;
    USHORT      left;
    const char *expect;
  } cases[] = {
    {0, 100, 1234, 0, "Empty    0 of 1234"},
    {90, 100, 1234, 0, "Empty   90 of 1234"},
    {500, 100, 1234, 0, " Line  410 of 1134"},
    {1224, 0, 1234, 0, "Lines 1234"},
    {1224, 34, 1234, 0, "Lines 1200"},
    {1224, 0, 1234, 5, "Lines 1234  Col   5"},
  };
  OVWHANDLE out = output(0, 80);
  for (const auto &c : cases)
  {
    background();
    OVWINDOW *w = ovwWindowData(out);
    w->sb.top = c.top;
    w->sb.left = c.left;
    sbuf_.firstline = c.firstline;
    sbuf_.length = c.length;
    EXPECT_EQ(ovwPaintWinStatus(out, NULL, 0), 0u);
    EXPECT_EQ(cellText(19, 1, (int)strlen(c.expect)), c.expect);
    EXPECT_EQ(cellAt(19, 2), ovwRoleAttr(61));
    EXPECT_EQ(cellCh(19, 0), '.') << "default texts off: the row is not filled";
  }
  EXPECT_EQ(ovwPaintWinStatus(0xDEADBEEF, NULL, 0), 206u);
}

TEST_F(Status, LineCharacterFillAndFocusRoles)
{
  ovwcs->style = 0;
  OVWHANDLE out = output(0, 80, BORDERLINES);
  sbuf_.length = 1234;
  sbuf_.firstline = 0;
  // Neither empty nor at the end: 10 + 10 = 20 of 1234 lines, so the text begins with a blank and
  // the word Line.
  ovwWindowData(out)->sb.top = 10;
  EXPECT_EQ(ovwPaintWinStatus(out, NULL, 0), 0u);
  // The blank in front of the word is filled with the border's line character.
  EXPECT_EQ(cellText(19, 1, 5), "\xC4Line");
  ASSERT_EQ(ovwSetFocus(out), 0u);
  EXPECT_EQ(ovwPaintWinStatus(out, NULL, 0), 0u);
  EXPECT_EQ(cellText(19, 1, 5), "\xCDLine") << "the focus set";
  EXPECT_EQ(cellAt(19, 2), ovwRoleAttr(62));
  // The focus stays on the window from here on; only the style changes between the paints.
  ovwcs->style = 1;
  EXPECT_EQ(ovwPaintWinStatus(out, NULL, 0), 0u);
  EXPECT_EQ(cellText(19, 1, 5), "\xC4Line") << "3d keeps the plain set";
  ovwcs->style = 4;
  EXPECT_EQ(ovwPaintWinStatus(out, NULL, 0), 0u);
  EXPECT_EQ(cellText(19, 1, 5), " Line") << "custom style without a string";
}

TEST_F(Status, DefaultTextsAndHints)
{
  ovwDefaultStatusShow(TRUE);                  // no output window yet: nothing changes
  OVWHANDLE out = output(0, 80);
  sbuf_.length = 1234;
  OVWINDOW *w = ovwWindowData(out);
  w->sb.maxTop = 50;
  EXPECT_EQ(ovwPaintWinStatus(out, NULL, 0), 0u);
  // The earlier call had no window to act on and is not remembered for a window made later.
  EXPECT_EQ(cellCh(19, 0), '.');

  // Now there is an output window, so the switch takes effect.
  ovwDefaultStatusShow(TRUE);
  EXPECT_EQ(ovwPaintWinStatus(out, NULL, 0), 0u);
  EXPECT_EQ(cellCh(19, 0), ' ') << "the row is filled";
  // Too long a text for the hints to follow: none overwrite its end.
  EXPECT_EQ(cellText(19, 20, 59), " Ctrl+arrows/PgUp/PgDn=Scroll  F10=menu on/off F11=History ");
  EXPECT_EQ(cellAt(19, 21), ovwRoleAttr(63));

  EXPECT_EQ(ovwPaintWinStatus(out, "busy", 0x22), 0u);
  // Text and colour are stored in the window, so later paints can repeat them. The colour is a
  // role number, not an attribute.
  EXPECT_STREQ(w->sb.statusText, "busy");
  EXPECT_EQ(w->sb.statusColor, 0x22);
  EXPECT_EQ(cellText(19, 20, 4), "busy");
  EXPECT_EQ(cellAt(19, 20), ovwRoleAttr(0x22));
  // The short text leaves room for the hint at columns 65 to 77. Top is 0, so the only way to go
  // is down.
  EXPECT_EQ(cellText(19, 65, 13), "At-Top <PgDn>");
  w->sb.top = 50;
  EXPECT_EQ(ovwPaintWinStatus(out, NULL, 0), 0u);
  // Top equals maxTop, so the hint turns round. NULL kept the text busy: the long default text
  // would reach column 78 and leave no room for a hint.
  EXPECT_EQ(cellText(19, 65, 13), "<PgUp> Bottom");

  ASSERT_EQ(ovwSetFocus(out), 0u);
  // An empty string, unlike NULL, removes the stored text. The default text returns, and with the
  // focus on the window it is a different one with its own role.
  EXPECT_EQ(ovwPaintWinStatus(out, "", 0), 0u);
  EXPECT_EQ(cellText(19, 20, 47), " TAB to switch back to commandline or the menu ");
  EXPECT_EQ(cellAt(19, 21), ovwRoleAttr(64));
}

TEST_F(Status, ProgressField)
{
  // The field starts 12 columns into the window. At width 80 it has 80 - 14 = 66 cells, columns 12
  // to 77; with the default texts on it has 80 - 27 = 53, columns 12 to 64.
  struct
  {
    int16_t col, cols;
    BOOL    defaults;
    int     lastBlank;                         // screen column of the field's last cell
  } cases[] = {
    {0, 80, FALSE, 77},                        // 80 - 14 cells from column 12
    {0, 80, TRUE, 64},                         // 80 - 27
    {0, 30, FALSE, 29},                        // narrower than 34: all of it, cut by the clip
    {5, 40, FALSE, 5 + 12 + 26 - 1},
  };
  for (const auto &c : cases)
  {
    background();
    OVWHANDLE out = output(c.col, c.cols);
    // Comes after the window is made, because the switch does nothing without an output window.
    ovwDefaultStatusShow(c.defaults);
    ovwSetSbviewStatus("copying", 0);
    EXPECT_EQ(cellText(19, c.col + 12, 7), "copying");
    EXPECT_EQ(cellAt(19, c.col + 12), ovwRoleAttr(65));
    EXPECT_EQ(cellCh(19, c.lastBlank), ' ') << c.cols;
    EXPECT_EQ(cellAt(19, c.lastBlank), ovwRoleAttr(65));
    EXPECT_EQ(cellCh(19, c.lastBlank + 1), '.') << c.cols;
    EXPECT_EQ(cellCh(19, c.col + 11), '.');
    // A shorter text must wipe out the longer one: the blank after x covers the second letter of
    // copying.
    ovwSetSbviewStatus("x", 100);
    EXPECT_EQ(cellText(19, c.col + 12, 2), "x ");
    EXPECT_EQ(cellAt(19, c.col + 12), ovwRoleAttr(100));
    // Switched off while the window still exists, for the same reason.
    ovwDefaultStatusShow(FALSE);
    EXPECT_EQ(ovwDestroyWindow(out), 0u);
  }
  ovwSetSbviewStatus("nobody", 0);             // no output window: nothing
  // The last window began at column 5 and its field at column 17, so column 12 is still a dot
  // unless this call draws something.
  EXPECT_EQ(cellCh(19, 12), '.');
}

TEST_F(Status, OutputWindowWithoutBufferPaintsItsBorderOnly)
{
  OVWHANDLE out = make(10, 0, 10, 40, VISIBLE | TITLEBORDER, OVW_SBVIEW,
                       [](OVWINDOW &s) { s.title = (char *)"Output"; });
  // With no scroll buffer attached the paint still succeeds and draws the title line.
  EXPECT_EQ(ovwPaintWindow(out, TRUE), 0u);
  EXPECT_EQ(cellText(10, 17, 6), "Output");
  EXPECT_EQ(cellText(11, 0, 40), std::string(40, '.'));
  // The last row, where a status line would go, stays untouched as well.
  EXPECT_EQ(cellText(19, 0, 40), std::string(40, '.'));
}

TEST_F(Painting, DesktopTopLineField)
{
  ovwSetDesktopTopLine("ovwPaintBorder", 0);
  EXPECT_EQ(cellText(0, 22, 1), ".");
  // The field is 32 cells wide, columns 23 to 54: one blank, the text from column 24, then blanks
  // to the end.
  EXPECT_EQ(cellText(0, 23, 32), " ovwPaintBorder                 ");
  EXPECT_EQ(cellText(0, 55, 1), ".");
  EXPECT_EQ(cellAt(0, 23), ovwRoleAttr(68));
  EXPECT_EQ(cellAt(0, 24), ovwRoleAttr(68));
  ovwSetDesktopTopLine("Tracing to SCREEN ...      Tracing", 100);
  // These 34 characters run from column 24 to 57, three cells past the end of the field.
  EXPECT_EQ(cellText(0, 24, 34), "Tracing to SCREEN ...      Tracing") << "not cut to the field";
  EXPECT_EQ(cellAt(0, 24), ovwRoleAttr(100));
  // The colour passed in applies to the text only; the blank before it keeps the field's own role.
  EXPECT_EQ(cellAt(0, 23), ovwRoleAttr(68));
}

TEST_F(Painting, DrawingIsClippedToTheClientAndItsAncestors)
{
  OVWHANDLE parent = make(2, 10, 5, 20, VISIBLE | TITLEBORDER | SIDEBORDERS | FOOTRBORDER, OVW_FRAME);
  // Rows 3-5, columns 11-28 are the parent's client area.
  OVWHANDLE child = make(1, 10, 2, 30, VISIBLE, OVW_CANVAS, nullptr, parent);
  // The child's position counts from the parent's client area: row 3 + 1 = 4 and column 11 + 10 =
  // 21. It is 30 columns wide, but the parent's client ends at column 28, so 8 of the 20
  // characters show.
  ovwDrawCharStrCol(child, 0, 0, "0123456789ABCDEFGHIJ", 0x1E);
  EXPECT_EQ(cellText(4, 21, 8), "01234567");
  EXPECT_EQ(cellCh(4, 29), '.');
  EXPECT_EQ(cellAt(4, 21), 0x1E);
  ovwDrawCharString(child, 0, 1, "xy");
  EXPECT_EQ(cellText(4, 21, 4), "0xy3");
  EXPECT_EQ(cellAt(4, 22), 0x1E) << "characters only, attributes kept";
  // The child has two rows, so its row 5, screen row 9, lies outside and nothing is drawn.
  ovwDrawCharStrCol(child, 5, 0, "below", 0x1E);
  EXPECT_EQ(cellText(9, 21, 5), ".....");
  OVCELL cells[3] = {{'p', 0x21}, {'q', 0x22}, {'r', 0x23}};
  // Row 1, column 6 of the child is screen row 5, column 27. Two cells fit before column 28 ends
  // the client, and the third is cut.
  ovwDrawCellString(child, 1, 6, cells, 3);
  EXPECT_EQ(cellText(5, 27, 3), "pq.");
  EXPECT_EQ(cellAt(5, 28), 0x22);
  // The low byte is the fill character. The fill is cut like text, at the child's own area and at
  // the parent's.
  ovwFillClientWindow(child, 0x3100 | '#');
  EXPECT_EQ(cellText(4, 20, 10), ".########.");
  EXPECT_EQ(cellText(6, 21, 1), ".") << "the parent's client ends at row 5";
  ovwDrawCharStrCol(0xDEADBEEF, 0, 0, "nothing", 0x1E);
  EXPECT_EQ(cellText(0, 0, 7), ".......");
}

TEST_F(Painting, CursorPositionIsInClientCoordinates)
{
  OVWHANDLE field = make(6, 30, 1, 20, VISIBLE, OVW_ENTRYFIELD);
  // The caller counts from the client area and the real cursor from the screen: 30 + 7 = 37. The
  // window itself keeps the client values.
  ovwSetCursorPos(field, 0, 7);
  EXPECT_EQ(OvCursorRow(), 6);
  EXPECT_EQ(OvCursorCol(), 37);
  EXPECT_EQ(ovwHandle2Base(field)->cursorCol, 7);
  EXPECT_EQ(ovwHandle2Base(field)->cursorRow, 0);
}

TEST_F(Painting, EmptyClientAreasAreNotPainted)
{
  // One column with side borders: the client is -1 wide.
  OVWHANDLE w = make(2, 10, 3, 1, VISIBLE | SIDEBORDERS | TITLEBORDER, OVW_CANVAS,
                     [](OVWINDOW &s) { s.clientChar = '~'; });
  EXPECT_EQ(ovwPaintWindow(w, TRUE), 0u);
  // Not even the border is drawn: the window's own cell at column 10 keeps its dot.
  EXPECT_EQ(cellText(2, 9, 3), "...");
  // Painting an unknown handle returns 0, whereas ovwPaintWinStatus returns 206 for the same
  // handle.
  EXPECT_EQ(ovwPaintWindow(0xDEADBEEF, TRUE), 0u);
}
