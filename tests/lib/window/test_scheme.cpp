// Colour schemes: selection by number, letter and step, the colour maps,
// the custom line string and the scheme and palette pick lists.
#include "tests/lib/window/paintharness.h"

#include "lib/window/selist.h"

#include <set>
#include <string>

using namespace wintest;

namespace
{
// Drives ovwColorScheme and checks the state it leaves behind: the current number ovwcs_id, the
// record pointer ovwcs, the role attributes and the output window's colour style. The scheme table
// is indexed from 1, while the pick lists count from 0, so the list tests shift by one when they
// compare the two. Current scheme, colour count and custom line string live outside the tests, so
// a test first sets the value it starts from or puts it back afterwards.
class Scheme : public Paint
{
};
}

// Numbers 1 to 7 pick a scheme directly and 0 only queries. 200 steps forward and 201 back, both
// wrapping: 7 goes to 1, and 1 goes to 7. Letters work in either case, and whatever is not
// recognised falls back to scheme 1. The return value is the scheme that was current before the
// call, while the buffer receives the name of the one current after it.
TEST_F(Scheme, SelectorsNameSchemesAndAnswerThePreviousNumber)
{
  struct
  {
    ULONG from;
    ULONG selector;
    ULONG expect;
  } cases[] = {
    {7, 200, 1}, {1, 200, 2}, {1, 201, 7}, {4, 201, 3}, {3, 0, 3},
    {2, 5, 5},   {5, 1, 1},   {2, 7, 7},
    {1, 'w', 6}, {1, 'W', 6}, {6, 'g', 1}, {6, 'x', 1}, {1, 'B', 7}, {1, 'b', 7},
    {1, 'C', 4}, {1, 'm', 2}, {1, 'N', 5}, {1, 'q', 3},
    {2, '3', 1},                           // a digit as character is no number
    {2, 8, 1},   {2, 199, 1}, {2, 202, 1},
  };
  for (const auto &c : cases)
  {
    (void)ovwColorScheme(c.from, NULL);
    // Filled beforehand so that a call which never writes the name is noticed.
    char name[64] = "unchanged";
    EXPECT_EQ(ovwColorScheme(c.selector, name), c.from) << "from " << c.from << " by " << c.selector;
    EXPECT_EQ(ovwcs_id, c.expect) << "from " << c.from << " by " << c.selector;
    EXPECT_EQ(ovwcs, &ovwcschemes[c.expect]);
    EXPECT_STREQ(name, ovwcschemes[c.expect].name);
  }
}

// Whatever a selector picks, the painter must find a whole record in use:
// its own map for every role, a border style it can draw, a name that the
// pick list tells apart from the others, and, for a scheme marked for
// monochrome terminals, no attribute that only a colour terminal shows.
TEST_F(Scheme, EverySelectedSchemeIsAWholeRecordInUse)
{
  // An attribute holds two colours, one in each nibble, and both must be black, white or a grey.
  // 0x70 passes, while 0x1F fails on its high nibble.
  auto greyOnly = [](BYTE attr) {
    auto grey = [](int nibble) { return nibble == 0x0 || nibble == 0x7 || nibble == 0x8 || nibble == 0xF; };
    return grey(attr >> 4) && grey(attr & 0x0F);
  };
  std::set<std::string> names;
  // Each scheme comes up twice, once by number and once by letter. The set folds the repeated
  // names, so its size counts distinct schemes.
  for (ULONG selector : std::initializer_list<ULONG>{1UL, 2UL, 3UL, 4UL, 5UL, 6UL, 7UL, (ULONG)'b', (ULONG)'c', (ULONG)'m', (ULONG)'n',
                         (ULONG)'w', (ULONG)'q', (ULONG)'g'})
  {
    SCOPED_TRACE("selector " + std::to_string(selector));
    (void)ovwColorScheme(selector, NULL);
    char name[64] = "";
    (void)ovwColorScheme(OVW_SCHEME_QUERY, name);
    // These bounds must be asserted, not just expected, because the number indexes the table next.
    ASSERT_GE(ovwcs_id, 1u);
    ASSERT_LE(ovwcs_id, OVW_SCHEMES);
    const OVWCOLORSCHEME &s = ovwcschemes[ovwcs_id];
    ASSERT_EQ(ovwcs, &s);
    EXPECT_EQ(s.tag, OVW_SCHEME_TAG);
    EXPECT_STREQ(name, s.name);
    EXPECT_NE(s.name[0], 0);
    EXPECT_NE(s.desc[0], 0);
    EXPECT_LE(s.style, OVW_LS_CUSTOM);
    names.insert(s.name);

    bool colourUsed = false;
    for (ULONG role = 0; role < 256; role++)
    {
      EXPECT_EQ(ovwRoleAttr(role), s.colors[role]) << "role " << role;
      colourUsed = colourUsed || !greyOnly(s.colors[role]);
    }
    for (ULONG unused : {0UL, 254UL, 255UL})
    {
      EXPECT_EQ(s.colors[unused], 0) << "role " << unused << " is never painted";
    }
    // This checks both directions: a monochrome scheme may show no colour at all, and a scheme not
    // marked so must use at least one.
    EXPECT_EQ(colourUsed, s.monochrome == 0) << s.name;
  }
  EXPECT_EQ(names.size(), OVW_SCHEMES) << "every scheme is reached and named apart";
  (void)ovwColorScheme(1, NULL);
  // Only the low byte of a role counts, so 0x103 reads the same entry as 3.
  EXPECT_EQ(ovwRoleAttr(0x100 + 3), ovwRoleAttr(3)) << "roles are bytes";
}

TEST_F(Scheme, OutputWindowTakesTheColourStyleOfANewSchemeOnly)
{
  OVWHANDLE out = make(10, 0, 10, 80, VISIBLE, OVW_SBVIEW);
  ASSERT_EQ(ovwa->sbview, out);
  OVWINDOW *w = ovwWindowData(out);
  // 5 differs from the 3 and 4 expected below, so finding it again proves that picking the current
  // scheme leaves the window alone.
  w->sb.colorStyle = 5;
  (void)ovwColorScheme(2, NULL);                 // already current
  EXPECT_EQ(w->sb.colorStyle, 5u);
  (void)ovwColorScheme('w', NULL);
  EXPECT_EQ(w->sb.colorStyle, 3u);
  (void)ovwColorScheme(200, NULL);
  EXPECT_EQ(w->sb.colorStyle, 3u) << "scheme 7 has style 3 too";
  (void)ovwColorScheme(1, NULL);
  EXPECT_EQ(w->sb.colorStyle, 4u);
}

TEST_F(Scheme, CustomLineStringMustBe48Characters)
{
  std::string s47(47, 'a'), s48(48, 'b'), s49(49, 'c');
  EXPECT_FALSE(ovwSetLinesCustom(s47.c_str()));
  EXPECT_FALSE(ovwSetLinesCustom(s49.c_str()));
  EXPECT_FALSE(ovwSetLinesCustom(NULL));
  // Read before the first accepted string, so the three refusals are shown to register nothing.
  EXPECT_EQ(ovws_custom, (const char *)NULL);
  EXPECT_TRUE(ovwSetLinesCustom(s48.c_str()));
  EXPECT_EQ(ovws_custom, s48.c_str()) << "registered, not copied";
  EXPECT_FALSE(ovwSetLinesCustom(s49.c_str()));
  EXPECT_EQ(ovws_custom, s48.c_str()) << "a refused string leaves the registration";
}

TEST_F(Scheme, SchemeListHasTheSevenSchemesWithTheCurrentSelected)
{
  (void)ovwColorScheme(5, NULL);
  OVSELIST *list = NULL;
  ASSERT_EQ(OvSelistColorSchemes(&list), 0u);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->count, 7u);
  EXPECT_EQ(list->vsize, 7u);
  EXPECT_EQ(list->tsize, 7u);
  EXPECT_EQ(list->astatus, 0x3FFFFu);
  EXPECT_STREQ(list->miscInfo, "colorscheme to be used");
  // The selection is a zero-based index, so scheme 5 is item 4.
  EXPECT_EQ(list->selected, 4u);
  for (ULONG i = 0; i < 7; i++)
  {
    // An item's value is 100 plus its scheme number, here 101 to 107.
    EXPECT_EQ(list->items[i]->value, 101 + i);
    EXPECT_EQ(list->items[i]->helpid, 2u);
    EXPECT_STREQ(list->items[i]->text, ovwcschemes[i + 1].name);
    EXPECT_STREQ(list->items[i]->desc, ovwcschemes[i + 1].desc);
  }
  EXPECT_STREQ(list->items[6]->desc,
               "Black & White scheme with Black menus and White Windows, for MONOCHROME use");
  (void)ovSelDestroy(&list);
  EXPECT_EQ(list, nullptr);
}

TEST_F(Scheme, PaletteListSelectsTheColourCountInUse)
{
  struct
  {
    ULONG       colors;
    ULONG       selected;
    const char *text;
  } cases[] = {
    {88, 4, " 88 color palette, 16 FG/BG"},
    {256, 5, "256 color palette, 16 FG/BG"},
    {16, 2, " 16 color ext, 16 FG,  8 BG"},
    {8, 3, "  8 color std, 16 FG,  8 BG"},
    {1, 0, "  1 color B/W,  1 FG,  1 BG"},
    {3, 1, "  2 color B/W,  2 FG,  1 BG"},         // no such palette: the second item
  };
  for (const auto &c : cases)
  {
    ovwa->colors = c.colors;
    OVSELIST *list = NULL;
    ASSERT_EQ(OvSelistColorPalettes(&list), 0u);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count, 6u);
    EXPECT_STREQ(list->miscInfo, "color palette to be used");
    EXPECT_EQ(list->selected, c.selected) << c.colors;
    EXPECT_STREQ(list->items[list->selected]->text, c.text) << c.colors;
    // The value is 100 plus the colour count. A count of 3 matches no palette and lands on the
    // item for 2 colours, whose value is 102.
    EXPECT_EQ(list->items[list->selected]->value - 100, (c.colors == 3) ? 2u : c.colors);
    (void)ovSelDestroy(&list);
  }
  // Destroying the lists does not undo the count, which the last case left at 3.
  ovwa->colors = 16;
}
