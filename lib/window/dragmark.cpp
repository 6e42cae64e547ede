// Drag marking with the mouse over the windows that can hold a mark.
#include "lib/window/dragmark.h"

#include "lib/anchor.h"
#include "lib/trace.h"
#include "lib/window/sbview.h"

// Turns a mouse drag into a mark. ovwSetDragMark orders the drag start and the pointer into a
// rectangle, then handles it by window class. Scroll buffer and text viewer copy their state into
// an OVWDRAGVIEW, let ovwDragView scroll and compute the mark, and copy it back. The drag start
// lives in the anchor as screen cells and is shifted whenever the view scrolls, so the next call
// still measures from the same text.
static void ovwTraceRect(const char *name, const OVRECT *r)
{
  TRACES(70, "%s - top:% 3hd  left:% 3hd  bot:% 3hd  right:% 3hd\n", name, r->top, r->left,
         r->bottom, r->right);
}

// The scroll state and mark of a scroll buffer or text viewer, in one form.
struct OVWDRAGVIEW
{
  // The fields are wide and signed so that differences and columns left of the text can go
  // negative before the results are cast back to the window's narrower fields.
  LLONG topline;
  LLONG leftcol;
  LLONG lastTop;          // last possible topline
  LLONG maxLeft;
  LLONG firstTop;         // topline can scroll up to this one
  LLONG markLine;         // relative to firstTop for a scroll buffer
  LLONG markCol;
  LLONG markSize;
  LLONG markLines;
};

// The shared scrolling pattern of the scroll buffer and the text viewer.
static void ovwDragView(OVWDRAGVIEW *v, const OVRECT *mark, const OVRECT *client, int16_t newCol,
                        int16_t newRow, int vspeed)
{
  // Distance from the client's edge to the mark; adding leftcol gives a text column. Client left
  // 1, mark left 5 and leftcol 20 give column 24.
  LLONG colOffset = mark->left - client->left;
  LLONG width     = mark->right - mark->left + 1;
  LLONG height    = mark->bottom - mark->top + 1;
  LLONG rowOffset = mark->top - client->top;

  // Vertical scrolling comes first: columns scroll only while the pointer's row is inside the
  // client.
  if (newRow < client->top)
  {
    // The further out the pointer, the faster the scroll: 2 rows above at speed 3 asks for 6
    // lines, fewer if firstTop is reached.
    LLONG steps = (LLONG)(client->top - newRow) * vspeed;
    TRACES(70, "scrollCount:%5hd  DragRow:%5d  markLines old:%5hd, <UP>\n", (int16_t)steps,
           ovwa->dragRow, (int16_t)(mark->bottom - client->top + 1));
    // Starts from the part between the client's top and the mark's end, then grows by one line per
    // line scrolled. Client top 2 and mark bottom 10 give 9 lines, and 6 steps make 15.
    v->markLines = mark->bottom - client->top + 1;
    for (LLONG i = 0; i < steps && v->topline > v->firstTop; i++)
    {
      v->topline--;
      // The text moves down one row, and the drag start moves with it.
      ovwa->dragRow++;
      v->markLines++;
    }
    // The mark now begins at the new top line, counted from firstTop.
    v->markLine = v->topline - v->firstTop;
    v->markCol  = colOffset + v->leftcol;
    v->markSize = width;
  }
  else if (newRow > client->bottom)
  {
    LLONG steps = (LLONG)(newRow - client->bottom) * vspeed;
    TRACES(70, "scrollCount:%5hd  DragRow:%5d  markLines old:%5hd, <DOWN>\n", (int16_t)steps,
           ovwa->dragRow, (int16_t)(client->bottom - mark->top + 1));
    // markLine is left as the caller loaded it: the mark's first line does not change while the
    // view scrolls down below it. dragRow may go above the client here, which lengthens the next
    // count correctly.
    v->markLines = client->bottom - mark->top + 1;
    for (LLONG i = 0; i < steps && v->topline < v->lastTop; i++)
    {
      v->topline++;
      ovwa->dragRow--;
      v->markLines++;
    }
    v->markCol  = colOffset + v->leftcol;
    v->markSize = width;
  }
  else
  {
    v->markLine  = rowOffset + v->topline - v->firstTop;
    v->markLines = height;
    TRACES(70, "Mouse INSIDE client vertically,   set mark for markRow:%5hd  markLines:%5hd\n",
           (int16_t)v->markLine, (int16_t)v->markLines);
    if (newCol < client->left)
    {
      LLONG steps = (LLONG)(client->left - newCol) * OVW_DRAG_HSPEED;
      TRACES(70, "scrollCount:%5hd  DragCol:%5d  markSize old:%5hd, <LEFT>\n", (int16_t)steps,
             ovwa->dragCol, (int16_t)(mark->right - client->left + 1));
      v->markSize = mark->right - client->left + 1;
      for (LLONG i = 0; i < steps && v->leftcol > 0; i++)
      {
        v->leftcol--;
        ovwa->dragCol++;
        v->markSize++;
      }
      // Read after the loop, so the mark starts at the leftmost column now in view.
      v->markCol = v->leftcol;
    }
    else if (newCol > client->right)
    {
      LLONG steps = (LLONG)(newCol - client->right) * OVW_DRAG_HSPEED;
      TRACES(70, "scrollCount:%5hd  DragCol:%5d  markSize old:%5hd, <RIGHT>\n", (int16_t)steps,
             ovwa->dragCol, (int16_t)(client->right - mark->left + 1));
      // The mark keeps beginning at the text under the drag start: the
      // column it had before this call scrolled the view.
      LLONG startText = colOffset + v->leftcol;
      v->markSize = client->right - mark->left + 1;
      for (LLONG i = 0; i < steps && v->leftcol < v->maxLeft; i++)
      {
        v->leftcol++;
        ovwa->dragCol--;
        v->markSize++;
      }
      v->markCol = startText;
    }
    else
    {
      v->markCol  = colOffset + v->leftcol;
      v->markSize = width;
      TRACES(70, "Mouse INSIDE client horizontally, set mark for markCol:%5hd  markSize :%5hd\n",
             (int16_t)v->markCol, (int16_t)v->markSize);
    }
  }
  // A mark never starts before the text: the part left of it is dropped.
  if (v->markCol < 0)
  {
    // markCol is negative here, so this shortens the mark: column -3 with size 10 becomes column 0
    // with size 7.
    v->markSize += v->markCol;
    v->markCol = 0;
  }
  // A mark lying wholly left of the text becomes empty.
  if (v->markSize < 0)
  {
    v->markSize = 0;
  }
  TRACES(70, "topline:%lld  leftcol:%lld\n", (long long)v->topline, (long long)v->leftcol);
}

BOOL ovwSetDragMark(OVWHANDLE hwnd, int16_t newColumn, int16_t newRow)
{
  OVWINDOW *w;
  OVRECT    mark;

  ENTER();
  hwnd = ovwValidateHandle(hwnd, &w);
  if (hwnd == 0 || w == NULL)
  {
    BRETURN(FALSE);
  }
  mark.left   = ovwa->dragCol;
  mark.top    = ovwa->dragRow;
  mark.right  = newColumn;
  mark.bottom = newRow;
  // Dragging up or left swaps the edges: from column 10, row 5 to column 4, row 8 gives columns 4
  // to 10 and rows 5 to 8. The raw pointer position is still passed on, as it decides the scroll
  // direction.
  if (newRow < mark.top || newColumn < mark.left)
  {
    mark.left   = (ovwa->dragCol < newColumn) ? ovwa->dragCol : newColumn;
    mark.right  = (ovwa->dragCol < newColumn) ? newColumn : ovwa->dragCol;
    mark.top    = (ovwa->dragRow < newRow) ? ovwa->dragRow : newRow;
    mark.bottom = (ovwa->dragRow < newRow) ? newRow : ovwa->dragRow;
  }
  const OVRECT &client = w->client;
  ovwTraceRect("markRect", &mark);
  ovwTraceRect("Client", &client);

  switch (w->wclass)
  {
    case OVW_HEXEDIT:
    {
      OVRECT clipped = mark;
      clipped.left   = (mark.left > client.left) ? mark.left : client.left;
      clipped.top    = (mark.top > client.top) ? mark.top : client.top;
      clipped.right  = (mark.right < client.right) ? mark.right : client.right;
      clipped.bottom = (mark.bottom < client.bottom) ? mark.bottom : client.bottom;
      // A byte stream, not a block: left holds the start column on the top
      // row, right the end column on the bottom row.
      if (clipped.bottom > clipped.top &&
          ((newColumn == clipped.right && newRow == clipped.top) ||
           (newColumn == clipped.left && newRow == clipped.bottom)))
      {
        // Reached when the drag runs down-left or up-right. From column 30 on row 5 to column 10
        // on row 8, left becomes 30 and right 10.
        int16_t t     = clipped.left;
        clipped.left  = clipped.right;
        clipped.right = t;
      }
      ovwTraceRect("mclpRect", &clipped);
      // The rectangle is a local variable, so it is sent rather than posted; a reply of 0 counts
      // as success.
      BRETURN((ovwSendMsg(hwnd, WM_SETMARKRECT, &clipped, NULL) == 0) ? TRUE : FALSE);
    }
    case OVW_ENTRYFIELD:
    {
      // leftOffset is the field's horizontal scroll, which a drag does not change here.
      int markCol  = (mark.left - client.left) + w->ef.leftOffset;
      int markSize = mark.right - mark.left + 1;
      if (markCol < 0)
      {
        markSize += markCol;
        markCol = 0;
      }
      w->ef.markCol  = (int16_t)markCol;
      w->ef.markSize = (int16_t)((markSize > 0) ? markSize : 0);
      TRACES(70, "EntryField new MARK: markCol: %hd markSize: %hd\n", w->ef.markCol, w->ef.markSize);
      BRETURN(TRUE);
    }
    case OVW_SBVIEW:
    {
      OVSCROLLBUF *sbuf = w->sb.sbuf;
      if (sbuf == NULL)
      {
        BRETURN(TRUE);
      }
      OVWDRAGVIEW v = {};
      v.topline  = w->sb.top;
      v.leftcol  = w->sb.left;
      v.lastTop  = w->sb.maxTop;
      v.maxLeft  = w->sb.maxLeft;
      v.firstTop = sbuf->firstline;
      // Loaded because ovwDragView leaves it untouched when scrolling down.
      v.markLine = sbuf->markRel;
      ovwDragView(&v, &mark, &client, newColumn, newRow, OVW_DRAG_SB_VSPEED);
      // View position and mark are stored together, since one drag step can change both.
      w->sb.top       = (ULONG)v.topline;
      w->sb.left      = (USHORT)v.leftcol;
      sbuf->markRel   = (ULONG)v.markLine;
      sbuf->markCol   = (USHORT)v.markCol;
      sbuf->markCols  = (USHORT)v.markSize;
      sbuf->markLines = (USHORT)v.markLines;
      TRACES(70, "ScrollBuffer new MARK: markRel:%5u markCol:%4hd markSize:%4hd markLines:%4hd\n",
             (unsigned)sbuf->markRel, (int16_t)sbuf->markCol, (int16_t)sbuf->markCols,
             (int16_t)sbuf->markLines);
      BRETURN(TRUE);
    }
    case OVW_TEXTVIEW:
    {
      OVWDRAGVIEW v = {};
      v.topline  = w->tv.topLine;
      v.leftcol  = w->tv.leftCol;
      v.lastTop  = w->tv.maxTop;
      v.maxLeft  = w->tv.maxLeft;
      // With 0 as first line, markLine is an absolute line number, unlike the relative one of the
      // scroll buffer.
      v.firstTop = 0;
      v.markLine = w->tv.markLine;
      ovwDragView(&v, &mark, &client, newColumn, newRow, OVW_DRAG_TV_VSPEED);
      w->tv.topLine   = (ULONG)v.topline;
      w->tv.leftCol   = (int16_t)v.leftcol;
      w->tv.markLine  = (ULONG)v.markLine;
      w->tv.markCol   = (int16_t)v.markCol;
      w->tv.markSize  = (int16_t)v.markSize;
      w->tv.markLines = (int16_t)v.markLines;
      TRACES(70, "TextView new MARK: markLine: %5u markCol:%4hd markSize:%4hd markLines:%4hd\n",
             (unsigned)w->tv.markLine, w->tv.markCol, w->tv.markSize, w->tv.markLines);
      BRETURN(TRUE);
    }
    default:
      TRACES(70, "Invalid window class for drag-mark!\n");
      BRETURN(FALSE);
  }
}
