// Selection-list sorting and lookup: orders of every comparator, the
// current and marked items across sorts, reversal, and select characters.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "lib/memory.h"
#include "lib/window/selist.h"
#include "lib/window/selsort.h"

namespace
{
// One row of test input: makeList() builds a list from such rows and texts() reads the order back
// as strings, so a test can state input and result in plain text.
struct Entry
{
  const char *text;
  const char *desc;
};

// A list owning its items; a NULL text or description makes a separator.
OVSELIST *makeList(const std::vector<Entry> &entries, OVSELSORT *sort, BOOL marks = TRUE)
{
  OVSELIST *list = nullptr;
  ULONG     n    = (ULONG)entries.size();
  EXPECT_EQ(rc_ok, OvSelCreate(n, n, n, OVSEL_CREATE_ALL, marks, nullptr, &list));
  for (const Entry &e : entries)
  {
    OVSELITEM *item = (OVSELITEM *)OvAllocMemory(1, sizeof(OVSELITEM));
    item->text = ovSelDupText(e.text);
    item->desc = ovSelDupText(e.desc);
    // The position before sorting, from 0. OvSelSortUserData() uses it to restore the initial
    // order.
    item->userdata = list->count;
    list->items[list->count++] = item;
  }
  // The list points to the caller's table, which must outlive it; the tests read the new sorting
  // value from there.
  list->sortinfo = sort;
  return list;
}

std::vector<std::string> texts(const OVSELIST *list)
{
  std::vector<std::string> out;
  for (ULONG i = 0; i < list->count; i++)
  {
    const OVSELITEM *it = list->items[i];
    // {nullptr, nullptr} gives "-", {"sep", nullptr} gives "-sep" and {"b.txt", "x"} gives
    // "b.txt".
    out.push_back(it->text == nullptr ? "-" : it->desc == nullptr ? std::string("-") + it->text
                                                                  : it->text);
  }
  return out;
}

// A table with one kind of the given sort-kind word at kind 1.
OVSELSORT table(USHORT spec)
{
  OVSELSORT t = {};
  // spec[0] belongs to kind 1, while kindText is indexed by the kind itself. The other kinds keep
  // a zero specification and can't be sorted on.
  t.spec[0] = spec;
  strcpy(t.kindText[1], "test <->");
  return t;
}

typedef std::vector<std::string> Order;
}

// Separators come first in the descending cases too, so the direction applies to the items behind
// them.
TEST(SelSort, KindsOrderTheItems)
{
  const std::vector<Entry> files = {
    {"b.txt", "x"}, {"..", "x"}, {"A.c", "x"}, {nullptr, nullptr}, {"readme", "x"},
    {"a.TXT", "x"}, {"sep", nullptr}, {"Makefile", "x"}};
  // In the specifications, 0x2000 turns the direction round, 0x1000 ignores case, 0x0400 sorts on
  // the extension and the low digit gives the first column compared. From column 2, "a.TXT", "A.c"
  // and "b.txt" count as ".TXT", ".c" and ".txt", which is their order.
  struct Case
  {
    const char *name;
    USHORT      spec;
    Order       want;
  } cases[] = {
    {"name", 0x0001, {"-", "-sep", "..", "A.c", "Makefile", "a.TXT", "b.txt", "readme"}},
    {"name descending", 0x2001,
     {"-", "-sep", "readme", "b.txt", "a.TXT", "Makefile", "A.c", ".."}},
    {"name no case", 0x1001, {"-", "-sep", "..", "A.c", "a.TXT", "b.txt", "Makefile", "readme"}},
    {"column 2", 0x0002, {"-", "-sep", "..", "a.TXT", "A.c", "b.txt", "Makefile", "readme"}},
    {"ext", 0x0400, {"-", "-sep", "Makefile", "readme", "..", "a.TXT", "A.c", "b.txt"}},
    {"ext no case descending", 0x3400,
     {"-", "-sep", "b.txt", "a.TXT", "A.c", "..", "readme", "Makefile"}},
  };
  for (const Case &c : cases)
  {
    OVSELSORT t    = table(c.spec);
    OVSELIST *list = makeList(files, &t);
    EXPECT_TRUE(OvSelSortString(list, 1)) << c.name;
    EXPECT_EQ(c.want, texts(list)) << c.name;
    EXPECT_EQ(1, t.sorting);
    EXPECT_EQ(rc_ok, ovSelDestroy(&list));
  }
}

TEST(SelSort, DescriptionsSortFromTheirColumn)
{
  // Compared from column 4, the descriptions count as "3", "1" and "2", which gives two, three,
  // one. From column 1 the order would be three, two, one.
  OVSELSORT t    = table(0x4004);
  OVSELIST *list = makeList({{"one", "xyz3"}, {"two", "abc1"}, {"three", "---2"}}, &t);
  EXPECT_TRUE(OvSelSortString(list, 1));
  EXPECT_EQ((Order{"two", "three", "one"}), texts(list));
  EXPECT_EQ(rc_ok, ovSelDestroy(&list));
}

TEST(SelSort, ManySeparatorsAndParentEntriesStayInRange)
{
  // Equal separators and ".." entries must compare equal, or the sort can
  // run past the end of the item array.
  std::vector<Entry> entries;
  // 100 separators, 100 ".." entries and 100 equal names in turn, so the sort meets many equal
  // pairs.
  for (int i = 0; i < 300; i++)
  {
    entries.push_back((i % 3 == 0) ? Entry{nullptr, nullptr}
                    : (i % 3 == 1) ? Entry{"..", "up"} : Entry{"name", "d"});
  }
  for (USHORT spec : {0x0001, 0x2001, 0x0400})
  {
    OVSELSORT t    = table(spec);
    OVSELIST *list = makeList(entries, &t, FALSE);
    EXPECT_TRUE(OvSelSortString(list, 1));
    Order got = texts(list);
    EXPECT_EQ("-", got.front());
    EXPECT_EQ(100, std::count(got.begin(), got.end(), "-"));
    EXPECT_EQ(100, std::count(got.begin(), got.end(), ".."));
    EXPECT_EQ(rc_ok, ovSelDestroy(&list));
  }
}

// Sorting d, c, b, a by name sends position 0 to 3 and position 2 to 1. The current item "b"
// therefore ends at 1, and the mark with mask 1 on "d" ends at 3.
TEST(SelSort, CurrentAndMarkedItemsFollowTheSort)
{
  OVSELSORT t    = table(0x0001);
  OVSELIST *list = makeList({{"d", "x"}, {"c", "x"}, {"b", "x"}, {"a", "x"}}, &t);
  list->selected = 2;                                    // "b"
  (void)OvSelSetSelected(list, 0, 1, 1);                 // mark "d"
  // Set again, so the sort starts from "b" whatever the marking call did to the current position.
  list->selected = 2;
  list->markinfo->marks[1] = 0x02;                       // another mask: stays put
  // The second mark was written straight into the array, so the count has to be set by hand.
  list->markinfo->count    = 2;

  EXPECT_TRUE(OvSelSortString(list, 1));
  EXPECT_EQ((Order{"a", "b", "c", "d"}), texts(list));
  EXPECT_EQ(1u, list->selected);
  // Mask 0x02 is still at position 1, which held "c" before and now holds "b": a mark with another
  // mask belongs to the position, not to the item.
  EXPECT_EQ((std::vector<int>{0, 0x02, 0, 1}),
            (std::vector<int>(list->markinfo->marks, list->markinfo->marks + 4)));
  EXPECT_EQ(2u, list->markinfo->count);
  for (ULONG i = 0; i < list->count; i++)
  {
    EXPECT_EQ(0, list->items[i]->borderColor & 0x03);
  }
  EXPECT_EQ(rc_ok, ovSelDestroy(&list));
}

// OvSelSortString() returns FALSE in these cases, yet it still stores the kind asked for, so FALSE
// does not mean that the table is unchanged.
TEST(SelSort, NothingToReorder)
{
  struct Case
  {
    const char        *name;
    USHORT             spec;
    ULONG              kind;
    std::vector<Entry> entries;
  } cases[] = {
    {"one item", 0x0001, 1, {{"z", "x"}}},
    {"kind 0", 0x0001, 0, {{"z", "x"}, {"a", "x"}}},
    {"kind without specification", 0x0001, 3, {{"z", "x"}, {"a", "x"}}},
    {"kind beyond the table", 0x0001, 9, {{"z", "x"}, {"a", "x"}}},
  };
  for (const Case &c : cases)
  {
    OVSELSORT t = table(c.spec);
    // A reversed kind 5 to start from, which none of the cases asks for, so a value left alone
    // would show in the check of t.sorting.
    t.sorting   = 0x8000 | 5;
    OVSELIST *list = makeList(c.entries, &t);
    Order     before = texts(list);
    EXPECT_FALSE(OvSelSortString(list, c.kind)) << c.name;
    EXPECT_EQ(before, texts(list)) << c.name;
    EXPECT_EQ(c.kind, t.sorting) << c.name;              // the kind asked for, reversal cleared
    EXPECT_EQ(rc_ok, ovSelDestroy(&list));
  }
  EXPECT_FALSE(OvSelSortString(nullptr, 1));
}

// Reversing moves position p to count - 1 - p. With five items the current "b" goes from 1 to 3
// and the mark on "a" from 0 to 4; the second call takes both back.
TEST(SelSort, ReversingTwiceRestoresEverything)
{
  OVSELSORT t    = table(0x0001);
  t.sorting      = 1;
  OVSELIST *list = makeList({{"a", "x"}, {"b", "x"}, {"c", "x"}, {"d", "x"}, {"e", "x"}}, &t);
  list->selected = 1;
  (void)OvSelSetSelected(list, 0, 1, 1);
  list->selected = 1;

  EXPECT_TRUE(OvSelReverseOrder(list));
  EXPECT_EQ((Order{"e", "d", "c", "b", "a"}), texts(list));
  EXPECT_EQ(3u, list->selected);
  EXPECT_EQ(1, list->markinfo->marks[4]);
  // The reversal is the bit 0x8000 on top of the kind, and the next call takes it off again.
  EXPECT_EQ(0x8001, t.sorting);

  EXPECT_TRUE(OvSelReverseOrder(list));
  EXPECT_EQ((Order{"a", "b", "c", "d", "e"}), texts(list));
  EXPECT_EQ(1u, list->selected);
  EXPECT_EQ(1, list->markinfo->marks[0]);
  EXPECT_EQ(1, t.sorting);
  EXPECT_EQ(rc_ok, ovSelDestroy(&list));

  // An empty list can be reversed too. It has no last position to mirror from, as count - 1 would
  // wrap round in an unsigned type, so the current position has to stay 0.
  OVSELIST *empty = makeList({}, &t);
  EXPECT_TRUE(OvSelReverseOrder(empty));
  EXPECT_EQ(0u, empty->selected);
  EXPECT_EQ(rc_ok, ovSelDestroy(&empty));
  EXPECT_FALSE(OvSelReverseOrder(nullptr));
}

// makeList() numbers the items a = 0, c = 1, b = 2. The descending sort gives c, b, a, and sorting
// on the numbers gives a, c, b again, while the current "c" moves from 1 to 0 and back.
TEST(SelSort, UserDataGivesTheInitialOrderBack)
{
  OVSELSORT t    = table(0x2001);
  OVSELIST *list = makeList({{"a", "x"}, {"c", "x"}, {"b", "x"}}, &t);
  list->selected = 1;                                    // "c"
  EXPECT_TRUE(OvSelSortString(list, 1));
  EXPECT_EQ((Order{"c", "b", "a"}), texts(list));
  EXPECT_TRUE(OvSelSortUserData(list));
  EXPECT_EQ((Order{"a", "c", "b"}), texts(list));
  EXPECT_EQ(1u, list->selected);
  EXPECT_EQ(OVSEL_SORT_USERDATA, t.sorting);
  EXPECT_EQ(rc_ok, ovSelDestroy(&list));

  OVSELIST *unsortable = makeList({{"b", "x"}, {"a", "x"}}, nullptr);
  EXPECT_FALSE(OvSelSortUserData(unsortable));
  EXPECT_EQ((Order{"b", "a"}), texts(unsortable));
  EXPECT_EQ(rc_ok, ovSelDestroy(&unsortable));
}

// For 0x8001 the list is sorted to a, b, c and then reversed, and the word ends as it began. For
// 0x8000 there is no kind to sort on: b, c, a is reversed as it stands to a, c, b and the bit is
// cleared, so a second call would leave the order alone.
TEST(SelSort, SortCurrentReappliesTheUsersChoice)
{
  struct Case
  {
    USHORT sorting;
    Order  want;
    USHORT after;
  } cases[] = {
    {1, {"a", "b", "c"}, 1},
    {0x8001, {"c", "b", "a"}, 0x8001},
    {0, {"b", "c", "a"}, 0},
    {0x8000, {"a", "c", "b"}, 0},                        // only reversed
    {0x8800, {"a", "c", "b"}, 0x0800},
  };
  for (const Case &c : cases)
  {
    OVSELSORT t    = table(0x0001);
    t.sorting      = c.sorting;
    OVSELIST *list = makeList({{"b", "x"}, {"c", "x"}, {"a", "x"}}, &t);
    OvSelSortCurrent(list);
    EXPECT_EQ(c.want, texts(list)) << std::hex << c.sorting;
    EXPECT_EQ(c.after, t.sorting) << std::hex << c.sorting;
    EXPECT_EQ(rc_ok, ovSelDestroy(&list));
  }
}

// The file lists' descriptions: attributes, time stamp, size (or
// "<directory>") and name at fixed columns.
TEST(SelSort, FileDialogTablesFitTheFileDescriptions)
{
  // The widths fix the columns the tables sort on: the stamp at 7, the size right-aligned in 27 to
  // 41 and the name at 43, 98 characters in total. Right alignment lets a text comparison order
  // sizes by value, since a blank sorts below a digit: " 300" comes before "1000".
  auto desc = [](const char *stamp, const char *size, const char *name) {
    char text[128];
    snprintf(text, sizeof(text), "%s %s %15s %-56s", "-a---", stamp, size, name);
    return std::string(text);
  };
  // The strings must outlive the loop below, because the entries hold pointers into them.
  std::string d1 = desc("2021-05-01 10:00:00", "300", "zeta.TXT");
  std::string d2 = desc("2023-01-01 08:00:00", "20", "Alpha.c");
  std::string d3 = desc("2019-12-31 23:59:59", "1000", "beta");
  std::vector<Entry> entries = {{"zeta.TXT", d1.c_str()}, {"Alpha.c", d2.c_str()},
                                {"beta", d3.c_str()}};
  struct Case
  {
    OVSELSORT  *table;
    ULONG       kind;
    Order       want;
    const char *label;
  } cases[] = {
    {&ovfd_file_sort, 1, {"Alpha.c", "beta", "zeta.TXT"}, "name <->"},
    {&ovfd_file_sort, 2, {"beta", "zeta.TXT", "Alpha.c"}, ".ext <->"},
    {&ovfd_file_sort, 4, {"Alpha.c", "zeta.TXT", "beta"}, "Time <->"},       // newest first
    {&ovfd_file_sort, 5, {"beta", "zeta.TXT", "Alpha.c"}, "Size <->"},       // largest first
    {&ovfd_file_sort, 6, {"Alpha.c", "beta", "zeta.TXT"}, "Name <->"},
    {&ovfd_dir_sort, 6, {"Alpha.c", "beta", "zeta.TXT"}, "Name <->"},
    {&ovfd_dir_sort, 4, {"Alpha.c", "zeta.TXT", "beta"}, "Time <->"},
  };
  for (const Case &c : cases)
  {
    // These tables are globals and a sort overwrites their kind. It is put back after each case,
    // as the checks behind the loop expect the kinds the tables start with.
    USHORT    saved = c.table->sorting;
    OVSELIST *list  = makeList(entries, c.table);
    EXPECT_TRUE(OvSelSortString(list, c.kind)) << c.label;
    EXPECT_EQ(c.want, texts(list)) << c.label;
    EXPECT_STREQ(c.label, c.table->kindText[c.kind]);
    EXPECT_EQ(rc_ok, ovSelDestroy(&list));
    c.table->sorting = saved;
  }
  EXPECT_EQ(1, ovfd_dir_sort.sorting);
  EXPECT_EQ(1, ovfd_file_sort.sorting);
  EXPECT_EQ(4, ovfd_vol_sort.sorting);
  EXPECT_EQ(0, ovSelKindSpec(&ovfd_dir_sort, 5));                  // no size for directories
  EXPECT_STREQ("unsorted   <->", ovfd_vol_sort.kindText[0]);
}

// The comparator takes its direction and case rule from the globals sortDescending and
// sortCaseIgnore, so they have to be set before it is called.
TEST(SelSort, LastDotComparator)
{
  struct Case
  {
    const char *a, *b;
    BOOL        nocase;
    int         want;
  } cases[] = {
    {"x.c", "y.c", FALSE, -1},          // same extension: from the dots on, equal
    {"a.h", "b.c", FALSE, 1},
    {"noext", "a.c", FALSE, -1},
    {"a.c", "noext", FALSE, 1},
    {"beta", "alpha", FALSE, 1},        // neither has one: the whole texts
    {"x.TXT", "y.txt", TRUE, 0},
    {"x.TXT", "y.txt", FALSE, -1},
  };
  for (const Case &c : cases)
  {
    OVSELITEM a = {}, b = {};
    a.text = (char *)c.a;
    a.desc = (char *)"d";
    b.text = (char *)c.b;
    b.desc = (char *)"d";
    sortDescending = FALSE;
    sortCaseIgnore = c.nocase;
    int got = ovSelCompTextLastDot(&a, &b);
    // For "x.c" and "y.c" the expected sign is 0 and not the table's value, because both are
    // compared from the last dot: ".c" against ".c".
    int want = (strcmp(c.a, "x.c") == 0) ? 0 : c.want;
    // A comparator promises a sign and no size, so the result is reduced to -1, 0 or 1.
    EXPECT_EQ(want, (got > 0) - (got < 0)) << c.a << " vs " << c.b;
    sortDescending = TRUE;
    got = ovSelCompTextLastDot(&a, &b);
    EXPECT_EQ(-want, (got > 0) - (got < 0)) << c.a << " vs " << c.b << " descending";
  }
  sortDescending = FALSE;
  sortCaseIgnore = FALSE;
}

// The checks share one list and build on one another: a search that finds nothing returns the
// current position, which an earlier search has set.
TEST(SelSort, SelectByCharacterAndByText)
{
  OVSELIST *list = makeList({{"Open", "open a file"}, {"Save", "save it"}, {"save As", "Copy"}},
                            nullptr);
  // index is the position of the select character in the text, counted from 1, so 6 in "save As"
  // is the 'A'.
  list->items[0]->index = 1;
  list->items[1]->index = 1;
  list->items[2]->index = 6;                             // 'A'
  list->items[1]->userdata = 0;

  struct Case
  {
    // Both searches ignore case and accept an item that begins with the text: "SAVE" stops at
    // "Save", the first match, while "save a" needs "save As".
    ULONG (*select)(OVSELIST *, const char *, ULONG);
    const char *text;
    ULONG       length;
    ULONG       want;
  } cases[] = {
    {OvSelStringSelect, "SAVE", 4, 1},
    {OvSelStringSelect, "save a", 6, 2},
    {OvSelStringSelect, "nothing", 7, 2},                // no match: stays
    {OvSelDescriptionSelect, "COPY", 4, 2},
    {OvSelDescriptionSelect, "open", 4, 0},
  };
  for (const Case &c : cases)
  {
    EXPECT_EQ(c.want, c.select(list, c.text, c.length)) << c.text;
  }
  EXPECT_EQ(2u, OvSelCharSelect(list, 'A'));
  EXPECT_EQ(1u, OvSelCharSelect(list, 'S'));
  EXPECT_EQ(1u, OvSelCharSelect(list, 's'));             // exact: no 's' select character
  list->items[2]->index = 40;                            // beyond its text: no select character
  // Searching for the character 0 must not find the item whose index lies beyond its text, so
  // position 1 stays current.
  EXPECT_EQ(1u, OvSelCharSelect(list, 0));
  EXPECT_EQ(0u, OvSelCharSelect(nullptr, 'A'));
  EXPECT_EQ(0u, OvSelStringSelect(nullptr, "x", 1));
  EXPECT_EQ(rc_ok, ovSelDestroy(&list));
}

// The offset is the number of characters to skip, and the result counts from 1, with 0 for none.
// In "  1 disk" offset 1 starts at the second blank and finds '1' at position 3.
TEST(SelSort, ChoosingASelectCharacter)
{
  struct Case
  {
    std::vector<Entry> others;           // texts with their select character at position 1
    const char        *text;
    ULONG              offset, want;
  } cases[] = {
    {{{"Hex", "x"}, {"edit", "x"}}, "Help", 0, 3},       // 'H' and 'e' are taken
    {{{"Hex", "x"}}, "Help", 0, 2},
    {{}, "  1 disk", 1, 3},                              // blanks are never chosen
    {{{"a", "x"}, {"b", "x"}}, "ab", 0, 0},              // nothing left
    {{}, "abc", 5, 0},                                   // offset beyond the text
  };
  for (const Case &c : cases)
  {
    std::vector<Entry> entries = c.others;
    entries.push_back({c.text, "x"});
    OVSELIST *list = makeList(entries, nullptr);
    for (ULONG i = 0; i + 1 < list->count; i++)
    {
      list->items[i]->index = 1;
    }
    EXPECT_EQ(c.want, OvSelGetCharSelect(list, list->count - 1, c.offset)) << c.text;
    // A zeroed OVSELPICK has seen no items yet, so this one call has to take in the whole list and
    // agree with the full scan.
    OVSELPICK pick = {};
    EXPECT_EQ(c.want, OvSelPickLast(&pick, list, c.offset)) << c.text;
    EXPECT_EQ(rc_ok, ovSelDestroy(&list));
  }
  EXPECT_EQ(0u, OvSelGetCharSelect(nullptr, 0, 0));
  OVSELIST *list = makeList({{nullptr, "x"}}, nullptr);
  OVSELPICK pick = {};
  EXPECT_EQ(0u, OvSelGetCharSelect(list, 0, 0));         // an item without text
  EXPECT_EQ(0u, OvSelGetCharSelect(list, 5, 0));         // no such item
  EXPECT_EQ(0u, OvSelPickLast(&pick, list, 0));
  EXPECT_EQ(0u, OvSelPickLast(&pick, nullptr, 0));
  EXPECT_EQ(rc_ok, ovSelDestroy(&list));
}

// A list filled item by item picks, for each new item, what a scan of the
// whole list picks: separators and preset keys in between, and only the
// first 511 keys of the earlier items counting (the 'b' of the last item is
// free because the items with a preset 'b' come after 511 others).
TEST(SelSort, PickingItemByItemMatchesTheWholeScan)
{
  std::vector<Entry> entries;
  std::vector<BYTE>  preset;             // 0: picked while filling

  const char *filled[] = {"Disk 1", "disk 2", "Area", "12 x", "xy"};
  for (int round = 0; round < 3; round++)
  {
    for (const char *t : filled)
    {
      entries.push_back({t, "x"});
      preset.push_back(0);
    }
    entries.push_back({nullptr, "x"});   // a separator
    preset.push_back(0);
    entries.push_back({"All", "x"});
    preset.push_back(9);                 // beyond the text: selects nothing
  }
  for (int i = 0; i < 520; i++)
  {
    // 511 items with 'a' and then nine with 'b'. The last entry "ab" is searched from offset 1, so
    // 'b' at position 2 is its one candidate; the result would be 0 if the late 'b' keys counted.
    entries.push_back({(i < 511) ? "a" : "b", "x"});
    preset.push_back(1);
  }
  entries.push_back({"ab", "x"});
  preset.push_back(0);

  OVSELIST *list  = makeList(entries, nullptr);
  ULONG     total = list->count;
  // One pick serves the whole loop, carrying what it knows of the earlier items from call to call.
  OVSELPICK pick  = {};

  for (ULONG i = 0; i < total; i++)
  {
    SCOPED_TRACE("item " + std::to_string(i));
    // Cutting the list off after item i makes that item the last one, which OvSelPickLast()
    // chooses for.
    list->count = i + 1;
    if (preset[i] != 0)
    {
      list->items[i]->index = preset[i];
      // No pick is made for preset items, so the next OvSelPickLast() call has to catch up on
      // them, more than 500 in a row before the last item.
      continue;
    }
    ULONG want = OvSelGetCharSelect(list, i, 1);

    EXPECT_EQ(want, OvSelPickLast(&pick, list, 1));
    // Stored after both calls, so that neither sees a key of the item itself, and later items find
    // this character taken.
    list->items[i]->index = (BYTE)want;
  }
  EXPECT_EQ(2u, list->items[total - 1]->index);
  list->count = total;
  EXPECT_EQ(rc_ok, ovSelDestroy(&list));
}
