// The static menus: per pulldown its codes, labels, selection characters
// and submenus in both variants, the platform form of this build and the
// mode pulldown in slot 2.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "lib/window/menubar.h"
#include "lib/window/selist.h"
#include "store/anchor.h"
#include "ui/menu_codes.h"
#include "ui/menu_fixed.h"
#include "ui/menus.h"
#include "ui/stdproc.h"

namespace
{
// Calls f on an item before it goes into that item's submenu, so items arrive in reading order
// from top to bottom. Only a submenu whose value is 0 is entered, because its userdata holds the
// child list. A submenu with a nonzero value is filled at run time: f sees the entry, but its
// userdata is not followed.
void walk(OVSELIST *list, const std::function<void(OVSELITEM *)> &f, int depth = 0)
{
  // The top list has depth 0, so lists down to depth 5 are walked. The assertion returns from this
  // call alone, which is enough to end the recursion if a list leads back to itself.
  ASSERT_LT(depth, 6) << "submenus nest in a loop";
  for (ULONG i = 0; i < list->count; i++)
  {
    OVSELITEM *it = list->items[i];
    f(it);
    if ((it->flags & OVSEL_SUBMENU) && (it->value == 0))
    {
      walk((OVSELIST *)(uintptr_t)it->userdata, f, depth + 1);
    }
  }
}

// The mode slot of both bars is skipped because what hangs there depends on the last
// qrnAttachFsPulldown call. The mode pulldowns come from their own arrays instead, so the result
// does not depend on the current mode.
std::vector<OVPULLDOWN *> allPulldowns()
{
  std::vector<OVPULLDOWN *> all;
  for (OVMENUBAR *bar : {&qrnMenus().expert, &qrnMenus().basic})
  {
    for (ULONG i = 0; i < bar->count; i++)
    {
      // A slot below count may still be empty, so the pointer is tested before it is used.
      if (bar->pulldown[i] != nullptr && i != QRN_MENU_SLOT_MODE)
      {
        all.push_back(bar->pulldown[i]);
      }
    }
  }
  for (ULONG m = 0; m < QRN_MODE_PULLDOWNS; m++)
  {
    all.push_back(qrnMenus().expertModes[m]);
    all.push_back(qrnMenus().basicModes[m]);
  }
  return all;
}

// The items of one code anywhere below a pulldown.
std::vector<OVSELITEM *> itemsOf(OVPULLDOWN *pd, ULONG code)
{
  std::vector<OVSELITEM *> out;
  walk(pd->items, [&](OVSELITEM *it) {
    // Separators are left out even when their value equals the code asked for.
    if (it->value == code && !(it->flags & OVSEL_SEPARATOR))
    {
      out.push_back(it);
    }
  });
  return out;
}

// Takes off trailing blanks and the 0xAF mark that ends the text of a fixed submenu entry, so the
// expected labels can be written without padding.
std::string label(const OVSELITEM *it)
{
  std::string t = it->text;
  while (!t.empty() && (t.back() == ' ' || t.back() == '\xAF'))
  {
    t.pop_back();
  }
  return t;
}
}

// What the user sees of a pulldown: a heading letter of its own on the bar
// that stands in the heading, status texts that fit the bottom line, and
// entries that lead somewhere: a submenu with entries, a run-time list
// with an action, or a code of the fixed range; and no row of the fixed
// table that no menu offers.
TEST(MenuData, PulldownsHaveTheirOwnLettersAndFittingStatusAndEveryEntryResolves)
{
  constexpr size_t kStatusField = 80;             // the bottom line of the screen
  // The cast matters: toupper on a negative char is undefined, and menu texts hold bytes above
  // 0x7F.
  auto upper = [](char c) { return (char)toupper((unsigned char)c); };
  std::set<ULONG> offered;
  for (OVMENUBAR *bar : {&qrnMenus().expert, &qrnMenus().basic})
  {
    // A new set for each bar: two headings of one bar may not share a letter, while the expert and
    // the basic bar may use the same one.
    std::set<char> headings;
    for (ULONG i = 0; i < bar->count; i++)
    {
      OVPULLDOWN *pd = bar->pulldown[i];
      if (pd == nullptr)
      {
        continue;
      }
      SCOPED_TRACE(pd->title);
      // insert reports false when the letter is already in the set; folding to upper case first
      // makes 'f' and 'F' clash.
      EXPECT_TRUE(headings.insert(upper(pd->hotkey)).second) << "a second heading on the bar with its letter";
      std::string title = pd->title;
      for (char &c : title)
      {
        c = upper(c);
      }
      EXPECT_NE(title.find(upper(pd->hotkey)), std::string::npos);
    }
  }
  for (OVPULLDOWN *pd : allPulldowns())
  {
    SCOPED_TRACE(pd->title);
    EXPECT_EQ(pd->helpid, 3010u);
    ASSERT_NE(pd->info, nullptr);
    EXPECT_LE(strlen(pd->info), kStatusField) << pd->info;
    // A std::function captured by reference, so that the lambda can call itself for submenus. An
    // ASSERT in it leaves just the level it fails on.
    std::function<void(const OVSELIST *, int)> level = [&](const OVSELIST *list, int depth) {
      ASSERT_LT(depth, 6) << "submenus nest in a loop";
      ASSERT_NE(list, nullptr);
      EXPECT_GT(list->count, 0u) << "a submenu with no entries";
      for (ULONG i = 0; i < list->count; i++)
      {
        const OVSELITEM *it = list->items[i];
        if (it->flags & OVSEL_SEPARATOR)
        {
          continue;
        }
        SCOPED_TRACE(it->text);
        EXPECT_LE(strlen(it->desc), kStatusField);
        if ((it->flags & OVSEL_SUBMENU) && (it->value == 0))
        {
          // A value of 0 marks a fixed submenu, whose entries are checked by the same rules one
          // level deeper.
          level((const OVSELIST *)(uintptr_t)it->userdata, depth + 1);
        }
        else if (it->flags & OVSEL_SUBMENU)
        {
          ULONG n;
          // A run-time submenu has no entries to look at here, so a code built from its base must
          // lead to an action. Base + 100 stands for entry number 0, as EveryEntryIsWellFormed
          // checks.
          EXPECT_NE(qrnMenuBaseOf(it->value + 100, &n), nullptr) << "no action for base " << it->value;
        }
        else
        {
          EXPECT_GE(it->value, QRN_MENU_FIRST_FIXED);
          EXPECT_LE(it->value, QRN_MENU_LAST_FIXED);
          // Collected over all pulldowns and all levels, for the reverse check after the loop.
          offered.insert(it->value);
        }
      }
    };
    level(pd->items, 0);
  }
  // The opposite direction: a command added to the fixed table but to no menu fails here. It has
  // to run after every pulldown has filled the set.
  for (ULONG i = 0; i < qrnFixedCommandCount; i++)
  {
    EXPECT_TRUE(offered.count(qrnFixedCommands[i].code)) << qrnFixedCommands[i].code << " "
                                                          << qrnFixedCommands[i].command << ": no menu offers it";
  }
}

TEST(MenuData, LabelsAndSelectionCharacters)
{
  struct Case
  {
    OVPULLDOWN *pd;
    ULONG       code;
    const char *label;
    // The character itself is listed, not its position, so a case stays readable when a label
    // changes.
    char        select;         // 0: none
  } cases[] = {
    {qrnMenus().expert.pulldown[0], 3199, "Exit                        c-Q", 'x'},
    {qrnMenus().expert.pulldown[0], 3570, "Next likely sector      <Enter>", 0},
    {qrnMenus().expert.pulldown[0], 10000, "Device", 'v'},
    {qrnMenus().expert.pulldown[0], 13000, "Freespace, Logical", 'L'},
    {qrnMenus().expert.pulldown[5], 3541, "Part extended view", 'e'},
    {qrnMenus().expert.pulldown[3], 3322, "Expand, make partition larger", 'x'},
    {qrnMenus().expert.pulldown[1], 3295, "Use X selection CLIPBOARD", 0},
    {qrnMenus().basic.pulldown[0], 5000, "Open a whole Disk", 'D'},
    {qrnMenus().basic.pulldown[3], 3340, "Clone Disk to Disk         ...", 'C'},
    {qrnMenus().expertModes[QRNFS_NTFS - 1], 3463, "Search Any/all files  => list", 'n'},
    {qrnMenus().expertModes[QRNFS_HPFS - 1], 3451, "Fix  spareblock values", 'p'},
    {qrnMenus().expertModes[QRNFS_FDISK - 1], 42000, "Fix+Sort GPT Header/Tables", 'r'},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(std::to_string(c.code));
    std::vector<OVSELITEM *> found = itemsOf(c.pd, c.code);
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(label(found[0]), c.label);
    // index counts from 1, with 0 for no selection character. In "Exit" the 'x' has index 2 and is
    // read from text[1].
    char got = (found[0]->index == 0) ? 0 : found[0]->text[found[0]->index - 1];
    EXPECT_EQ(got, c.select);
  }
}

// What holds for every entry of every pulldown.
TEST(MenuData, EveryEntryIsWellFormed)
{
  // Holds the addresses of the entries that get their list at run time; the walk below looks up
  // each submenu with a nonzero value in it.
  std::set<const OVSELITEM *> runtime;
  for (ULONG i = 0; i < qrnMenus().runTimeCount; i++)
  {
    runtime.insert(qrnMenus().runTime[i].item);
    EXPECT_LT(qrnMenus().runTime[i].kind, (ULONG)QRN_MK_KINDS);
  }
  for (OVPULLDOWN *pd : allPulldowns())
  {
    SCOPED_TRACE(pd->title);
    walk(pd->items, [&](OVSELITEM *it) {
      if (it->flags & OVSEL_SEPARATOR)
      {
        // All menus share one separator object, so the address is compared. The rules below are
        // for real entries, hence the return.
        EXPECT_EQ(it, &qrnMenus().separator);
        return;
      }
      SCOPED_TRACE(it->text);
      // Equality is allowed because index counts from 1: the last character of a five-letter text
      // has index 5.
      EXPECT_LE(it->index, strlen(it->text));
      if ((it->flags & OVSEL_SUBMENU) && (it->value == 0))
      {
        EXPECT_EQ(it->text[strlen(it->text) - 1], '\xAF');
        EXPECT_NE(it->userdata, 0u);
        EXPECT_GE(it->helpid, 3000u);
      }
      else if (it->flags & OVSEL_SUBMENU)
      {
        ULONG n;
        EXPECT_NE(qrnMenuBaseOf(it->value + 100, &n), nullptr) << "no action for base " << it->value;
        // Pins the numbering: the code 100 above the base is the first entry, number 0.
        EXPECT_EQ(n, 0u);
        EXPECT_TRUE(runtime.count(it)) << "a run-time submenu that gets no list";
      }
      else
      {
        EXPECT_GE(it->value, 3030u);
        EXPECT_LE(it->value, 4622u);
      }
    });
  }
}

TEST(MenuData, LinuxFormAndSharedLists)
{
  EXPECT_EQ(itemsOf(qrnMenus().expert.pulldown[1], 3295).size(), 1u);
  EXPECT_TRUE(itemsOf(qrnMenus().expert.pulldown[0], 3173).empty());
  EXPECT_EQ(itemsOf(qrnMenus().expert.pulldown[0], 6050).size(), 1u);
  EXPECT_EQ(itemsOf(qrnMenus().expert.pulldown[0], 6080).size(), 1u);

  // The basic bar's resize submenu is the expert one, not a copy.
  auto resize = [](OVPULLDOWN *pd) {
    // Stays nullptr when no fixed submenu with this help id is found.
    OVSELIST *list = nullptr;
    walk(pd->items, [&](OVSELITEM *it) {
      if (it->value == 0 && it->helpid == 3320)
      {
        list = (OVSELIST *)(uintptr_t)it->userdata;
      }
    });
    return list;
  };
  // Checked before the comparison below, since two missing submenus would also compare equal.
  EXPECT_NE(resize(qrnMenus().expert.pulldown[3]), nullptr);
  EXPECT_EQ(resize(qrnMenus().expert.pulldown[3]), resize(qrnMenus().basic.pulldown[3]));

  // A basic mode pulldown offers only what the expert one of its mode has.
  for (ULONG m = 0; m < QRN_MODE_PULLDOWNS; m++)
  {
    SCOPED_TRACE(qrnMenus().basicModes[m]->title);
    EXPECT_STREQ(qrnMenus().basicModes[m]->title, qrnMenus().expertModes[m]->title);
    walk(qrnMenus().basicModes[m]->items, [&](OVSELITEM *it) {
      // Fixed submenu entries carry no code of their own and are passed over; their children are
      // still walked and compared.
      if (it->value != 0)
      {
        EXPECT_FALSE(itemsOf(qrnMenus().expertModes[m], it->value).empty()) << it->value;
      }
    });
  }
}

TEST(MenuData, SlotTwoFollowsTheModeAndTheInterface)
{
  struct Case
  {
    ULONG       mode;
    ULN64       expert;
    const char *title;
    OVMENUBAR  *bar;
  } cases[] = {
    {QRNFS_FDISK, 0, " Mode=FDISK ", &qrnMenus().basic}, {QRNFS_FDISK, 1, " Mode=FDISK ", &qrnMenus().expert},
    {QRNFS_EFAT, 1, " Mode=EFAT  ", &qrnMenus().expert},  {QRNFS_AUX, 0, " Mode=AUX ", &qrnMenus().basic},
    {14, 1, " Mode=AUX ", &qrnMenus().expert},            {99, 0, " Mode=AUX ", &qrnMenus().basic},
  };
  // Mode and interface are globals shared with other tests, so they are kept here and put back at
  // the end.
  ULONG mode   = qrna->fsMode;
  ULN64 expert = qrna->expertUi;
  for (const Case &c : cases)
  {
    SCOPED_TRACE(std::to_string(c.mode) + (c.expert ? " expert" : " basic"));
    qrna->fsMode   = c.mode;
    qrna->expertUi = c.expert;
    // Takes no arguments, so both settings have to be in place before the call.
    qrnAttachFsPulldown();
    ASSERT_EQ(qrnGetMainMenu(), c.bar);
    ASSERT_NE(c.bar->pulldown[QRN_MENU_SLOT_MODE], nullptr);
    EXPECT_STREQ(c.bar->pulldown[QRN_MENU_SLOT_MODE]->title, c.title);
    // The title alone could match the other interface's pulldown of the same mode, so the object
    // is compared too.
    EXPECT_EQ(c.bar->pulldown[QRN_MENU_SLOT_MODE],
              qrnModePulldown(c.mode, c.expert ? TRUE : FALSE));
  }
  EXPECT_NE(qrnModePulldown(QRNFS_EXT, TRUE), qrnModePulldown(QRNFS_EXT, FALSE));
  qrna->fsMode   = mode;
  qrna->expertUi = expert;
}
