// Keyboard handling of text viewers, entry fields and buttons.
#include "lib/window/keys_text.h"

#include <cstdio>
#include <cstring>

#include "lib/abort.h"
#include "lib/anchor.h"
#include "lib/clipboard.h"
#include "lib/keys.h"
#include "lib/memory.h"
#include "lib/print.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "lib/window/history.h"
#include "lib/window/paint.h"
#include "lib/window/selist.h"
#include "lib/window/ovwindow.h"
#include "lib/window/listdlg.h"

// Applies a keystroke to a text viewer, an entry field or a button, with one entry point for each,
// and posts keys it has no use for to the owner. The viewer recounts its lines on every key,
// derives its scroll limits from them and then moves the view or the mark. The entry field gathers
// its state in a record that the editing helpers share, changes the window's buffer in place and
// sets the cursor at the end. Buttons mostly turn keys into messages, and the automatic kinds also
// update the value they point to.
static inline void *ovwPv(uintptr_t value)
{
  return (void *)value;
}

static ULONG ovwToOwner(OVWINBASE *base, void *mp1, void *mp2)
{
  (void)ovwPostMsg(base->owner, WM_CHAR, mp1, mp2);
  return rc_ok;
}

// Bit of the history setting that asks for completion filtering.
static BOOL ovwHistFilter()
{
  return (ovwa->historyMode & 1) ? TRUE : FALSE;
}

// --- text viewer ------------------------------------------------------------

// Lines of the paragraph that starts at line top.
static ULONG ovwParagraph(char **lines, ULONG top)
{
  ULONG j   = 0;
  ULONG run = 0;

  // Relies on the NULL pointer that ends the line array; top must not lie beyond it.
  for (char **l = lines + top; *l != NULL; l++, j++)
  {
    if ((*l)[0] == 0)
    {
      // After more than 160 lines a single empty line is enough to stop, which avoids the harder
      // limit below cutting through text.
      if (j > 160)
      {
        return j;
      }
      run++;
    }
    else
    {
      run = 0;
    }
    if (j > 200 || run >= 3)
    {
      return (j >= 2) ? j - 2 : 0;
    }
  }
  return j;
}

// With a mark it copies a rectangle of markLines by markSize, and without one the paragraph at the
// top of the view. A markSize of 0 is what "no mark" means. n is the number of lines, and the
// range is cut to it.
static void ovwTvCopy(OVWINDOW *w, ULONG n)
{
  char **lines = w->tv.lines;
  BOOL   mark  = (w->tv.markSize != 0) ? TRUE : FALSE;
  ULONG  first = mark ? w->tv.markLine : w->tv.topLine;
  ULONG  count = mark ? (ULONG)w->tv.markLines : ovwParagraph(lines, w->tv.topLine);
  size_t size  = 1;

  if (first >= n)
  {
    return;
  }
  if (first + count > n)
  {
    count = n - first;
  }
  // An upper limit: each line is counted with the full mark width plus a newline, although shorter
  // lines deliver less.
  for (ULONG i = 0; i < count; i++)
  {
    size += (mark ? (size_t)w->tv.markSize : strlen(lines[first + i])) + 1;
  }
  char *text = (char *)OvAllocMemory(1, size);
  if (text == NULL)
  {
    return;
  }
  char *out = text;
  for (ULONG i = 0; i < count; i++)
  {
    const char *line = lines[first + i];
    size_t      len  = strlen(line);
    if (mark)
    {
      // Takes the part of the mark that the line really covers. For markCol 6 and markSize 8, a
      // line of 10 characters gives 4, and a line of 5 gives none and leaves just its newline.
      size_t from = (size_t)w->tv.markCol;
      size_t take = (from < len) ? len - from : 0;
      take = (take > (size_t)w->tv.markSize) ? (size_t)w->tv.markSize : take;
      memcpy(out, line + ((from < len) ? from : len), take);
      out += take;
    }
    else
    {
      memcpy(out, line, len);
      out += len;
    }
    *out++ = '\n';
  }
  *out = 0;
  if (OvCopyClipBoardText(text) == 0)
  {
    char status[128];
    if (mark && count == 1)
    {
      snprintf(status, sizeof(status), "Copied %hd Marked-area bytes to the clipboard", w->tv.markSize);
    }
    else
    {
      snprintf(status, sizeof(status), "Copied %hd lines of %s to the clipboard", (short)count,
               mark ? "Marked-area" : "text");
    }
    ovwSetSbviewStatus(status, 0);
    (void)OvSleepMsec(900);
  }
  OvFreeMemory(text);
}

ULONG ovwIkeyTextview(OVWHANDLE hwnd, void *mp1, void *mp2)
{
  OVWINBASE *base = ovwHandle2Base(hwnd);
  ULONG      key  = (ULONG)(uintptr_t)mp2;

  ENTER();
  if (base == NULL || base->window == NULL)
  {
    RETURN(OVW_RC_BADHANDLE);
  }
  OVWINDOW *w     = base->window;
  char    **lines = w->tv.lines;
  ULONG     rows  = (ULONG)(w->client.bottom - w->client.top + 1);
  int       cols  = w->client.right - w->client.left + 1;
  ULONG     n     = 0;
  int       m     = 0;
  // Counted afresh on every key, since the scroll limits follow from the number of lines and the
  // longest one. Without a line array both stay 0.
  for (; lines != NULL && lines[n] != NULL; n++)
  {
    int len = (int)strlen(lines[n]);
    m = (len > m) ? len : m;
  }
  w->tv.maxTop  = (n > rows) ? n - rows + 1 : 0;
  w->tv.maxLeft = (int16_t)((m > cols) ? m - cols + 1 : 0);
  ULONG   top   = w->tv.topLine;
  int16_t left  = w->tv.leftCol;
  BOOL    paint = FALSE;

  switch (key)
  {
    case c_A:
      // A short text is marked as a whole, a longer one only for the paragraph at the top of the
      // view.
      if (n < 24)
      {
        w->tv.markLine  = 0;
        w->tv.markLines = (int16_t)n;
        w->tv.markSize  = (int16_t)m;
      }
      else
      {
        ULONG count = ovwParagraph(lines, top);
        // Starts at 1, because a width of 0 would read as no mark at all when the paragraph holds
        // only empty lines.
        int   width = 1;
        for (ULONG i = 0; i < count; i++)
        {
          int len = (int)strlen(lines[top + i]);
          width = (len > width) ? len : width;
        }
        w->tv.markLine  = top;
        w->tv.markLines = (int16_t)count;
        w->tv.markSize  = (int16_t)width;
      }
      w->tv.markCol = 0;
      paint = TRUE;
      break;
    case c_C: case a_C: case c_INSERT:
      if (lines != NULL)
      {
        ovwTvCopy(w, n);
      }
      break;
    case ',': case '<': case a_COMMA: case k_LEFT:
      if (w->tv.leftCol > 0)
      {
        w->tv.leftCol--;
      }
      paint = TRUE;
      break;
    case '.': case '>': case a_DOT: case k_RIGHT:
      if (w->tv.leftCol < w->tv.maxLeft)
      {
        w->tv.leftCol++;
      }
      paint = TRUE;
      break;
    // Home and End move sideways here; Ctrl+Home and Ctrl+End go to the first and last line.
    case k_HOME:  w->tv.leftCol = 0;              paint = (left != 0); break;
    case k_END:   w->tv.leftCol = w->tv.maxLeft;  paint = (left != w->tv.maxLeft); break;
    case k_UP:
      if (top > 0)
      {
        w->tv.topLine--;
      }
      paint = TRUE;
      break;
    case k_DOWN:
      if (top < w->tv.maxTop)
      {
        w->tv.topLine++;
      }
      paint = TRUE;
      break;
    case k_PGUP:
      if (top <= rows)
      {
        w->tv.topLine = 0;
        paint = (top != 0);
      }
      else
      {
        ULONG t    = top;
        // A text whose first line begins with '#' is paged as help, with the adjustment below.
        BOOL  help = (lines[0][0] == '#');
        w->tv.topLine = t - rows;
        while (help && lines[t - 1][0] == 0 && lines[t - rows][0] != '#' && t - rows > rows)
        {
          w->tv.topLine = t - rows - 1;
          t--;
        }
        paint = TRUE;
      }
      break;
    case k_PGDN:
      if (top + rows > w->tv.maxTop)
      {
        w->tv.topLine = w->tv.maxTop;
        paint = (top != w->tv.maxTop);
      }
      else
      {
        w->tv.topLine = top + rows;
        // Skips empty lines at the head of the new page, but never past maxTop.
        while (w->tv.topLine < n && lines[w->tv.topLine][0] == 0 && w->tv.topLine + 1 <= w->tv.maxTop)
        {
          w->tv.topLine++;
        }
        paint = TRUE;
      }
      break;
    case c_HOME:  w->tv.topLine = 0;             paint = (top != 0); break;
    case c_END:   w->tv.topLine = w->tv.maxTop;  paint = (top != w->tv.maxTop); break;
    case a_U:
      w->tv.markSize = 0;
      paint = TRUE;
      break;
    case s_F2: case a_F2:
      for (ULONG i = 0; i < n; i++)
      {
        // Prints a run of empty lines as a single one.
        if (lines[i][0] == 0 && i > 0 && lines[i - 1][0] == 0)
        {
          continue;
        }
        OvPrint("%s\n", lines[i]);
      }
      break;
    default:
      RETURN(ovwToOwner(base, mp1, mp2));
  }
  RETURN(paint ? ovwInvalidateWindow(base->self, TRUE, TRUE) : rc_ok);
}

// --- entry field --------------------------------------------------------------

struct OVWEF
{
  OVWINBASE *base;
  OVWINDOW  *w;
  // The window's own buffer, edited in place; it has room for maxLength characters and the
  // terminator.
  char      *buf;
  // Length of the text. ovwEfRemove and ovwEfSetText update it together with the buffer, and later
  // steps for the same key depend on it.
  int        len;          // L
  int        width;        // W
  // Index of the cursor in the buffer, leftOffset + cursorPos, taken once when the key arrives.
  // Edits do not update it, and it may lie beyond the end of the text.
  int        pos;          // P
};

static ULONG ovwEfPaint(OVWEF *f)
{
  return ovwInvalidateWindow(f->base->self, FALSE, TRUE);
}

// Replaces the whole text, cut to maxLength, and returns cursor and view to the start. NULL gives
// an empty field. The new text must not point into the field's own buffer, because snprintf does
// not allow source and target to overlap.
static void ovwEfSetText(OVWEF *f, const char *text)
{
  int max = f->w->ef.maxLength;
  snprintf(f->buf, (size_t)max + 1, "%s", (text != NULL) ? text : "");
  f->w->ef.cursorPos  = 0;
  f->w->ef.leftOffset = 0;
  f->len              = (int)strlen(f->buf);
}

// Moving the cursor alone needs no repaint, but a view that was scrolled does. Callers that have
// also changed the text pass TRUE to force one.
static ULONG ovwEfHome(OVWEF *f, BOOL always)
{
  BOOL changed = (f->w->ef.leftOffset != 0);
  f->w->ef.cursorPos  = 0;
  f->w->ef.leftOffset = 0;
  return (changed || always) ? ovwEfPaint(f) : rc_ok;
}

// Closes the gap and moves the terminator along: removing 2 at index 2 of "abcdef" shifts the 3
// bytes "ef" plus terminator and leaves "abef". A count that reaches past the end is cut, and a
// start beyond the text does nothing, so a mark outside the text is acceptable here.
static void ovwEfRemove(OVWEF *f, int at, int count)
{
  if (at >= f->len || count <= 0)
  {
    return;
  }
  if (at + count > f->len)
  {
    count = f->len - at;
  }
  memmove(f->buf + at, f->buf + at + count, (size_t)(f->len - at - count + 1));
  f->len -= count;
}

// Copies (or cuts) to the clipboard; the repaint result of a cut.
static ULONG ovwEfCopy(OVWEF *f, BOOL cut)
{
  OVWINDOW *w = f->w;
  char     *text;

  if (w->ef.markSize == 0)
  {
    if (cut)
    {
      (void)OvNamedMessage(TRUE, 0, " ERROR: No mark to CUT ",
                           "You can not CUT to the clipboard if there is no marked area");
      return rc_ok;
    }
    // Without a mark, the text from the cursor to the end is taken. If only blanks follow, the
    // search restarts at the beginning: "  abc  " with the cursor on the last blank still gives
    // "abc".
    const char *from = (f->pos < f->len) ? f->buf + f->pos : f->buf;
    while (*from == ' ')
    {
      from++;
    }
    if (*from == 0)
    {
      from = f->buf;
      while (*from == ' ')
      {
        from++;
      }
    }
    if (*from == 0)
    {
      (void)OvNamedMessage(TRUE, 0, " ERROR: No text to copy ",
                           "You can not copy an empty field or marked area to the clipboard");
      return rc_ok;
    }
    size_t len = strlen(from);
    // Trailing blanks are dropped, as they often come only from moving the cursor beyond the text.
    while (len > 0 && from[len - 1] == ' ')
    {
      len--;
    }
    text = (char *)OvAllocMemory(1, len + 1);
    if (text == NULL)
    {
      return rc_ok;
    }
    memcpy(text, from, len);
  }
  else
  {
    int size = w->ef.markSize;
    int col  = w->ef.markCol;
    text = (char *)OvAllocMemory(1, (size_t)size + 1);
    if (text == NULL)
    {
      return rc_ok;
    }
    // The copy always has the full width of the mark, with blanks where the text ends: "abcdef"
    // marked from column 4 for 5 gives "ef" and three blanks.
    memset(text, ' ', (size_t)size);
    if (col < f->len)
    {
      int take = (f->len - col < size) ? f->len - col : size;
      memcpy(text, f->buf + col, (size_t)take);
    }
  }
  if (OvCopyClipBoardText(text) == 0)
  {
    char status[80];
    snprintf(status, sizeof(status), "Copied %u entryfield bytes to the clipboard",
             (unsigned)strlen(text));
    ovwSetSbviewStatus(status, 0);
  }
  OvFreeMemory(text);
  if (cut)
  {
    ovwEfRemove(f, w->ef.markCol, w->ef.markSize);
    // The mark's columns described text that is now gone, so the mark goes with it.
    w->ef.markSize = 0;
    return ovwEfPaint(f);
  }
  return rc_ok;
}

static ULONG ovwEfPaste(OVWEF *f)
{
  OVWINDOW *w   = f->w;
  int       max = w->ef.maxLength;
  char     *clip = (char *)OvAllocMemory(1, (size_t)max + 1);
  // Room for a full field and a full clipboard text together, plus the terminator, so joining them
  // cannot overrun the block.
  char     *work = (char *)OvAllocMemory(1, (size_t)(2 * max) + 2);
  ULONG     rc   = rc_ok;

  if (clip != NULL && work != NULL)
  {
    ULONG got = OvPasteClipBoardLines((ULONG)max + 1, TRUE, clip);
    // A paste that yields nothing, or a result above maxLength, leaves the field and its mark
    // untouched.
    if (got != 0 && got <= (ULONG)max && clip[0] != 0)
    {
      int at = f->pos;
      // A cursor inside the mark means the paste replaces the marked text. With the mark
      // elsewhere, the text is inserted at the cursor and the mark stays.
      if (w->ef.markSize != 0 && f->pos >= w->ef.markCol && f->pos < w->ef.markCol + w->ef.markSize)
      {
        ovwEfRemove(f, w->ef.markCol, w->ef.markSize);
        at = w->ef.markCol;
        w->ef.markSize = 0;
      }
      // A cursor beyond the text pastes directly at its end, without filling the gap with blanks.
      at = (at > f->len) ? f->len : at;
      // Built apart and then cut: the field's buffer holds maxLength + 1 bytes only.
      int plen = (int)strlen(clip);
      memcpy(work, f->buf, (size_t)at);
      memcpy(work + at, clip, (size_t)plen);
      strcpy(work + at + plen, f->buf + at);
      work[max - 1 >= 0 ? max - 1 : 0] = 0;
      strcpy(f->buf, work);
      f->len = (int)strlen(f->buf);
      int index = f->pos + plen;
      if (index > w->ef.leftOffset + f->width)
      {
        w->ef.leftOffset = (int16_t)(index - f->width);
      }
      w->ef.cursorPos = (int16_t)(index - w->ef.leftOffset);
      rc = ovwEfPaint(f);
    }
  }
  OvFreeMemory(clip);
  OvFreeMemory(work);
  return rc;
}

static ULONG ovwEfRecall(OVWEF *f, ULONG key)
{
  OVHISTORY *h = f->w->ef.history;
  char       prefix[128];
  const char *found = NULL;
  // Only the text before the cursor serves as search prefix, limited to 127 characters to leave
  // room for the terminator.
  int        plen   = (f->pos < 127) ? f->pos : 127;

  memcpy(prefix, f->buf, (size_t)plen);
  prefix[plen] = 0;
  if (key == c_D)
  {
    (void)ovwDelCurrentHistory(h);
    // After a deletion the prefix is used whether or not filtering is switched on. If no other
    // entry matches, the field keeps its text; the plain step to an older entry is taken only with
    // the cursor at the start.
    found = (f->pos > 0) ? ovwRfndHistory(h, prefix, TRUE) : NULL;
    if (found == NULL && f->pos == 0)
    {
      found = ovwGetHistory(h, 1);
    }
  }
  else if (key == k_UP)
  {
    // Up goes to older entries and Down to newer ones, by prefix when filtering is on and there is
    // text before the cursor, and one entry at a time otherwise.
    found = (ovwHistFilter() && f->pos > 0) ? ovwRfndHistory(h, prefix, TRUE) : ovwGetHistory(h, 1);
  }
  else
  {
    found = (ovwHistFilter() && f->pos > 0) ? ovwFindHistory(h, prefix, TRUE) : ovwGetHistory(h, 2);
  }
  if (found != NULL)
  {
    ovwEfSetText(f, found);
  }
  return ovwEfPaint(f);
}

static ULONG ovwEfHistoryList(OVWEF *f)
{
  OVHISTORY *h = f->w->ef.history;
  OVSELIST  *list = NULL;
  // Stays empty unless filtering applies, and an empty prefix lists the whole history.
  char       prefix[128] = "";

  if (ovwHistFilter() && f->pos > 0)
  {
    int plen = (f->pos < 127) ? f->pos : 127;
    memcpy(prefix, f->buf, (size_t)plen);
    prefix[plen] = 0;
  }
  if (OvSelistHistory(h, prefix, &list) != rc_ok || list == NULL)
  {
    (void)OvNamedMessage(TRUE, 0, " HISTORY: selection error ",
                         "There are no history items that match the selection criteria");
    return rc_ok;
  }
  char title[32];
  snprintf(title, sizeof(title), "History (%u)", (unsigned)list->count);
  list->options |= 0x10;
  ULONG r = ovwListBox(OVW_DESKTOP, f->base->self, &f->w->border, title, "", f->w->helpid, 0x2000,
                       141, 157, list);
  // Result 4 asks for a deletion. The field then posts F11 to itself, so the list is built again
  // from the changed history instead of being patched.
  if (r == 4)
  {
    h->current = (USHORT)list->selected;
    (void)ovwDelCurrentHistory(h);
    (void)ovwPostMsg(f->base->self, WM_CHAR, NULL, ovwPv(k_F11));
  }
  else if (r != 2 && r >= 101 && r - 101 < h->count)
  {
    // Item values are the entry index plus 101, so 104 stands for entry 3. Making it current first
    // lets the next call, with select 0, return its text.
    h->current = (USHORT)(r - 101);
    ovwEfSetText(f, ovwGetHistory(h, 0));
  }
  (void)ovSelDestroy(&list);
  return ovwEfPaint(f);
}

// DIGITS is tested first and decides alone when both styles are set. A refused key is not
// swallowed: the caller passes it to the owner.
static BOOL ovwEfAccepts(ULONG style, ULONG key)
{
  if (style & DIGITS)
  {
    return (key >= '0' && key <= '9') ? TRUE : FALSE;
  }
  if (style & HEXDIGITS)
  {
    return ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'F') || (key >= 'a' && key <= 'f'))
         ? TRUE : FALSE;
  }
  return (key >= 32 && key <= 255 && key != '`') ? TRUE : FALSE;
}

static ULONG ovwEfChar(OVWEF *f, ULONG key)
{
  OVWINDOW *w   = f->w;
  int       max = w->ef.maxLength;
  int       p   = f->pos;

  // No character fits at or beyond maxLength. The key is consumed without a repaint.
  if (p >= max)
  {
    return rc_ok;
  }
  while (f->len < p)                 // a cursor beyond the text: blanks up to it
  {
    f->buf[f->len++] = ' ';
    f->buf[f->len]   = 0;
  }
  // A full field takes the key over the character at the cursor, as in
  // overwrite mode: ignoring it left a two-digit field deaf until cleared.
  if (ovwa->insert && (f->len < max))
  {
    // The count includes the terminator: inserting at index 1 of "abc" moves 3 bytes, 'b', 'c' and
    // the zero.
    memmove(f->buf + p + 1, f->buf + p, (size_t)(f->len - p + 1));
    f->len++;
  }
  else if (p == f->len)
  {
    // At the end of the text a blank is appended first, so that the store below replaces a
    // character and never the terminator.
    f->buf[f->len++] = ' ';
    f->buf[f->len]   = 0;
  }
  f->buf[p] = (char)key;
  // The cursor advances until the last column, after which the view scrolls if the field can hold
  // more than it shows.
  if (w->ef.cursorPos < f->width - 1)
  {
    w->ef.cursorPos++;
  }
  else if (f->width < max)
  {
    w->ef.leftOffset++;
  }
  else if (f->buf[0] == ' ')
  {
    // A field that cannot scroll shifts left by giving up a leading blank. With width 3, typing 5
    // on the last column of " 12" gives " 15" and then "15", and the cursor is left just behind
    // the text for the next key.
    ovwEfRemove(f, 0, 1);
  }
  return ovwEfPaint(f);
}

ULONG ovwIkeyEntryfield(OVWHANDLE hwnd, void *mp1, void *mp2)
{
  OVWINBASE *base = (hwnd != 0) ? ovwHandle2Base(hwnd) : NULL;
  ULONG      key  = (ULONG)(uintptr_t)mp2;
  ULONG      rc   = rc_ok;

  ENTER();
  if (base == NULL || base->window == NULL || base->window->ef.buf == NULL)
  {
    RETURN(OVW_RC_BADHANDLE);
  }
  OVWINDOW *w = base->window;
  OVWEF     f = {base, w, w->ef.buf, (int)strlen(w->ef.buf),
                 w->client.right - w->client.left + 1, w->ef.leftOffset + w->ef.cursorPos};
  // At least one column, so that the scroll and cursor arithmetic below never works with an empty
  // or negative width.
  f.width       = (f.width > 0) ? f.width : 1;
  // The extra 1 leaves a column for the cursor behind the text: 30 characters in 20 columns give
  // 11, and End then puts the cursor in column 19, index 30.
  w->ef.maxLeft = (int16_t)((f.len > f.width) ? f.len - f.width + 1 : 0);

  switch (key)
  {
    case c_A:
      w->ef.markCol  = 0;
      w->ef.markSize = (int16_t)f.len;
      rc = ovwEfPaint(&f);
      break;
    case c_B:
      ovwEfRemove(&f, 0, f.pos);
      rc = ovwEfHome(&f, TRUE);
      break;
    case c_C: case a_C: case c_INSERT:
      rc = ovwEfCopy(&f, FALSE);
      break;
    case c_X: case a_X:
      rc = ovwEfCopy(&f, TRUE);
      break;
    case c_D:
      rc = (w->ef.history != NULL) ? ovwEfRecall(&f, key) : ovwEfPaint(&f);
      break;
    case c_E:
      if (f.pos < f.len)
      {
        f.buf[f.pos] = 0;
      }
      rc = ovwEfPaint(&f);
      break;
    case k_BACKSP:
      if (f.pos > 0)
      {
        // Moves the cursor, or failing that the view, before the character goes. f.pos still holds
        // the old index, so the one to remove is at f.pos - 1.
        if (w->ef.cursorPos > 0)
        {
          w->ef.cursorPos--;
        }
        else if (w->ef.leftOffset > 0)
        {
          w->ef.leftOffset--;
        }
        ovwEfRemove(&f, f.pos - 1, 1);
        rc = ovwEfPaint(&f);
      }
      break;
    case c_K:
      (void)ovwAdd2History(base->self, f.buf);
      ovwEfSetText(&f, "");
      rc = ovwEfPaint(&f);
      break;
    case k_ENTER:
      (void)ovwAdd2History(base->self, f.buf);
      // In a dialog the text stays in the field, and the owner receives Enter with the field's id
      // in mp1. Elsewhere the field is emptied for the next entry.
      if (w->style & DLGFIELD)
      {
        (void)ovwPostMsg(base->owner, WM_CHAR, ovwPv(base->us[WINDOW_ID]), mp2);
        break;
      }
      ovwEfSetText(&f, "");
      rc = ovwEfPaint(&f);
      break;
    case c_O: case k_F11:
      if (w->ef.history != NULL)
      {
        rc = ovwEfHistoryList(&f);
      }
      break;
    case c_V: case a_V: case a_INSERT:
      rc = ovwEfPaste(&f);
      break;
    case k_ESCAPE:
      // In a dialog Escape belongs to the owner; in other fields it clears the text.
      if (w->style & DLGFIELD)
      {
        RETURN(ovwToOwner(base, mp1, mp2));
      }
      f.buf[0] = 0;
      rc = ovwEfHome(&f, TRUE);
      break;
    case c_BACKSP:
      f.buf[0] = 0;
      rc = ovwEfHome(&f, TRUE);
      break;
    case a_U:
      w->ef.markSize = 0;
      rc = ovwEfPaint(&f);
      break;
    case k_HOME:
      rc = ovwEfHome(&f, FALSE);
      break;
    case k_UP: case k_DOWN:
      // Without a history, Up and Down move to the neighbouring window instead.
      if (w->ef.history == NULL)
      {
        (void)ovwSetFocus((key == k_UP) ? ovwFindPrevFocus(base->self, FALSE)
                                        : ovwFindNextFocus(base->self, FALSE));
        RETURN(rc_ok);
      }
      rc = ovwEfRecall(&f, key);
      break;
    case k_LEFT:
      if (w->ef.cursorPos > 0)
      {
        w->ef.cursorPos--;
      }
      else if (w->ef.leftOffset > 0)
      {
        // Only scrolling needs a repaint. A move within the visible part is completed by the
        // cursor update at the end.
        w->ef.leftOffset--;
        rc = ovwEfPaint(&f);
      }
      break;
    case k_RIGHT:
      if (f.pos < w->ef.maxLength - 1)
      {
        // Stepping right past the end adds a real blank, so the text grows along with the cursor.
        if (f.pos >= f.len)
        {
          f.buf[f.len++] = ' ';
          f.buf[f.len]   = 0;
        }
        if (w->ef.cursorPos < f.width - 1)
        {
          w->ef.cursorPos++;
        }
        else if (f.width < w->ef.maxLength)
        {
          w->ef.leftOffset++;
          rc = ovwEfPaint(&f);
        }
      }
      else if (w->ef.maxLength == f.width)
      {
        // At the last position of a field that cannot scroll, a leading blank is given up, as when
        // typing there.
        if (f.buf[0] == ' ')
        {
          ovwEfRemove(&f, 0, 1);
        }
        rc = ovwEfPaint(&f);
      }
      break;
    case k_END:
    {
      int16_t old = w->ef.leftOffset;
      w->ef.leftOffset = w->ef.maxLeft;
      w->ef.cursorPos  = (int16_t)((f.len < f.width - 1) ? f.len : f.width - 1);
      rc = (old != w->ef.leftOffset) ? ovwEfPaint(&f) : rc_ok;
      break;
    }
    case k_INSERT:
      // The flag is kept in the anchor, so the switch applies to every entry field and not just
      // this one.
      ovwa->insert = !ovwa->insert;
      ovwSetCursorStyle(base->self, ovwa->insert);
      break;
    case k_DELETE:
      // A mark takes precedence over the character at the cursor, wherever the cursor stands.
      if (w->ef.markSize != 0)
      {
        ovwEfRemove(&f, w->ef.markCol, w->ef.markSize);
        w->ef.markSize = 0;
        rc = ovwEfPaint(&f);
      }
      else if (f.pos < f.len)
      {
        ovwEfRemove(&f, f.pos, 1);
        rc = ovwEfPaint(&f);
      }
      break;
    case c_LEFT: case c_RIGHT:
    {
      int index = f.pos;
      if (key == c_LEFT)
      {
        if (f.pos < 1)
        {
          RETURN(ovwToOwner(base, mp1, mp2));
        }
        // Skips the blanks to the left, then runs to the start of that word: in "one two three",
        // index 8 leads over 7 and 6 to 4. At the start of the field the key goes to the owner.
        index = f.pos - 1;
        while (index > 0 && f.buf[index] == ' ')
        {
          index--;
        }
        while (index > 0 && f.buf[index - 1] != ' ')
        {
          index--;
        }
      }
      else
      {
        if (f.pos >= f.len - 1)
        {
          RETURN(ovwToOwner(base, mp1, mp2));
        }
        // Leaves the current word, then the blanks after it: in "one two three", index 4 leads to
        // 7 and then 8. From the last character on, the owner gets the key.
        while (index < f.len - 1 && f.buf[index] != ' ')
        {
          index++;
        }
        while (index < f.len - 1 && f.buf[index] == ' ')
        {
          index++;
        }
      }
      int16_t old = w->ef.leftOffset;
      if (index < w->ef.leftOffset)
      {
        w->ef.leftOffset = (int16_t)index;
      }
      else if (index > w->ef.leftOffset + f.width)
      {
        w->ef.leftOffset = (int16_t)(index - f.width);
      }
      w->ef.cursorPos = (int16_t)(index - w->ef.leftOffset);
      rc = (old != w->ef.leftOffset) ? ovwEfPaint(&f) : rc_ok;
      break;
    }
    default:
      if (!ovwEfAccepts(w->style, key))
      {
        RETURN(ovwToOwner(base, mp1, mp2));
      }
      rc = ovwEfChar(&f, key);
      break;
  }
  // Every key that did not return early ends here. The position is stored in the window in any
  // case, but the cursor on screen is moved only while this field has the focus.
  base->cursorRow = 0;
  base->cursorCol = w->ef.cursorPos;
  if (ovwa->focus == base->self)
  {
    ovwSetCursorPos(base->self, 0, w->ef.cursorPos);
  }
  RETURN(rc);
}

// --- button -----------------------------------------------------------------

ULONG ovwIkeyButton(OVWHANDLE hwnd, void *mp1, void *mp2)
{
  OVWINBASE *base = (hwnd != 0) ? ovwHandle2Base(hwnd) : NULL;
  ULONG      key  = (ULONG)(uintptr_t)mp2;

  ENTER();
  if (base == NULL || base->window == NULL)
  {
    RETURN(OVW_RC_BADHANDLE);
  }
  OVWINDOW *w     = base->window;
  ULONG     kind  = ovwButtonKind(w->style);
  void     *id    = ovwPv(base->us[WINDOW_ID]);
  // A button without a value pointer counts as off.
  BOOL      on    = (w->bt.value != NULL && *w->bt.value != 0) ? TRUE : FALSE;
  // The four style bits from bit 24 up hold a number, and 8 turns a push button into one that
  // sends WM_HELP to itself: 0x08000000 >> 24 is 8.
  BOOL      help  = ((w->style >> 24) & 0xF) == 8 ? TRUE : FALSE;
  const char *label = (w->bt.text != NULL) ? w->bt.text : "";

  switch (key)
  {
    case c_C: case a_C: case c_INSERT:
      if (kind == OVW_BK_PUSH)
      {
        RETURN(ovwToOwner(base, mp1, mp2));
      }
      {
        char text[256];
        // Builds a text picture of the button, such as "(*) Red" or "[x] Wrap", cut to 255
        // characters if the label is long.
        if (kind == OVW_BK_RADIO || kind == OVW_BK_AUTORADIO)
        {
          snprintf(text, sizeof(text), "(%c) %s", on ? '*' : ' ', label);
        }
        else if (kind == OVW_BK_CHECK || kind == OVW_BK_AUTOCHECK)
        {
          snprintf(text, sizeof(text), "[%c] %s", on ? 'x' : ' ', label);
        }
        else
        {
          snprintf(text, sizeof(text), "[ %s ]", label);
        }
        if (OvCopyClipBoardText(text) == 0)
        {
          char status[80];
          snprintf(status, sizeof(status), "Copied %u bytes button description to the clipboard",
                   (unsigned)strlen(text));
          ovwSetSbviewStatus(status, 0);
          (void)OvSleepMsec(900);
        }
      }
      break;
    case c_A:
      if (kind == OVW_BK_PUSH)
      {
        RETURN(ovwToOwner(base, mp1, mp2));
      }
      break;
    case k_ENTER:
      // Enter does not toggle anything. It asks for help, sends a command for a DISMISS button, or
      // hands Enter to the owner with the button's id in mp1.
      if (kind == OVW_BK_PUSH && help)
      {
        (void)ovwPostMsg(base->self, WM_HELP, NULL, NULL);
      }
      else if (w->style & DISMISS)
      {
        (void)ovwPostMsg(base->owner, WM_COMMAND, id, ovwPv(1));
      }
      else
      {
        (void)ovwPostMsg(base->owner, WM_CHAR, id, mp2);
      }
      break;
    case ' ': case 'x':
      switch (kind)
      {
        case OVW_BK_PUSH:
          if (help)
          {
            (void)ovwPostMsg(base->self, WM_HELP, id, ovwPv(1));
          }
          else
          {
            (void)ovwPostMsg(base->owner, WM_COMMAND, id, ovwPv(1));
          }
          break;
        // The plain radio and check kinds only report the key and leave the value to the owner;
        // the automatic kinds change it before they report.
        case OVW_BK_RADIO:
          (void)ovwPostMsg(base->owner, WM_COMMAND, id, ovwPv(8));
          break;
        case OVW_BK_AUTORADIO:
          if (!on && w->bt.value != NULL)
          {
            // Resetting the group has to come before the value is set, otherwise it could clear
            // the button just chosen. A button that is already on skips both but still reports.
            ovwResetAutoRadioGroup(base->owner, base->us[GROUP_ID]);
            *w->bt.value = 1;
            (void)ovwInvalidateWindow(base->self, TRUE, TRUE);
          }
          (void)ovwPostMsg(base->owner, WM_COMMAND, id, ovwPv(8));
          break;
        case OVW_BK_CHECK:
          (void)ovwPostMsg(base->owner, WM_COMMAND, id, ovwPv(9));
          break;
        case OVW_BK_AUTOCHECK:
          // The value is flipped before the command is posted, so the owner already finds the new
          // state when it handles the message.
          if (w->bt.value != NULL)
          {
            *w->bt.value = on ? 0 : 1;
            (void)ovwInvalidateWindow(base->self, TRUE, TRUE);
          }
          (void)ovwPostMsg(base->owner, WM_COMMAND, id, ovwPv(9));
          break;
        default:
          (void)ovwPostMsg(base->owner, WM_CONTROL, id, ovwPv(0));
          break;
      }
      break;
    case k_UP: case k_LEFT:
      (void)ovwSetFocus(ovwFindPrevFocus(base->self, FALSE));
      break;
    case k_RIGHT: case k_DOWN:
      (void)ovwSetFocus(ovwFindNextFocus(base->self, FALSE));
      break;
    default:
      RETURN(ovwToOwner(base, mp1, mp2));
  }
  RETURN(rc_ok);
}
