// Console screen of the Windows build over the console sink: escape
// sequences become cursor and attribute calls, and the window system draws
// into the screen buffer directly, with no virtual screen behind it.
#include "lib/wincon.h"

#include <cstring>

#include "lib/anchor.h"
#include "lib/print.h"
#include "lib/winrect.h"

static const OVWINCONSINK *ovWinConSink = &ovWinConPlatformSink;

// ESC [ s keeps its cell here for ESC [ u, for the whole run.
static int ovWinConSavedX = 0;
static int ovWinConSavedY = 0;

static constexpr ULONG OV_WINCON_MAXCELLS = 512;     // one console write or read
static constexpr ULONG OV_WINCON_WORKCELLS = 4096;

// The pointer itself is kept, so a sink must stay alive for as long as it is in place.
const OVWINCONSINK *ovWinConSetSink(const OVWINCONSINK *sink)
{
  const OVWINCONSINK *old = ovWinConSink;
  ovWinConSink = (sink != NULL) ? sink : &ovWinConPlatformSink;
  return old;
}

BOOL OvWinConBufferInfo(OVWINCONINFO *info)
{
  *info = {};
  return ovWinConSink->info(info);
}

void OvWinConShowBufferInfo()
{
  OVWINCONINFO ci;

  if (OvWinConBufferInfo(&ci))
  {
    OvPrint("\n");
    OvPrint("dwSize.X: %3hd  Cursor.X: %3hd  maxWin.X: %3hd\n", ci.cols, ci.curX, ci.maxX);
    OvPrint("dwSize.Y: %3hd  Cursor.Y: %3hd  maxWin.Y: %3hd\n", ci.rows, ci.curY, ci.maxY);
    OvPrint("srWindow.Left %3hd  Right: %3hd  Top: %3hd  Bottom: %3hd\n\n", ci.left, ci.right,
            ci.top, ci.bottom);
  }
}

void OvWinConSetAttribute(USHORT attr)
{
  OVWINCONINFO ci;

  if (OvWinConBufferInfo(&ci))
  {
    ovWinConSink->setAttr(attr);
  }
}

void OvWinConSetForeground(BYTE colour)
{
  OVWINCONINFO ci;

  // The low four bits are the foreground and the next four the background, so each setter replaces
  // its own half: attribute 0x1F with foreground 2 becomes 0x12, with background 4 it becomes
  // 0x4F.
  if (OvWinConBufferInfo(&ci))
  {
    ovWinConSink->setAttr((USHORT)((ci.attr & ~0x0F) | (colour & 0x0F)));
  }
}

void OvWinConSetBackground(BYTE colour)
{
  OVWINCONINFO ci;

  if (OvWinConBufferInfo(&ci))
  {
    ovWinConSink->setAttr((USHORT)((ci.attr & ~0xF0) | ((colour & 0x0F) << 4)));
  }
}

// Coordinates count from 0 in the buffer, not the window, and are held inside it: x = 90 in 80
// columns becomes 79. Relative moves rely on this clamp.
void OvWinConSetCursor(int x, int y)
{
  OVWINCONINFO ci;

  if (!OvWinConBufferInfo(&ci))
  {
    return;
  }
  x = (x < 0) ? 0 : (x >= ci.cols) ? ci.cols - 1 : x;
  y = (y < 0) ? 0 : (y >= ci.rows) ? ci.rows - 1 : y;
  ovWinConSink->setCursor((int16_t)x, (int16_t)y);
}

void OvWinConClearScreen()
{
  OVWINCONINFO ci;

  if (!OvWinConBufferInfo(&ci))
  {
    return;
  }
  // This covers the whole buffer, rows outside the window included. Attributes and characters are
  // separate fills, and neither moves the cursor, hence the explicit move home.
  ULONG cells = (ULONG)ci.cols * (ULONG)ci.rows;
  ovWinConSink->fillAttr(0, 0, cells, ci.attr);
  ovWinConSink->fillChar(0, 0, cells, ' ');
  ovWinConSink->setCursor(0, 0);
}

void OvWinConClearToEol()
{
  OVWINCONINFO ci;

  // The test keeps the subtraction below positive before it becomes unsigned. Only characters are
  // blanked; the cells keep their colours.
  if (OvWinConBufferInfo(&ci) && ci.curX < ci.cols)
  {
    ovWinConSink->fillChar(ci.curX, ci.curY, (ULONG)(ci.cols - ci.curX), ' ');
  }
}

void OvWinConWriteChar(char ch)
{
  ovWinConSink->write(&ch, 1);
}

void OvWinConWriteString(const char *text, ULONG length)
{
  if (length != 0)
  {
    ovWinConSink->write(text, length);
  }
}

static void ovWinConMoveCursor(int dx, int dy)
{
  OVWINCONINFO ci;

  if (OvWinConBufferInfo(&ci))
  {
    OvWinConSetCursor(ci.curX + dx, ci.curY + dy);
  }
}

// Handles sequences without a number, with p on the character after the bracket. The returned
// pointer still rests on that character, since OvWinConAnsiWrite adds the one step past it.
const char *OvWinConAnsiCursor(const char *p, BOOL *invalid)
{
  OVWINCONINFO ci;

  switch (*p)
  {
    case 'A': ovWinConMoveCursor(0, -1); break;
    case 'B': ovWinConMoveCursor(0, 1);  break;
    case 'C': ovWinConMoveCursor(1, 0);  break;
    case 'D': ovWinConMoveCursor(-1, 0); break;
    case 'H': OvWinConSetCursor(0, 0);   break;
    case 'K': OvWinConClearToEol();      break;
    case 's':
      if (OvWinConBufferInfo(&ci))
      {
        ovWinConSavedX = ci.curX;
        ovWinConSavedY = ci.curY;
      }
      break;
    case 'u': OvWinConSetCursor(ovWinConSavedX, ovWinConSavedY); break;
    default:  *invalid = TRUE; break;
  }
  return p;
}

static inline BOOL ovWinConDigit(char c)
{
  return c >= '0' && c <= '9';
}

// ANSI colour numbers in console colour values.
static const BYTE ovWinConColourMap[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Applies the values from left to right. Intensity starts at 0 in each sequence and affects only
// foreground colours that come later in it: 1;31 gives 8 + 4 = 12, while 31;1 gives 4. A 2 is
// accepted and changes nothing.
static void ovWinConColours(const int *values, int count, BOOL *invalid)
{
  BYTE intensity = 0;

  // A lone 0 resets to light grey on black; a 0 among other values clears just the intensity.
  if (count == 1 && values[0] == 0)
  {
    OvWinConSetBackground(0);
    OvWinConSetForeground(7);
    return;
  }
  for (int i = 0; i < count; i++)
  {
    int v = values[i];
    if (v == 0)
    {
      intensity = 0;
    }
    else if (v == 1)
    {
      intensity = 8;
    }
    else if (v == 2)
    {
    }
    else if (v >= 30 && v <= 37)
    {
      OvWinConSetForeground((BYTE)(intensity + ovWinConColourMap[v - 30]));
    }
    else if (v >= 40 && v <= 47)
    {
      OvWinConSetBackground(ovWinConColourMap[v - 40]);
    }
    else
    {
      *invalid = TRUE;     // the values after it still count
    }
  }
}

// Handles sequences that start with a digit: collects the numbers, then acts on the letter after
// them. NULL means the numbers themselves were unusable; a wrong letter or count sets invalid but
// still returns the position.
const char *OvWinConAnsiParams(const char *p, BOOL *invalid)
{
  static constexpr int OV_ANSI_MAXPARAMS = 10;
  int values[OV_ANSI_MAXPARAMS];
  int count = 0;

  if (p[0] == '2' && p[1] == 'J')
  {
    OvWinConClearScreen();
    return p + 1;
  }
  while (ovWinConDigit(*p))
  {
    int value  = 0;
    int digits = 0;
    while (ovWinConDigit(*p))
    {
      // Three digits hold a value to 999, so the arithmetic cannot overflow.
      if (++digits > 3)
      {
        *invalid = TRUE;
        return NULL;
      }
      value = value * 10 + (*p++ - '0');
    }
    if (count == OV_ANSI_MAXPARAMS)
    {
      *invalid = TRUE;
      return NULL;
    }
    values[count++] = value;
    // Another number is read only after a semicolon with a digit behind it. In 1;;31m the second
    // semicolon ends the loop and is then refused as an unknown letter.
    if (*p == ';')
    {
      p++;
    }
  }
  if (count >= OV_ANSI_MAXPARAMS)
  {
    *invalid = TRUE;
    return NULL;
  }
  switch (*p)
  {
    case 'A': case 'B': case 'C': case 'D':
      if (count != 1)
      {
        *invalid = TRUE;
      }
      else
      {
        int n = values[0];
        ovWinConMoveCursor((*p == 'C') ? n : (*p == 'D') ? -n : 0,
                           (*p == 'B') ? n : (*p == 'A') ? -n : 0);
      }
      break;
    case 'H':
      if (count != 2)
      {
        *invalid = TRUE;
      }
      else
      {
        // The sequence names the row first and OvWinConSetCursor takes the column first, so 5;10H
        // becomes x 10, y 5.
        OvWinConSetCursor(values[1], values[0]);
      }
      break;
    case 'm':
      ovWinConColours(values, count, invalid);
      break;
    default:
      *invalid = TRUE;
      break;
  }
  return p;
}

// Returns the last character consumed. A refused sequence has only its ESC written and esc
// returned, so the caller goes on with the rest as plain text; colours already set by it stay set.
const char *OvWinConAnsiEscape(const char *esc)
{
  BOOL        invalid = FALSE;
  const char *last    = NULL;

  // A text that ends right after ESC stops here, before esc[2] is read.
  if (esc[1] != '[')
  {
    invalid = TRUE;
  }
  else if (ovWinConDigit(esc[2]))
  {
    last = OvWinConAnsiParams(esc + 2, &invalid);
  }
  else
  {
    last = OvWinConAnsiCursor(esc + 2, &invalid);
  }
  if (invalid || last == NULL)
  {
    OvWinConWriteChar(*esc);
    return esc;
  }
  return last;
}

void OvWinConAnsiWrite(const char *text)
{
  const char *p = text;

  while (*p != 0)
  {
    // Runs of plain text go out in one write, not a console call per character.
    size_t run = strcspn(p, "\x1b");
    OvWinConWriteString(p, (ULONG)run);
    p += run;
    if (*p == 0x1b)
    {
      p = OvWinConAnsiEscape(p) + 1;
    }
  }
}

// --- drawing -------------------------------------------------------------

BYTE ovWinConMapAttr(BYTE attr, ULONG flags, ULONG colors)
{
  if (colors <= 1)
  {
    return 0x07;
  }
  if (colors == 2)
  {
    return (attr == 0x0F) ? 0x0F : 0x07;
  }
  BYTE f = attr & 0x0F;
  BYTE b = (attr >> 4) & 0x0F;
  // Highlighting sets the bright bit, 2 becoming 10, except that 7 and 8 both end as 7.
  if (flags & OVW_DRAW_HIGHLIGHT)
  {
    f = (f == 7 || f == 8) ? 7 : (BYTE)(f | 8);
  }
  if ((flags & OVW_DRAW_BLUEBG) && b == 0)
  {
    b = 1;
    // Blue text would vanish on the new blue background, so it turns black. Highlighted blue is 9
    // by now and stays.
    if (f == 1)
    {
      f = 0;
    }
  }
  BYTE a = (BYTE)((b << 4) | f);
  if (flags & OVW_DRAW_INVERT)
  {
    // Flips the colours and drops the top background bit; when f is 7 the bright foreground bit
    // goes too, so 0x07 becomes 0x70.
    a = (BYTE)(~a & ((f == 7) ? 0x77 : 0x7F));
    if (a == 1)
    {
      a = 0x81;
    }
  }
  return a;
}

// Window edges are inclusive, hence the 1 added: left 0 and right 79 make 80 columns. When the
// query fails, the size counts as 80 by 25.
int16_t ovWinScrCols()
{
  OVWINCONINFO ci;
  return OvWinConBufferInfo(&ci) ? (int16_t)(ci.right - ci.left + 1) : 80;
}

int16_t ovWinScrRows()
{
  OVWINCONINFO ci;
  return OvWinConBufferInfo(&ci) ? (int16_t)(ci.bottom - ci.top + 1) : 25;
}

int16_t ovWinScrCursorCol()
{
  OVWINCONINFO ci;
  return OvWinConBufferInfo(&ci) ? (int16_t)(ci.curX - ci.left) : 0;
}

int16_t ovWinScrCursorRow()
{
  OVWINCONINFO ci;
  return OvWinConBufferInfo(&ci) ? (int16_t)(ci.curY - ci.top) : 0;
}

void ovWinScrSetCursorPos(int16_t row, int16_t col)
{
  OVWINCONINFO ci;

  if (OvWinConBufferInfo(&ci))
  {
    OvWinConSetCursor(ci.left + col, ci.top + row);
  }
}

void ovWinScrSetCursorStyle(BOOL visible, BOOL insert)
{
  ovWinConSink->cursorInfo(visible, insert ? 30 : 60);
}

int16_t ovWinScrVisibleLines()
{
  OVWINCONINFO ci;
  return OvWinConBufferInfo(&ci) ? ci.maxY : 50;
}

int16_t ovWinScrVisibleCols()
{
  OVWINCONINFO ci;
  return OvWinConBufferInfo(&ci) ? ci.maxX : 80;
}

// ovwCalculateStringClip gives the count of characters to draw and, in offset, how many to skip at
// the front, which shifts both the column and the text.
void ovWinScrDrawCharString(int16_t row, int16_t col, const OVRECT *clip, const char *text)
{
  OVWINCONINFO ci;
  int16_t      offset = 0;
  int16_t      n      = ovwCalculateStringClip(row, col, (int16_t)strlen(text), clip, &offset);

  if (n > 0 && OvWinConBufferInfo(&ci))
  {
    ovWinConSink->writeChars((int16_t)(ci.left + col + offset), (int16_t)(ci.top + row),
                             text + offset, (ULONG)n);
  }
}

// Writes through the cursor with its own attribute, unlike ovWinScrDrawCharString, so the cursor
// is moved and then put back where ci found it.
void ovWinScrDrawCharStrCol(int16_t row, int16_t col, const OVRECT *clip, const char *text,
                            BYTE attr)
{
  OVWINCONINFO ci;
  int16_t      offset = 0;
  int16_t      n;

  if (ovwa->colors < 3)
  {
    attr = 0x07;
  }
  n = ovwCalculateStringClip(row, col, (int16_t)strlen(text), clip, &offset);
  if (n <= 0 || !OvWinConBufferInfo(&ci))
  {
    return;
  }
  int16_t cols = (int16_t)(ci.right - ci.left + 1);
  int16_t rows = (int16_t)(ci.bottom - ci.top + 1);
  if (row == rows - 1 && col + offset + n >= cols)
  {
    // The last cell of the screen is never written: the console would scroll.
    n = (int16_t)(cols - col - offset - 1);
    if (n <= 0)
    {
      return;
    }
  }
  OvWinConSetCursor(ci.left + col + offset, ci.top + row);
  OvWinConSetAttribute(attr);
  OvWinConWriteString(text + offset, (ULONG)n);
  OvWinConSetCursor(ci.curX, ci.curY);
}

void ovWinScrDrawCellString(int16_t row, int16_t col, const OVRECT *clip, const OVCELL *cells,
                            int16_t count, ULONG flags)
{
  // Static, so calls share one buffer and must not overlap. The caller's cells are copied because
  // the mapping below changes attributes.
  static OVCELL work[OV_WINCON_WORKCELLS];
  OVWINCONINFO  ci;
  int16_t       offset = 0;
  int16_t       n      = ovwCalculateStringClip(row, col, count, clip, &offset);

  if (n <= 0 || !OvWinConBufferInfo(&ci))
  {
    return;
  }
  // Cells past 512 are left undrawn. The Windows sink ignores a longer request altogether, so this
  // limit must not exceed the sink's.
  ULONG cellsToWrite = ((ULONG)n < OV_WINCON_MAXCELLS) ? (ULONG)n : OV_WINCON_MAXCELLS;
  memcpy(work, cells + offset, cellsToWrite * sizeof(OVCELL));
  if (flags != 0 || ovwa->colors <= 2)
  {
    for (ULONG i = 0; i < cellsToWrite; i++)
    {
      work[i].attr = ovWinConMapAttr(work[i].attr, flags, ovwa->colors);
    }
  }
  ovWinConSink->writeCells((int16_t)(ci.left + col + offset), (int16_t)(ci.top + row), work,
                           cellsToWrite);
}

void ovWinScrReadCellString(int16_t row, int16_t col, OVCELL *buffer, int16_t count)
{
  OVWINCONINFO ci;

  if (count > 0 && OvWinConBufferInfo(&ci))
  {
    ULONG n = ((ULONG)count < OV_WINCON_MAXCELLS) ? (ULONG)count : OV_WINCON_MAXCELLS;
    ovWinConSink->readCells((int16_t)(ci.left + col), (int16_t)(ci.top + row), buffer, n);
  }
}

// The cell holds the character in its low byte and the attribute in its high one: 0x1F20 is a
// space in 0x1F.
void ovWinScrFillRectangle(const OVRECT *rect, USHORT cell)
{
  OVWINCONINFO ci;
  OVRECT       r    = *rect;
  char         ch   = (char)(cell & 0xFF);
  USHORT       attr = (USHORT)(cell >> 8);

  if (ovwa->colors < 3)
  {
    attr = 0x07;
  }
  if (!ovwNormalRect(FALSE, &r) || !OvWinConBufferInfo(&ci))
  {
    return;
  }
  int16_t width  = (int16_t)(r.right - r.left + 1);
  int16_t height = (int16_t)(r.bottom - r.top + 1);
  int16_t cols   = (int16_t)(ci.right - ci.left + 1);
  int16_t top    = (int16_t)(ci.top + r.top);
  // One pair of calls for all rows only when the rows lie end to end in
  // the buffer, i.e. the window is as wide as the buffer.
  if (width == cols && ci.cols == cols)
  {
    ULONG total = (ULONG)height * (ULONG)cols;
    ovWinConSink->fillAttr(ci.left, top, total, attr);
    ovWinConSink->fillChar(ci.left, top, total, ch);
    return;
  }
  // With a window 80 wide in a 120-wide buffer, one long fill would run into the 40 columns
  // outside the window, so rows go one by one.
  for (int16_t y = 0; y < height; y++)
  {
    ovWinConSink->fillAttr((int16_t)(ci.left + r.left), (int16_t)(top + y), (ULONG)width, attr);
    ovWinConSink->fillChar((int16_t)(ci.left + r.left), (int16_t)(top + y), (ULONG)width, ch);
  }
}
