// Client-area painting by class: canvas and menu-bar indicator, static
// text and line, entry field, text viewer, buttons and the three forms of
// the list box.  The output window and the hex editor paint their own.
#include "lib/window/clientpaint.h"

#include <cstdio>
#include <cstring>

#include "lib/anchor.h"
#include "lib/memory.h"
#include "lib/screen.h"
#include "lib/trace.h"
#include "lib/window/history.h"
#include "lib/window/menubar.h"
#include "lib/window/paint.h"
#include "lib/window/scheme.h"
#include "lib/window/selist.h"
#include "lib/window/menubar.h"
#include "lib/window/sbview.h"
#include "lib/window/hexedit.h"
#include "lib/window/keys_list.h"
#include "lib/window/keys_text.h"
#include "lib/window/sbview.h"

// Longest row any client paint builds, terminator excluded.
static const int OVW_MAXROW = (int)OVW_LINEBUF - 1;

// A window colour of 0 means none was set, so the class's default role applies. Both values are
// role numbers, which the callers turn into attributes with ovwRoleAttr.
static inline BYTE ovwPick(BYTE colour, BYTE role)
{
  return (colour != 0) ? colour : role;
}

// text from column 0, padded with blanks (or cut) to width, in one colour.
static void ovwDrawPadded(OVWHANDLE hwnd, int16_t row, int16_t col, const char *text, int width,
                          BYTE role)
{
  char line[OVW_LINEBUF];
  // The cut leaves room for the terminator in line, so the padded text always fits the buffer.
  if (width > OVW_MAXROW)
  {
    width = OVW_MAXROW;
  }
  if (width <= 0)
  {
    return;
  }
  // The width is given both as minimum and as precision: at width 5, "ab" becomes "ab" and three
  // blanks, and "abcdefg" becomes "abcde". The trailing blanks overwrite what the row showed
  // before.
  snprintf(line, sizeof(line), "%-*.*s", width, width, (text != NULL) ? text : "");
  ovwDrawCharStrCol(hwnd, row, col, line, ovwRoleAttr(role));
}

static void ovwPaintStaticLines(OVWHANDLE hwnd, const OVWINDOW *w, int width, int height)
{
  BYTE  role = ovwPick(w->clientColor, OVW_ROLE_CANVAS);
  char *const *lines = w->canvas.lines;
  BOOL  ended = (lines == NULL) ? TRUE : FALSE;

  // The array ends with a NULL entry, and ended keeps the loop from reading beyond it. With two
  // lines and a height of 4, row 2 finds the NULL, row 3 no longer looks at the array, and both
  // are painted blank.
  for (int r = 0; r < height; r++)
  {
    const char *text = "";
    if (!ended)
    {
      if (lines[r] == NULL)
      {
        ended = TRUE;
      }
      else
      {
        text = lines[r];
      }
    }
    ovwDrawPadded(hwnd, (int16_t)r, 0, text, width, role);
  }
}

// The menu bar's right end: the menu style and "[X]".
static void ovwPaintMenuIndicator(OVWHANDLE hwnd, const OVWINDOW *w, int width)
{
  // The bar's data hangs on the window's user word; with no bar, no heading or no style name there
  // is nothing to show.
  const OVMENUBAR *bar = (const OVMENUBAR *)ovwQueryWindowPtr(hwnd, OVW_USER_WORD);
  char  text[OVW_LINEBUF];
  char  style[2] = {0, 0};
  BYTE  role = ovwPick(w->clientColor, OVW_ROLE_CANVAS);

  if (bar == NULL || bar->heading[0] == 0 || bar->style[0] == 0)
  {
    return;
  }
  // Only a form that fits beside the headings (X_VALUE wide) is drawn: a
  // longer one would be painted over by the last heading.  The bar keeps
  // the same room free for clicks.
  int styleLen = (int)strnlen(bar->style, sizeof(bar->style));
  int headings = (int)ovwQueryWindowUShort(hwnd, X_VALUE);
  if (headings + styleLen + OVW_MENU_STYLEMARK <= width)
  {
    const char *dot = (const char *)memchr(bar->heading, '.', strnlen(bar->heading, sizeof(bar->heading)));
    int len;
    // The long form adds five characters of the heading, starting two before its first dot. With
    // the style "Menu" and a heading with "12.34" in it, the text is "[Menu] 12.34 [X]", 16
    // characters, and starts at column 64 of an 80-column bar.
    if ((dot != NULL) && (headings + styleLen + OVW_MENU_FULLMARK <= width))
    {
      const char *from = (dot - bar->heading >= 2) ? dot - 2 : bar->heading;
      len = snprintf(text, sizeof(text), "[%.*s] %5.5s %s", styleLen, bar->style, from, "[X]");
    }
    else
    {
      len = snprintf(text, sizeof(text), "[%.*s] %s", styleLen, bar->style, "[X]");
    }
    int16_t col = (int16_t)(width - len);
    ovwDrawCharStrCol(hwnd, 0, col, text, ovwRoleAttr(role));
    // The style name is drawn again one column further right, over the text just drawn, so that it
    // gets its own colour inside the brackets.
    snprintf(text, sizeof(text), "%.*s", styleLen, bar->style);
    ovwDrawCharStrCol(hwnd, 0, (int16_t)(col + 1), text, ovwRoleAttr(OVW_ROLE_MENUNAME));
  }
  else
  {
    // The short form is 7 characters, hence width - 7. The "m" only holds the place: column width
    // - 6 is overwritten with the first letter of the style name.
    snprintf(text, sizeof(text), "[m] %s", "[X]");
    ovwDrawCharStrCol(hwnd, 0, (int16_t)(width - 7), text, ovwRoleAttr(role));
    style[0] = bar->style[0];
    ovwDrawCharStrCol(hwnd, 0, (int16_t)(width - 6), style, ovwRoleAttr(OVW_ROLE_MENUNAME));
  }
}

static void ovwPaintCanvas(OVWHANDLE hwnd, const OVWINDOW *w, int width, int height)
{
  if (w->canvas.lines != NULL)
  {
    ovwPaintStaticLines(hwnd, w, width, height);
  }
  else
  {
    BYTE role = ovwPick(w->clientColor, OVW_ROLE_CANVAS);
    // The fill value carries the attribute in its high byte and the character in its low byte.
    ovwFillClientWindow(hwnd, (USHORT)((ovwRoleAttr(role) << 8) | w->clientChar));
  }
  // The indicator has to follow the client paint, which would otherwise cover it.
  if (ovwa->mainmenu != 0 && hwnd == ovwValidateHandle(ovwa->mainmenu, NULL))
  {
    ovwPaintMenuIndicator(hwnd, w, width);
  }
}

static void ovwPaintEntryField(OVWHANDLE hwnd, OVWINDOW *w, int width)
{
  BOOL        focus = (hwnd == ovwa->focus) ? TRUE : FALSE;
  BOOL        dlg   = (w->style & DLGFIELD) ? TRUE : FALSE;
  // The default role depends on focus and on whether the field belongs to a dialog; a window
  // colour replaces all four.
  BYTE        role  = ovwPick(w->clientColor, focus ? (dlg ? 200 : 202) : (dlg ? 199 : 201));
  const char *buf   = (w->ef.buf != NULL) ? w->ef.buf : "";
  int         blen  = (int)strlen(buf);
  int         left  = (w->ef.leftOffset > 0) ? w->ef.leftOffset : 0;
  // An offset at or past the end of the text shows an empty field instead of pointing beyond the
  // terminator.
  const char *shown = (left < blen) ? buf + left : "";
  int         drawn = (int)strlen(shown);

  if (focus)
  {
    // cursorPos counts from the left edge of the view, not from the start of the buffer, so
    // leftOffset is not subtracted.
    ovwSetCursorPos(hwnd, 0, w->ef.cursorPos);
  }
  ovwDrawPadded(hwnd, 0, 0, shown, width, role);
  if (w->ef.markSize != 0)
  {
    int start;
    int length;
    // markCol counts from the start of the buffer and is turned into a view column here. With left
    // 10, a mark at 12 of size 5 starts at view column 2. A mark at 6 of size 8 has lost its first
    // 4 characters to the scroll, so 4 remain, drawn from column 0.
    if (w->ef.markCol >= left)
    {
      start  = w->ef.markCol - left;
      length = w->ef.markSize;
    }
    else
    {
      start  = 0;
      length = w->ef.markSize - (left - w->ef.markCol);
    }
    if (length > 512)
    {
      length = 512;
    }
    // A mark scrolled out completely on the left ends up with a length of 0 or less and is not
    // drawn.
    if (length > 0)
    {
      int         from = (w->ef.markCol > left) ? w->ef.markCol : left;
      const char *text = (from < blen) ? buf + from : "";
      ovwDrawPadded(hwnd, 0, (int16_t)start, text, length, ovwPick(w->clientColor, OVW_ROLE_MARKED));
      drawn = length + 1;
    }
  }
  OVHISTORY *hist = w->ef.history;
  if (hist != NULL)
  {
    char number[64];
    int  len = 0;
    // At high trace levels the history's internals replace the entry number; the pointers are cut
    // to 32 bits for display.
    if (OvTrLevel >= 901)
    {
      len = snprintf(number, sizeof(number), "|%4.4hx|%4.4hx|%1.1x|%4.4hx|%8.8x|%8.8x",
                     hist->count, hist->size, (unsigned)(ovwa->historyMode & 0xF), hist->current,
                     (unsigned)(uintptr_t)hist->entries, (unsigned)(uintptr_t)hist->texts);
    }
    else if (hist->current != OVH_NONE)
    {
      // current counts from 0 and is shown from 1; with OVH_NONE len stays 0 and nothing is drawn.
      len = snprintf(number, sizeof(number), "%u", (unsigned)hist->current + 1);
    }
    // The number gives way to the text. Ten unmarked characters and a one-digit number need a
    // field wider than 13 columns.
    if (len > 0 && drawn + 2 + len < width)
    {
      ovwDrawCharStrCol(hwnd, 0, (int16_t)(width - len), number,
                        ovwRoleAttr(ovwPick(w->borderColor, OVW_ROLE_HISTNUMBER)));
    }
  }
}

static ULONG ovwPaintTextView(OVWHANDLE hwnd, const OVWINDOW *w, int width, int height)
{
  char *const *lines = w->tv.lines;

  if (lines == NULL || width <= 0)
  {
    return rc_ok;
  }
  // One row of cells serves for the whole paint, since each row is drawn before the next one is
  // built. It is freed at the only exit after this check.
  OVCELL *cells = (OVCELL *)OvAllocMemory((size_t)width, sizeof(OVCELL));
  if (cells == NULL)
  {
    return rc_alloc_error;
  }
  BYTE plain  = ovwRoleAttr(ovwPick(w->clientColor, OVW_ROLE_TVTEXT));
  BYTE marked = ovwRoleAttr(ovwPick(w->clientColor, OVW_ROLE_MARKED));

  // The mark in view rows and columns; rows may start above the view.
  LLONG markRow  = 0;
  LLONG markRows = 0;
  LLONG markFrom = 0;
  LLONG markLen  = 0;
  ULN64 top  = w->tv.topLine;
  // The sums are made in 64 bits so that a mark near the top of the line range cannot wrap.
  // Without an overlap markRows stays 0 and no row counts as marked.
  if (w->tv.markSize != 0 && top <= (ULN64)w->tv.markLine + (ULN64)(LLONG)w->tv.markLines &&
      (ULN64)w->tv.markLine < top + (ULN64)height)
  {
    markRow  = (LLONG)w->tv.markLine - (LLONG)top;
    markRows = w->tv.markLines;
    // The same cut applies to columns: with leftCol 20, a mark of 8 columns from 15 keeps 8 - 5 =
    // 3 columns, starting at view column 0. A result of 0 or less marks nothing.
    if (w->tv.markCol < w->tv.leftCol)
    {
      markFrom = 0;
      markLen  = w->tv.markSize - (w->tv.leftCol - w->tv.markCol);
    }
    else
    {
      markFrom = w->tv.markCol - w->tv.leftCol;
      markLen  = w->tv.markSize;
    }
  }

  // Find the first shown line without running past the array's end.
  ULONG first = 0;
  // The array carries no length, so the lines must be walked from the start. If the text has
  // become shorter than topLine, the walk stops at the NULL and the view is painted blank.
  while (first < w->tv.topLine && lines[first] != NULL)
  {
    first++;
  }
  BOOL ended = (lines[first] == NULL) ? TRUE : FALSE;
  int  leftCol = (w->tv.leftCol > 0) ? w->tv.leftCol : 0;
  for (int r = 0; r < height; r++)
  {
    const char *text = "";
    if (!ended)
    {
      const char *line = lines[first + (ULONG)r];
      if (line == NULL)
      {
        ended = TRUE;
      }
      else
      {
        size_t len = strlen(line);
        // A line shorter than the horizontal scroll shows as blank; adding leftCol to it would
        // point past its end.
        text = ((size_t)leftCol < len) ? line + leftCol : "";
      }
    }
    BOOL inMarkRows = (r >= markRow && r < markRow + markRows) ? TRUE : FALSE;
    int  c = 0;
    for (; c < width && text[c] != 0; c++)
    {
      cells[c].ch = (BYTE)text[c];
    }
    for (; c < width; c++)
    {
      cells[c].ch = ' ';
    }
    for (c = 0; c < width; c++)
    {
      // Every cell gets an attribute, padding included, so a mark also shows on the blanks after a
      // short line.
      cells[c].attr = (inMarkRows && c >= markFrom && c < markFrom + markLen) ? marked : plain;
    }
    ovwDrawCellString(hwnd, (int16_t)r, 0, cells, (int16_t)width);
  }
  OvFreeMemory(cells);
  return rc_ok;
}

static void ovwPaintButton(OVWHANDLE hwnd, const OVWINDOW *w, int width, int height)
{
  OVWINBASE  *base  = ovwHandle2Base(hwnd);
  BOOL        focus = (hwnd == ovwa->focus) ? TRUE : FALSE;
  ULONG       kind  = ovwButtonKind(w->style);
  const char *label = (w->bt.text != NULL) ? w->bt.text : "";
  // A button without a value variable is drawn as off.
  BOOL        on    = (w->bt.value != NULL && *w->bt.value != 0) ? TRUE : FALSE;
  // The middle row: 0 for a height of 1, and 1 for a height of 3.
  int16_t     mid   = (int16_t)(height / 2);
  char        mark[8];
  BYTE        markRole;
  BYTE        labelRole;

  switch (kind)
  {
    case OVW_BK_RADIO:
    case OVW_BK_AUTORADIO:
      snprintf(mark, sizeof(mark), "(%c)", on ? '*' : ' ');
      markRole  = focus ? 192 : 191;
      labelRole = focus ? 194 : 193;
      break;
    case OVW_BK_CHECK:
    case OVW_BK_AUTOCHECK:
      snprintf(mark, sizeof(mark), "[%c]", on ? 'x' : ' ');
      markRole  = focus ? 196 : 195;
      labelRole = focus ? 198 : 197;
      break;
    // Kinds without a mark fill the whole client area and centre the label: 6 characters in a
    // width of 20 start at column 7. They return here, since the code after the switch needs mark
    // and the two roles, which are not set on this path.
    default:
    {
      BYTE role = ovwPick(w->clientColor, focus ? 190 : 189);
      ovwFillClientWindow(hwnd, (USHORT)((ovwRoleAttr(role) << 8) | w->clientChar));
      ovwDrawCharStrCol(hwnd, mid, (int16_t)((width - (int)strlen(label)) / 2), label,
                        ovwRoleAttr(role));
      return;
    }
  }
  if (focus && base != NULL)
  {
    ovwSetCursorPos(hwnd, base->cursorRow, base->cursorCol);
  }
  ovwDrawCharStrCol(hwnd, mid, 0, mark, ovwRoleAttr(ovwPick(w->clientColor, markRole)));
  // The mark takes columns 0 to 2 and column 3 stays free, so the label starts at 4.
  ovwDrawCharStrCol(hwnd, mid, 4, label, ovwRoleAttr(ovwPick(w->clientColor, labelRole)));
}

// The record of item index of a list, NULL when there is none.
static OVSELITEM *ovwListItem(const OVSELIST *list, ULONG index)
{
  if (list == NULL || list->items == NULL || index >= list->count)
  {
    return NULL;
  }
  if (list->itemFn != NULL)
  {
    // Made on demand: only the visible window of records is resident.
    ULONG slot = index - list->top;
    // Slot 0 holds the record of list->top, so with top 100 the item 103 is in slot 3. For an
    // index below top the unsigned subtraction wraps, and the index >= top test rejects it. A
    // record outside the window gives NULL, so callers have to check.
    return (index >= list->top && slot < list->vsize && slot < list->asize) ? list->items[slot] : NULL;
  }
  return (index < list->asize) ? list->items[index] : NULL;
}

static void ovwPaintDropValue(OVWHANDLE hwnd, const OVWINDOW *w, int width)
{
  BOOL            focus = (hwnd == ovwa->focus) ? TRUE : FALSE;
  const OVSELIST *list  = w->lb.list;
  const char     *text  = "";

  if (list != NULL && list->selected < list->count)
  {
    // In a list made on demand the selected record may be outside the resident window; the field
    // is then painted empty.
    OVSELITEM *item = ovwListItem(list, list->selected);
    if (item != NULL && item->text != NULL)
    {
      text = item->text;
    }
  }
  ovwDrawPadded(hwnd, 0, 0, text, width, ovwPick(w->clientColor, focus ? 178 : 177));
  const char *mark = (ovwa->codepage == 437) ? "\x12" : "V";
  // Drawn after the text, because the padded text fills the full width and would cover the mark in
  // the last column.
  ovwDrawCharStrCol(hwnd, 0, (int16_t)(width - 1), mark,
                    ovwRoleAttr(ovwPick(w->lb.icol, focus ? 188 : 187)));
}

static void ovwPaintListRows(OVWHANDLE hwnd, OVWINDOW *w, int width, int height)
{
  OVWINBASE *base  = ovwHandle2Base(hwnd);
  BOOL       focus = (hwnd == ovwa->focus) ? TRUE : FALSE;
  OVSELIST  *list  = w->lb.list;
  // b is the base of a block of roles: the offsets up to 15 used below pick the variant, so a
  // window colour moves the whole block. With the default 93, a plain row uses 93 and 94 under the
  // cursor, and a disabled one 105 and 106.
  BYTE       b     = ovwPick(w->clientColor, OVW_ROLE_LISTBASE);
  BOOL       cp437 = (ovwa->codepage == 437) ? TRUE : FALSE;
  // With few colours or in monochrome the cursor row may not stand out, so its blanks are shown as
  // underscores.
  BOOL       underscores = (ovwa->colors < 8 || ovwcs->monochrome) ? TRUE : FALSE;
  OVCELL     cells[OVW_LINEBUF];
  char       text[OVW_LINEBUF];

  if (width > OVW_MAXROW)
  {
    width = OVW_MAXROW;
  }
  if (width <= 0)
  {
    return;
  }
  for (int r = 0; r < height; r++)
  {
    ULONG      index = (list != NULL) ? list->top + (ULONG)r : 0;
    OVSELITEM *item  = ovwListItem(list, index);
    // Rows after the last item, or without a resident record, are still painted, so that nothing
    // old remains in them.
    if (item == NULL)
    {
      ovwDrawPadded(hwnd, (int16_t)r, 0, "", width, b);
      continue;
    }
    BOOL cursor = (focus && r == w->lb.cpos) ? TRUE : FALSE;
    if (item->flags & OVSEL_SEPARATOR)
    {
      BYTE attr = ovwRoleAttr((BYTE)(b + (cursor ? 15 : 14)));
      for (int c = 0; c < width; c++)
      {
        cells[c].ch   = (c == 0 || c == width - 1) ? ' ' : (BYTE)0xC4;
        cells[c].attr = attr;
      }
      ovwDrawCellString(hwnd, (int16_t)r, 0, cells, (int16_t)width);
      continue;
    }
    BYTE textRole;
    // The first matching flag decides, so a disabled item ignores its alternative colours. Off the
    // cursor row the three alternative colours have no override from the window.
    if (item->flags & OVSEL_DISABLED)
    {
      textRole = cursor ? ovwPick(w->lb.cdcol, (BYTE)(b + 13)) : ovwPick(w->lb.dcol, (BYTE)(b + 12));
    }
    else if (item->flags & OVSEL_ALTCOL1)
    {
      textRole = cursor ? ovwPick(w->lb.ccol, (BYTE)(b + 3)) : (BYTE)(b + 2);
    }
    else if (item->flags & OVSEL_ALTCOL2)
    {
      textRole = cursor ? ovwPick(w->lb.ccol, (BYTE)(b + 5)) : (BYTE)(b + 4);
    }
    else if (item->flags & OVSEL_ALTCOL3)
    {
      textRole = cursor ? ovwPick(w->lb.ccol, (BYTE)(b + 7)) : (BYTE)(b + 6);
    }
    else
    {
      textRole = cursor ? ovwPick(w->lb.ccol, (BYTE)(b + 1)) : b;
    }
    BYTE selRole  = cursor ? ovwPick(w->lb.cscol, (BYTE)(b + 9)) : ovwPick(w->lb.scol, (BYTE)(b + 8));
    BYTE markRole = cursor ? ovwPick(w->lb.cmcol, (BYTE)(b + 11)) : ovwPick(w->lb.mcol, (BYTE)(b + 10));
    BOOL marked;
    // When the list has a marks array, that array alone decides and the item's own OVSEL_MARKED
    // flag is not looked at.
    BOOL hasMarks = (list->markinfo != NULL && list->markinfo->marks != NULL) ? TRUE : FALSE;
    if (hasMarks)
    {
      marked = (index < list->tsize && list->markinfo->marks[index] != 0) ? TRUE : FALSE;
    }
    else
    {
      marked = (item->flags & OVSEL_MARKED) ? TRUE : FALSE;
    }
    // Marks from the array colour the whole row; a mark from the item's flag colours only column
    // 0.
    if (marked && hasMarks)
    {
      textRole = markRole;
    }
    BYTE textAttr = ovwRoleAttr(textRole);
    cells[0].ch   = marked ? (cp437 ? (BYTE)0xFB : (BYTE)'+') : (BYTE)' ';
    cells[0].attr = marked ? ovwRoleAttr(markRole) : textAttr;
    // Column 0 belongs to the mark, so the text gets width - 1 columns and text[c - 1] lands in
    // column c.
    snprintf(text, sizeof(text), "%-*.*s", width - 1, width - 1, (item->text != NULL) ? item->text : "");
    for (int c = 1; c < width; c++)
    {
      char ch = text[c - 1];
      if (cursor && underscores && ch == ' ')
      {
        ch = '_';
      }
      cells[c].ch   = (BYTE)ch;
      cells[c].attr = textAttr;
    }
    // index is the position of the selection character counted from 1, with 0 for none. Because
    // the text starts in column 1, it is also the cell number: 3 recolours the third character.
    // Positions beyond the row are ignored.
    if (item->index != 0 && item->index < width)
    {
      cells[item->index].attr = ovwRoleAttr(selRole);
    }
    ovwDrawCellString(hwnd, (int16_t)r, 0, cells, (int16_t)width);
  }
  (void)base;
}

static void ovwPaintListBox(OVWHANDLE hwnd, OVWINDOW *w, int width, int height, BOOL *border)
{
  if (w->style & DROPVALUE)
  {
    ovwPaintDropValue(hwnd, w, width);
    return;
  }
  if (w->style & DROPMENU)
  {
    return;
  }
  ovwPaintListRows(hwnd, w, width, height);
  if (w->style & COUNTFOOTER)
  {
    const OVSELIST *list = w->lb.list;
    // The count is written into the buffer the footer points to. With the focus, selected 2 and
    // count 12 give "  3 of  12"; without it only the count is shown. The footer is part of the
    // border, so the caller is asked to paint that too.
    if (w->footer != NULL)
    {
      if (list == NULL)
      {
        w->footer[0] = 0;
      }
      else if (hwnd == ovwa->focus && list->count != 0)
      {
        snprintf(w->footer, OVW_COUNTFOOTER_SIZE, "%3u of %3u", (unsigned)list->selected + 1,
                 (unsigned)list->count);
      }
      else
      {
        snprintf(w->footer, OVW_COUNTFOOTER_SIZE, " %u ", (unsigned)list->count);
      }
    }
    *border = TRUE;
  }
}

ULONG ovwPaintClientArea(OVWHANDLE hwnd, BOOL *border)
{
  OVWINDOW *w;
  ULONG     rc = rc_ok;

  ENTER();
  // The validated handle replaces the one passed in, because the paint functions compare it with
  // ovwa->focus.
  hwnd = ovwValidateHandle(hwnd, &w);
  if (hwnd == 0 || w == NULL)
  {
    // A window that no longer exists is not an error for painting. *border is written only for
    // COUNTFOOTER, so the caller must give it a value beforehand.
    RETURN(rc_ok);
  }
  // Both edges belong to the client area, hence the 1: left 1 and right 78 give a width of 78.
  int width  = w->client.right - w->client.left + 1;
  int height = w->client.bottom - w->client.top + 1;
  TRACES(70, "hwnd:%p class:%u W:%d H:%d\n", (void *)hwnd, (unsigned)w->wclass, width, height);
  switch (w->wclass)
  {
    case OVW_CANVAS:     ovwPaintCanvas(hwnd, w, width, height);                break;
    case OVW_STATIC:     ovwPaintStaticLines(hwnd, w, width, height);           break;
    case OVW_STLINE:     ovwDrawPadded(hwnd, 0, 0, w->stline.text, width,
                                       ovwPick(w->clientColor, OVW_ROLE_STLINE)); break;
    case OVW_SBVIEW:
      if (w->sb.sbuf != NULL)
      {
        ovwPaintSbView(hwnd);
      }
      break;
    case OVW_ENTRYFIELD: ovwPaintEntryField(hwnd, w, width);                    break;
    // Only this class sets rc, when its row buffer cannot be allocated.
    case OVW_TEXTVIEW:   rc = ovwPaintTextView(hwnd, w, width, height);         break;
    case OVW_BUTTON:     ovwPaintButton(hwnd, w, width, height);                break;
    case OVW_LISTBOX:    ovwPaintListBox(hwnd, w, width, height, border);       break;
    case OVW_HEXEDIT:    ovwPaintHexEdit(hwnd);                                 break;
    default:                                                                    break;
  }
  RETURN(rc);
}
