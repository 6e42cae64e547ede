// Keys of list boxes: moving with wrap and skipped separators, marks,
// sorting, type-ahead, choosing, copying and drop-down values.
#include "tests/lib/window/winharness.h"

#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "lib/window/keys_list.h"
#include "lib/window/selist.h"
#include "lib/window/selsort.h"
#include "tests/support/fakeclip.h"
#include "tests/support/testutil.h"

using namespace wintest;

namespace
{
// Sends key codes straight to the list box handler and checks two results: the state of the list
// and the messages queued for the owner window. make() builds the list and a box of three rows
// over it, press() runs one key, and toOwner() picks out the owner's messages of one kind. Reading
// the queue empties it, so toOwner() also drops the messages it does not return, and each check
// sees just what was queued since the last read. A case therefore clears the queue before a key
// whose messages it wants to count.
class ListKeys : public Desk
{
protected:
  void SetUp() override
  {
    Desk::SetUp();
    desk_  = deskUp();
    owner_ = window(desk_, 1, 1, 20, 70);
    (void)queued();
    ovwa->typeAheadText[0] = 0;
  }
  void TearDown() override
  {
    // The box refers to list_, so it goes before the list does.
    if (box_ != 0)
    {
      (void)ovwDestroyWindow(box_);
    }
    (void)ovSelDestroy(&list_);
    ovwa->desktop = 0;
    ovwa->typeAheadText[0] = 0;
    Desk::TearDown();
  }
  // A list box of 3 visible rows over the texts.
  void make(std::vector<const char *> texts, BOOL marks = FALSE, ULONG style = VISIBLE)
  {
    // The array has to end with NULL; texts is passed by value, so the caller's list is not
    // changed.
    texts.push_back(NULL);
    ASSERT_EQ(OvSelistFromTxt(texts.data(), marks, FALSE, &list_), 0u);
    box_ = window(owner_, 2, 2, 3, 20, style, OVW_LISTBOX, NULL);
    ovwWindowData(box_)->lb.list = list_;
    list_->vsize = 3;
  }
  // cpos is a row within the box and top the first item shown: with top 2 and cpos 2 the current
  // item is 4.
  ULONG current() { return list_->top + (ULONG)ovwWindowData(box_)->lb.cpos; }
  void press(ULONG k)
  {
    EXPECT_NE(ovwIkeyListBox(box_, NULL, (void *)(uintptr_t)k), 206u);
  }
  std::vector<OVWQMSG> toOwner(ULONG msg)
  {
    std::vector<OVWQMSG> out;
    for (const OVWQMSG &m : queued())
    {
      if (m.hwnd == owner_ && m.msg == msg)
      {
        out.push_back(m);
      }
    }
    return out;
  }
  OVWHANDLE desk_ = 0, owner_ = 0, box_ = 0;
  OVSELIST *list_ = NULL;
};
}

TEST_F(ListKeys, MovingWrapsAndSkipsSeparators)
{
  make({"one", "two", "----", "four", "five"});
  list_->items[2]->flags = OVSEL_DISABLED | OVSEL_SEPARATOR;
  list_->items[3]->flags = OVSEL_DISABLED;
  // Each step starts where the last one ended. Up and down pass over the separator at 2, going
  // from 1 to 3 and back. The page keys move two items here and do not skip it: from 4 they land
  // on 2.
  struct { ULONG key; ULONG item; } steps[] = {
    {k_UP, 4}, {k_DOWN, 0}, {k_DOWN, 1}, {k_DOWN, 3},   // the separator is skipped
    {k_DOWN, 4}, {k_UP, 3},                             // a disabled item holds the cursor
    {k_UP, 1}, {k_HOME, 0}, {k_END, 4}, {k_PGUP, 2}, {k_PGUP, 0}, {k_PGDN, 2},
  };
  for (const auto &s : steps)
  {
    press(s.key);
    EXPECT_EQ(current(), s.item) << "key " << s.key;
    EXPECT_EQ(list_->selected, s.item);
  }
  std::vector<OVWQMSG> changes = toOwner(WM_CONTROL);
  ASSERT_FALSE(changes.empty());
  // The upper 16 bits of mp1 hold the notification code, and mp2 is the list itself.
  EXPECT_EQ((uintptr_t)changes[0].mp1 >> 16, OVW_LN_CHANGED);
  EXPECT_EQ(changes[0].mp2, list_);
}

TEST_F(ListKeys, ChoosingAndDisabledItems)
{
  static char why[] = "Open a disk first";
  make({"open", "save", "close"});
  list_->items[1]->flags = OVSEL_DISABLED;
  list_->items[1]->info  = why;
  press(k_ENTER);
  std::vector<OVWQMSG> chosen = toOwner(WM_CONTROL);
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ((uintptr_t)chosen[0].mp1 >> 16, OVW_LN_CHOSEN);

  press(k_DOWN);
  (void)queued();
  // The message box for the disabled item needs a desktop. Its Escape has to be waiting before
  // Enter is pressed, because the box reads its keys inside that call.
  ovwa->desktop = desk_;
  ovwSetInputReader(titleReader, injectedKbhit);
  key(k_ESCAPE);
  press(k_ENTER);
  EXPECT_EQ(boxTitle(), " MENU: Disabled menu-item ");
  EXPECT_TRUE(toOwner(WM_CONTROL).empty()) << "no notification for a disabled item";
  press(k_F8);                        // does nothing on a disabled item
  EXPECT_TRUE(toOwner(WM_CONTROL).empty());
  press(k_RIGHT);                     // no submenu: to the owner
  EXPECT_EQ(toOwner(WM_CHAR).size(), 1u);
  // The info text is static and not the list's own, so it is taken out before TearDown destroys
  // the list.
  list_->items[1]->info = NULL;
}

TEST_F(ListKeys, MarksWithSpaceAllAndMarkChar)
{
  make({"-a", "+b", "-c", "+d"}, TRUE);
  list_->markChar = '+';
  press(' ');
  EXPECT_NE(list_->markinfo->marks[0], 0);
  EXPECT_EQ(current(), 1u) << "Space moves down";
  EXPECT_EQ(list_->markinfo->count, 1u);
  press(c_A);
  EXPECT_EQ(list_->markinfo->count, 4u);
  press(c_Z);
  EXPECT_EQ(list_->markinfo->count, 0u);
  // Marks the items whose text begins with markChar: "+b" and "+d", items 1 and 3. Starting from
  // no marks shows that the other items are left alone.
  press(a_LBRACKET);
  std::vector<int> expect = {0, 1, 0, 1};
  for (int i = 0; i < 4; i++)
  {
    EXPECT_EQ(list_->markinfo->marks[i] != 0, expect[i] != 0) << "item " << i;
  }
  // Tab inverts every mark, so items 0 and 2 are now the marked ones.
  press(k_TAB);
  for (int i = 0; i < 4; i++)
  {
    EXPECT_EQ(list_->markinfo->marks[i] != 0, expect[i] == 0) << "toggled item " << i;
  }
  EXPECT_EQ(current(), 1u) << "marking all leaves the cursor";
}

TEST_F(ListKeys, TypeAheadMatchShowsInTheStatus)
{
  OVWHANDLE out = window(desk_, 12, 0, 10, 80, VISIBLE, OVW_SBVIEW, NULL);
  make({"xray", "abacus", "abbey", "beta"});
  // With this option typed letters collect into a prefix: "a" and "ab" stay on "abacus", and "abb"
  // moves on to "abbey".
  list_->options |= OVSEL_OPT_MATCH;
  press('a');
  EXPECT_EQ(current(), 1u);
  press('b');
  press('b');
  EXPECT_EQ(current(), 2u);
  press('q');                         // matches nothing: position and text stay
  EXPECT_EQ(current(), 2u);
  EXPECT_STREQ(ovwa->typeAheadText, "abb");
  press(k_BACKSP);
  EXPECT_STREQ(ovwa->typeAheadText, "ab");
  // The match text appears in the bottom row of the scrolling view, not in the list box, which is
  // why this case opens one.
  OVWINDOW *w = ovwWindowData(out);
  std::string status = screenRow(w->client.bottom);
  EXPECT_NE(status.find("             Match: ab "), std::string::npos) << status;
  press(k_DOWN);
  EXPECT_STREQ(ovwa->typeAheadText, "") << "navigation empties the match text";
  (void)ovwDestroyWindow(out);
}

TEST_F(ListKeys, SelectCharacters)
{
  make({"Open", "Save", "eXit"});
  // index is the position of the select character counted from 1: 2 means the X in "eXit". Upper
  // and lower case match alike.
  list_->items[1]->index = 1;        // S
  list_->items[2]->index = 2;        // X
  press('x');
  EXPECT_EQ(current(), 2u);
  press('S');
  EXPECT_EQ(current(), 1u);
  press('o');                         // no select character: unchanged
  EXPECT_EQ(current(), 1u);
}

TEST_F(ListKeys, SortKeys)
{
  make({"delta", "alpha", "charlie", "bravo"});
  (void)queued();
  press(c_S);                         // no sort table: the owner gets it
  EXPECT_EQ(toOwner(WM_CHAR).size(), 1u);

  static OVSELSORT sort = {};
  sort.spec[0] = 1 | OVSEL_SPEC_NOCASE;
  snprintf(sort.kindText[0], sizeof(sort.kindText[0]), "%s", "as given");
  snprintf(sort.kindText[1], sizeof(sort.kindText[1]), "%s", "by name");
  list_->sortinfo = &sort;
  // Items without a description sort as separators.
  for (ULONG i = 0; i < list_->count; i++)
  {
    // A list flagged as owning its descriptions gets a separate copy for each; otherwise the
    // description may point to the item's text.
    list_->items[i]->desc = (list_->astatus & OVSEL_OWN_DESCS) ? ovSelDupText(list_->items[i]->text)
                                                               : list_->items[i]->text;
  }
  press(c_S);
  EXPECT_TRUE(toOwner(WM_CHAR).empty()) << "c_S does nothing in a sortable list";
  EXPECT_STREQ(list_->items[0]->text, "delta");
  press(c_X);
  std::vector<std::string> order;
  for (ULONG i = 0; i < list_->count; i++)
  {
    order.push_back(list_->items[i]->text);
  }
  std::vector<std::string> expect = {"alpha", "bravo", "charlie", "delta"};
  EXPECT_EQ(order, expect);
  // "delta" moved from item 0 to item 3 and the cursor went with it, so the item is looked up by
  // text and not by number.
  EXPECT_STREQ(list_->items[current()]->text, "delta") << "the current item stays current";
  list_->sortinfo = NULL;
}

TEST_F(ListKeys, CopySkipsItemZero)
{
  qrntest::FakeClipboard clipboard;
  auto                   clipText = [&]() { return clipboard.text(); };
  make({"zero", "one", "two", "three"}, TRUE);
  press(c_C);
  EXPECT_EQ(clipText(), "zero") << "without marks the current item";
  (void)OvSelSetSelected(list_, 0, 1, OVSEL_MARKED);
  (void)OvSelSetSelected(list_, 2, 1, OVSEL_MARKED);
  // Items 0 and 2 are marked, but the copy holds only item 2. Marked items end with a newline,
  // while the single current item above has none.
  press(c_C);
  EXPECT_EQ(clipText(), "two\n");
}

TEST_F(ListKeys, DropDownValueStopsWithoutSpinWrap)
{
  make({"first", "off", "middle", "last"}, FALSE, VISIBLE | DROPVALUE);
  list_->items[1]->flags = OVSEL_DISABLED;
  // Unlike in a plain list box, a disabled item cannot be reached: down goes from 0 to 2. At both
  // ends the value stays until SPINWRAP is set below.
  struct { ULONG key; ULONG selected; } steps[] = {
    {k_UP, 0}, {k_DOWN, 2}, {k_DOWN, 3}, {k_DOWN, 3}, {k_HOME, 0}, {k_END, 3},
  };
  for (const auto &s : steps)
  {
    press(s.key);
    EXPECT_EQ(list_->selected, s.selected) << "key " << s.key;
  }
  ovwWindowData(box_)->style |= SPINWRAP;
  press(k_DOWN);
  EXPECT_EQ(list_->selected, 0u);
  press(k_UP);
  EXPECT_EQ(list_->selected, 3u);
  (void)queued();
  press(k_ENTER);
  std::vector<OVWQMSG> chosen = toOwner(WM_CONTROL);
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ((uintptr_t)chosen[0].mp1 >> 16, OVW_LN_CHOSEN);
}

TEST_F(ListKeys, EmptyListPassesEverything)
{
  make({"only"});
  // Only the count is cleared, so the item still exists. The count is put back at the end, before
  // TearDown destroys the list.
  list_->count = 0;
  (void)queued();
  press(k_DOWN);
  EXPECT_EQ(toOwner(WM_CHAR).size(), 1u);
  list_->count = 1;
}
