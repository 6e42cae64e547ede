// Painting checks on top of the window harness: a screen filled with a
// known background, readers for characters and attributes, a window maker
// that takes titles, footers and class data, and a scroll-buffer record
// for output windows.  The current scheme, line style, code page and
// colour count go back to their start values after every case.
#pragma once

#include "tests/lib/window/winharness.h"

#include <functional>

#include "lib/window/paint.h"
#include "lib/window/scheme.h"
#include "lib/window/hexedit.h"
#include "lib/window/keys_list.h"
#include "lib/window/keys_text.h"
#include "lib/window/sbview.h"

namespace wintest
{
inline BYTE cellCh(int row, int col)
{
  return virtualScreen.cells[row * virtualScreen.cols + col].ch;
}

inline BYTE cellAt(int row, int col)
{
  return virtualScreen.cells[row * virtualScreen.cols + col].attr;
}

inline std::string cellText(int row, int col, int length)
{
  std::string text;
  for (int c = col; c < col + length; c++)
  {
    text += (char)cellCh(row, c);
  }
  return text;
}

inline std::vector<OVCELL> screenCells()
{
  return std::vector<OVCELL>(virtualScreen.cells,
                             virtualScreen.cells + virtualScreen.cols * virtualScreen.rows);
}

inline bool sameCells(const std::vector<OVCELL> &a, const std::vector<OVCELL> &b)
{
  if (a.size() != b.size())
  {
    return false;
  }
  for (size_t i = 0; i < a.size(); i++)
  {
    if (a[i].ch != b[i].ch || a[i].attr != b[i].attr)
    {
      return false;
    }
  }
  return true;
}

class Paint : public Desk
{
protected:
  void SetUp() override
  {
    Desk::SetUp();
    colors_   = ovwa->colors;
    ovwa->colors = 16;                     // attributes reach the cells unchanged
    desk_ = deskUp();
    (void)queued();
    ovwa->codepage = 0;
    (void)ovwColorScheme(2, NULL);
    background();
  }
  void TearDown() override
  {
    ovwDefaultStatusShow(FALSE);
    (void)ovwColorScheme(2, NULL);
    for (ULONG i = 1; i <= OVW_SCHEMES; i++)
    {
      ovwcschemes[i].style = styles_[i];
    }
    ovws_custom  = NULL;
    ovwa->colors = colors_;
    ovwa->codepage = 0;
    ovwa->modality = OVW_DESKTOP;
    ovwa->mainmenu = 0;
    Desk::TearDown();
  }
  // Every cell '.' in attribute 0x07.
  void background()
  {
    OVRECT all = {0, 0, 79, 24};
    ovwScrFillRectangle(&all, 0x0700 | '.');
  }
  // A window in the desktop's coordinates; adjust sets titles, class data.
  OVWHANDLE make(int16_t row, int16_t col, int16_t rows, int16_t cols, ULONG style, ULONG wclass,
                 const std::function<void(OVWINDOW &)> &adjust = nullptr, OVWHANDLE parent = 0)
  {
    OVWINDOW setup;
    ovwSetupWindowData(row, col, rows, cols, style, 0, ' ', ' ', 0, 0, 0, 0, 0, 0, "", "", &setup);
    if (adjust)
    {
      adjust(setup);
    }
    return ovwCreateWindow(parent != 0 ? parent : desk_, wclass, parent != 0 ? parent : desk_, 0,
                           &setup, NULL);
  }
  OVWHANDLE desk_ = 0;
  ULONG     colors_ = 0;
  ULONG     styles_[OVW_SCHEMES + 1] = {0, 1, 1, 0, 0, 0, 1, 0};
};
}
