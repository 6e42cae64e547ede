// Selection lists: ownership on destroy, copies, marks, deletion, scrolling
// and flagging by id.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "lib/memory.h"
#include "lib/window/selist.h"
#include "lib/window/menubar.h"

namespace
{
// Builds selection lists, changes them through the list functions and compares texts, marks,
// positions and ownership bits with hand-worked results. The block count taken before a test must
// be reached again after it, so each test destroys its lists and a wrong ownership bit shows up as
// a leak. Most tests start from makeList and read the result back with texts. Lists whose records
// are filled on demand keep only the visible rows in memory, which is why their item count and
// their slots differ.
class Selist : public ::testing::Test
{
protected:
  void SetUp() override { before_ = ovMemoryBlocksInUse(); }
  void TearDown() override
  {
    EXPECT_EQ(ovMemoryBlocksInUse(), before_) << "memory left allocated";
  }
  long before_ = 0;
};

// A list owning everything, items "t0".."tn" with descriptions "d0"..
OVSELIST *makeList(ULONG n, BOOL marks)
{
  // The three sizes are visible rows, total items and slots. Creation leaves count at 0, so the
  // loop below raises it as it fills each slot.
  OVSELIST *list = nullptr;
  EXPECT_EQ(rc_ok, OvSelCreate(n, n, n, OVSEL_CREATE_ALL, marks, nullptr, &list));
  for (ULONG i = 0; i < n; i++)
  {
    // Record, text and description are separate heap blocks because the list owns them and destroy
    // frees them one by one. A literal or a stack buffer must not be stored here.
    OVSELITEM *item = (OVSELITEM *)OvAllocMemory(1, sizeof(OVSELITEM));
    char t[16], d[16];
    snprintf(t, sizeof(t), "t%u", (unsigned)i);
    snprintf(d, sizeof(d), "d%u", (unsigned)i);
    item->text  = ovSelDupText(t);
    item->desc  = ovSelDupText(d);
    // Values run from 100 upwards, and the flagging tests rely on this to know which items match.
    item->value = 100 + i;
    list->items[list->count++] = item;
  }
  return list;
}

// The texts of the resident records: every item, or the visible rows of a
// list made on demand.
std::vector<std::string> texts(const OVSELIST *list)
{
  std::vector<std::string> out;
  // With an item function, count is the total and may be far larger than the slot array: 100 items
  // but 3 records in the scrolling test. Going by count there would read past the array.
  ULONG n = (list->itemFn != nullptr) ? list->vsize : list->count;
  for (ULONG i = 0; i < n; i++)
  {
    out.push_back(list->items[i]->text ? list->items[i]->text : "(null)");
  }
  return out;
}
}

TEST_F(Selist, CreateClaimsWhatItAllocated)
{
  struct Case
  {
    ULONG tsize, asize;
    BOOL  marks;
    ULONG status;
  } cases[] = {
    {4, 4, TRUE, OVSEL_OWN_LIST | OVSEL_OWN_ARRAY | OVSEL_OWN_MARKS},
    {4, 0, TRUE, OVSEL_OWN_LIST | OVSEL_OWN_MARKS},
    {0, 4, TRUE, OVSEL_OWN_LIST | OVSEL_OWN_ARRAY},       // no marks without a total size
    {4, 4, FALSE, OVSEL_OWN_LIST | OVSEL_OWN_ARRAY},
  };
  for (const Case &c : cases)
  {
    OVSELIST *list = nullptr;
    ASSERT_EQ(rc_ok, OvSelCreate(2, c.tsize, c.asize, 0, c.marks, nullptr, &list));
    EXPECT_EQ(c.status, list->astatus);
    // Marks need both the request and a total size, since the total says how many marks to hold.
    // The third case asks for them with a total of 0 and gets none.
    EXPECT_EQ(c.marks && c.tsize != 0, list->markinfo != nullptr);
    EXPECT_EQ(c.asize != 0, list->items != nullptr);
    EXPECT_EQ(0u, list->count);
    EXPECT_EQ(rc_ok, ovSelDestroy(&list));
    EXPECT_EQ(nullptr, list);
  }
}

TEST_F(Selist, StaticListIsNeverFreed)
{
  static char       text[] = "Open";
  static OVSELITEM  item   = {3030, 3030, 0, 1, 0, 0, 0, nullptr, text, nullptr};
  static OVSELITEM *items[] = {&item};
  // A zeroed status claims no ownership, so destroy frees nothing and, unlike with an allocated
  // list, leaves the caller's pointer as it was.
  static OVSELIST   menu    = {};
  menu.count = 1;
  menu.items = items;

  OVSELIST *p = &menu;
  EXPECT_EQ(rc_ok, ovSelDestroy(&p));
  EXPECT_EQ(&menu, p);
  EXPECT_STREQ("Open", menu.items[0]->text);

  OVSELIST *none = nullptr;
  EXPECT_EQ(rc_invalid_data, ovSelDestroy(&none));
  EXPECT_EQ(rc_invalid_data, ovSelDestroy(nullptr));
}

TEST_F(Selist, FromTextsSharesOrCopies)
{
  // The null entry ends the array, which is how the count of 2 is found.
  const char *src[] = {"alpha", "beta", nullptr};
  for (BOOL share : {FALSE, TRUE})
  {
    OVSELIST *list = nullptr;
    ASSERT_EQ(rc_ok, OvSelistFromTxt(src, TRUE, share, &list));
    ASSERT_EQ(2u, list->count);
    EXPECT_EQ((std::vector<std::string>{"alpha", "beta"}), texts(list));
    // With sharing the item points at the source text itself, without it at a copy. Destroy must
    // therefore free the texts in the second case only.
    EXPECT_EQ(share, list->items[0]->text == src[0]);
    EXPECT_EQ(nullptr, list->items[1]->desc);
    EXPECT_NE(nullptr, list->markinfo);
    EXPECT_EQ(rc_ok, ovSelDestroy(&list));
  }
  EXPECT_STREQ("alpha", src[0]);
  OVSELIST *list = nullptr;
  EXPECT_EQ(rc_invalid_data, OvSelistFromTxt(nullptr, FALSE, FALSE, &list));
}

TEST_F(Selist, SharedDuplicateKeepsItsSource)
{
  OVSELIST *src = makeList(3, FALSE);
  src->miscInfo = ovSelDupText("what the list selects");
  src->astatus |= OVSEL_MISC_DESC;

  OVSELIST *dup = nullptr;
  ASSERT_EQ(rc_ok, OvSelistDuplicate(src, FALSE, TRUE, &dup));
  // A shared duplicate uses the very same slot array, so a change to an item through one list is
  // seen in the other. Destroying the duplicate must leave array, records and texts to the source.
  EXPECT_EQ(src->items, dup->items);
  EXPECT_EQ(3u, dup->count);
  EXPECT_EQ(src->miscInfo, dup->miscInfo);
  EXPECT_EQ(rc_ok, ovSelDestroy(&dup));

  EXPECT_EQ((std::vector<std::string>{"t0", "t1", "t2"}), texts(src));
  EXPECT_STREQ("what the list selects", src->miscInfo);
  EXPECT_EQ(rc_ok, ovSelDestroy(&src));
}

TEST_F(Selist, CopiedDuplicateOwnsTextsDescriptionsAndMarks)
{
  OVSELIST *src = makeList(3, TRUE);
  OvFreeMemory(src->items[1]->desc);
  // The pointer is cleared after the free because destroying the source would otherwise free the
  // description a second time.
  src->items[1]->desc = nullptr;
  // Marks and their count are set by hand here, so both have to change together.
  src->markinfo->marks[2] = 1;
  src->markinfo->count    = 1;
  src->miscInfo = ovSelDupText("pick one");
  src->astatus |= OVSEL_MISC_DESC;

  OVSELIST *dup = nullptr;
  ASSERT_EQ(rc_ok, OvSelistDuplicate(src, TRUE, FALSE, &dup));
  EXPECT_NE(src->items, dup->items);
  EXPECT_EQ((std::vector<std::string>{"t0", "t1", "t2"}), texts(dup));
  EXPECT_NE(src->items[0]->text, dup->items[0]->text);
  EXPECT_EQ(nullptr, dup->items[1]->desc);          // a missing one stays missing
  EXPECT_EQ(0u, dup->items[0]->value);              // only texts travel
  EXPECT_EQ(1, dup->markinfo->marks[2]);
  EXPECT_EQ(1u, dup->markinfo->count);
  EXPECT_NE(src->miscInfo, dup->miscInfo);
  EXPECT_STREQ("pick one", dup->miscInfo);
  // The copy has its own description of the list, so it carries the ownership bit as well as the
  // bit saying that one is present.
  EXPECT_EQ(OVSEL_MISC_DESC | OVSEL_OWN_MISC, dup->astatus & (OVSEL_MISC_DESC | OVSEL_OWN_MISC));

  EXPECT_EQ(rc_ok, ovSelDestroy(&src));             // the copy lives on alone
  EXPECT_STREQ("t2", dup->items[2]->text);
  EXPECT_EQ(rc_ok, ovSelDestroy(&dup));
}

// The middle list owns no slots of its own. A copy made from it must still allocate an array, not
// inherit the lack of one. The source goes last because the shared list points into it.
TEST_F(Selist, DuplicateOfASharedDuplicateGetsItsOwnSlots)
{
  OVSELIST *src = makeList(3, FALSE);
  OVSELIST *shared = nullptr, *copy = nullptr;
  ASSERT_EQ(rc_ok, OvSelistDuplicate(src, FALSE, TRUE, &shared));
  ASSERT_EQ(rc_ok, OvSelistDuplicate(shared, FALSE, FALSE, &copy));
  EXPECT_EQ((std::vector<std::string>{"t0", "t1", "t2"}), texts(copy));
  EXPECT_EQ(rc_ok, ovSelDestroy(&copy));
  EXPECT_EQ(rc_ok, ovSelDestroy(&shared));
  EXPECT_EQ(rc_ok, ovSelDestroy(&src));
}

TEST_F(Selist, EmptyListItem)
{
  for (BOOL selectable : {FALSE, TRUE})
  {
    OVSELIST *list = OvSelEmptyList("- List empty -", "nothing here", selectable);
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(0xFFFFu, list->astatus);
    EXPECT_EQ(1u, list->count);
    EXPECT_EQ(2u, list->items[0]->helpid);
    EXPECT_STREQ("- List empty -", list->items[0]->text);
    EXPECT_STREQ("nothing here", list->items[0]->desc);
    // An empty list still holds one item to display. It is disabled unless the caller wants it to
    // be selectable.
    EXPECT_EQ(selectable ? 0 : OVSEL_DISABLED, list->items[0]->flags);
    EXPECT_EQ(rc_ok, ovSelDestroy(&list));
  }
}

// The third argument picks the action: 1 sets, 2 toggles and 0 clears; the fourth is the mark
// value. The count follows changes of state, not calls, so setting item 3 twice counts once.
// Setting also makes the item current.
TEST_F(Selist, MarkingCountsEachItemOnce)
{
  OVSELIST *list = makeList(4, TRUE);
  list->selected = 2;

  EXPECT_EQ(rc_ok, OvSelSetSelected(list, 3, 1, 1));
  EXPECT_EQ(rc_ok, OvSelSetSelected(list, 3, 1, 1));
  EXPECT_EQ(1u, list->markinfo->count);
  EXPECT_EQ(3u, list->selected);

  EXPECT_EQ(rc_ok, OvSelSetSelected(list, 1, 2, 1));     // toggle on
  EXPECT_EQ(2u, list->markinfo->count);
  EXPECT_EQ(rc_ok, OvSelSetSelected(list, 1, 2, 1));     // toggle off
  EXPECT_EQ(1u, list->markinfo->count);
  EXPECT_EQ(0, list->markinfo->marks[1]);

  EXPECT_EQ(rc_ok, OvSelSetSelected(list, 3, 0, 1));     // clearing makes item 0 current
  EXPECT_EQ(0u, list->markinfo->count);
  EXPECT_EQ(0u, list->selected);

  list->selected = 2;
  // Four items end at index 3, so 4 is refused, and the refusal must not move the current item.
  EXPECT_EQ(rc_invalid_data, OvSelSetSelected(list, 4, 1, 1));
  EXPECT_EQ(2u, list->selected);
  EXPECT_EQ(rc_ok, ovSelDestroy(&list));
}

// The selected index stays where it is, so the item after the deleted one becomes current:
// deleting t1 leaves index 1 on t2. Only when the last item goes does the index step back, as from
// 2 to 1. Emptying the list gives 0.
TEST_F(Selist, DeleteCurrent)
{
  struct Case
  {
    ULONG                    n, selected, wantSelected;
    std::vector<std::string> want;
  } cases[] = {
    {1, 0, 0, {}},
    {3, 2, 1, {"t0", "t1"}},
    {3, 0, 0, {"t1", "t2"}},
    {3, 1, 1, {"t0", "t2"}},
  };
  for (const Case &c : cases)
  {
    OVSELIST *list = makeList(c.n, TRUE);
    list->selected = c.selected;
    EXPECT_EQ(c.wantSelected, OvSelDeleteCurrent(list));
    EXPECT_EQ(c.want, texts(list));
    EXPECT_EQ(rc_ok, ovSelDestroy(&list));
  }
  EXPECT_EQ(0u, OvSelDeleteCurrent(nullptr));
}

TEST_F(Selist, DeletedItemsTakeTheirMarksAlong)
{
  OVSELIST *list = makeList(4, TRUE);
  (void)OvSelSetSelected(list, 1, 1, 1);
  (void)OvSelSetSelected(list, 3, 1, 1);
  list->selected = 1;
  (void)OvSelDeleteCurrent(list);                        // t1, marked, goes
  EXPECT_EQ((std::vector<std::string>{"t0", "t2", "t3"}), texts(list));
  EXPECT_EQ(1u, list->markinfo->count);
  // Marks start as 0,1,0,1. Removing slot 1 moves the later ones down, so t3's mark goes from slot
  // 3 to slot 2, and the vacated last slot is cleared.
  EXPECT_EQ((std::vector<int>{0, 0, 1, 0}),
            (std::vector<int>(list->markinfo->marks, list->markinfo->marks + 4)));
  EXPECT_EQ(rc_ok, ovSelDestroy(&list));
}

// The highest top is count minus vsize, here 10 - 4 = 6, so larger positions are pulled back to 6.
// With 3 items in 4 rows that unsigned subtraction would wrap, so this case has to give 0.
TEST_F(Selist, SetPositionKeepsAFullWindow)
{
  struct Case
  {
    ULONG count, vsize, position, want;
  } cases[] = {
    {10, 4, 3, 3},
    {10, 4, 9, 6},             // beyond the end: the last vsize items
    {10, 4, 0xFFFFFFF0u, 6},   // no overflow of position + vsize
    {3, 4, 2, 0},              // fewer items than rows
  };
  for (const Case &c : cases)
  {
    OVSELIST *list = makeList(c.count, FALSE);
    list->vsize = c.vsize;
    EXPECT_EQ(c.want, OvSelSetPosition(list, c.position)) << c.position;
    EXPECT_EQ(c.want, list->top);
    EXPECT_EQ(rc_ok, ovSelDestroy(&list));
  }
}

TEST_F(Selist, ScrollingResidentList)
{
  OVSELIST *list = makeList(5, FALSE);
  list->vsize = 3;
  EXPECT_EQ(rc_invalid_data, OvSelScrollUp(list));
  EXPECT_EQ(rc_ok, OvSelScrollDown(list));
  EXPECT_EQ(rc_ok, OvSelScrollDown(list));
  // Five items in three rows allow tops 0 to 2. At 2 the last item is visible and a further step
  // is refused with top unchanged.
  EXPECT_EQ(rc_invalid_data, OvSelScrollDown(list));
  EXPECT_EQ(2u, list->top);
  EXPECT_EQ(rc_ok, OvSelScrollUp(list));
  EXPECT_EQ(1u, list->top);
  list->vsize = 1;
  // A window of one row does not scroll down, even though top is 1 and items remain below.
  EXPECT_EQ(rc_invalid_data, OvSelScrollDown(list));
  EXPECT_EQ(rc_ok, ovSelDestroy(&list));
}

namespace
{
// Fills one resident record for the given item index. It overwrites the text pointer without
// freeing the old text, so the list has to release that before it calls here again; the block
// count at the end of the test confirms it.
ULONG fillNumbered(OVSELITEM *item, BYTE *, ULONG index, OVSELITEM **)
{
  char text[16];
  snprintf(text, sizeof(text), "row %u", (unsigned)index);
  item->text  = ovSelDupText(text);
  item->value = index;
  return rc_ok;
}
}

TEST_F(Selist, ScrollingOnDemandRefillsRecords)
{
  OVSELIST *list = nullptr;
  ASSERT_EQ(rc_ok, OvSelCreate(3, 100, 3, OVSEL_CREATE_ALL, TRUE, fillNumbered, &list));
  list->count = 100;                    // the owner knows the total
  // Setting the position also fills the rows, so no scroll call is needed before the texts can be
  // read. Top then moves 10, 11, 10, 9, and the rows follow it.
  EXPECT_EQ(10u, OvSelSetPosition(list, 10));
  EXPECT_EQ((std::vector<std::string>{"row 10", "row 11", "row 12"}), texts(list));
  EXPECT_EQ(rc_ok, OvSelScrollDown(list));
  EXPECT_EQ((std::vector<std::string>{"row 11", "row 12", "row 13"}), texts(list));
  EXPECT_EQ(rc_ok, OvSelScrollUp(list));
  EXPECT_EQ(rc_ok, OvSelScrollUp(list));
  EXPECT_EQ((std::vector<std::string>{"row 9", "row 10", "row 11"}), texts(list));
  EXPECT_EQ(9u, list->top);
  list->count = 0;                      // destroy frees the resident records
  EXPECT_EQ(rc_ok, ovSelDestroy(&list));
}

namespace
{
// The callbacks are plain functions without a context argument, so they record their calls in this
// shared vector. A test must clear it before it iterates.
std::vector<ULONG> &visited()
{
  static std::vector<ULONG> v;
  return v;
}
ULONG visit(OVSELITEM *item, BYTE *mark, ULONG index)
{
  visited().push_back(index);
  EXPECT_NE(nullptr, item);
  EXPECT_NE(nullptr, mark);
  // A nonzero result that must neither end the walk nor reach the caller, who still gets rc_ok.
  return 99;                            // results are not used
}
}

TEST_F(Selist, IterateMarked)
{
  OVSELIST *list = makeList(5, TRUE);
  visited().clear();
  // A list that can hold marks but has none set is refused. It does not fall back to the current
  // item, as a list without mark storage does.
  EXPECT_EQ(rc_invalid_data, OvSelIterateSelected(list, visit, 1));
  EXPECT_TRUE(visited().empty());

  (void)OvSelSetSelected(list, 1, 1, 1);
  (void)OvSelSetSelected(list, 4, 1, 3);
  (void)OvSelSetSelected(list, 2, 1, 2);
  EXPECT_EQ(rc_ok, OvSelIterateSelected(list, visit, 1));
  EXPECT_EQ((std::vector<ULONG>{1, 4}), visited());
  visited().clear();
  // An item is visited only if its mark contains every bit asked for. Item 4 has mark 3 and
  // matches both 1 and 3. Item 1 has mark 1, which lacks a bit of 3, and item 2 has mark 2, which
  // fails both.
  EXPECT_EQ(rc_ok, OvSelIterateSelected(list, visit, 3));
  EXPECT_EQ((std::vector<ULONG>{4}), visited());
  EXPECT_EQ(rc_ok, ovSelDestroy(&list));
}

TEST_F(Selist, IterateWithoutMarksVisitsTheCurrentItem)
{
  OVSELIST *list = makeList(3, FALSE);
  list->selected = 2;
  visited().clear();
  // The lambda captures nothing, so it converts to the function pointer that the iterator takes.
  // The cast on its result makes the return type ULONG, as that pointer type requires.
  EXPECT_EQ(rc_ok, OvSelIterateSelected(list, [](OVSELITEM *item, BYTE *mark, ULONG index) {
              visited().push_back(index);
              EXPECT_STREQ("t2", item->text);
              EXPECT_EQ(nullptr, mark);
              return (ULONG)0;
            }, 1));
  EXPECT_EQ((std::vector<ULONG>{2}), visited());
  EXPECT_EQ(rc_ok, ovSelDestroy(&list));
}

TEST_F(Selist, FlagByValueOrHelpIdThroughSubmenus)
{
  OVSELIST *sub  = makeList(2, FALSE);
  OVSELIST *menu = makeList(3, FALSE);
  sub->items[0]->value  = 0;                 // opens nothing itself: matched by help id
  sub->items[0]->helpid = 4100;
  menu->items[1]->value = 4100;
  menu->items[2]->flags = OVSEL_SUBMENU;
  // The submenu pointer travels as an integer in userdata, and the submenu flag on the item says
  // to read it that way.
  menu->items[2]->userdata = (ULN64)(uintptr_t)sub;

  // One item matches by value in the menu and one by help id in the submenu, which makes 2. The
  // item that opens the submenu has value 102 and is not flagged itself.
  EXPECT_EQ(2u, OvSetListItemFlag(1, menu, 4100, OVSEL_DISABLED, "The object is NOT a partition",
                                  TRUE));
  EXPECT_EQ(OVSEL_DISABLED, sub->items[0]->flags);
  EXPECT_STREQ("The object is NOT a partition", sub->items[0]->info);
  EXPECT_EQ(OVSEL_DISABLED, menu->items[1]->flags);
  EXPECT_EQ(0, menu->items[0]->flags);

  // The final FALSE clears the flag. A null text means that the info is left alone, not that it is
  // removed.
  EXPECT_EQ(2u, OvSetListItemFlag(1, menu, 4100, OVSEL_DISABLED, nullptr, FALSE));
  EXPECT_EQ(0, sub->items[0]->flags);
  EXPECT_STREQ("The object is NOT a partition", sub->items[0]->info);   // info stays

  // The menu does not own the list behind userdata, so the submenu is destroyed separately.
  EXPECT_EQ(rc_ok, ovSelDestroy(&menu));
  EXPECT_EQ(rc_ok, ovSelDestroy(&sub));
}

TEST_F(Selist, FlaggingStopsBelowLevel98)
{
  // A submenu that holds itself: the walk ends after 98 nested levels.
  OVSELIST *loop = makeList(2, FALSE);
  loop->items[0]->value = 7;
  loop->items[1]->flags = OVSEL_SUBMENU;
  loop->items[1]->userdata = (ULN64)(uintptr_t)loop;
  // Each level flags item 0 once and then enters the same list again through item 1. Starting at
  // level 1, the first visit and 98 nested ones give 99 hits. Starting at 99 there is no descent,
  // so just 1.
  EXPECT_EQ(99u, OvSetListItemFlag(1, loop, 7, OVSEL_MARKED, nullptr, TRUE));
  EXPECT_EQ(1u, OvSetListItemFlag(99, loop, 7, OVSEL_MARKED, nullptr, TRUE));
  EXPECT_EQ(rc_ok, ovSelDestroy(&loop));
}

TEST_F(Selist, MenuBarFlagsEveryPulldownAndSkipsEmptySlots)
{
  OVSELIST  *a = makeList(2, FALSE), *b = makeList(2, FALSE), *c = makeList(2, FALSE);
  OVPULLDOWN pa = {}, pb = {}, pc = {};
  pa.items = a;
  pb.items = b;
  pc.items = c;
  b->items[1]->value = 100;                  // makeList numbers from 100: a[0], b[0], c[0] too
  OVMENUBAR bar = {};
  bar.count = 3;
  bar.pulldown[0] = &pa;
  bar.pulldown[2] = &pb;                     // slot 1 empty
  bar.pulldown[3] = &pc;                     // beyond the count
  // Two hits in b and one in a make 3. The list c holds the value too, but its slot lies outside
  // the count.
  EXPECT_EQ(3u, OvSetMenuItemFlag(&bar, 100, OVSEL_MARKED, nullptr, TRUE));
  EXPECT_EQ(0, c->items[0]->flags);
  EXPECT_EQ(0u, OvSetMenuItemFlag(nullptr, 100, OVSEL_MARKED, nullptr, TRUE));
  for (OVSELIST *l : {a, b, c})
  {
    // Destroy clears only the loop's copy of the pointer, so a, b and c must not be used after
    // this.
    EXPECT_EQ(rc_ok, ovSelDestroy(&l));
  }
}

TEST_F(Selist, MaxLengthSkipsItemsWithoutText)
{
  OVSELIST *list = makeList(3, FALSE);
  OvFreeMemory(list->items[1]->text);
  // Cleared after the free, both to make the item textless and to keep destroy from freeing the
  // text again.
  list->items[1]->text = nullptr;
  OvFreeMemory(list->items[2]->text);
  list->items[2]->text = ovSelDupText("longest");
  EXPECT_EQ(7u, OvSelGetMaxLength(list));
  EXPECT_EQ(0u, OvSelGetMaxLength(nullptr));
  EXPECT_EQ(rc_ok, ovSelDestroy(&list));
}

TEST_F(Selist, ItemInfoIsReplaced)
{
  OVSELITEM item = {};
  EXPECT_EQ(rc_ok, OvSelSetItemInfo(&item, "first"));
  // The info is a heap copy owned by the item, so replacing it must free "first". The item itself
  // is on the stack and no list will clean it up, so the later null call is what releases
  // "second".
  EXPECT_EQ(rc_ok, OvSelSetItemInfo(&item, "second"));
  EXPECT_STREQ("second", item.info);
  EXPECT_EQ(rc_ok, OvSelSetItemInfo(&item, nullptr));
  EXPECT_EQ(nullptr, item.info);
  EXPECT_EQ(rc_invalid_data, OvSelSetItemInfo(nullptr, "x"));
}
