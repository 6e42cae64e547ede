// Hex editor control: the mark (keys and mouse drag), the operations on the
// marked bytes and the exchange with the clipboard.
//
// Items of the ring differ in size and a mark keeps the offsets of the item
// it was set in, so every use of a mark as offsets into the current item is
// first cut to that item: nothing reads or writes past its data.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lib/abort.h"
#include "lib/clipboard.h"
#include "lib/dump.h"
#include "lib/keys.h"
#include "lib/memory.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "lib/window/hexedit.h"
#include "lib/window/paint.h"

// The mark as a range [*first, *end) of the current item; FALSE when none
// of it lies there.
static BOOL ovwHeMarkRange(const OVHEXEDIT *he, int64_t *first, int64_t *end)
{
  // markBase is not looked at here: a mark set in another item is taken as the same offsets in the
  // current one. Callers that must stay with the mark's own item ask ovwHeMarkHere as well.
  if (he->markSize <= 0 || he->curr == NULL || he->curr->data == NULL)
  {
    return FALSE;
  }
  int64_t size = he->curr->size;
  int64_t s    = he->markStart;
  int64_t e    = s + he->markSize;
  if (s < 0)
  {
    s = 0;
  }
  // A mark of 20 bytes at 500 in an item of 512 bytes yields [500, 512). The sum above is made in
  // 64 bits, so a large start plus a large size does not wrap.
  if (e > size)
  {
    e = size;
  }
  if (e <= s)
  {
    return FALSE;
  }
  *first = s;
  *end   = e;
  return TRUE;
}

// Tells whether the mark was set in the item that is now current, by comparing object offsets. It
// reads curr unchecked, so curr must not be NULL.
static BOOL ovwHeMarkHere(const OVHEXEDIT *he)
{
  return (he->markSize > 0 && he->markBase == he->curr->offset) ? TRUE : FALSE;
}

// Cuts the mark to the current item (after it was set or extended there).
static void ovwHeCutMark(OVHEXEDIT *he)
{
  int64_t s, e;
  if (ovwHeMarkRange(he, &s, &e))
  {
    he->markStart = (int32_t)s;
    he->markSize  = (int32_t)(e - s);
  }
  else
  {
    // Nothing of the mark is left in this item, or the item has no data: a size of 0 is the "no
    // mark" state that the other functions test.
    he->markStart = 0;
    he->markSize  = 0;
  }
}

// Callers may pass a range that runs over the item's end, since the cut shortens it: 5 bytes asked
// for at offset 510 of 512 become 2. Start and size are narrowed to 32 bits before the cut, so
// they have to fit.
static void ovwHeSetMark(OVHEXEDIT *he, int64_t start, int64_t size)
{
  he->markBase  = he->curr->offset;
  he->markStart = (int32_t)start;
  he->markSize  = (int32_t)size;
  ovwHeCutMark(he);
}

static void ovwHeStatus(const char *text)
{
  char status[129];
  snprintf(status, sizeof(status), "%.128s", text);
  ovwSetSbviewStatus(status, 0);
  // The wait blocks the caller, which keeps the status readable before the next repaint or key; 0
  // skips it.
  if (ovwHexEditStatusWait != 0)
  {
    (void)OvSleepMsec(ovwHexEditStatusWait);
  }
}

// Appends to a text block that was sized for everything written to it.
struct HeText
{
  char  *text;
  size_t size;
  // Characters written so far, without the terminator. It stays below size, so the next text
  // starts on the old terminator.
  size_t used;
};

static void __attribute__((format(gnu_printf, 2, 3))) ovwHeAdd(HeText *t, const char *fmt, ...)
{
  va_list ap;
  if (t->used + 1 >= t->size)
  {
    return;
  }
  va_start(ap, fmt);
  int n = vsnprintf(t->text + t->used, t->size - t->used, fmt, ap);
  va_end(ap);
  if (n > 0)
  {
    // vsnprintf returns the length it wanted, not what it stored. With size 10, used 7 and a text
    // of 5, two characters fit and used becomes 9; from then on the test at the top turns further
    // calls into no-ops.
    t->used += ((size_t)n < t->size - t->used) ? (size_t)n : t->size - t->used - 1;
  }
}

static void ovwHeDumpSeparator(HeText *t, int cols)
{
  static const char dashes[] = "----------------------------------------------------------------";
  ovwHeAdd(t, "------+-");
  for (int j = 0; j < cols; j++)
  {
    ovwHeAdd(t, "---");
  }
  // The field is both padded and cut to cols, so the ASCII part keeps its width when cols is
  // greater than the length of dashes; the rest is then blank.
  ovwHeAdd(t, "+%-*.*s+----------------\n", cols, cols, dashes);
}

char *ovwHdump2MemHE(const OVHEXEDIT *he, const char *title, ULONG *shown)
{
  ENTER();
  const OVHEXEDBUF *c = he->curr;
  *shown = 0;
  if (c == NULL || c->data == NULL || c->size == 0 || he->cols == 0)
  {
    RETPTR((char *)NULL);
  }
  int    cols  = he->cols;
  // Rounds up: 512 bytes in 16 columns are 32 lines, 513 bytes are 33. A size of 0 would wrap in
  // the subtraction and has been turned away above.
  size_t lines = (c->size - 1) / cols + 1;
  if (title == NULL)
  {
    title = "";
  }
  // Sized from what is written: the title, the description, and each line
  // (position, pairs, ASCII, absolute offset) with room to spare.
  size_t perLine = 4 * (size_t)cols + 80;
  // With 16 columns a data line takes 8 + 48 + 1 + 16 + 18 = 91 characters and perLine is 144. The
  // four extra lines cover the column heads and both separators. strnlen is used because desc may
  // fill its array without a terminator.
  size_t size    = strlen(title) + strnlen(c->desc, sizeof(c->desc)) + perLine * (lines + 4) + 16;
  HeText t       = {(char *)OvAllocMemory(1, size), size, 0};
  if (t.text == NULL)
  {
    RETPTR((char *)NULL);
  }
  BOOL    mark  = (he->markSize > 0) ? TRUE : FALSE;
  // The mark is compared in object offsets here, not in item offsets as in ovwHeMarkRange. A mark
  // that lies wholly in another item therefore matches no byte of this dump.
  int64_t mfrom = (int64_t)he->markBase + he->markStart;
  int64_t mto   = mfrom + he->markSize;

  ovwHeAdd(&t, "%s\n", title);
  ovwHeAdd(&t, "offset| ");
  for (int j = 0; j < cols; j++)
  {
    ovwHeAdd(&t, "%2x ", j);
  }
  ovwHeAdd(&t, "[%-*.*s] Absolute offset\n", cols, cols, "     ascii");
  ovwHeDumpSeparator(&t, cols);
  for (size_t l = 0; l < c->size; l += cols)
  {
    BOOL any = FALSE;
    for (int j = 0; j < cols && l + j < c->size; j++)
    {
      int64_t obj = (int64_t)(c->offset + l + j);
      if (obj >= mfrom && obj < mto)
      {
        any = TRUE;
      }
    }
    // A whole-line mark leaves out the lines it does not touch. With a plain mark all lines are
    // written and the bytes outside it are replaced by placeholders.
    if (he->markDump && mark && !any)
    {
      continue;
    }
    ovwHeAdd(&t, "%06x| ", (unsigned)l);
    for (int j = 0; j < cols; j++)
    {
      int64_t obj = (int64_t)(c->offset + l + j);
      // Bytes past the item's end and bytes outside the mark still take three characters, so the
      // ASCII column stays aligned; they are not counted in *shown.
      if (l + j >= c->size || (mark && (obj < mfrom || obj >= mto)))
      {
        ovwHeAdd(&t, "-- ");
      }
      else
      {
        ovwHeAdd(&t, "%2.2hhx ", c->data[l + j]);
        (*shown)++;
      }
    }
    ovwHeAdd(&t, "[");
    for (int j = 0; j < cols; j++)
    {
      int64_t obj = (int64_t)(c->offset + l + j);
      if (l + j >= c->size || (mark && (obj < mfrom || obj >= mto)))
      {
        ovwHeAdd(&t, " ");
      }
      else
      {
        ovwHeAdd(&t, "%c", OvPrintable((char)c->data[l + j]));
      }
    }
    ovwHeAdd(&t, "] 0x%13.13llx\n", (unsigned long long)(c->offset + l));
  }
  ovwHeDumpSeparator(&t, cols);
  ovwHeAdd(&t, "%.*s\n", (int)sizeof(c->desc), c->desc);
  RETPTR(t.text);
}

char *ovwSaveToMemHE(const OVHEXEDIT *he)
{
  int64_t s, e;

  ENTER();
  if (!ovwHeMarkRange(he, &s, &e))
  {
    RETPTR((char *)NULL);
  }
  // An ASCII byte takes one character, a pair takes two digits and a blank: 10 marked bytes need
  // 11 or 31 bytes with the terminator.
  size_t per  = he->asciiArea ? 1 : 3;
  char  *text = (char *)OvAllocMemory(1, (size_t)(e - s) * per + 1);
  if (text == NULL)
  {
    RETPTR((char *)NULL);
  }
  char *p = text;
  for (int64_t i = s; i < e; i++)
  {
    if (he->asciiArea)
    {
      *p++ = OvPrintable((char)he->curr->data[i]);
    }
    else
    {
      // The limit of 4 is the three characters plus snprintf's terminator, which the next pair
      // overwrites; after the last pair it falls on the extra byte allocated above.
      p += snprintf(p, 4, "%2.2hhx ", he->curr->data[i]);
    }
  }
  *p = 0;
  RETPTR(text);
}

static BOOL ovwHeSeparator(char ch)
{
  return (ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == ',') ? TRUE : FALSE;
}

// The value of a hexadecimal digit, or -1. The terminating 0 also gives -1, so digit scans stop at
// the end of the text.
static int ovwHeNibble(char ch)
{
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

// The start of the next group's digits (prefix skipped) and its digit
// count; -1 when the text is not made of hexadecimal pairs.
static int ovwHeGroup(const char **pp)
{
  const char *p = *pp;
  // The prefix is skipped only when a digit follows it. A bare "0x" is then read as the digit 0
  // followed by an x, which the test below rejects.
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && ovwHeNibble(p[2]) >= 0)
  {
    p += 2;
  }
  int n = 0;
  while (ovwHeNibble(p[n]) >= 0)
  {
    n++;
  }
  // One or two digits must end at a separator or at the end of the text. "4F 5A" is accepted,
  // while "4F5A" is a run of four digits and makes the whole text count as plain characters. *pp
  // is left alone on failure.
  if (n == 0 || n > 2 || (p[n] != 0 && !ovwHeSeparator(p[n])))
  {
    return -1;
  }
  *pp = p;
  return n;
}

static BOOL ovwHeIsHexPairs(const char *p)
{
  while (*p != 0)
  {
    if (ovwHeSeparator(*p))
    {
      p++;
      continue;
    }
    int n = ovwHeGroup(&p);
    if (n < 0)
    {
      return FALSE;
    }
    p += n;
  }
  // Text made up of separators alone also ends here as TRUE; a paste of it stores nothing. Short
  // words can pass too: "be" is a pair, "add" with its three digits is not.
  return TRUE;
}

ULONG ovwPasteDataHE(OVHEXEDIT *he, const char *text, BOOL *atMark)
{
  ENTER();
  *atMark = FALSE;
  const OVHEXEDBUF *c = he->curr;
  if (c == NULL || c->data == NULL || c->size == 0 || text == NULL || text[0] == 0)
  {
    RETURN(0);
  }
  int64_t offset = (int64_t)he->posCurBuf + he->posCursor;
  int64_t dest   = offset;
  int64_t max    = (int64_t)c->size - offset;
  int64_t s, e;
  // The mark is the destination only while the cursor is inside it, and its length then limits the
  // paste. With the mark [16, 20) and the cursor at 18, five pairs store four bytes at 16 to 19;
  // with the cursor at 20 all five go to 20 and on.
  if (ovwHeMarkRange(he, &s, &e) && offset >= s && offset < e)
  {
    dest    = s;
    max     = e - s;
    *atMark = TRUE;
  }
  // The view can start before the current item, so the cursor offset may be negative; such a
  // position, or one at or past the end, stores nothing.
  if (dest < 0 || max <= 0 || dest + max > (int64_t)c->size)
  {
    RETURN(0);
  }
  ULONG stored = 0;
  // The whole text is checked before the first byte is stored. The loop below relies on that:
  // ovwHeGroup cannot return -1 there, which would move p backwards.
  if (ovwHeIsHexPairs(text))
  {
    const char *p = text;
    while (*p != 0 && stored < max)
    {
      if (ovwHeSeparator(*p))
      {
        p++;
        continue;
      }
      int n = ovwHeGroup(&p);
      int v = 0;
      for (int i = 0; i < n; i++)
      {
        v = v * 16 + ovwHeNibble(p[i]);
      }
      c->data[dest + stored++] = (BYTE)v;
      p += n;
    }
  }
  else
  {
    // Plain text goes in character by character, with its blanks and line ends unchanged.
    for (const char *p = text; *p != 0 && stored < max; p++)
    {
      c->data[dest + stored++] = (BYTE)*p;
    }
  }
  TRACES(70, "stored %u bytes at %lld\n", stored, (long long)dest);
  RETURN(stored);
}

static void ovwHeCopyClip(OVHEXEDIT *he)
{
  char  status[160];
  char *text;
  ULONG shown = 0;

  const OVHEXEDBUF *c = he->curr;
  if (c == NULL || c->data == NULL || c->size == 0)
  {
    return;
  }
  // Without a mark the whole item is copied as a dump. A mark gives its bare bytes, unless
  // markDump asks for dump lines.
  BOOL dump = (he->markSize <= 0 || he->markDump) ? TRUE : FALSE;
  int64_t s = 0, e = 0;
  if (dump)
  {
    OVWINDOW *d = ovwWindowData(OVW_DESKTOP);
    text = ovwHdump2MemHE(he, (d != NULL) ? d->title : NULL, &shown);
  }
  else
  {
    // The range is taken here as well as in ovwSaveToMemHE because the status text needs the byte
    // count e - s.
    if (!ovwHeMarkRange(he, &s, &e))
    {
      return;
    }
    text = ovwSaveToMemHE(he);
  }
  if (text == NULL)
  {
    return;
  }
  if (OvCopyClipBoardText(text) == 0)
  {
    if (dump)
    {
      snprintf(status, sizeof(status),
               "Copied HEXDUMP for %u bytes to the clipboard in %lu characters", shown,
               (unsigned long)strlen(text));
    }
    else
    {
      snprintf(status, sizeof(status), "Copied %u %s bytes to the clipboard as %s",
               (unsigned)(e - s), "MARKED", he->asciiArea ? "ASCII" : "HEX-pairs");
    }
    ovwHeStatus(status);
  }
  // The text belongs to this function whether or not the copy succeeded, so both outcomes reach
  // this call.
  OvFreeMemory(text);
}

static ULONG ovwHePaste(OVWHANDLE hwnd, OVHEXEDIT *he)
{
  char status[160];
  BOOL atMark = FALSE;

  const OVHEXEDBUF *c = he->curr;
  if (c == NULL || c->data == NULL || c->size == 0)
  {
    return 0;
  }
  // Six characters for each byte of the item leave room for a form such as "0x4F, "; an item of
  // 512 bytes gets 3073.
  ULONG size = 6 * c->size + 1;
  char *text = (char *)OvAllocMemory(1, size);
  if (text == NULL)
  {
    return 0;
  }
  (void)OvPasteClipBoardLines(size, FALSE, text);
  ULONG stored = ovwPasteDataHE(he, text, &atMark);
  OvFreeMemory(text);
  if (stored != 0)
  {
    snprintf(status, sizeof(status), "Pasted %u bytes from clipboard at %s", stored,
             atMark ? "MARK" : "CURSOR");
    ovwHeStatus(status);
  }
  return ovwInvalidateWindow(hwnd, FALSE, FALSE);
}

static ULONG ovwHeFill(OVWHANDLE hwnd, OVHEXEDIT *he)
{
  char    answer[8] = "00";
  int64_t s = 0, e = he->curr->size;
  // A mark set in another item does not count: the fill then covers the entire current item, and
  // the prompt says so.
  BOOL    here = ovwHeMarkHere(he);

  if (!OvPrompt(0, 6, answer, "Specify hexadecimal value to erase the %s with",
                here ? "marked area" : "entire item"))
  {
    return 0;
  }
  if (here && !ovwHeMarkRange(he, &s, &e))
  {
    return 0;
  }
  // Only the low eight bits are kept, so "1FF" fills with FF. An answer without hexadecimal digits
  // converts to 0.
  BYTE value = (BYTE)(strtoul(answer, NULL, 16) & 0xFF);
  memset(he->curr->data + s, value, (size_t)(e - s));
  return ovwInvalidateWindow(hwnd, FALSE, FALSE);
}

BOOL ovwHexEditMarkKey(OVWHANDLE hwnd, OVHEXEDIT *he, ULONG key, ULONG *result)
{
  int64_t offset = (int64_t)he->posCurBuf + he->posCursor;
  int64_t size   = he->curr->size;
  int64_t column = (he->cols != 0) ? he->posCursor % he->cols : 0;
  int64_t s, e;

  *result = 0;
  switch (key)
  {
    case a_1: case a_2: case a_3: case a_4: case a_5:
    case a_6: case a_7: case a_8: case a_9: case a_0:
      // The length comes from the distance between key codes, so a_1 to a_9 have to be
      // consecutive; a_0 stands apart and means 10.
      ovwHeSetMark(he, offset, (key == a_0) ? 10 : key - a_1 + 1);
      break;
    case a_A:
      ovwHeSetMark(he, 0, size);
      break;
    case a_S:
      ovwHeSetMark(he, 0, offset + 1);
      break;
    case a_E:
      ovwHeSetMark(he, offset, size - offset);
      break;
    case a_J:
      // From the start of the cursor's row through the cursor: offset 37 in column 5 marks 6 bytes
      // from 32. The next case marks the rest of the row, cursor included.
      ovwHeSetMark(he, offset - column, column + 1);
      break;
    case a_K:
      ovwHeSetMark(he, offset, he->cols - column);
      break;
    case a_L:
    {
      int64_t line = offset - column;
      if (he->markSize <= 0)
      {
        ovwHeSetMark(he, line, he->cols);
      }
      else if (he->markStart < line)
      {
        // The mark now ends with the cursor's row, whether that lengthens or shortens it. With 16
        // columns, start 16 and the cursor at 37, line is 32 and the size becomes 32, bytes 16 to
        // 47.
        he->markSize = (int32_t)(line + he->cols - he->markStart);
        ovwHeCutMark(he);
      }
      else if (he->markStart > line)
      {
        he->markSize  = (int32_t)(he->markStart - line + he->cols);
        he->markStart = (int32_t)line;
        ovwHeCutMark(he);
      }
      break;
    }
    case a_B:
      if (he->markSize <= 0)
      {
        ovwHeSetMark(he, offset, 1);
      }
      else if (he->markStart < offset)
      {
        he->markSize = (int32_t)(offset + 1 - he->markStart);
        ovwHeCutMark(he);
      }
      else if (he->markStart > offset)
      {
        // The old start becomes the last marked byte: start 20 with the cursor at 10 gives 11
        // bytes, 10 to 20.
        he->markSize  = (int32_t)(he->markStart - offset + 1);
        he->markStart = (int32_t)offset;
        ovwHeCutMark(he);
      }
      break;
    case a_U:
      he->markStart = 0;
      he->markSize  = 0;
      break;
    case a_H:
      if (ovwHeMarkHere(he))
      {
        he->markDump = !he->markDump;
      }
      break;
    case a_R:
      if (!ovwHeMarkHere(he) || !ovwHeMarkRange(he, &s, &e))
      {
        // The key is consumed, but *result stays 0 because nothing changed that needs a repaint.
        return TRUE;
      }
      // Reverses the marked bytes in place, 01 02 03 becoming 03 02 01; with an odd count the
      // middle byte stays.
      for (int64_t i = s, j = e - 1; i < j; i++, j--)
      {
        BYTE t = he->curr->data[i];
        he->curr->data[i] = he->curr->data[j];
        he->curr->data[j] = t;
      }
      break;
    case a_O:
    case a_G:
    case a_M:
    {
      if (!ovwHeMarkRange(he, &s, &e))
      {
        return TRUE;
      }
      int64_t n = e - s;
      // The copy stops at the item's end: 16 marked bytes with the cursor at 508 of 512 copy 4.
      if (n > size - offset)
      {
        n = size - offset;
      }
      // Source and destination may overlap, which memcpy would not allow. The source bytes are not
      // erased; a_M differs from the other two keys in that the mark follows the copy.
      memmove(he->curr->data + offset, he->curr->data + s, (size_t)n);
      if (key == a_M)
      {
        ovwHeSetMark(he, offset, n);
      }
      break;
    }
    case a_F:
    case c_E:
      *result = ovwHeFill(hwnd, he);
      return TRUE;
    case a_C:
    case c_INSERT:
    case c_C:
      ovwHeCopyClip(he);
      return TRUE;
    case a_V:
    case a_INSERT:
    case c_V:
      *result = ovwHePaste(hwnd, he);
      return TRUE;
    default:
      return FALSE;
  }
  TRACES(70, "mark base:%llx start:%d size:%d dump:%d\n", (unsigned long long)he->markBase,
         he->markStart, he->markSize, (int)he->markDump);
  *result = ovwInvalidateWindow(hwnd, FALSE, FALSE);
  return TRUE;
}

ULONG ovwHexEditSetMarkRect(OVWHANDLE hwnd, OVHEXEDIT *he, const OVRECT *rect)
{
  OVWINDOW *w = ovwWindowData(hwnd);

  ENTER();
  if (rect == NULL || w == NULL || he->cols == 0 || he->curr == NULL || he->curr->data == NULL ||
      he->curr->size == 0)
  {
    RETURN(0);
  }
  int cols = he->cols;
  // Column of the bracket before the ASCII area. With 16 columns it is 56: pairs start at 8 + 3 *
  // j and the ASCII cells are 57 to 72. Row 0 holds the column heads, so data rows count from 1.
  int a    = 3 * cols + 8;
  int c1   = rect->left - w->client.left;
  int r1   = rect->top - w->client.top;
  int c2   = rect->right - w->client.left;
  int r2   = rect->bottom - w->client.top;
  int64_t size = he->curr->size;

  // The old cursor cells must be restored before posCursor changes, since the drawing derives
  // their place from it.
  ovwHexEditShowCursor(hwnd, FALSE, ovwHexEditChanged(he), he);
  // A drag that touches the position column on the left or anything right of the ASCII area marks
  // for a dump.
  he->markDump = (c1 <= 6 || c2 <= 6 || c1 > a + cols || c2 > a + cols) ? TRUE : FALSE;
  if (c1 < 7)
  {
    // Starting in the position column selects full rows: c1 becomes the first pair and c2 the last
    // one, as (a - 1 - 8) / 3 is cols - 1.
    c1 = 8;
    c2 = a - 1;
  }
  else if (c1 == a)
  {
    c1 = a + 1;
  }
  else if (c1 > a + cols)
  {
    c1 = a + cols;
  }
  if (c2 == a)
  {
    c2 = a - 1;
  }
  else if (c2 > a + cols)
  {
    c2 = a + cols;
  }
  if ((int64_t)he->posCurBuf + (int64_t)(r1 - 1) * cols < 0)
  {
    // The first row of the drag begins before the current item, so the cursor goes to data[0]:
    // with posCurBuf -32 that is posCursor 32.
    he->posCursor    = -he->posCurBuf;
    he->hexLowNibble = 0;
  }
  else
  {
    he->posCursor = (r1 - 1) * cols;
    if (c1 > a)
    {
      he->posCursor += c1 - a - 1;
    }
    else
    {
      he->posCursor += (c1 - 8) / 3;
      // The second digit and the gap behind a pair both select the low nibble.
      he->hexLowNibble = ((c1 - 8) % 3 != 0) ? 1 : 0;
    }
  }
  // A drag starting beyond the current item keeps the cursor on its last byte.
  if ((int64_t)he->posCurBuf + he->posCursor >= size)
  {
    he->posCursor = (int32_t)(size - 1 - he->posCurBuf);
  }
  he->asciiArea = (c1 > a) ? TRUE : FALSE;
  ovwHexEditShowCursor(hwnd, TRUE, ovwHexEditChanged(he), he);

  // The end counts from posCurBuf, like posCursor, so the difference of the two gives the size.
  // With 16 columns, c2 = 60 and r2 = 2 give 3 + 16 = 19; a cursor at 16 makes a mark of 4 bytes.
  // A drag that ends before its start still marks one byte.
  int64_t end = ((c2 > a) ? c2 - a - 1 : (c2 - 8) / 3) + (int64_t)cols * (r2 - 1);
  he->markBase  = he->curr->offset;
  he->markStart = he->posCurBuf + he->posCursor;
  int64_t msize = end - he->posCursor + 1;
  he->markSize  = (int32_t)((msize < 1) ? 1 : msize);
  ovwHeCutMark(he);
  RETURN(0);
}
