// Hex editor control: painting the whole window and redrawing only the
// cursor cells.  Every line is built as one cell array and drawn with one
// call, so a full paint costs rows + 3 draws and a cursor move five.
#include <cstdio>
#include <cstring>

#include "lib/dump.h"
#include "lib/screen.h"
#include "lib/trace.h"
#include "lib/window/hexedit.h"
#include "lib/window/paint.h"
#include "lib/window/scheme.h"

// Colour roles of the control.
enum : BYTE
{
  HE_SCROLL = 217, HE_POS_BEFORE = 218, HE_POS_IN = 219, HE_POS_AFTER = 220, HE_ABS = 221,
  HE_CURABS = 222, HE_CUROFS = 223, HE_BUTTON = 224, HE_BRACKET = 225, HE_PLAIN = 226,
  HE_DESC = 227, HE_DESCHIGH = 228, HE_MOD = 229,
  // CUR is the cursor's own cell, CURSEC the cell of the same byte in the other area, CHG a byte
  // that differs from he->diff, and OTHER a byte of a neighbouring item.
  HE_HEX = 230, HE_HEXCUR = 231, HE_HEXCHG = 232, HE_HEXCURCHG = 233, HE_HEXOTHER = 234,
  HE_HEXCURSEC = 235, HE_HEXCURSECCHG = 237, HE_MARK = 238, HE_CURMARK = 239,
  HE_MARKCHG = 240, HE_CURMARKCHG = 241, HE_MARKOTHER = 242, HE_SECMARK = 243,
  HE_SECMARKCHG = 245,
  HE_ASC = 246, HE_ASCCUR = 247, HE_ASCCHG = 248, HE_ASCCURCHG = 249, HE_ASCOTHER = 250,
  HE_ASCCURSEC = 251, HE_ASCCURSECCHG = 253,
};

// Shared by all line functions, so a line has to be filled and drawn before the next one is begun.
// Each of them first blanks the full width, which removes what the previous line left.
static OVCELL ovwHeLine[OV_UX_MAX_COLS];

// Clips cell by cell, so callers may place text partly or wholly outside the line. width must not
// exceed OV_UX_MAX_COLS; ovwPaintHexEdit sees to that.
static void ovwHePut(int width, int col, const char *text, BYTE role)
{
  BYTE attr = ovwRoleAttr(role);
  for (; *text != 0 && col < width; text++, col++)
  {
    if (col >= 0)
    {
      ovwHeLine[col].ch   = (BYTE)*text;
      ovwHeLine[col].attr = attr;
    }
  }
}

static void ovwHeBlanks(int width, int col, int count, BYTE role)
{
  BYTE attr = ovwRoleAttr(role);
  // A count of zero or less writes nothing, which callers use when no cells are left on the right.
  for (int i = 0; i < count && col + i < width; i++)
  {
    if (col + i >= 0)
    {
      ovwHeLine[col + i].ch   = ' ';
      ovwHeLine[col + i].attr = attr;
    }
  }
}

// The byte q (relative to the current item) and the item holding it; NULL
// when no loaded item holds it.
static const BYTE *ovwHeByteAt(const OVHEXEDIT *he, int64_t q, const OVHEXEDBUF **item,
                               int64_t *pos)
{
  const OVHEXEDBUF *c = he->curr;
  if (q >= 0 && q < (int64_t)c->size)
  {
    *item = c;
    *pos  = q;
    return (c->data != NULL) ? c->data + q : NULL;
  }
  if (q < 0)
  {
    // Nearest item first; start walks back by each item's size. With items of 512 bytes, q = -1 is
    // byte 511 of prev, and q = -600 is reached at start -1024 as byte 424 of pre2.
    const OVHEXEDBUF *ring[4] = {he->prev, he->pre2, he->pre3, he->pre4};
    int64_t           start   = 0;
    for (const OVHEXEDBUF *b : ring)
    {
      // A missing item ends the search even if one beyond it is loaded, because without its size
      // the farther one has no known position.
      if (b == NULL || b->data == NULL)
      {
        return NULL;
      }
      start -= b->size;
      if (q >= start)
      {
        *item = b;
        *pos  = q - start;
        return b->data + (q - start);
      }
    }
    return NULL;
  }
  const OVHEXEDBUF *ring[4] = {he->next, he->nex2, he->nex3, he->nex4};
  // Going forward, start is the position of the item's first byte: after a current item of 512
  // bytes, q = 512 is byte 0 of next.
  int64_t           start   = c->size;
  for (const OVHEXEDBUF *b : ring)
  {
    if (b == NULL || b->data == NULL)
    {
      return NULL;
    }
    if (q < start + (int64_t)b->size)
    {
      *item = b;
      *pos  = q - start;
      return b->data + (q - start);
    }
    start += b->size;
  }
  return NULL;
}

static BOOL ovwHeMarked(const OVHEXEDIT *he, ULN64 objectOffset)
{
  if (he->markSize <= 0)
  {
    return FALSE;
  }
  // Works in object offsets, so the mark stays on its bytes when the ring moves and they belong to
  // a neighbouring item.
  int64_t first = (int64_t)he->markBase + he->markStart;
  return ((int64_t)objectOffset >= first && (int64_t)objectOffset < first + he->markSize) ? TRUE
                                                                                          : FALSE;
}

static void ovwHeTopLine(OVWHANDLE hwnd, const OVHEXEDIT *he, int width)
{
  char text[32];
  int  cols = he->cols;
  int  a    = 3 * cols + 8;

  ovwHeBlanks(width, 0, width, HE_PLAIN);
  ovwHePut(width, 0, "[", HE_BRACKET);
  ovwHePut(width, 1, "PgUp", HE_BUTTON);
  ovwHePut(width, 5, "]", HE_BRACKET);
  // The remainder of a negative number is negative in C++, so 16 is added and the remainder taken
  // again: posCurBuf -3 gives 13.
  int first = ((he->posCurBuf % 16) + 16) % 16;
  for (int j = 0; j < cols; j++)
  {
    // The heads follow the low digit of the position: with 16 columns and posCurBuf 5 they run
    // from 5 to f and then from 0 to 4.
    snprintf(text, sizeof(text), he->decimal ? "%2d " : "%2x ", (first + j) % cols);
    ovwHePut(width, 8 + 3 * j, text, HE_PLAIN);
  }
  ovwHePut(width, a, "[", HE_BRACKET);
  const char *up = (cols < 5) ? "Up" : "ItemUp";
  ovwHePut(width, a + 1, up, HE_BUTTON);
  int col = a + 1 + (int)strlen(up);
  ovwHePut(width, col, "]", HE_BRACKET);
  if (cols >= 16)
  {
    ovwHePut(width, col + 3, "[", HE_BRACKET);
    ovwHePut(width, col + 4, "LineUp", HE_BUTTON);
    ovwHePut(width, col + 10, "]", HE_BRACKET);
  }
  int absCol = 4 * cols + 10;
  // The absolute positions need 14 cells. The data rows make the same test on the same column, so
  // head and values appear together.
  if (width - absCol >= 14)
  {
    ovwHePut(width, absCol, " Abs byte Pos", HE_PLAIN);
  }
  ovwDrawCellString(hwnd, 0, 0, ovwHeLine, (int16_t)width);
}

static void ovwHeDataRow(OVWHANDLE hwnd, const OVHEXEDIT *he, int i, int width, BOOL changed)
{
  char              text[32];
  int               cols = he->cols;
  int               a    = 3 * cols + 8;
  const OVHEXEDBUF *c    = he->curr;
  // May be negative or lie past the current item; ovwHeByteAt then finds the byte in a neighbour.
  int64_t           p    = (int64_t)he->posCurBuf + (int64_t)i * cols;
  BOOL              rowMarked = FALSE;

  ovwHeBlanks(width, 0, width, HE_PLAIN);
  for (int j = 0; j < cols; j++)
  {
    const OVHEXEDBUF *item = NULL;
    int64_t           pos  = 0;
    const BYTE       *b    = ovwHeByteAt(he, p + j, &item, &pos);
    if (b == NULL)
    {
      ovwHePut(width, 8 + 3 * j, "-- ", HE_HEXOTHER);
      ovwHeBlanks(width, a + 1 + j, 1, HE_ASCOTHER);
      continue;
    }
    BOOL current = (item == c) ? TRUE : FALSE;
    BOOL marked  = ovwHeMarked(he, item->offset + (ULN64)pos);
    // diff describes the current item alone, so a neighbour's byte is not compared, nor is one at
    // or beyond diffSize.
    BOOL chg     = (current && changed && he->diff != NULL && (ULN64)pos < he->diffSize &&
                    he->diff[pos] != *b) ? TRUE : FALSE;
    BYTE hexRole, ascRole;
    if (chg)
    {
      hexRole = marked ? HE_MARKCHG : HE_HEXCHG;
      ascRole = marked ? HE_MARKCHG : HE_ASCCHG;
    }
    else if (marked)
    {
      hexRole = ascRole = current ? HE_MARK : HE_MARKOTHER;
    }
    else
    {
      hexRole = current ? HE_HEX : HE_HEXOTHER;
      ascRole = current ? HE_ASC : HE_ASCOTHER;
    }
    if (marked && current)
    {
      rowMarked = TRUE;
    }
    snprintf(text, sizeof(text), "%2.2x", *b);
    ovwHePut(width, 8 + 3 * j, text, hexRole);
    // The gap after a pair keeps the item's plain colour, even between two marked bytes.
    ovwHeBlanks(width, 10 + 3 * j, 1, current ? HE_HEX : HE_HEXOTHER);
    text[0] = OvPrintable((char)*b);
    text[1] = 0;
    ovwHePut(width, a + 1 + j, text, ascRole);
  }

  BYTE posRole = (p < 0) ? HE_POS_BEFORE : (p >= (int64_t)c->size) ? HE_POS_AFTER : HE_POS_IN;
  BYTE absRole = HE_ABS;
  // With a whole-line mark, the position texts of a row that holds a marked byte of the current
  // item take the mark colour too.
  if (posRole == HE_POS_IN && he->markDump && rowMarked)
  {
    posRole = absRole = HE_MARK;
  }
  if (he->decimal)
  {
    // A negative number gets one digit less to make room for its sign, so both forms fill six
    // cells: -16 is shown as -00016.
    snprintf(text, sizeof(text), (p >= 0) ? "%6.6d  " : "%5.5d  ", (int)p);
  }
  else
  {
    // Negative positions appear as their low 24 bits: -16 becomes FFFFF0.
    snprintf(text, sizeof(text), "%6.6X ", (unsigned)(p & 0xFFFFFF));
  }
  ovwHePut(width, 0, text, posRole);
  ovwHePut(width, a, (i == 0) ? "-" : (i == he->rows - 1) ? "+" : "[", HE_SCROLL);
  ovwHePut(width, a + cols + 1, "]", HE_SCROLL);
  int absCol = a + cols + 2;
  if (width - absCol >= 14)
  {
    // Added as signed numbers, so rows before the current item come out right: offset 1024 with p
    // = -16 is 1008.
    ULN64 abs = (ULN64)((int64_t)c->offset + p);
    snprintf(text, sizeof(text), he->decimal ? " %13.13llu" : " 0x%11.11llX", (unsigned long long)abs);
    ovwHePut(width, absCol, text, absRole);
  }
  else
  {
    ovwHeBlanks(width, absCol, width - absCol, HE_ABS);
  }
  ovwDrawCellString(hwnd, (int16_t)(i + 1), 0, ovwHeLine, (int16_t)width);
}

static void ovwHeBottomLine(OVWHANDLE hwnd, const OVHEXEDIT *he, int width, BOOL changed)
{
  int cols = he->cols;
  int a    = 3 * cols + 8;

  ovwHeBlanks(width, 0, width, HE_PLAIN);
  ovwHePut(width, 0, "[", HE_BRACKET);
  ovwHePut(width, 1, "PgDn", HE_BUTTON);
  ovwHePut(width, 5, "]", HE_BRACKET);
  if (changed)
  {
    ovwHePut(width, 6, " Mod ", HE_MOD);
  }
  if (cols >= 16)
  {
    // The gaps between these labels are filled by ovwHexEditShowCursor, so the columns there must
    // match: position at 18, absolute position at 31, sector at 53. In the narrower layout below
    // they are 13 and 29.
    ovwHePut(width, 11, "Cursor:", HE_PLAIN);
    ovwHePut(width, 24, " = Abs:", HE_PLAIN);
    ovwHePut(width, 44, "   relSN:", HE_PLAIN);
  }
  else if (cols >= 8)
  {
    ovwHePut(width, 11, "C:", HE_PLAIN);
    ovwHePut(width, 20, "   relSN:", HE_PLAIN);
  }
  else if (cols >= 4)
  {
    ovwHePut(width, 11, "C:", HE_PLAIN);
  }
  ovwHePut(width, a, "[", HE_BRACKET);
  const char *dn = (cols < 5) ? "Dn" : "ItemDn";
  ovwHePut(width, a + 1, dn, HE_BUTTON);
  int col = a + 1 + (int)strlen(dn);
  ovwHePut(width, col, "]", HE_BRACKET);
  if (cols >= 16)
  {
    ovwHePut(width, col + 3, "[", HE_BRACKET);
    ovwHePut(width, col + 4, "LineDn", HE_BUTTON);
    ovwHePut(width, col + 10, "]", HE_BRACKET);
  }
  ovwDrawCellString(hwnd, (int16_t)(he->rows + 1), 0, ovwHeLine, (int16_t)width);
}

static void ovwHeDescLine(OVWHANDLE hwnd, const OVHEXEDIT *he, int width)
{
  const char *desc = he->curr->desc;
  int         len  = (int)strnlen(desc, sizeof(he->curr->desc));

  ovwHeBlanks(width, 0, width, HE_DESC);
  for (int i = 0; i < len && i < width; i++)
  {
    ovwHeLine[i].ch = (BYTE)desc[i];
  }
  BYTE high = ovwRoleAttr(HE_DESCHIGH);
  int  done = 0;
  for (int i = 0; i + 1 < len && i < width && done < 2; i++)
  {
    // Highlights the first two numbers that follow a colon and start with 0, each up to the next
    // blank. The inner loop moves the same index, so the scan goes on behind the number.
    if (desc[i] == ':' && desc[i + 1] == '0')
    {
      for (i++; i < len && i < width && desc[i] != ' '; i++)
      {
        ovwHeLine[i].attr = high;
      }
      done++;
    }
  }
  ovwDrawCellString(hwnd, (int16_t)(he->rows + 2), 0, ovwHeLine, (int16_t)width);
}

void ovwPaintHexEdit(OVWHANDLE hwnd)
{
  OVWINDOW  *w  = ovwWindowData(hwnd);
  OVHEXEDIT *he = ovwHexEditData(hwnd);

  ENTER();
  if (w == NULL || he == NULL || he->curr == NULL)
  {
    VRETURN();
  }
  // The client rectangle includes its right and bottom edges, hence the + 1.
  int width = w->client.right - w->client.left + 1;
  int lines = w->client.bottom - w->client.top + 1;
  if (width > OV_UX_MAX_COLS)
  {
    width = OV_UX_MAX_COLS;
  }
  if (he->autoSize)
  {
    // Three lines go to the column heads, the button line and the description. With three lines or
    // fewer rows becomes 0 and nothing is painted.
    he->rows = (USHORT)((lines > 3) ? lines - 3 : 0);
    // A row needs 4 * cols + 10 cells up to its closing bracket: 74 for 16 columns, 138 for 32,
    // 266 for 64 and 522 for 128. Each limit is one less than that.
    he->cols = (width > 521) ? 128 : (width > 265) ? 64 : (width > 137) ? 32 : (width > 73) ? 16 : 8;
  }
  if (he->rows == 0 || he->cols == 0 || width <= 0)
  {
    VRETURN();
  }
  // Determined once and handed down, so the rows, the button line and the cursor agree and the
  // CRC-32 is not computed again for each row.
  BOOL changed = ovwHexEditChanged(he);
  TRACES(70, "rows:%u cols:%u posCurBuf:%d posCursor:%d changed:%d\n", he->rows, he->cols,
         he->posCurBuf, he->posCursor, changed);
  ovwHeTopLine(hwnd, he, width);
  for (int i = 0; i < he->rows; i++)
  {
    ovwHeDataRow(hwnd, he, i, width, changed);
  }
  ovwHeBottomLine(hwnd, he, width, changed);
  ovwHeDescLine(hwnd, he, width);
  // Has to come last: the data rows have just painted over the cursor cells, and the button line
  // has blanked the position values.
  ovwHexEditShowCursor(hwnd, TRUE, changed, he);
  VRETURN();
}

void ovwHexEditShowCursor(OVWHANDLE hwnd, BOOL show, BOOL changed, OVHEXEDIT *he)
{
  char    text[32];
  OVCELL  cells[2];

  ENTER();
  const OVHEXEDBUF *c = he->curr;
  if (he->rows == 0 || he->cols == 0 || c == NULL || c->data == NULL)
  {
    VRETURN();
  }
  int64_t e = (int64_t)he->posCurBuf + he->posCursor;
  // The cursor is drawn on bytes of the current item alone; for a position in a neighbour nothing
  // is drawn or moved.
  if (e < 0 || e >= (int64_t)c->size)
  {
    VRETURN();
  }
  int cols = he->cols;
  // Data rows start at window row 1: posCursor 37 with 16 columns is row 3, byte 5 of that row.
  int row  = he->posCursor / cols + 1;
  int k    = he->posCursor % cols;
  BOOL chg = (changed && he->diff != NULL && (ULN64)e < he->diffSize && he->diff[e] != c->data[e])
               ? TRUE : FALSE;
  BOOL marked = (he->markSize > 0 && he->markBase == c->offset && e >= he->markStart &&
                 e < (int64_t)he->markStart + he->markSize) ? TRUE : FALSE;
  BYTE hexRole, ascRole;
  if (!show)
  {
    // Hiding the cursor must leave the colours that ovwHeDataRow gives this byte, or a trace of
    // the cursor would stay until the next full paint.
    hexRole = marked ? (chg ? HE_MARKCHG : HE_MARK) : (chg ? HE_HEXCHG : HE_HEX);
    ascRole = marked ? (chg ? HE_MARKCHG : HE_MARK) : (chg ? HE_ASCCHG : HE_ASC);
  }
  else if (he->asciiArea)
  {
    // The byte is visible twice: the area that holds the cursor gets the cursor roles, the other
    // one the secondary roles.
    ascRole = marked ? (chg ? HE_CURMARKCHG : HE_CURMARK) : (chg ? HE_ASCCURCHG : HE_ASCCUR);
    hexRole = marked ? (chg ? HE_SECMARKCHG : HE_SECMARK) : (chg ? HE_HEXCURSECCHG : HE_HEXCURSEC);
  }
  else
  {
    hexRole = marked ? (chg ? HE_CURMARKCHG : HE_CURMARK) : (chg ? HE_HEXCURCHG : HE_HEXCUR);
    ascRole = marked ? (chg ? HE_SECMARKCHG : HE_SECMARK) : (chg ? HE_ASCCURSECCHG : HE_ASCCURSEC);
  }
  BYTE b = c->data[e];
  cells[0].ch   = (BYTE)OvPrintable((char)b);
  cells[0].attr = ovwRoleAttr(ascRole);
  ovwDrawCellString(hwnd, (int16_t)row, (int16_t)(3 * cols + 9 + k), cells, 1);
  snprintf(text, sizeof(text), "%2.2x", b);
  cells[0].ch   = (BYTE)text[0];
  cells[1].ch   = (BYTE)text[1];
  cells[0].attr = cells[1].attr = ovwRoleAttr(hexRole);
  ovwDrawCellString(hwnd, (int16_t)row, (int16_t)(3 * k + 8), cells, 2);
  if (show)
  {
    if (he->asciiArea)
    {
      ovwSetCursorPos(hwnd, (int16_t)row, (int16_t)(3 * cols + 9 + k));
    }
    else
    {
      // hexLowNibble is 0 or 1 and moves the cursor to the pair's second digit.
      ovwSetCursorPos(hwnd, (int16_t)row, (int16_t)(3 * k + 8 + he->hexLowNibble));
    }
    int16_t bottom = (int16_t)(he->rows + 1);
    int16_t ofsCol = (cols >= 16) ? 18 : 13;
    if (cols >= 4)
    {
      if (he->decimal)
      {
        // Kept to six digits so that it cannot run into the next label: 1234567 is shown as
        // 234567.
        snprintf(text, sizeof(text), "%6.6u", (unsigned)((e & 0xFFFFFF) % 1000000));
      }
      else
      {
        snprintf(text, sizeof(text), "%6.6X", (unsigned)(e & 0xFFFFFF));
      }
      ovwDrawCharStrCol(hwnd, bottom, ofsCol, text, ovwRoleAttr(HE_CUROFS));
    }
    if (cols >= 16)
    {
      ULN64 abs = c->offset + (ULN64)e;
      snprintf(text, sizeof(text), he->decimal ? "%13.13llu " : "0x%11.11llX ",
               (unsigned long long)abs);
      ovwDrawCharStrCol(hwnd, bottom, 31, text, ovwRoleAttr(HE_CURABS));
    }
    // bps is the divisor below, so an item with bps 0 gets no sector number.
    if (cols >= 8 && c->bps != 0)
    {
      // Sector within the current item: byte 1100 with 512 bytes per sector is in sector 2. Two
      // digits are shown, so sector 300 appears as 2C, or as 00 in decimal.
      ULN64 sn = (ULN64)e / c->bps;
      snprintf(text, sizeof(text), he->decimal ? "%2.2u" : "%2.2X",
               (unsigned)(he->decimal ? sn % 100 : sn & 0xFF));
      ovwDrawCharStrCol(hwnd, bottom, (int16_t)((cols >= 16) ? 53 : 29), text,
                        ovwRoleAttr(HE_CUROFS));
    }
  }
  VRETURN();
}
