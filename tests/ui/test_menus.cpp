// The static menus: per pulldown its codes, labels, selection characters
// and submenus in both variants, the platform form of this build and the
// mode pulldown in slot 2.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "lib/window/menubar.h"
#include "lib/window/selist.h"
#include "store/anchor.h"
#include "ui/menu_codes.h"
#include "ui/menus.h"

namespace
{
// One level of a list: codes, "-" for a separator, "b<base>" for a submenu
// filled at run time and ">help" for a static submenu.
std::string signature(const OVSELIST *list)
{
  std::string out;
  for (ULONG i = 0; i < list->count; i++)
  {
    const OVSELITEM *it = list->items[i];
    if (!out.empty())
    {
      out += ' ';
    }
    if (it->flags & OVSEL_SEPARATOR)
    {
      out += "-";
    }
    else if ((it->flags & OVSEL_SUBMENU) && (it->value == 0))
    {
      out += '>';
      out += std::to_string(it->helpid);
    }
    else if (it->flags & OVSEL_SUBMENU)
    {
      out += 'b';
      out += std::to_string(it->value);
    }
    else
    {
      out += std::to_string(it->value);
    }
  }
  return out;
}

void walk(OVSELIST *list, const std::function<void(OVSELITEM *)> &f, int depth = 0)
{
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

std::vector<OVPULLDOWN *> allPulldowns()
{
  std::vector<OVPULLDOWN *> all;
  for (OVMENUBAR *bar : {&qrnMenus().expert, &qrnMenus().basic})
  {
    for (ULONG i = 0; i < bar->count; i++)
    {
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
    if (it->value == code && !(it->flags & OVSEL_SEPARATOR))
    {
      out.push_back(it);
    }
  });
  return out;
}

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

TEST(MenuData, PulldownsHoldTheirEntriesInOrder)
{
  struct Case
  {
    OVPULLDOWN *pd;
    const char *title;
    char        letter;
    const char *status;
    const char *top;
  } cases[] = {
    {qrnMenus().expert.pulldown[0], " File ", 'f', "Menu: [File operations and open disk/partitions]      Enter=menu Esc=commandline",
     "3570 3582 3584 - 3110 3113 - >3118 - 3115 3185 3183 - >3152 >3170 - b22000 3192 3199"},
    {qrnMenus().expert.pulldown[1], " Edit ", 'e', "Menu: [Edit partition-tables, LVM info, sectors]      Enter=menu Esc=commandline",
     "3278 - 3210 3220 - 3222 3223 3224 3227 3225 3226 >3228 - >3235 - >3250 - >3280 >3279"},
    {qrnMenus().expert.pulldown[3], " Actions ", 'a', "Menu: [Actions like erasing, cloning and resizing]    Enter=menu Esc=commandline",
     "4431 4432 - 3331 3332 - >3380 >3845 - >3320 - >3312 >3310 - >3880"},
    {qrnMenus().expert.pulldown[6], " Scripts ", 's', "Menu: [Run analysis, recovery or standard scripts]    Enter=menu Esc=commandline",
     "3180 - b5990 b6020 b5720 - b5750 b5780 b5810 b5840 - b27000 b5060 b5030"},
    {qrnMenus().basic.pulldown[0], " File ", 'f', "Menu: [File operations and open disk/partitions]      Enter=menu Esc=commandline",
     "3110 - b5000 b11000 - 3115 3185 3183 - 3199"},
    {qrnMenus().basic.pulldown[1], " Edit ", 'e', "Menu: [Edit partition-tables, LVM info (BASIC!)]      Enter=menu Esc=commandline",
     "3278 - 3220 - 3101 3102"},
    {qrnMenus().basic.pulldown[5], " Display ", 'd', "Menu: [Show partitions, disks, performance-info]      Enter=menu Esc=commandline",
     "3505 3510 3515 3530 - b28000 - 3597 3598 3599"},
    {qrnMenus().basicModes[QRNFS_FDISK - 1], " Mode=FDISK ", 'm',
     "Menu: [FDISK style basic partition management]        Enter=menu Esc=commandline",
     "3401 - b21000 b19000 >3404 - b5210 b5330 - b5660 b5090"},
    {qrnMenus().expertModes[QRNFS_APFS - 1], " Mode=APFS ", 'm',
     "Menu: [APFS container File System]                    Enter=menu Esc=commandline", "3411 3408 - 3431 - 3270 - 4439"},
    {qrnMenus().expertModes[QRNFS_EFAT - 1], " Mode=EFAT  ", 'm',
     "Menu: [Enhanced-FAT, huge SD/removables]              Enter=menu Esc=commandline",
     "3510 >4480 - >4478 >4477 3476 - 4486 - 3411 3408 - 4435 >4430 - 4439"},
    {qrnMenus().expertModes[QRN_MODE_PULLDOWNS - 1], " Mode=AUX ", 'm',
     "Menu: [Unknown/Unsupported File System]               Enter=menu Esc=commandline", "3411 3408 - 3270 - 4439"},
    {qrnMenus().basicModes[QRN_MODE_PULLDOWNS - 1], " Mode=AUX ", 'm',
     "Menu: [Unknown/Unsupported File System]               Enter=menu Esc=commandline", "4439"},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.title);
    EXPECT_STREQ(c.pd->title, c.title);
    EXPECT_EQ(c.pd->hotkey, c.letter);
    EXPECT_EQ(c.pd->helpid, 3010u);
    EXPECT_STREQ(c.pd->info, c.status);
    EXPECT_EQ(signature(c.pd->items), c.top);
  }
}

TEST(MenuData, LabelsAndSelectionCharacters)
{
  struct Case
  {
    OVPULLDOWN *pd;
    ULONG       code;
    const char *label;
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
    char got = (found[0]->index == 0) ? 0 : found[0]->text[found[0]->index - 1];
    EXPECT_EQ(got, c.select);
  }
}

// What holds for every entry of every pulldown.
TEST(MenuData, EveryEntryIsWellFormed)
{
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
        EXPECT_EQ(it, &qrnMenus().separator);
        return;
      }
      SCOPED_TRACE(it->text);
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
    OVSELIST *list = nullptr;
    walk(pd->items, [&](OVSELITEM *it) {
      if (it->value == 0 && it->helpid == 3320)
      {
        list = (OVSELIST *)(uintptr_t)it->userdata;
      }
    });
    return list;
  };
  EXPECT_NE(resize(qrnMenus().expert.pulldown[3]), nullptr);
  EXPECT_EQ(resize(qrnMenus().expert.pulldown[3]), resize(qrnMenus().basic.pulldown[3]));

  // A basic mode pulldown offers only what the expert one of its mode has.
  for (ULONG m = 0; m < QRN_MODE_PULLDOWNS; m++)
  {
    SCOPED_TRACE(qrnMenus().basicModes[m]->title);
    EXPECT_STREQ(qrnMenus().basicModes[m]->title, qrnMenus().expertModes[m]->title);
    walk(qrnMenus().basicModes[m]->items, [&](OVSELITEM *it) {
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
  ULONG mode   = qrna->fsMode;
  ULN64 expert = qrna->expertUi;
  for (const Case &c : cases)
  {
    SCOPED_TRACE(std::to_string(c.mode) + (c.expert ? " expert" : " basic"));
    qrna->fsMode   = c.mode;
    qrna->expertUi = c.expert;
    qrnAttachFsPulldown();
    ASSERT_EQ(qrnGetMainMenu(), c.bar);
    ASSERT_NE(c.bar->pulldown[QRN_MENU_SLOT_MODE], nullptr);
    EXPECT_STREQ(c.bar->pulldown[QRN_MENU_SLOT_MODE]->title, c.title);
    EXPECT_EQ(c.bar->pulldown[QRN_MENU_SLOT_MODE],
              qrnModePulldown(c.mode, c.expert ? TRUE : FALSE));
  }
  EXPECT_NE(qrnModePulldown(QRNFS_EXT, TRUE), qrnModePulldown(QRNFS_EXT, FALSE));
  qrna->fsMode   = mode;
  qrna->expertUi = expert;
}
