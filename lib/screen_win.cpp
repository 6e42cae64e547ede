// Screen interface of the Windows build: no virtual screen and no update
// pass, every drawing call writes into the console screen buffer.
#include "lib/screen.h"

#include "lib/anchor.h"
#include "lib/args.h"
#include "lib/optvalue.h"
#include "lib/print.h"
#include "lib/wincon.h"
#include "lib/winrect.h"

// Carries out the screen interface by handing nearly all calls straight to the console layer,
// which holds the real state; no copy of the screen is kept here. Shadowing is the one operation
// built up in place: it reads cells back from the console, recolours them and writes them out row
// by row. Since output appears at once, the deferral call does no counting and returns 0 whatever
// its flag.
ULONG OvScreenInitialize()
{
  OvSwitchAnsiPalette((int)OvaOptionNum(OVA_SEL_FIRST, 'C', NULL, 16));
  return 0;
}

ULONG OvScreenTerminate()
{
  // In the cell layout 0x07 is foreground 7 on background 0.
  OvWinConSetAttribute(0x07);
  return 0;
}

int16_t OvScreenCols() { return ovWinScrCols(); }
int16_t OvScreenRows() { return ovWinScrRows(); }
int16_t OvCursorCol()  { return ovWinScrCursorCol(); }
int16_t OvCursorRow()  { return ovWinScrCursorRow(); }

void OvSetCursorPos(int16_t row, int16_t col)
{
  ovWinScrSetCursorPos(row, col);
}

void OvSetCursorStyle(BOOL visible)
{
  // The insert state is read at the time of the call, so the cursor reflects whatever ovwa->insert
  // holds then.
  ovWinScrSetCursorStyle(visible, ovwa->insert);
}

void OvSetBrightBgMode(BOOL) {}

void ovwScrDrawCharString(int16_t row, int16_t col, const OVRECT *clip, const char *text)
{
  ovWinScrDrawCharString(row, col, clip, text);
}

void ovwScrDrawCharStrCol(int16_t row, int16_t col, const OVRECT *clip, const char *text,
                          BYTE attr)
{
  ovWinScrDrawCharStrCol(row, col, clip, text, attr);
}

void ovwScrDrawCellString(int16_t row, int16_t col, const OVRECT *clip, const OVCELL *cells,
                          int16_t count, ULONG flags)
{
  ovWinScrDrawCellString(row, col, clip, cells, count, flags);
}

void ovwScrReadCellString(int16_t row, int16_t col, OVCELL *buffer, int16_t count)
{
  ovWinScrReadCellString(row, col, buffer, count);
}

void ovwScrFillRectangle(const OVRECT *rect, USHORT cell)
{
  ovWinScrFillRectangle(rect, cell);
}

int16_t ovwScrVisibleLines() { return ovWinScrVisibleLines(); }
int16_t ovwScrVisibleCols()  { return ovWinScrVisibleCols(); }

void ovwScrShadowRectangle(const OVRECT *rect)
{
  OVCELL line[512];
  int    cols   = OvScreenCols();
  int    rows   = OvScreenRows();
  // The edges are clipped here because they also serve as read and write positions. On an
  // 80-column screen, left -2 and right 5 become 0 and 5, a width of 6.
  int    left   = (rect->left < 0) ? 0 : rect->left;
  int    top    = (rect->top < 0) ? 0 : rect->top;
  int    right  = (rect->right >= cols) ? cols - 1 : rect->right;
  int    bottom = (rect->bottom >= rows) ? rows - 1 : rect->bottom;

  // The line buffer holds 512 cells, so a wider span is cut to its first 512 columns before
  // anything is read into it.
  if (right - left + 1 > 512)
  {
    right = left + 511;
  }
  // A rectangle wholly off the screen leaves left above right or top above bottom, and the loop
  // does not run.
  for (int row = top; row <= bottom && left <= right; row++)
  {
    int width = right - left + 1;
    ovwScrReadCellString((int16_t)row, (int16_t)left, line, (int16_t)width);
    for (int i = 0; i < width; i++)
    {
      line[i].attr = ovScrShadowAttr(line[i].attr);
    }
    ovwScrDrawCellString((int16_t)row, (int16_t)left, NULL, line, (int16_t)width, 0);
  }
}

// The console shows every call at once: there is nothing to defer or send.
int OvUnixUpdateScreen(int) { return 0; }

BOOL OvUnixScreenSizeInValid()
{
  return FALSE;
}

void OvUnixClearTerminal()
{
  OvWinConClearScreen();
}

void OvMouseReporting(BOOL) {}
void ovScreenSignalRestore() {}
