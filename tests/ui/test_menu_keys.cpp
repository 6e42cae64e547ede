// The program's own pulldowns under the list keys on the virtual screen:
// the cursor steps over every separator, and a separator never becomes a
// menu code.
#include "tests/lib/window/winharness.h"

#include <string>
#include <vector>

#include "lib/keys.h"
#include "lib/window/keys_list.h"
#include "lib/window/menubar.h"
#include "lib/window/selist.h"
#include "store/anchor.h"
#include "ui/menus.h"

using namespace wintest;

namespace
{
// The item under the cursor of the focused list box each time the dialog
// reads a key; nullptr while no list box has the focus.
std::vector<const OVSELITEM *> cursorAtRead;

ULONG cursorReader(BOOL echo, OVWINPUTEVENT *event)
{
  const OVSELITEM *at = nullptr;
  OVWINDOW        *w  = ovwWindowData(ovwa->focus);
  if (w != nullptr && w->wclass == OVW_LISTBOX && w->lb.list != nullptr)
  {
    ULONG i = w->lb.list->top + (ULONG)w->lb.cpos;
    at      = (i < w->lb.list->count) ? w->lb.list->items[i] : nullptr;
  }
  cursorAtRead.push_back(at);
  return injectedReader(echo, event);
}

std::vector<OVPULLDOWN *> everyPulldown()
{
  std::vector<OVPULLDOWN *> all;
  for (OVMENUBAR *bar : {&qrnMenus().expert, &qrnMenus().basic})
  {
    for (ULONG i = 0; i < bar->count; i++)
    {
      if (bar->pulldown[i] != nullptr)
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

class MenuKeys : public Desk
{
protected:
  void SetUp() override
  {
    Desk::SetUp();
    cursorAtRead.clear();
    ovwSetInputReader(cursorReader, injectedKbhit);
  }
};
}

// Down from the first entry, once per entry up to the one after each
// separator: the cursor lands on that entry, never on a separator.
TEST_F(MenuKeys, DownStepsOverEverySeparatorOfEveryPulldown)
{
  OVWHANDLE d         = deskUp();
  size_t    crossings = 0;
  for (OVPULLDOWN *pd : everyPulldown())
  {
    SCOPED_TRACE(pd->title);
    OVSELIST *l = pd->items;
    for (ULONG s = 1; s + 1 < l->count; s++)
    {
      if (!(l->items[s]->flags & OVSEL_SEPARATOR) || (l->items[s + 1]->flags & OVSEL_SEPARATOR))
      {
        continue;
      }
      SCOPED_TRACE("separator at " + std::to_string(s));
      ULONG downs = 0;
      for (ULONG i = 1; i <= s + 1; i++)
      {
        downs += (l->items[i]->flags & OVSEL_SEPARATOR) ? 0 : 1;
      }
      OVMENUBAR bar = {};
      bar.pulldown[bar.count++] = pd;
      cursorAtRead.clear();
      for (ULONG k = 0; k < downs; k++)
      {
        key(k_DOWN);
      }
      key(k_ESCAPE);
      key(k_ESCAPE);
      l->top      = 0;
      l->selected = 0;
      EXPECT_EQ(ovwMenuBar(d, d, NULL, (ULONG)pd->hotkey, 1, 0, &bar), 2u);
      (void)queued();
      crossings++;
      ASSERT_GE(cursorAtRead.size(), (size_t)downs + 1);
      for (const OVSELITEM *at : cursorAtRead)
      {
        EXPECT_TRUE(at == nullptr || !(at->flags & OVSEL_SEPARATOR)) << "the cursor rested on a separator";
      }
      // The read after the last Down, before the first Escape.
      EXPECT_EQ(cursorAtRead[cursorAtRead.size() - 2], l->items[s + 1])
        << "landed on " << (cursorAtRead[cursorAtRead.size() - 2] ? cursorAtRead[cursorAtRead.size() - 2]->text : "-");
    }
  }
  EXPECT_GE(crossings, 12u) << "the pulldowns have lost their separators";
}

// Enter with the cursor put on a separator (as a click can) posts nothing
// to the owner and opens no box.
TEST_F(MenuKeys, EnterOnASeparatorPostsNoCode)
{
  OVWHANDLE d     = deskUp();
  OVWHANDLE owner = window(d, 1, 1, 20, 70);
  OVSELIST *l     = nullptr;
  ULONG     s     = 0;
  for (OVPULLDOWN *pd : everyPulldown())
  {
    for (ULONG i = 0; i < pd->items->count && l == nullptr; i++)
    {
      if (pd->items->items[i]->flags & OVSEL_SEPARATOR)
      {
        l = pd->items;
        s = i;
      }
    }
  }
  ASSERT_NE(l, nullptr);
  OVWHANDLE box = window(owner, 1, 1, (int16_t)l->count, 40, VISIBLE, OVW_LISTBOX, NULL);
  ovwWindowData(box)->lb.list = l;
  l->top                      = 0;
  ovwWindowData(box)->lb.cpos = (int16_t)s;
  (void)queued();
  ovwa->desktop = d;
  boxTitle().clear();
  ovwSetInputReader(titleReader, injectedKbhit);
  (void)ovwIkeyListBox(box, NULL, (void *)(uintptr_t)k_ENTER);
  EXPECT_EQ(boxTitle(), "") << "no box explains a separator";
  for (const OVWQMSG &m : queued())
  {
    EXPECT_FALSE(m.msg == WM_CONTROL && ((uintptr_t)m.mp1 >> 16) == OVW_LN_CHOSEN) << "a separator was chosen";
    EXPECT_NE(m.msg, (ULONG)WM_COMMAND);
  }
  (void)ovwDestroyWindow(box);
  l->selected = 0;
}
