// Hex editor control: the window procedure, its movement, editing, sizing
// and command keys and its mouse clicks.  Marks and the clipboard are in
// hexedit_mark.cpp.
#include <cstring>

#include "lib/keys.h"
#include "lib/memory.h"
#include "lib/trace.h"
#include "lib/window/defproc.h"
#include "lib/window/hexedit.h"

// Runs a hex editor window from its messages: keys and clicks move a cursor over a ring of item
// buffers, and a callback loads and writes the items. The cursor's byte is posCurBuf, the item
// offset of the first window cell, plus posCursor, the cell within the window; the sum is signed
// because a window can begin before its item. A key is offered to the movement keys, then to the
// editing keys if the item has data, then to the default procedure. Leaving a changed item needs a
// successful write first; afterwards the buffers are prepared again and the cursor is clamped.
static void *ovwHePv(ULONG value)
{
  return (void *)(uintptr_t)value;
}

// Accepts the empty slots of the ring, so callers can test prev or next without a NULL check of
// their own.
static BOOL ovwHeHasData(const OVHEXEDBUF *b)
{
  return (b != NULL && b->data != NULL && b->size != 0) ? TRUE : FALSE;
}

// A missing buffer counts as 0 bytes. The signed 64-bit result lets callers subtract it from or
// compare it with positions that are negative.
static int64_t ovwHeSize(const OVHEXEDBUF *b)
{
  return (b != NULL && b->data != NULL) ? (int64_t)b->size : 0;
}

// Before the current item is left: a changed item must be written back
// first; FALSE cancels the move.
static BOOL ovwHeLeave(OVHEXEDIT *he)
{
  if (!ovwHexEditChanged(he))
  {
    return TRUE;
  }
  // With no callback there is nobody to write the change, so a changed item cannot be left at all.
  if (he->callback == NULL)
  {
    return FALSE;
  }
  return (he->callback(OVHE_CB_WRITE, he) == 0) ? TRUE : FALSE;
}

// Puts the cursor on the byte e of the current item, scrolling only as far
// as needed to keep it inside the window.
static void ovwHeCursorTo(OVHEXEDIT *he, int64_t e)
{
  int32_t window = (int32_t)he->rows * he->cols;
  int64_t pc     = e - he->posCurBuf;
  if (pc < 0)
  {
    he->posCurBuf = (int32_t)e;
    he->posCursor = 0;
  }
  else if (pc >= window)
  {
    // Puts the byte in the last cell. With a window of 64 cells at posCurBuf 0, byte 100 gives
    // posCurBuf 100 - 63 = 37 and posCursor 63, which again add up to 100.
    he->posCurBuf = (int32_t)(e - (window - 1));
    he->posCursor = window - 1;
  }
  else
  {
    he->posCursor = (int32_t)pc;
  }
}

// After the ring moved, items differ in size: keep the cursor on a byte of
// the new current item.
static void ovwHeClampCursor(OVHEXEDIT *he)
{
  int64_t size = ovwHeSize(he->curr);
  int64_t e    = (int64_t)he->posCurBuf + he->posCursor;
  // An empty item has no byte to stand on, so the position is left as it is; size - 1 would be -1.
  if (size == 0)
  {
    return;
  }
  if (e >= size)
  {
    ovwHeCursorTo(he, size - 1);
  }
  else if (e < 0)
  {
    ovwHeCursorTo(he, 0);
  }
}

// Ring moves happen only with a callback: without one the buffers would not
// follow the corrected position.
static BOOL ovwHeMoveRing(OVHEXEDIT *he, int64_t target)
{
  if (he->callback == NULL)
  {
    return FALSE;
  }
  // The target is an offset relative to the current item, so its sign picks the direction: below 0
  // lies in an earlier item, otherwise in a later one. The buffers are prepared again just when
  // the ring really moved.
  BOOL moved = (target < 0) ? ovwHexEditPrevBuf(he, (int32_t)target)
                            : ovwHexEditNextBuf(he, (int32_t)target);
  if (moved)
  {
    ovtHexEditPrepareBuf(he);
  }
  return moved;
}

// The return value is what the key and click handlers pass back as the result of the message.
static ULONG ovwHeRepaint(OVWHANDLE hwnd)
{
  return ovwInvalidateWindow(hwnd, FALSE, FALSE);
}

// Has to run before posCurBuf, posCursor, hexLowNibble or asciiArea change: the call carries no
// position of its own besides he, so a later call would refer to the new place instead of the old
// one.
static void ovwHeHide(OVWHANDLE hwnd, OVHEXEDIT *he, BOOL changed)
{
  ovwHexEditShowCursor(hwnd, FALSE, changed, he);
}

// Resizes the dialog frame (and the control when it does not follow it).
static void ovwHeResize(OVWHANDLE hwnd, int16_t dcols, int16_t dlines)
{
  OVWINDOW *w     = ovwWindowData(hwnd);
  OVWHANDLE frame = ovwQueryWindow(hwnd, OVW_QW_OWNER);
  if (frame != 0 && ovwWindowData(frame) != NULL && ovwWindowData(frame)->wclass == OVW_FRAME)
  {
    (void)ovwSetWindowPos(frame, 0, 0, 0, dcols, dlines, POS_DELTA | POS_SIZE);
  }
  // One of the two follow flags is enough to leave the control's size to the frame; resizing it
  // here as well would apply the difference twice.
  if (w != NULL && !(w->style & (HFOLLOW | VFOLLOW)))
  {
    (void)ovwSetWindowPos(hwnd, 0, 0, 0, dcols, dlines, POS_DELTA | POS_SIZE);
  }
}

// k_LEFT: one nibble or one byte back; TRUE when the window or ring moved.
static BOOL ovwHeLeft(OVWHANDLE hwnd, OVHEXEDIT *he, BOOL changed)
{
  int64_t offset = (int64_t)he->posCurBuf + he->posCursor;
  // In the hex area each byte has two stops. From the low nibble the cursor goes to the high
  // nibble of the same byte, so the offset does not change.
  if (!he->asciiArea && he->hexLowNibble)
  {
    ovwHeHide(hwnd, he, changed);
    he->hexLowNibble = 0;
    return FALSE;
  }
  if (offset > 0)
  {
    ovwHeHide(hwnd, he, changed);
    he->hexLowNibble = 1;
    if (he->posCursor > 0)
    {
      he->posCursor--;
      return FALSE;
    }
    // The cursor is in the first cell, so the window goes back a whole row and the cursor to that
    // row's end. With 16 columns, posCurBuf 32 and posCursor 0 become 16 and 15: byte 32 becomes
    // 31.
    he->posCurBuf -= he->cols;
    he->posCursor = he->cols - 1;
    return TRUE;
  }
  // The write in ovwHeLeave comes last in the condition, so it is requested just when there is an
  // earlier item and a callback to move to it.
  if (offset == 0 && ovwHeHasData(he->prev) && he->callback != NULL && ovwHeLeave(he))
  {
    he->hexLowNibble = 1;
    // Rebases the position to the item before, using its size while prev still refers to it; the
    // callback below may change the ring.
    he->posCurBuf += (int32_t)he->prev->size;
    (void)he->callback(OVHE_CB_PREV, he);
    ovtHexEditPrepareBuf(he);
    ovwHeCursorTo(he, ovwHeSize(he->curr) - 1);
    ovwHeClampCursor(he);
    return TRUE;
  }
  return FALSE;
}

// Advance after a typed nibble or byte and for k_RIGHT; TRUE when the
// window or ring moved.
static BOOL ovwHeAdvance(OVWHANDLE hwnd, OVHEXEDIT *he, BOOL changed)
{
  int32_t window = (int32_t)he->rows * he->cols;
  int64_t offset = (int64_t)he->posCurBuf + he->posCursor;
  int64_t size   = ovwHeSize(he->curr);

  // A high nibble advances to the low nibble of the same byte; the byte offset changes on the next
  // call.
  if (!he->asciiArea && !he->hexLowNibble)
  {
    ovwHeHide(hwnd, he, changed);
    he->hexLowNibble = 1;
    return FALSE;
  }
  // On the last byte the step leads into the next item. If that has no data, or the current item
  // can't be left, the cursor stays where it is and the result is FALSE.
  if (offset >= size - 1)
  {
    if (!ovwHeHasData(he->next) || he->callback == NULL || !ovwHeLeave(he))
    {
      return FALSE;
    }
    // Makes the position relative to the next item. From the last byte of a 100-byte item,
    // posCurBuf 40 and posCursor 59 become -60 and 59, the byte -1; the step below then lands on
    // byte 0.
    he->posCurBuf -= (int32_t)size;
    (void)he->callback(OVHE_CB_NEXT, he);
    ovtHexEditPrepareBuf(he);
    he->hexLowNibble = 0;
    if (he->posCursor == window - 1)
    {
      he->posCurBuf += he->cols;
      he->posCursor = he->posCursor + 1 - he->cols;
    }
    else
    {
      he->posCursor++;
    }
    ovwHeClampCursor(he);
    return TRUE;
  }
  ovwHeHide(hwnd, he, changed);
  he->hexLowNibble = 0;
  if (he->posCursor == window - 1)
  {
    // Scrolls by one row and puts the cursor at the start of the last row. With 16 columns and 256
    // cells, posCursor 255 becomes 240 while posCurBuf grows by 16, so the byte advances by one.
    he->posCurBuf += he->cols;
    he->posCursor = he->posCursor + 1 - he->cols;
    return TRUE;
  }
  he->posCursor++;
  return FALSE;
}

// Returns the value 0 to 15, for example 11 for 'b' or 'B', and -1 for other keys, which the
// caller takes as a cursor command rather than input.
static int ovwHexDigit(ULONG key)
{
  if (key >= '0' && key <= '9')
  {
    return (int)(key - '0');
  }
  if (key >= 'a' && key <= 'f')
  {
    return (int)(key - 'a' + 10);
  }
  if (key >= 'A' && key <= 'F')
  {
    return (int)(key - 'A' + 10);
  }
  return -1;
}

// Keys that work without data; TRUE when handled.
static BOOL ovwHeMoveKey(OVWHANDLE hwnd, OVHEXEDIT *he, ULONG key, ULONG *result)
{
  int32_t window  = (int32_t)he->rows * he->cols;
  int64_t offset  = (int64_t)he->posCurBuf + he->posCursor;
  BOOL    hasData = ovwHeHasData(he->curr);
  BOOL    changed = ovwHexEditChanged(he);
  int64_t size    = ovwHeSize(he->curr);
  int64_t before  = 0;
  int64_t after   = 0;

  // Bytes reachable on both sides of the cursor, counted over the current item and four neighbours
  // each way. They limit the page keys below, so a page near the end of the ring is shortened.
  if (hasData)
  {
    before = offset + ovwHeSize(he->prev) + ovwHeSize(he->pre2) + ovwHeSize(he->pre3) +
             ovwHeSize(he->pre4);
    after  = (size - offset) + ovwHeSize(he->next) + ovwHeSize(he->nex2) +
             ovwHeSize(he->nex3) + ovwHeSize(he->nex4);
  }
  *result = 0;
  switch (key)
  {
    case k_UP:
    case k_PGUP:
    case a_PGUP:
    {
      int64_t step = (key == k_UP) ? he->cols : (key == a_PGUP) ? size
                                                               : ((window < before) ? window : before);
      if (step <= offset)
      {
        // If the step fits above the cursor inside the window, moving the cursor is enough and no
        // repaint is needed. Otherwise the window shifts and the cursor keeps its cell.
        if (step <= he->posCursor)
        {
          ovwHeHide(hwnd, he, changed);
          he->posCursor -= (int32_t)step;
          ovwHexEditShowCursor(hwnd, TRUE, changed, he);
          return TRUE;
        }
        he->posCurBuf -= (int32_t)step;
        *result = ovwHeRepaint(hwnd);
        return TRUE;
      }
      if (!ovwHeLeave(he))
      {
        return TRUE;
      }
      // When the ring has nothing further back, the key falls back to k_HOME, so the cursor ends
      // on the first byte of the item instead of staying in the middle.
      if (!ovwHeMoveRing(he, offset - step))
      {
        (void)ovwPostMsg(hwnd, WM_CHAR, NULL, ovwHePv(k_HOME));
        return TRUE;
      }
      if (he->posCursor < step)
      {
        he->posCurBuf -= (int32_t)step;
      }
      else
      {
        he->posCursor -= (int32_t)step;
      }
      ovwHeClampCursor(he);
      *result = ovwHeRepaint(hwnd);
      return TRUE;
    }
    case k_DOWN:
    case k_PGDN:
    case a_PGDN:
    {
      int64_t step = (key == k_DOWN) ? he->cols : (key == a_PGDN) ? size
                                                                 : ((window < after) ? window : after);
      // Mirror image of the upward case: inside the item either the cursor or the window moves,
      // beyond its end the ring does, and if that fails k_END takes the cursor to the last byte.
      if (offset + step < size)
      {
        if (he->posCursor + step < window)
        {
          ovwHeHide(hwnd, he, changed);
          he->posCursor += (int32_t)step;
          ovwHexEditShowCursor(hwnd, TRUE, changed, he);
          return TRUE;
        }
        he->posCurBuf += (int32_t)step;
        *result = ovwHeRepaint(hwnd);
        return TRUE;
      }
      if (!ovwHeLeave(he))
      {
        return TRUE;
      }
      if (!ovwHeMoveRing(he, offset + step))
      {
        (void)ovwPostMsg(hwnd, WM_CHAR, NULL, ovwHePv(k_END));
        return TRUE;
      }
      if (he->posCursor >= window - step)
      {
        he->posCurBuf += (int32_t)step;
      }
      else
      {
        he->posCursor += (int32_t)step;
      }
      // The new item may be shorter than the step assumed, so the cursor is brought back onto one
      // of its bytes before painting.
      ovwHeClampCursor(he);
      *result = ovwHeRepaint(hwnd);
      return TRUE;
    }
    case k_LEFT:
      if (ovwHeLeft(hwnd, he, changed))
      {
        *result = ovwHeRepaint(hwnd);
      }
      else
      {
        ovwHexEditShowCursor(hwnd, TRUE, changed, he);
      }
      return TRUE;
    case k_BACKSP:
      // Clears the byte under the cursor, to a blank in the character area or to zero in the hex
      // area, and then steps left. Resetting the nibble first makes ovwHeLeft go to the previous
      // byte instead of just to the high nibble.
      if (hasData && offset >= 0 && offset < size)
      {
        if (he->asciiArea)
        {
          he->curr->data[offset] = 0x20;
        }
        else
        {
          he->curr->data[offset] = 0x00;
          he->hexLowNibble = 0;
        }
        (void)ovwHeLeft(hwnd, he, changed);
        *result = ovwHeRepaint(hwnd);
        return TRUE;
      }
      if (ovwHeLeft(hwnd, he, changed))
      {
        *result = ovwHeRepaint(hwnd);
      }
      return TRUE;
    case k_HOME:
      he->posCurBuf = 0;
      he->posCursor = 0;
      *result = ovwHeRepaint(hwnd);
      return TRUE;
    case k_END:
      // Fills the window with the end of the item: 1000 bytes and 256 cells give posCurBuf 744 and
      // posCursor 255, which is byte 999. A shorter item is shown from its start.
      if (size > window)
      {
        he->posCurBuf = (int32_t)(size - window);
        he->posCursor = window - 1;
      }
      else
      {
        he->posCurBuf = 0;
        he->posCursor = (size > 0) ? (int32_t)(size - 1) : 0;
      }
      *result = ovwHeRepaint(hwnd);
      return TRUE;
    case c_HOME:
    case c_END:
    {
      // If there is data on that side the callback moves the ring to its end first; otherwise the
      // key acts within the current item.
      const OVHEXEDBUF *side = (key == c_HOME) ? he->prev : he->next;
      if (ovwHeHasData(side) && he->callback != NULL)
      {
        if (!ovwHeLeave(he))
        {
          return TRUE;
        }
        (void)he->callback((key == c_HOME) ? OVHE_CB_TOSTART : OVHE_CB_TOEND, he);
        ovtHexEditPrepareBuf(he);
      }
      // The recursion is one level deep, because k_HOME and k_END have cases of their own that do
      // not call back.
      return ovwHeMoveKey(hwnd, he, (key == c_HOME) ? k_HOME : k_END, result);
    }
    case c_LEFT:
      if (he->posCursor > 0)
      {
        // The four c_ arrow keys slide the window under the cursor: posCurBuf and posCursor change
        // by opposite amounts, so their sum, the current byte, stays the same. posCurBuf may
        // become negative this way.
        he->posCurBuf++;
        he->posCursor--;
        *result = ovwHeRepaint(hwnd);
      }
      return TRUE;
    case c_RIGHT:
      if (he->posCursor < window - 1)
      {
        he->posCurBuf--;
        he->posCursor++;
        *result = ovwHeRepaint(hwnd);
      }
      return TRUE;
    case c_UP:
      if (he->posCursor >= he->cols)
      {
        he->posCurBuf += he->cols;
        he->posCursor -= he->cols;
        *result = ovwHeRepaint(hwnd);
      }
      return TRUE;
    case c_DOWN:
      if (he->posCursor < window - he->cols)
      {
        he->posCurBuf -= he->cols;
        he->posCursor += he->cols;
        *result = ovwHeRepaint(hwnd);
      }
      return TRUE;
    case k_F8:
    case k_TAB:
      he->asciiArea = !he->asciiArea;
      *result = ovwHeRepaint(hwnd);
      return TRUE;
    case k_F9:
      he->decimal = !he->decimal;
      if (he->callback != NULL)
      {
        (void)he->callback(OVHE_CB_DECIMAL, he);
      }
      *result = ovwHeRepaint(hwnd);
      return TRUE;
    case a_UP:
    case a_DOWN:
    {
      int rows = he->rows + ((key == a_UP) ? -1 : 1);
      if (rows < 1 || rows > 256)
      {
        return TRUE;
      }
      he->autoSize = FALSE;
      he->rows     = (USHORT)rows;
      // If the cursor was in the row that is gone, the window moves down one row and the cursor up
      // one. With 16 columns and 16 rows cut to 15, cell 250 is past 239 and becomes 234;
      // posCurBuf grows by 16, so the byte stays.
      if (he->posCursor >= rows * he->cols)
      {
        he->posCurBuf += he->cols;
        he->posCursor -= he->cols;
      }
      ovwHeResize(hwnd, 0, (int16_t)((key == a_UP) ? -1 : 1));
      *result = ovwHeRepaint(hwnd);
      return TRUE;
    }
    case a_LEFT:
    case a_RIGHT:
    {
      int cols = he->cols + ((key == a_LEFT) ? -1 : 1);
      if (cols < 1 || cols > 256)
      {
        return TRUE;
      }
      he->autoSize = FALSE;
      he->cols     = (USHORT)cols;
      // Dropping a column takes one cell from each row, so the window loses as many cells as it
      // has rows. Shifting both parts by that number keeps the byte under the cursor.
      if (he->posCursor >= he->rows * cols)
      {
        he->posCurBuf += he->rows;
        he->posCursor -= he->rows;
      }
      // One byte column takes four screen columns: three in the hex area and one in the character
      // area.
      ovwHeResize(hwnd, (int16_t)((key == a_LEFT) ? -4 : 4), 0);
      *result = ovwHeRepaint(hwnd);
      return TRUE;
    }
    case a_T:
    case c_F2:
    {
      int rows = he->autoSize ? 32 : he->initRows;
      int cols = he->autoSize ? 16 : he->initCols;
      // The differences have to be taken before rows and cols are overwritten, as they are what
      // the frame is resized by.
      int dl   = rows - he->rows;
      int dc   = 4 * (cols - he->cols);
      he->autoSize = !he->autoSize;
      he->rows     = (USHORT)rows;
      he->cols     = (USHORT)cols;
      ovwHeClampCursor(he);
      // A smaller window can leave the cursor cell outside. For the same byte, going from 512 to
      // 256 cells turns posCurBuf 0 and posCursor 300 into 45 and 255.
      if (he->posCursor >= rows * cols)
      {
        ovwHeCursorTo(he, (int64_t)he->posCurBuf + he->posCursor);
      }
      ovwHeResize(hwnd, (int16_t)dc, (int16_t)dl);
      *result = ovwHeRepaint(hwnd);
      return TRUE;
    }
    case c_A:
    case c_F:
    case c_G:
    case c_T:
    case k_F2:
    case a_F2:
    {
      // These commands can put other data into the buffers, so a changed item is written first,
      // and a failed write cancels the command. Afterwards the buffers are prepared and the cursor
      // clamped, since the old position may lie outside the new item.
      if (!ovwHeLeave(he))
      {
        return TRUE;
      }
      if (he->callback != NULL)
      {
        OVWHANDLE frame = ovwQueryWindow(hwnd, OVW_QW_OWNER);
        switch (key)
        {
          case c_A: (void)he->callback(OVHE_CB_FINDNEXT, he); break;
          case c_F: (void)he->callback(OVHE_CB_FIND, he);     break;
          case c_G: (void)he->callback(OVHE_CB_GOTO, he);     break;
          case c_T:
            (void)ovwPostMsg(frame, WM_CHAR, NULL, ovwHePv(k_F12));
            (void)he->callback(OVHE_CB_FIND, he);
            (void)ovwPostMsg(frame, WM_CHAR, NULL, ovwHePv(k_F12));
            break;
          default:
            if (he->callback(OVHE_CB_ALTVIEW, he) == OVHE_LEAVE_ALL)
            {
              (void)ovwPostMsg(hwnd, WM_CLOSE, NULL, NULL);
            }
            break;
        }
      }
      ovtHexEditPrepareBuf(he);
      ovwHeClampCursor(he);
      *result = ovwHeRepaint(hwnd);
      return TRUE;
    }
    case a_HOME:
    case c_B:
      if (he->callback != NULL)
      {
        if (changed)
        {
          (void)he->callback(OVHE_CB_WRITE, he);
        }
        // A result other than 0 leaves the buffers unprepared and the window unpainted.
        if (he->callback(OVHE_CB_INITIAL, he) == 0)
        {
          ovtHexEditPrepareBuf(he);
          *result = ovwHeRepaint(hwnd);
        }
      }
      return TRUE;
    default:
      return FALSE;
  }
}

// Keys that need data in the current item; TRUE when handled.
static BOOL ovwHeDataKey(OVWHANDLE hwnd, OVHEXEDIT *he, ULONG key, ULONG *result)
{
  int64_t offset  = (int64_t)he->posCurBuf + he->posCursor;
  BOOL    changed = ovwHexEditChanged(he);
  BYTE   *data    = he->curr->data;

  *result = 0;
  // The window may stand partly outside the item, so the position is checked before data is
  // indexed with it.
  if (offset < 0 || offset >= (int64_t)he->curr->size)
  {
    return FALSE;
  }
  if (key >= 32 && key <= 255 && key != '`')
  {
    int digit = ovwHexDigit(key);
    if (he->asciiArea)
    {
      data[offset] = (BYTE)key;
    }
    else if (digit >= 0)
    {
      // Replaces one half of the byte and keeps the other: typing 7 over 0x3A gives 0x7A on the
      // high nibble and 0x37 on the low one. ovwHeAdvance then goes to the next nibble.
      data[offset] = he->hexLowNibble ? (BYTE)((data[offset] & 0xF0) | digit)
                                      : (BYTE)((data[offset] & 0x0F) | (digit << 4));
    }
    else
    {
      // In the hex area a key that is no digit changes no data; a blank selects the high nibble
      // and other characters the low one.
      ovwHeHide(hwnd, he, changed);
      he->hexLowNibble = (key == ' ') ? 0 : 1;
      ovwHexEditShowCursor(hwnd, TRUE, changed, he);
      return TRUE;
    }
    (void)ovwHeAdvance(hwnd, he, changed);
    *result = ovwHeRepaint(hwnd);
    return TRUE;
  }
  switch (key)
  {
    case k_RIGHT:
      if (ovwHeAdvance(hwnd, he, changed))
      {
        *result = ovwHeRepaint(hwnd);
      }
      else
      {
        ovwHexEditShowCursor(hwnd, TRUE, changed, he);
      }
      return TRUE;
    case a_Z:
      // Restores the item from the copy in diff. The size check keeps memcpy from reading past
      // that copy when the item is larger.
      if (he->diff != NULL && he->diffSize >= he->curr->size)
      {
        memcpy(data, he->diff, he->curr->size);
      }
      *result = ovwHeRepaint(hwnd);
      return TRUE;
    case c_W:
      if (he->callback != NULL && he->callback(OVHE_CB_WRITE, he) == 0)
      {
        ovtHexEditPrepareBuf(he);
        *result = ovwHeRepaint(hwnd);
      }
      return TRUE;
    case k_INSERT:
      // Just OVHE_RELOADED means the buffers have changed; with other results the position and
      // screen stay as they are.
      if (he->callback != NULL && he->callback(OVHE_CB_APPEND, he) == OVHE_RELOADED)
      {
        ovtHexEditPrepareBuf(he);
        if (he->diff != NULL)
        {
          he->diff[0] = 0;
        }
        he->currCrc++;
        ovwHeClampCursor(he);
        *result = ovwHeRepaint(hwnd);
      }
      return TRUE;
    case k_DELETE:
    case a_D:
    case c_D:
      if (he->callback != NULL &&
          he->callback((key == k_DELETE) ? OVHE_CB_DELLAST : OVHE_CB_TRUNCATE, he) ==
            OVHE_RELOADED)
      {
        ovtHexEditPrepareBuf(he);
        // The item may have become shorter, so the cursor may now be past its end.
        ovwHeClampCursor(he);
        *result = ovwHeRepaint(hwnd);
      }
      return TRUE;
    default:
      // Keys not known here, including the '`' left out above, go to the mark and clipboard keys,
      // whose answer decides whether the key counts as handled.
      return ovwHexEditMarkKey(hwnd, he, key, result);
  }
}

static ULONG ovwHeClick(OVWHANDLE hwnd, OVHEXEDIT *he, ULONG msg, void *mp1, void *mp2)
{
  OVWINDOW *w     = ovwWindowData(hwnd);
  int       x     = ovwMp1Col(mp1) - w->client.left;
  int       y     = ovwMp1Row(mp1) - w->client.top;
  int       lines = w->client.bottom - w->client.top + 1;
  int       cols  = he->cols;
  // The layout is 8 columns in front, three per byte in hex, a dividing column a, then one column
  // per character. For 16 bytes a row, hex covers 8 to 55, a is 56 and the characters are in 57 to
  // 72.
  int       a     = 3 * cols + 8;
  ULONG     kst   = (ULONG)(uintptr_t)mp2 & 0xFFFF0000;

  // The row above the data and the rows below it act as buttons: the left end pages, the part from
  // column a moves by a whole item, and the rest moves by one line.
  if (y == 0 || y > he->rows)
  {
    ULONG k;
    if (x <= 5)
    {
      k = (y == 0) ? k_PGUP : k_PGDN;
    }
    else if (x >= a && x < a + 8)
    {
      k = (y == 0) ? a_PGUP : a_PGDN;
    }
    else
    {
      k = (y == 0) ? k_UP : k_DOWN;
    }
    (void)ovwPostMsg(hwnd, WM_CHAR, NULL, ovwHePv(k));
    return 0;
  }
  if (x == a)
  {
    // The dividing column works like a scroll bar. Near its top c_DOWN is right, since that key
    // moves the window to lower offsets. With 25 lines, rows 1 to 3 give c_DOWN, 4 to 11 k_PGUP,
    // 12 to 19 k_PGDN and from 20 on c_UP.
    ULONG k = (y < 4) ? c_DOWN : (y + 6 > lines) ? c_UP : (y < lines / 2) ? k_PGUP : k_PGDN;
    (void)ovwPostMsg(hwnd, WM_CHAR, NULL, ovwHePv(k));
    return 0;
  }
  if (x < 8 || x > a + cols)
  {
    // A double click beside the data toggles markDump, provided a mark exists and belongs to the
    // item now shown.
    if (msg == WM_BUTTONDBLCLK && he->markSize != 0 && he->markBase == he->curr->offset)
    {
      he->markDump = !he->markDump;
      return ovwHeRepaint(hwnd);
    }
    return 0;
  }
  BOOL    changed  = ovwHexEditChanged(he);
  // The old cursor is kept because the clicked cell may belong to another item that can't be
  // reached; then the click is undone.
  int32_t oldCur   = he->posCursor;
  USHORT  oldLow   = he->hexLowNibble;
  ULN64   oldArea  = he->asciiArea;
  BOOL    moved    = FALSE;

  ovwHeHide(hwnd, he, changed);
  he->posCursor = (y - 1) * cols;
  if (x > a)
  {
    he->posCursor += x - a - 1;
    he->asciiArea = TRUE;
  }
  else
  {
    // With 16 columns, x 15 and y 2 give cell 16 + 7 / 3 = 18. The remainder 1 selects the low
    // nibble; a remainder of 0 is the high one.
    he->posCursor += (x - 8) / 3;
    he->hexLowNibble = ((x - 8) % 3 != 0) ? 1 : 0;
    he->asciiArea    = FALSE;
  }
  int64_t e = (int64_t)he->posCurBuf + he->posCursor;
  if (e < 0 || e >= ovwHeSize(he->curr))
  {
    if (ovwHeLeave(he) && ovwHeMoveRing(he, e))
    {
      moved = TRUE;
      ovwHeClampCursor(he);
    }
    else
    {
      he->posCursor    = oldCur;
      he->hexLowNibble = oldLow;
      he->asciiArea    = oldArea;
    }
  }
  // The changed state is asked for again, because ovwHeLeave may have written the item in the
  // meantime.
  ovwHexEditShowCursor(hwnd, TRUE, ovwHexEditChanged(he), he);
  // Posted after the cursor was set, so the mark keys work at the clicked byte. The bits of mp2
  // are tested before the double click and win over it.
  if (kst & 0x30000)
  {
    (void)ovwPostMsg(hwnd, WM_CHAR, NULL, ovwHePv(a_C));
  }
  else if (kst & 0xC0000)
  {
    (void)ovwPostMsg(hwnd, WM_CHAR, NULL, ovwHePv(a_V));
  }
  else if (msg == WM_BUTTONDBLCLK)
  {
    (void)ovwPostMsg(hwnd, WM_CHAR, NULL, ovwHePv(a_U));
  }
  return moved ? ovwHeRepaint(hwnd) : 0;
}

ULONG ovwHexEditWinProc(OVWHANDLE hwnd, ULONG msg, void *mp1, void *mp2)
{
  OVHEXEDIT *he = ovwHexEditData(hwnd);
  ULONG      rc = 0;

  ENTER();
  // Holds for WM_CREATE as well, so the editor data must be attached to the window before its
  // first message.
  if (he == NULL)
  {
    RETURN(OVW_RC_BADHANDLE);
  }
  TRACES(70, "msg:%s mp2:%lx posCurBuf:%d posCursor:%d\n", ovwMsgDescription(msg),
         (unsigned long)(uintptr_t)mp2, he->posCurBuf, he->posCursor);
  switch (msg)
  {
    case WM_CREATE:
      if (he->callback != NULL)
      {
        (void)he->callback(OVHE_CB_INITIAL, he);
      }
      // Has to follow the callback, which is what fills the buffers on creation.
      ovtHexEditPrepareBuf(he);
      if (he->flags & OVHE_MAXIMIZE)
      {
        (void)ovwPostMsg(hwnd, WM_CHAR, NULL, ovwHePv(a_F10));
      }
      if (he->startView != 0)
      {
        (void)ovwPostMsg(hwnd, WM_CHAR, NULL, ovwHePv(a_F2));
      }
      RETURN(ovwHeRepaint(hwnd));
    case WM_DESTROY:
    {
      BOOL changed;
      if (he->diff != NULL && he->diffSize != 0 && ovwHeHasData(he->curr))
      {
        // The comparison stops at the shorter of the two blocks, so it reads past neither.
        ULONG n = (he->curr->size < he->diffSize) ? he->curr->size : he->diffSize;
        changed = (memcmp(he->curr->data, he->diff, n) != 0) ? TRUE : FALSE;
      }
      else
      {
        changed = ovwHexEditChanged(he);
      }
      if (changed && he->callback != NULL)
      {
        (void)he->callback(OVHE_CB_WRITE, he);
      }
      // Freed after the write, so the callback still sees he with its copy; the cleared fields
      // keep later code from using it.
      OvFreeMemory(he->diff);
      he->diff     = NULL;
      he->diffSize = 0;
      RETURN(ovwDefWindowProc(hwnd, msg, mp1, mp2));
    }
    case WM_SIZE:
    {
      OVWINDOW *w     = ovwWindowData(hwnd);
      int       lines = w->client.bottom - w->client.top + 1;
      // Three lines of the client area are not data rows: 25 lines give 22 rows, and 3 or fewer
      // give 0, in which case the cursor is not adjusted.
      he->rows = (USHORT)((lines > 3) ? lines - 3 : 0);
      if (he->rows != 0 && he->posCursor >= (int32_t)he->rows * he->cols)
      {
        he->posCurBuf += he->cols;
        he->posCursor -= he->cols;
      }
      RETURN(ovwDefWindowProc(hwnd, msg, mp1, mp2));
    }
    case WM_BUTTONDOWN:
    case WM_BUTTONDBLCLK:
      rc = ovwMouseButtonDown(hwnd, msg, mp1, mp2);
      // The general mouse handling goes first; a click reaches the editor just when it was not
      // taken there.
      if (rc != OVW_RC_NOTTAKEN)
      {
        RETURN(rc);
      }
      RETURN(ovwHeClick(hwnd, he, msg, mp1, mp2));
    case WM_SETMARKRECT:
      RETURN(ovwHexEditSetMarkRect(hwnd, he, (const OVRECT *)mp1));
    case WM_CHAR:
    {
      ULONG key = (ULONG)(uintptr_t)mp2;
      if (ovwHeMoveKey(hwnd, he, key, &rc))
      {
        RETURN(rc);
      }
      if (ovwHeHasData(he->curr) && ovwHeDataKey(hwnd, he, key, &rc))
      {
        RETURN(rc);
      }
      break;
    }
    default:
      break;
  }
  RETURN(ovwDefWindowProc(hwnd, msg, mp1, mp2));
}
