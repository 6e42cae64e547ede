// Hex editor control: the modal dialog that hosts it, its help text, the
// change-tracking copy of the current item and the moves of the item ring.
#include "lib/window/hexedit.h"

#include <cstdio>
#include <cstring>

#include "lib/checksum.h"
#include "lib/memory.h"
#include "lib/packedtexts.h"
#include "lib/trace.h"
#include "lib/window/dialog.h"
#include "lib/window/helpmgr.h"

ULONG ovwHexEditStatusWait = 700;

static char ovwHexEditFooter[160];

QRN_PACKED_TEXTS(hexedChars,
  "#000 Hex editor, generic dialog",
  "",
  " The hex editor shows an object (a sector, a file, metadata) as rows of",
  " hexadecimal byte pairs with the ASCII characters beside them. The data",
  " arrive as consecutive items; the middle one is the current item, the",
  " only one that can be changed. Changes are offered for writing back when",
  " the current item is left, on Ctrl-W and when the dialog ends.",
  "",
  " F4 or Enter ends the dialog, Esc and F3 as well.",
  "",
  "#10 Hex editor control window",
  "",
  " Moving around",
  "  Arrows              one byte or one line; moving out of the current item",
  "                      makes the neighbouring item current",
  "  PgUp / PgDn         one window of bytes",
  "  Alt-PgUp / Alt-PgDn one whole item",
  "  Home / End          first / last byte of the current item",
  "  Ctrl-Home / Ctrl-End  start / end of the object",
  "  Ctrl-arrows         shift the data by one column or one line",
  "  Alt-Home, Ctrl-B    back to the item and position where editing started",
  "  Ctrl-G              go to another location",
  "  Ctrl-F, Ctrl-T      find; Ctrl-A finds again",
  "  F8, Tab             switch between the hexadecimal and the ASCII area",
  "  F9                  positions in decimal or hexadecimal",
  "  F2, Alt-F2          alternate view",
  "",
  " Changing data",
  "  0-9 a-f             in the hexadecimal area: change the nibble",
  "  characters          in the ASCII area: change the byte",
  "  Backspace           clear the byte and move left",
  "  Alt-Z               undo all changes to the current item",
  "  Ctrl-W              write the current item back now",
  "  Insert / Delete     append / remove a byte at the end of the object",
  "  Alt-D, Ctrl-D       remove every byte after the cursor",
  "",
  " Size of the window",
  "  Alt-Up / Alt-Down   one row fewer / more",
  "  Alt-Left / Alt-Right  one column fewer / more",
  "  Alt-T, Ctrl-F2      toggle between the start size and 32 x 16",
  "",
  " Marks",
  "  Alt-1 .. Alt-0      mark 1 .. 10 bytes from the cursor",
  "  Alt-A               mark the whole item",
  "  Alt-S / Alt-E       mark from the item start / to the item end",
  "  Alt-J / Alt-K       mark from the line start / to the line end",
  "  Alt-L               mark lines, extending an existing mark",
  "  Alt-B               mark bytes, extending an existing mark",
  "  Alt-U               remove the mark",
  "  Alt-H               toggle between a byte mark and a hex-dump mark",
  "  Alt-R               reverse the order of the marked bytes",
  "  Alt-O, Alt-G        copy the marked bytes to the cursor",
  "  Alt-M               move the marked bytes to the cursor",
  "  Alt-F, Ctrl-E       fill the mark (or the whole item) with a value",
  "  Dragging the mouse  marks bytes; from the position column whole lines",
  "",
  " Clipboard",
  "  Alt-C, Ctrl-Ins, Ctrl-C  copy the mark as ASCII or hexadecimal pairs,",
  "                      or the item as a hex dump without a byte mark",
  "  Alt-V, Alt-Ins, Ctrl-V   paste ASCII or hexadecimal pairs at the",
  "                      cursor, or at the mark when the cursor is inside it",
  "  Alt-click copies, Ctrl-click pastes, a double click removes the mark;",
  "  a double click in the position column toggles the mark type.",
  "",
  NULL
);

BOOL ovwInitHexeditDialogs()
{
  ENTER();
  (void)ovwRegisterHelpText(OVHE_HELP_DIALOG, "ovhexed", "Hex Editor help", qrnTextList<hexedChars>());
  BRETURN(TRUE);
}

OVHEXEDIT *ovwHexEditData(OVWHANDLE hwnd)
{
  OVWINDOW *w = ovwWindowData(hwnd);
  if (w == NULL || w->wclass != OVW_HEXEDIT)
  {
    return NULL;
  }
  return (OVHEXEDIT *)(void *)w->he.data;
}

ULONG ovwHexEditor(OVWHANDLE parent, OVWHANDLE owner, OVHEXEDIT *he, const char *title,
                   ULONG helpid)
{
  OVRECT   space;
  OVWINDOW setup;

  ENTER();
  if (!ovwIsWindow(OVW_DESKTOP) || he == NULL || he->curr == NULL ||
      !ovwQueryWindowRect(parent, FALSE, &space))
  {
    RETURN(OVW_RC_BADHANDLE);
  }
  OVHEXEDIT copy = *he;
  int width  = space.right;
  int height = space.bottom;
  if (copy.rows == 0)
  {
    copy.rows = (USHORT)((height > 6) ? height - 5 : 1);
  }
  if (copy.autoSize || copy.cols == 0)
  {
    copy.autoSize = TRUE;
    copy.cols = (width > 523) ? 128 : (width > 267) ? 64 : (width > 139) ? 32 : (width > 75) ? 16 : 8;
  }
  copy.initRows = copy.rows;
  copy.initCols = copy.cols;
  int32_t window = (int32_t)copy.rows * copy.cols;
  while (copy.posCursor >= window)
  {
    copy.posCursor -= copy.cols;
    copy.posCurBuf += copy.cols;
  }
  int dw = 4 * copy.cols + 26;
  if (dw > width)
  {
    dw = 4 * copy.cols + 12;
  }
  int dh   = copy.rows + 5;
  int left = (dw < width) ? (width - dw - 1) / 5 : 0;
  int top  = (dh < height) ? (((height < 60) ? height : 60) - dh) / 4 : 0;
  if (top < 0)
  {
    top = 0;
  }
  snprintf(ovwHexEditFooter, 129,
           "F1=Help F2=%s F4=OK F8=Hex/Ascii F9=decimal PgUp/PgDn=Page Alt-Z=UNDO changes",
           copy.viewName);
  TRACES(70, "rows:%u cols:%u dialog %dx%d at %d,%d\n", copy.rows, copy.cols, dw, dh, left, top);

  ULONG style = 0x0160070F | ((copy.flags & OVHE_SIZEABLE) ? MOVEABLE : 0);
  ovwSetupWindowData((int16_t)top, (int16_t)left, (int16_t)dh, (int16_t)dw, style,
                     (helpid != 0) ? helpid : OVHE_HELP_DIALOG, ' ', ' ', 0, 0, 0, 0, 0, 0,
                     title, ovwHexEditFooter, &setup);
  OVWHANDLE frame = ovwCreateWindow(parent, OVW_FRAME, 0, OVW_TOPWINDOW, &setup, NULL);
  if (frame == 0)
  {
    RETURN(rc_alloc_error);
  }
  ULONG cstyle = (copy.flags & OVHE_SIZEABLE) ? 0x20422108 : 0x20400108;
  ovwSetupWindowData(0, 0, (int16_t)(copy.rows + 3), (int16_t)(dw - 2), cstyle, OVHE_HELP_CTRL,
                     ' ', ' ', 0, 0, 0, 0, 0, 0, "", "", &setup);
  memcpy(setup.he.data, &copy, sizeof(copy));
  OVWHANDLE ctrl = ovwCreateWindow(frame, OVW_HEXEDIT, frame, OVW_TOPWINDOW, &setup,
                                   ovwHexEditWinProc);
  if (ctrl == 0)
  {
    (void)ovwDestroyWindow(frame);
    RETURN(rc_alloc_error);
  }
  (void)ovwSetWindowUShort(ctrl, WINDOW_ID, OVHE_CONTROL_ID);
  ovwWindowData(frame)->focusId = OVHE_CONTROL_ID;
  RETURN(ovwDlgBox(parent, owner, ovwDefDlgProc, frame, he));
}

void ovtHexEditPrepareBuf(OVHEXEDIT *he)
{
  ENTER();
  OVHEXEDBUF *c = he->curr;
  if (c == NULL || c->data == NULL || c->size == 0)
  {
    VRETURN();
  }
  he->currCrc = OvCrc32(c->data, c->size);
  if (he->diff != NULL && he->diffSize < c->size)
  {
    OvFreeMemory(he->diff);
    he->diff     = NULL;
    he->diffSize = 0;
  }
  else if (he->diff != NULL)
  {
    memset(he->diff, 0, he->diffSize);
  }
  if (he->diff == NULL)
  {
    ULONG size = (c->size > 512) ? c->size : 512;
    he->diff   = (BYTE *)OvAllocMemory(1, size);
    he->diffSize = (he->diff != NULL) ? size : 0;
  }
  if (he->diff != NULL)
  {
    memcpy(he->diff, c->data, c->size);
  }
  TRACES(70, "crc:%08x diffSize:%u\n", he->currCrc, he->diffSize);
  VRETURN();
}

BOOL ovwHexEditChanged(const OVHEXEDIT *he)
{
  const OVHEXEDBUF *c = he->curr;
  if (c == NULL || c->data == NULL || c->size == 0)
  {
    return FALSE;
  }
  return (OvCrc32(c->data, c->size) != he->currCrc) ? TRUE : FALSE;
}

static BOOL ovwHasData(const OVHEXEDBUF *b)
{
  return (b != NULL && b->data != NULL) ? TRUE : FALSE;
}

BOOL ovwHexEditPrevBuf(OVHEXEDIT *he, int32_t target)
{
  OVHEXEDBUF *ring[4]  = {he->prev, he->pre2, he->pre3, he->pre4};
  ULONG       codes[4] = {OVHE_CB_PREV, OVHE_CB_PREV2, OVHE_CB_PREV3, OVHE_CB_PREV4};
  int64_t     limit    = 0;

  ENTER();
  TRACES(70, "target:%d\n", target);
  for (int i = 0; i < 4; i++)
  {
    if (!ovwHasData(ring[i]))
    {
      BRETURN(FALSE);
    }
    limit -= ring[i]->size;
    if (target >= limit)
    {
      he->posCurBuf += (int32_t)(-limit);
      if (he->callback != NULL)
      {
        (void)he->callback(codes[i], he);
      }
      BRETURN(TRUE);
    }
  }
  BRETURN(FALSE);
}

BOOL ovwHexEditNextBuf(OVHEXEDIT *he, int32_t target)
{
  OVHEXEDBUF *ring[4]  = {he->next, he->nex2, he->nex3, he->nex4};
  ULONG       codes[4] = {OVHE_CB_NEXT, OVHE_CB_NEXT2, OVHE_CB_NEXT3, OVHE_CB_NEXT4};
  int64_t     limit    = he->curr->size;
  int64_t     leaving  = he->curr->size;

  ENTER();
  TRACES(70, "target:%d\n", target);
  for (int i = 0; i < 4; i++)
  {
    if (!ovwHasData(ring[i]))
    {
      BRETURN(FALSE);
    }
    limit += ring[i]->size;
    if (target <= limit)
    {
      he->posCurBuf -= (int32_t)leaving;
      if (he->callback != NULL)
      {
        (void)he->callback(codes[i], he);
      }
      BRETURN(TRUE);
    }
    leaving += ring[i]->size;
  }
  BRETURN(FALSE);
}
