// The output window's view: painting the page of the scroll buffer with
// its mark, and the class behaviour (scroll, mark, copy, paste and the
// search keys).
#include <cstdio>
#include <cstring>

#include "lib/anchor.h"
#include "lib/clipboard.h"
#include "lib/keys.h"
#include "lib/memory.h"
#include "lib/trace.h"
#include "lib/window/paint.h"
#include "lib/window/sbview.h"
#include "lib/window/sbview_state.h"
#include "lib/window/scheme.h"

// The menu key of the console.
constexpr ULONG OVW_SB_MENUKEY = 494;
// Colour role of the marked area.
constexpr BYTE OVW_ROLE_SBMARK = 67;
// Lines starting with this many underscores are separators, not text.
constexpr ULONG OVW_SB_RULER = 71;

// Static because WM_SETFOCUS posts its address: the text must still exist when that message is
// handled later.
static const char ovwSbFooter[] =
  "Use arrow keys to SCROLL Output-window;  Alt+C=Copy2Clip Alt+V=Paste";

// Builds each visible row in the work line ovwsb.markLine, colours the marked cells there and
// draws the parts of the row that are not hidden. The ring's cells are only read, so removing a
// mark takes no more than another painting.
void ovwPaintSbView(OVWHANDLE hwnd)
{
  OVWINDOW *w;
  OVRECT    clip;

  ENTER();
  if (ovwValidateAndClip(hwnd, &w, FALSE, &clip) == 0 || w->wclass != OVW_SBVIEW ||
      w->sb.sbuf == NULL)
  {
    VRETURN();
  }
  OVSCROLLBUF *sb = w->sb.sbuf;
  ovwSbLimits(w);
#if !defined(_WIN32)
  // From here every path must reach the matching call with 1 at the end; an early return in
  // between would skip it.
  OvUnixUpdateScreen(0);
#endif
  if (sb == ovwsb.sbuf)
  {
    ULONG page    = ovwSbPage(w);
    int   cols    = w->client.right - w->client.left + 1;
    ULONG left    = w->sb.left;
    ULONG markTop = sb->firstline + sb->markRel;
    BYTE  markAttr = ovwRoleAttr(OVW_ROLE_SBMARK);
    for (ULONG i = 0; i < page && cols > 0; i++)
    {
      ULONG line = w->sb.top + i;
      if (line >= sb->length)
      {
        break;
      }
      // Must precede the subtraction below, which would wrap around for a left beyond the width.
      // With width 160, left 100 and an 80-column window n is 60, and this loop leaves the last 20
      // columns alone.
      if (left >= sb->width)
      {
        continue;
      }
      ULONG n = sb->width - left;
      if (n > (ULONG)cols)
      {
        n = (ULONG)cols;
      }
      const OVCELL *src = ovwSbLineCells(line) + left;
      OVCELL       *dst = ovwsb.markLine;
      for (ULONG c = 0; c < n; c++)
      {
        dst[c].ch   = (src[c].ch != 0) ? src[c].ch : ' ';
        dst[c].attr = src[c].attr;
      }
      if (sb->markCols != 0 && line >= markTop && line < markTop + sb->markLines)
      {
        // The mark is kept in buffer columns and converted here to view columns. With left 10,
        // markCol 5 and markCols 20, from is 0 and to is 15, so cells 0 to 14 are coloured; a mark
        // wholly left of the view gives to = 0 and colours nothing.
        ULONG from = (sb->markCol > left) ? sb->markCol - left : 0;
        ULONG to   = sb->markCol + sb->markCols;            // exclusive, buffer columns
        to = (to > left) ? to - left : 0;
        for (ULONG c = from; c < to && c < n; c++)
        {
          dst[c].attr = markAttr;
        }
      }
      int16_t       row = (int16_t)(w->client.top + (int16_t)i);
      OVWLINEREGION list = {};
      list.area.left   = w->client.left;
      list.area.right  = (int16_t)(w->client.left + (int16_t)n - 1);
      list.area.top    = row;
      list.area.bottom = row;
      ovwVisibleLineRegions(hwnd, &list);
      for (OVWLINEREGION *r = &list; r != NULL; r = r->next)
      {
        if (!r->hidden && r->area.right >= r->area.left)
        {
          // dst begins at the client area's left edge: a region at screen column 30 in a client
          // area starting at 10 is drawn from cell 20.
          ovwScrDrawCellString(row, r->area.left, &clip, dst + (r->area.left - w->client.left),
                               (int16_t)(r->area.right - r->area.left + 1), w->sb.colorStyle);
        }
      }
      ovwFreeLineRegions(&list);
    }
  }
  (void)ovwPaintWinStatus(hwnd, NULL, 0);
  // Comes after the rows, which may have been drawn over the shadow of the focus window. If that
  // window casts none, its direct owner is tried.
  OVWINDOW *fw = ovwWindowData(ovwa->focus);
  if (fw != NULL && (fw->style & CASTSHADOW))
  {
    ovwPaintShadow(ovwa->focus);
  }
  else if (fw != NULL)
  {
    OVWHANDLE owner = ovwQueryWindow(ovwa->focus, OVW_QW_OWNER);
    OVWINDOW *ow    = ovwWindowData(owner);
    if (ow != NULL && (ow->style & CASTSHADOW))
    {
      ovwPaintShadow(owner);
    }
  }
#if !defined(_WIN32)
  OvUnixUpdateScreen(1);
#endif
  VRETURN();
}

// Marks the visible page.
static void ovwSbMarkPage(OVWINDOW *w, OVSCROLLBUF *sb)
{
  ULONG top   = (w->sb.top > sb->firstline) ? w->sb.top : sb->firstline;
  ULONG lines = (w->sb.top == sb->firstline) ? ovwsb.row : ovwSbPage(w);
  // The mark must not run past the buffer: top 990 with 25 lines in a buffer of 1000 leaves 10.
  if (top + lines > sb->length)
  {
    lines = sb->length - top;
  }
  if (lines > 0xFFFF)
  {
    lines = 0xFFFF;
  }
  char *text = (char *)OvAllocMemory(1, (size_t)sb->width + 2);
  // Stays 0 when memory runs out or no counted line has text, and markCols 0 means no mark.
  ULONG cols = 0;
  if (text != NULL)
  {
    for (ULONG i = 0; i < lines; i++)
    {
      ULONG len = ovwSbLineText(top + i, text);
      // Rulers stay inside the mark but do not widen it, or one separator would set the width for
      // a page of short lines.
      if (len >= OVW_SB_RULER && strspn(text, "_") >= OVW_SB_RULER)
      {
        continue;
      }
      cols = (len > cols) ? len : cols;
    }
    OvFreeMemory(text);
  }
  sb->markRel   = top - sb->firstline;
  sb->markCol   = 0;
  sb->markLines = (USHORT)lines;
  sb->markCols  = (USHORT)((cols > 0xFFFF) ? 0xFFFF : cols);
}

// Copies the mark, or the last screen of lines, to the clipboard.
static void ovwSbCopy(OVSCROLLBUF *sb)
{
  char  *text   = NULL;
  BOOL   marked = (sb->markCols != 0) ? TRUE : FALSE;
  // Without a mark this takes one screen height of lines, ending 2 lines before the end. Either
  // call allocates the text, which is freed below whether or not the clipboard took it.
  ULONG  lines  = marked ? ovwSaveToMemMarkedSB(&text) : ovwSaveToMemSB(0, 2, &text);
  char   status[128];

  if (text == NULL)
  {
    return;
  }
  if (OvCopyClipBoardText(text) == 0)
  {
    if (marked && sb->markLines == 1)
    {
      snprintf(status, sizeof(status), "Copied %hd Marked-area bytes to the clipboard",
               (short)sb->markCols);
    }
    else
    {
      snprintf(status, sizeof(status), "Copied %d %s lines to the clipboard", (int)lines,
               marked ? "Marked-area" : "Output-window");
    }
    ovwSetSbviewStatus(status, 0);
  }
  OvFreeMemory(text);
}

// Moves up but not past first: top 110, by 25, first 100 gives 100. A top already above first
// stays put instead of jumping down. Comparing with first + by avoids a subtraction that could
// wrap.
static inline ULONG ovwSbUp(ULONG top, ULONG by, ULONG first)
{
  return (top >= first + by) ? top - by : ((top < first) ? top : first);
}

// The mirror of ovwSbUp: top 90, by 25, max 100 gives 100, and a top already beyond max is left
// alone, so a down key does not move the view up.
static inline ULONG ovwSbDown(ULONG top, ULONG by, ULONG max)
{
  return (top + by <= max) ? top + by : ((top > max) ? top : max);
}

// Scroll keys change only the local top and left, which are compared with the window's values
// after the switch. Cases that alter just the mark must set change themselves to get a repaint.
static ULONG ovwSbKey(OVWHANDLE hwnd, OVWINDOW *w, void *mp1, void *mp2)
{
  OVSCROLLBUF *sb     = w->sb.sbuf;
  ULONG        key    = (ULONG)(uintptr_t)mp2;
  ULONG        top    = w->sb.top;
  ULONG        left   = w->sb.left;
  ULONG        page   = ovwSbPage(w);
  int          cw     = w->client.right - w->client.left + 1;
  ULONG        cols   = (cw > 0) ? (ULONG)cw : 0;
  BOOL         change = FALSE;

  TRACES(70, "key %s top:%u left:%u\n", ovwKeyDescription(key), (unsigned)top, (unsigned)left);
  switch (key)
  {
    case c_A:
      ovwSbMarkPage(w, sb);
      change = TRUE;
      break;
    case c_C: case a_C: case c_INSERT:
      ovwSbCopy(sb);
      break;
    case c_F: case c_N: case 'f': case 'n': case a_2:
    case c_R: case 'b': case 'p': case 'r': case a_1:
      sbCheckBack = (key == c_R || key == 'b' || key == 'p' || key == 'r' || key == a_1) ? TRUE : FALSE;
      // Searching on needs both an argument and a mark to continue from; if one is missing the
      // dialog comes first.
      if (sbEntrySearchArgument[0] == 0 || sb->markCols == 0)
      {
        ovwSbSearchDialog(hwnd);
      }
      else
      {
        (void)ovwPostMsg(hwnd, WM_PERFORM_SEARCH, NULL, NULL);
      }
      break;
    case c_V: case a_V: case a_INSERT:
      (void)OvPasteClipBoardText();
      break;
    case k_ESCAPE: case k_F10: case OVW_SB_MENUKEY:
      if (ovwa->maincmd != 0)
      {
        (void)ovwSetFocus(ovwa->maincmd);
        // Escape only moves the focus; the other two keys are also passed on to the window that
        // receives it.
        if (key != k_ESCAPE)
        {
          (void)ovwPostMsg(ovwa->maincmd, WM_CHAR, mp1, mp2);
        }
      }
      break;
    case c_MINUS:
      top = 0;
      break;
    case c_HOME: case s_HOME:
      if (top > 0)
      {
        top = sb->firstline;
      }
      break;
    case ',': case a_COMMA: case k_LEFT: case c_LEFT: case s_LEFT:
      left = (left > 0) ? left - 1 : 0;
      break;
    case '.': case a_DOT: case k_RIGHT: case c_RIGHT: case s_RIGHT:
      left = (left < w->sb.maxLeft) ? left + 1 : left;
      break;
    // Home and End move by one window width, not straight to the edge: with 80 columns, left 100
    // becomes 20 and then 0.
    case k_HOME:
      left = (left > cols) ? left - cols : 0;
      break;
    case k_END:
      left = (left + cols < w->sb.maxLeft) ? left + cols : w->sb.maxLeft;
      break;
    case a_U: case a_F7:
      sb->markCols = 0;
      change = TRUE;
      break;
    case k_F7:
      ovwSbSearchDialog(hwnd);
      break;
    // ovwSbPerformGrep posts this key once its list is ready. Without a list the dialog opens with
    // the list option already set.
    case k_F8:
      if (sbg_list != NULL)
      {
        ovwSbShowHits(hwnd);
      }
      else
      {
        sbCheckList = TRUE;
        ovwSbSearchDialog(hwnd);
      }
      break;
    case k_UP: case c_UP: case a_UP: case a_LEFT: case s_UP:
      top = ovwSbUp(top, 1, sb->firstline);
      break;
    case k_PGUP: case c_PGUP: case a_PGUP: case s_PGUP:
      top = ovwSbUp(top, page, sb->firstline);
      break;
    case k_DOWN: case c_DOWN: case a_RIGHT: case a_DOWN: case s_DOWN:
      top = ovwSbDown(top, 1, w->sb.maxTop);
      break;
    case k_PGDN: case c_PGDN: case a_PGDN: case s_PGDN:
      top = ovwSbDown(top, page, w->sb.maxTop);
      break;
    case c_END: case s_END:
      top = w->sb.maxTop;
      break;
    default:
    {
      // Keys without a meaning here go unchanged to the owner, so typing still reaches it while
      // the view has the focus.
      OVWINBASE *base = ovwHandle2Base(hwnd);
      if (base != NULL)
      {
        (void)ovwPostMsg(base->owner, WM_CHAR, mp1, mp2);
      }
      return rc_ok;
    }
  }
  if (top != w->sb.top || left != w->sb.left)
  {
    w->sb.top  = top;
    w->sb.left = (USHORT)left;
    change     = TRUE;
  }
  if (change)
  {
    (void)ovwInvalidateWindow(hwnd, FALSE, FALSE);
  }
  return rc_ok;
}

ULONG ovwSbViewWinProc(OVWHANDLE hwnd, ULONG msg, void *mp1, void *mp2)
{
  OVWINDOW *w = ovwWindowData(hwnd);

  ENTER();
  if (w == NULL || w->wclass != OVW_SBVIEW || w->sb.sbuf == NULL)
  {
    RETURN(OVW_RC_BADHANDLE);
  }
  // Has to precede the switch: ovwSbKey and ovwSbShowHit limit their moves by maxTop and maxLeft.
  ovwSbLimits(w);
  ULONG rc = rc_ok;
  switch (msg)
  {
    case WM_CHAR:
      rc = ovwSbKey(hwnd, w, mp1, mp2);
      break;
    case WM_SETFOCUS:
      if (mp1 != NULL)
      {
        (void)ovwPostMsg(OVW_DESKTOP, WM_SETFOOTER, (void *)ovwSbFooter, NULL);
      }
      break;
    case WM_PERFORM_SEARCH:
      ovwSbPerformSearch(hwnd, w);
      break;
    case WM_PERFORM_GREP:
      ovwSbPerformGrep(hwnd);
      break;
    default:
      break;
  }
  RETURN(rc);
}
