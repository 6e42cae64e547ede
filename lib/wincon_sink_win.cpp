// The console itself as the sink of the console screen: KERNEL32's screen
// buffer calls on the cached standard output handle.
#include "lib/wincon.h"

// After the window system's names, which the API's own macros would hide.
#include "lib/winapi.h"


#include <cstdio>

static HANDLE ovWinConOut     = NULL;
static BOOL   ovWinConFetched = FALSE;

// The handle is fetched once and kept, so a later change of the process's standard output goes
// unnoticed.
BOOL OvWinConStdOutHandle()
{
  if (!ovWinConFetched)
  {
    ovWinConFetched = TRUE;
    ovWinConOut     = GetStdHandle(STD_OUTPUT_HANDLE);
    if (ovWinConOut == INVALID_HANDLE_VALUE)
    {
      fprintf(stderr, "WIN32 CONSOLE ERROR: invalid handle for STDOUT\n");
      return FALSE;
    }
  }
  return TRUE;
}

static inline BOOL ovConValid()
{
  // Both bad values are tested here because OvWinConStdOutHandle reports the invalid handle only
  // on its first call; NULL is what GetStdHandle gives a process without standard output.
  return OvWinConStdOutHandle() && ovWinConOut != INVALID_HANDLE_VALUE && ovWinConOut != NULL;
}

static BOOL ovConInfo(OVWINCONINFO *info)
{
  CONSOLE_SCREEN_BUFFER_INFO bi;

  // The query fails when output goes to a file or pipe; *info is then left as the caller set it.
  if (!ovConValid() || !GetConsoleScreenBufferInfo(ovWinConOut, &bi))
  {
    return FALSE;
  }
  info->cols   = bi.dwSize.X;
  info->rows   = bi.dwSize.Y;
  info->curX   = bi.dwCursorPosition.X;
  info->curY   = bi.dwCursorPosition.Y;
  info->attr   = bi.wAttributes;
  info->left   = bi.srWindow.Left;
  info->top    = bi.srWindow.Top;
  info->right  = bi.srWindow.Right;
  info->bottom = bi.srWindow.Bottom;
  info->maxX   = bi.dwMaximumWindowSize.X;
  info->maxY   = bi.dwMaximumWindowSize.Y;
  return TRUE;
}

static void ovConSetCursor(int16_t x, int16_t y)
{
  if (ovConValid())
  {
    (void)SetConsoleCursorPosition(ovWinConOut, COORD{x, y});
  }
}

static void ovConSetAttr(USHORT attr)
{
  if (ovConValid())
  {
    (void)SetConsoleTextAttribute(ovWinConOut, attr);
  }
}

static void ovConWrite(const char *text, ULONG length)
{
  DWORD done = 0;

  if (ovConValid())
  {
    (void)WriteConsoleA(ovWinConOut, text, length, &done, NULL);
  }
}

static void ovConWriteChars(int16_t x, int16_t y, const char *text, ULONG length)
{
  DWORD done = 0;

  if (ovConValid())
  {
    (void)WriteConsoleOutputCharacterA(ovWinConOut, text, length, COORD{x, y}, &done);
  }
}

static void ovConWriteCells(int16_t x, int16_t y, const OVCELL *cells, ULONG count)
{
  CHAR_INFO  row[512];
  // Edges are inclusive: x 10 with 5 cells covers 10 to 14. A count of 0 would put the right edge
  // before x, but is turned away before the region is used.
  SMALL_RECT region = {x, y, (SHORT)(x + count - 1), y};

  // A longer request would overrun row[512], so it is refused whole, not cut; the drawing code
  // caps its requests at 512.
  if (!ovConValid() || count == 0 || count > 512)
  {
    return;
  }
  for (ULONG i = 0; i < count; i++)
  {
    row[i].Char.AsciiChar = (CHAR)cells[i].ch;
    row[i].Attributes     = cells[i].attr;
  }
  (void)WriteConsoleOutputA(ovWinConOut, row, COORD{512, 1}, COORD{0, 0}, &region);
}

static void ovConReadCells(int16_t x, int16_t y, OVCELL *cells, ULONG count)
{
  CHAR_INFO  row[512];
  SMALL_RECT region = {x, y, (SHORT)(x + count - 1), y};

  if (!ovConValid() || count == 0 || count > 512)
  {
    return;
  }
  // A failed read leaves the caller's cells as they were.
  if (ReadConsoleOutputA(ovWinConOut, row, COORD{512, 1}, COORD{0, 0}, &region))
  {
    for (ULONG i = 0; i < count; i++)
    {
      cells[i].ch   = (BYTE)row[i].Char.AsciiChar;
      // The low byte holds both colours; the console's further attribute bits are dropped.
      cells[i].attr = (BYTE)(row[i].Attributes & 0xFF);
    }
  }
}

// Starts at x, y and runs on into the following rows, without moving the cursor or touching
// attributes.
static void ovConFillChar(int16_t x, int16_t y, ULONG count, char ch)
{
  DWORD done = 0;

  if (ovConValid())
  {
    (void)FillConsoleOutputCharacterA(ovWinConOut, ch, count, COORD{x, y}, &done);
  }
}

static void ovConFillAttr(int16_t x, int16_t y, ULONG count, USHORT attr)
{
  DWORD done = 0;

  if (ovConValid())
  {
    (void)FillConsoleOutputAttribute(ovWinConOut, attr, count, COORD{x, y}, &done);
  }
}

// percent is the share of the cell that the cursor fills; the console accepts 1 to 100.
static void ovConCursorInfo(BOOL visible, ULONG percent)
{
  CONSOLE_CURSOR_INFO ci = {percent, visible};

  if (ovConValid())
  {
    (void)SetConsoleCursorInfo(ovWinConOut, &ci);
  }
}

// Filled by position, so the order must follow the members of OVWINCONSINK.
const OVWINCONSINK ovWinConPlatformSink = {
  ovConInfo,      ovConSetCursor, ovConSetAttr,    ovConWrite,    ovConWriteChars,
  ovConWriteCells, ovConReadCells, ovConFillChar, ovConFillAttr, ovConCursorInfo,
};

// Whether standard output is a console: a file or a pipe takes the text
// through the C runtime, since the console calls fail on it.
BOOL ovWinConIsConsole()
{
  CONSOLE_SCREEN_BUFFER_INFO bi;
  return ovConValid() && GetConsoleScreenBufferInfo(ovWinConOut, &bi);
}
