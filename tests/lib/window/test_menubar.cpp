// Menu bar: heading layout, opening a pulldown and the bar's answers.
#include "tests/lib/window/winharness.h"

#include <string>
#include <vector>

#include "lib/keys.h"
#include "lib/window/listdlg.h"
#include "lib/window/menubar.h"
#include "lib/window/selist.h"

using namespace wintest;

namespace
{
// Heading columns and rows seen while the bar waits for its first key.
std::vector<OVRECT> headings;
// 99 lies beyond the headings any test here builds, so it means that no focused heading was seen.
size_t              focused = 99;      // index of the heading with the focus
OVWHANDLE           barFrame = 0;

// Measures the bar from inside the input reader, since its windows are there only during the call.
// The frame is looked up by its id on the desktop, the headings by consecutive ids inside the
// frame. Ids without a window are skipped, so headings has one entry for each heading that exists.
ULONG lookingReader(BOOL echo, OVWINPUTEVENT *event)
{
  // Only the first look counts: later reads may come after the focus has moved or a pulldown has
  // opened. A test that calls the bar again must clear headings first, or it compares the old
  // layout.
  if (headings.empty())
  {
    barFrame = ovwWindowFromID(OVW_DESKTOP, OVW_MENU_FRAMEID);
    for (USHORT i = 0; i < OVMENU_PULLDOWNS; i++)
    {
      OVWHANDLE h = ovwWindowFromID(barFrame, (USHORT)(OVW_MENU_HEADING0 + i));
      OVRECT    r = {-1, -1, -1, -1};
      if (h != 0)
      {
        (void)ovwQueryWindowPos(h, TRUE, &r);
        if (h == ovwa->focus)
        {
          // Taken before the push_back, when the size is still the index this heading is about to
          // get.
          focused = headings.size();
        }
        headings.push_back(r);
      }
    }
  }
  return injectedReader(echo, event);
}

// One pulldown with two items of values base + 1 and base + 2.
struct Pull
{
  OVSELITEM   records[2] = {};
  // The object points into itself: ptrs to records, list to ptrs, pd to list and title. Copying or
  // moving a Pull would leave those pointers on the old object, so the tests hand it around by
  // address.
  OVSELITEM  *ptrs[2]    = {&records[0], &records[1]};
  OVSELIST    list       = {};
  OVPULLDOWN  pd         = {};
  std::string title;

  Pull(const char *t, char hot, ULONG base) : title(t)
  {
    for (int i = 0; i < 2; i++)
    {
      // Base 2000 gives the values 2001 and 2002, so a result shows both the pulldown and the item
      // it came from.
      records[i].value = base + 1 + i;
      records[i].text  = (char *)"entry";
      records[i].desc  = (char *)"";
    }
    list.items = ptrs;
    list.count = list.asize = list.tsize = list.vsize = 2;
    pd.hotkey  = hot;
    pd.title   = (char *)title.c_str();
    pd.info    = (char *)"";
    pd.items   = &list;
  }
};

class MenuBar : public Desk
{
protected:
  // The recorded layout lives in globals that outlast a test, so each test starts by resetting
  // them.
  void SetUp() override
  {
    Desk::SetUp();
    headings.clear();
    focused  = 99;
    barFrame = 0;
    ovwSetInputReader(lookingReader, injectedKbhit);
  }
  // Wipes the whole bar before counting up from 0, so other fields such as defaultPulldown must be
  // set after this call. The bar keeps only pointers to the pulldowns.
  void fill(OVMENUBAR &bar, std::vector<Pull *> pulls)
  {
    bar = {};
    for (Pull *p : pulls)
    {
      bar.pulldown[bar.count++] = &p->pd;
    }
  }
};
}

TEST_F(MenuBar, HeadingsPackedOn80ColumnsAndSpacedOn100)
{
  struct Case
  {
    int16_t              cols;
    std::vector<int16_t> wantLeft;
  };
  // The titles are 6 characters wide. On 80 columns they follow each other directly, on 100
  // columns 2 free columns separate them: 0, 6 + 2, 16.
  const Case cases[] = {
    {80, {0, 6, 12}},
    {100, {0, 8, 16}},
  };
  for (const Case &c : cases)
  {
    // The screen size is set before the desktop comes up, and the desktop is taken down at the end
    // of each round, so that the next one is built with the new width.
    ASSERT_EQ(OvUnixAllocScrBuffers(c.cols, 25), rc_ok);
    headings.clear();
    OVWHANDLE d = deskUp();
    Pull      a(" File ", 'f', 1000), b(" Edit ", 'e', 2000), v(" View ", 'v', 3000);
    OVMENUBAR bar;
    fill(bar, {&a, &b, &v});
    key(k_ESCAPE);
    EXPECT_EQ(ovwMenuBar(d, d, NULL, 0, 1, OVW_MB_NOAUTODROP, &bar), 2u) << c.cols;
    ASSERT_EQ(headings.size(), 3u) << c.cols;
    for (size_t i = 0; i < 3; i++)
    {
      EXPECT_EQ(headings[i].left, c.wantLeft[i]) << c.cols << " columns, heading " << i;
      EXPECT_EQ(headings[i].top, 0) << c.cols;
      EXPECT_EQ(headings[i].right - headings[i].left + 1, 6) << c.cols;
    }
    // The bar leaves its own address in the list of the pulldown.
    EXPECT_EQ(a.list.miscInfo, (char *)&bar);
    ovwTerminateDesktop();
    ovwEmptyMsgQueue();
  }
}

TEST_F(MenuBar, TooManyHeadingsWrapToASecondRow)
{
  OVWHANDLE d = deskUp();
  std::vector<Pull *> pulls;
  for (int i = 0; i < 12; i++)
  {
    // Allocated one by one because a Pull must not move: a growing vector of Pull objects would
    // relocate them and break their inner pointers.
    pulls.push_back(new Pull(" Heading ", (char)('a' + i), 1000 * (i + 1)));
  }
  OVMENUBAR bar;
  fill(bar, pulls);
  key(k_ESCAPE);
  EXPECT_EQ(ovwMenuBar(d, d, NULL, 0, 1, OVW_MB_NOAUTODROP, &bar), 2u);
  ASSERT_EQ(headings.size(), 12u);
  // 9 columns each, 3 kept free at the right: eight fit on 80 columns
  EXPECT_EQ(headings[7].top, 0);
  // Eight headings take 72 of the 77 usable columns; a ninth would need 81, so index 8 starts the
  // second row.
  EXPECT_EQ(headings[8].top, 1);
  EXPECT_EQ(headings[8].left, 0);
  for (Pull *p : pulls)
  {
    delete p;
  }
}

TEST_F(MenuBar, OpenNamesTheFirstHeadingAndMainMenuLivesForTheCall)
{
  struct Case
  {
    ULONG  open;
    ULONG  defaultPulldown;
    size_t wantFocus;
  };
  // Each row's expected index differs from what another rule would give: hotkey 'e' finds index 1
  // although the default is 0, 'E' falls back to 2, and 7 is no index among three headings, so 0
  // is used.
  const Case cases[] = {
    {'e', 0, 1},      // by hotkey
    {'E', 2, 2},      // case is kept: no match, the default
    {'x', 7, 0},      // default out of range: the first
  };
  OVWHANDLE d = deskUp();
  for (const Case &c : cases)
  {
    headings.clear();
    Pull      a(" File ", 'f', 1000), b(" Edit ", 'e', 2000), v(" View ", 'v', 3000);
    OVMENUBAR bar;
    fill(bar, {&a, &b, &v});
    bar.defaultPulldown = c.defaultPulldown;
    key(k_ESCAPE);
    EXPECT_EQ(ovwMenuBar(d, d, NULL, c.open, 1, OVW_MB_NOAUTODROP | OVW_MB_MAINMENU, &bar), 2u);
    EXPECT_EQ(focused, c.wantFocus)
      << "open " << (char)c.open;
    // The handle is published only while the bar runs; after the return it has to be 0 again.
    EXPECT_EQ(ovwa->mainmenu, (OVWHANDLE)0);
    ovwEmptyMsgQueue();
  }
}

TEST_F(MenuBar, ChoiceFromADroppedPulldownIsTheResult)
{
  OVWHANDLE d = deskUp();
  Pull      a(" File ", 'f', 1000), b(" Edit ", 'e', 2000);
  OVMENUBAR bar;
  fill(bar, {&a, &b});
  // With flags 0 the heading named by 'e' drops its pulldown at once, so both keys go to the list:
  // Down reaches the second item, 2000 + 2.
  key(k_DOWN);                  // in the pulldown the opened heading dropped
  key(k_ENTER);
  ULONG r = ovwMenuBar(d, d, NULL, 'e', 1, 0, &bar);
  EXPECT_EQ(r, 2002u);
  // The owner's message may have been delivered during the call or may still wait in the queue, so
  // both places are searched.
  bool command = false;
  for (const Seen &m : seenOf(WM_COMMAND))
  {
    command = command || (m.hwnd == d && (ULONG)(uintptr_t)m.mp1 == 2002);
  }
  for (const OVWQMSG &m : queued())
  {
    if (m.msg == WM_COMMAND && m.hwnd == d && (ULONG)(uintptr_t)m.mp1 == 2002)
    {
      command = true;
    }
  }
  EXPECT_TRUE(command) << "the owner is told the menu code";
}

TEST_F(MenuBar, SubmenuChoiceAddsToItsItemValue)
{
  OVWHANDLE d = deskUp();
  Pull      a(" File ", 'f', 1000);
  OVSELITEM subItems[4] = {};
  OVSELITEM *subPtrs[4];
  OVSELIST   subList = {};
  for (int i = 0; i < 4; i++)
  {
    subItems[i].value = 100 + i;
    subItems[i].text  = (char *)"choice";
    subItems[i].desc  = (char *)"";
    subPtrs[i]        = &subItems[i];
  }
  subList.items = subPtrs;
  subList.count = subList.asize = subList.tsize = subList.vsize = 4;
  // Replaces the 1001 set by Pull. With 103 from the submenu the bar must answer 5103, the same
  // sum a plain list box gives.
  a.records[0].value    = 5000;
  a.records[0].flags    = OVSEL_SUBMENU;
  a.records[0].userdata = (ULN64)(uintptr_t)&subList;
  OVMENUBAR bar;
  fill(bar, {&a});
  key(k_ENTER);                 // the dropped pulldown's first item opens its submenu
  key(k_DOWN);
  key(k_DOWN);
  key(k_DOWN);
  key(k_ENTER);                 // 103 there
  EXPECT_EQ(ovwMenuBar(d, d, NULL, 'f', 1, 0, &bar), 5103u);
  (void)queued();
}

TEST_F(MenuBar, RightArrowSettingFollowsTheFlag)
{
  OVWHANDLE d = deskUp();
  Pull      a(" File ", 'f', 1000);
  OVMENUBAR bar;
  fill(bar, {&a});
  key(k_ESCAPE);
  (void)ovwMenuBar(d, d, NULL, 0, 1, OVW_MB_NOAUTODROP | OVW_MB_RIGHTARROW, &bar);
  // Checked in this order on purpose: after TRUE, the second call has to reset the global and not
  // just leave it alone.
  EXPECT_TRUE(ovwMenuRightArrow);
  key(k_ESCAPE);
  (void)ovwMenuBar(d, d, NULL, 0, 1, OVW_MB_NOAUTODROP, &bar);
  EXPECT_FALSE(ovwMenuRightArrow);
}

TEST_F(MenuBar, NoDesktop)
{
  OVMENUBAR bar = {};
  // No key is injected, since the call has to return before it waits for input.
  EXPECT_EQ(ovwMenuBar(OVW_DESKTOP, 0, NULL, 0, 1, 0, &bar), OVW_RC_BADHANDLE);
}
