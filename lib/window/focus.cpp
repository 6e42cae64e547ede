// Focus, visibility, invalidation, positions and the window words.
#include "lib/deskcalls.h"
#include "lib/window/ovwindow.h"

#include "lib/anchor.h"
#include "lib/memory.h"
#include "lib/screen.h"
#include "lib/trace.h"

// TRUE when the window may get the focus under the current modal area.
static BOOL ovwInModalArea(OVWHANDLE hwnd)
{
  OVWHANDLE modal = ovwa->modality;

  if (modal == OVW_NONE || modal == OVW_DESKTOP || modal == OVW_NOWINDOW || modal == OVW_DESKTOP4)
  {
    return TRUE;
  }
  OVWINBASE *m = ovwHandle2Base(modal);
  if (m == NULL || m->self == ovwQueryWindow(OVW_DESKTOP, OVW_QW_FIRST))
  {
    return TRUE;
  }
  return ovwIsDescendant(hwnd, m->self);
}

// The children of a window, topmost first, into list (at most max); the count.
static int ovwChildren(OVWHANDLE hwnd, OVWHANDLE *list, int max)
{
  int n = 0;
  for (OVWINBASE *w = ovwHandle2Base(ovwa->lastWindow); w != NULL && n < max;
       w = ovwHandle2Base(w->prev))
  {
    if (w->parent == hwnd && w->self != hwnd)
    {
      list[n++] = w->self;
    }
  }
  return n;
}

ULONG ovwSetFocus(OVWHANDLE hwnd)
{
  OVWINBASE *base;
  OVWHANDLE  old;

  ENTER();
  base = ovwHandle2Base(hwnd);
  if (base == NULL)
  {
    RETURN(OVW_RC_BADHANDLE);
  }
  hwnd = base->self;
  if (ovwa->focus == hwnd)
  {
    (void)ovwSendMsg(hwnd, WM_SETFOCUS, (void *)(uintptr_t)TRUE, NULL);
    RETURN(rc_ok);
  }
  if (!ovwInModalArea(hwnd))
  {
    TRACES(70, "hwnd:%p lies outside the modal area %p\n", (void *)hwnd, (void *)ovwa->modality);
    RETURN(OVW_RC_NOTMODAL);
  }
  old = ovwa->focus;
  ovwa->focus = hwnd;
  if (OvTrLevel >= 70)
  {
    ovwWbsDescription("SetFocus", base->window->style);
  }
  (void)ovwSendMsg(old, WM_SETFOCUS, (void *)(uintptr_t)FALSE, NULL);
  (void)ovwSendMsg(hwnd, WM_SETFOCUS, (void *)(uintptr_t)TRUE, NULL);
  base = ovwHandle2Base(hwnd);             // the procedures may have destroyed it
  if (base != NULL)
  {
    OvSetCursorPos((int16_t)(base->window->client.top + base->cursorRow),
                   (int16_t)(base->window->client.left + base->cursorCol));
    OvSetCursorStyle(base->cursorVisible);
  }
  RETURN(rc_ok);
}

static OVWHANDLE ovwFindFocus(OVWHANDLE hwnd, BOOL group, BOOL forward)
{
  OVWINBASE *start;
  OVWINBASE *w;
  USHORT     grp;

  // Only real handles: the special values name no starting point here.
  if (hwnd <= OVW_DESKTOP4 || (start = ovwHandle2Base(hwnd)) == NULL)
  {
    return 0;
  }
  grp = group ? start->us[GROUP_ID] : 0;
  w = start;
  for (LLONG steps = 0; steps <= ovwa->windowCount; steps++)
  {
    OVWINBASE *step = ovwHandle2Base(forward ? w->next : w->prev);
    if (step == NULL)
    {
      step = ovwHandle2Base(forward ? OVW_DESKTOP : OVW_TOPWINDOW);
    }
    w = step;
    if (w == NULL || w == start)
    {
      break;
    }
    ULONG style = w->window->style;
    if ((style & VISIBLE) && !(style & DISABLED) && ovwInModalArea(w->self) &&
        (grp == 0 || w->us[GROUP_ID] != grp))
    {
      return w->self;
    }
  }
  return start->self;
}

OVWHANDLE ovwFindNextFocus(OVWHANDLE hwnd, BOOL group)
{
  ENTER();
  RETPTR(ovwFindFocus(hwnd, group, TRUE));
}

OVWHANDLE ovwFindPrevFocus(OVWHANDLE hwnd, BOOL group)
{
  ENTER();
  RETPTR(ovwFindFocus(hwnd, group, FALSE));
}

ULONG ovwEnableWindow(OVWHANDLE hwnd, BOOL enable)
{
  OVWINBASE *base;

  ENTER();
  base = ovwHandle2Base(hwnd);
  if (base == NULL)
  {
    RETURN(OVW_RC_BADHANDLE);
  }
  BOOL enabled = (base->window->style & DISABLED) ? FALSE : TRUE;
  if ((enable ? TRUE : FALSE) != enabled)
  {
    if (enable)
    {
      base->window->style &= ~DISABLED;
    }
    else
    {
      base->window->style |= DISABLED;
    }
    (void)ovwSendMsg(base->self, WM_ENABLE, (void *)(uintptr_t)(enable ? TRUE : FALSE), NULL);
  }
  RETURN(rc_ok);
}

BOOL ovwIsWindowEnabled(OVWHANDLE hwnd)
{
  OVWINBASE *base = ovwHandle2Base(hwnd);
  return (base != NULL && !(base->window->style & DISABLED)) ? TRUE : FALSE;
}

ULONG ovwShowWindow(OVWHANDLE hwnd, BOOL show)
{
  OVWINBASE *base;

  ENTER();
  base = ovwHandle2Base(hwnd);
  if (base == NULL)
  {
    RETURN(OVW_RC_BADHANDLE);
  }
  hwnd = base->self;
  BOOL shown = (base->window->style & VISIBLE) ? TRUE : FALSE;
  show = show ? TRUE : FALSE;
  if (show == shown)
  {
    RETURN(rc_ok);
  }
  if (show)
  {
    base->window->style |= VISIBLE;
    if (base->window->style & SAVEBITS)
    {
      (void)ovwSaveWindowContent(hwnd);
    }
    (void)ovwInvalidateWindow(hwnd, TRUE, TRUE);
  }
  else
  {
    base->window->style &= ~VISIBLE;
    if (base->savedCells != NULL)
    {
      (void)ovwRestoreWindowContent(hwnd, NULL, NULL);
      OvFreeMemory(base->savedCells);
      base->savedCells = NULL;
    }
    else
    {
      ovwInvalidateAll();
    }
    if (ovwa->modality == hwnd)
    {
      ovwa->modality = OVW_DESKTOP;
    }
    if (ovwIsDescendant(ovwa->focus, hwnd))
    {
      if (ovwSetFocus(base->oldFocus) != 0)
      {
        (void)ovwSetFocus(ovwFindPrevFocus(hwnd, FALSE));
      }
    }
  }
  (void)ovwSendMsg(hwnd, WM_SHOW, (void *)(uintptr_t)show, NULL);
  RETURN(rc_ok);
}

BOOL ovwIsWindowVisible(OVWHANDLE hwnd)
{
  OVWINBASE *w = ovwHandle2Base(hwnd);

  if (w == NULL)
  {
    return FALSE;
  }
  for (LLONG depth = 0; w != NULL && depth <= ovwa->windowCount; depth++)
  {
    if (!(w->window->style & VISIBLE))
    {
      return FALSE;
    }
    w = (w->parent != 0) ? ovwHandle2Base(w->parent) : NULL;
  }
  return TRUE;
}

BOOL ovwIsRectShowing(OVWHANDLE hwnd, const OVRECT *rect)
{
  OVWINBASE *base = ovwHandle2Base(hwnd);
  OVRECT     common;

  if (base == NULL)
  {
    base = ovwHandle2Base(ovwa->sbview);
    if (base == NULL)
    {
      return TRUE;
    }
  }
  for (OVWINBASE *w = ovwHandle2Base(base->next); w != NULL; w = ovwHandle2Base(w->next))
  {
    if ((w->window->wclass == OVW_FRAME || w->window->wclass == OVW_CANVAS) &&
        ovwIntersectRect(&w->window->border, rect, &common))
    {
      return FALSE;
    }
  }
  return TRUE;
}

BOOL ovwIsWindowShowing(OVWHANDLE hwnd)
{
  OVWINBASE *base = ovwHandle2Base(hwnd);
  return (base != NULL && ovwIsWindowVisible(hwnd) && ovwIsRectShowing(hwnd, &base->window->client))
           ? TRUE : FALSE;
}

// Delivers a paint request: sent at once to SYNCPAINT windows, else posted.
static void ovwDeliverPaint(OVWINBASE *base, ULONG msg, BOOL flag)
{
  if (base->window->style & SYNCPAINT)
  {
    (void)ovwSendMsg(base->self, msg, (void *)(uintptr_t)flag, NULL);
  }
  else
  {
    (void)ovwPostMsg(base->self, msg, (void *)(uintptr_t)flag, NULL);
  }
}

static const int OVW_MAX_CHILDREN = 512;

ULONG ovwInvalidateWindow(OVWHANDLE hwnd, BOOL border, BOOL children)
{
  OVWINBASE *base;

  ENTER();
  base = ovwHandle2Base(hwnd);
  if (base == NULL)
  {
    RETURN(OVW_RC_BADHANDLE);
  }
  hwnd = base->self;
  ovwDeliverPaint(base, WM_PAINT, border ? TRUE : FALSE);
  if (children)
  {
    OVWHANDLE list[OVW_MAX_CHILDREN];
    int       n = ovwChildren(hwnd, list, OVW_MAX_CHILDREN);
    for (int i = 0; i < n; i++)
    {
      (void)ovwInvalidateWindow(list[i], TRUE, TRUE);
    }
  }
  RETURN(rc_ok);
}

ULONG ovwInvalidateBorder(OVWHANDLE hwnd)
{
  OVWINBASE *base;

  ENTER();
  base = ovwHandle2Base(hwnd);
  if (base == NULL)
  {
    RETURN(OVW_RC_BADHANDLE);
  }
  ovwDeliverPaint(base, WM_BORDER, FALSE);
  RETURN(rc_ok);
}

void ovwInvalidateAll()
{
  ENTER();
  OVWHANDLE hwnd = ovwQueryWindow(OVW_DESKTOP, OVW_QW_FIRST);
  while (hwnd != 0)
  {
    OVWINBASE *base = ovwHandle2Base(hwnd);
    if (base == NULL)
    {
      break;
    }
    OVWHANDLE next = base->next;
    ovwDeliverPaint(base, WM_PAINT, TRUE);
    hwnd = next;
  }
  VRETURN();
}

void ovwRefreshScreen()
{
  ENTER();
#ifndef _WIN32
  OvUnixClearTerminal();
  OvUnixUpdateScreen(0);
  ovwInvalidateAll();
  OvUnixUpdateScreen(1);
#else
  ovwInvalidateAll();
#endif
  VRETURN();
}

BOOL ovwQueryWindowPos(OVWHANDLE hwnd, BOOL border, OVRECT *rect)
{
  OVWINBASE *base = ovwHandle2Base(hwnd);

  if (base == NULL)
  {
    return FALSE;
  }
  *rect = border ? base->window->border : base->window->client;
  return TRUE;
}

BOOL ovwQueryWindowRect(OVWHANDLE hwnd, BOOL border, OVRECT *rect)
{
  OVWINBASE *base = ovwHandle2Base(hwnd);

  if (base == NULL)
  {
    return FALSE;
  }
  const OVRECT &r = border ? base->window->border : base->window->client;
  rect->left   = 0;
  rect->top    = 0;
  rect->right  = (int16_t)(r.right - r.left + 1);
  rect->bottom = (int16_t)(r.bottom - r.top + 1);
  return TRUE;
}

// Puts back what a window with saved cells no longer covers after a move or size.
static void ovwRepairUncovered(OVWINBASE *base, const OVRECT *oldBorder, const OVRECT *newBorder,
                               int dx, int dy, int dcx, int dcy)
{
  OVRECT oldArea = *oldBorder;
  OVRECT newArea = *newBorder;
  OVRECT out1;
  OVRECT out2;
  OVRECT common;

  if (base->window->style & CASTSHADOW)
  {
    oldArea.right  = (int16_t)(oldArea.right + 2);
    oldArea.bottom = (int16_t)(oldArea.bottom + 1);
  }
  if (dcx != 0 || dcy != 0)
  {
    newArea.left = (int16_t)(newArea.left - 1);
    newArea.top  = (int16_t)(newArea.top - 1);
  }
  if (ovwInRectangle(newBorder->top, newBorder->left, oldBorder) &&
      ovwInRectangle(newBorder->bottom, newBorder->right, oldBorder))
  {
    (void)ovwRestoreWindowContent(base->self, NULL, NULL);
    return;
  }
  if (dx == 0 && dy == 0 && dcx >= 0 && dcy >= 0)
  {
    return;                                   // grows in place: nothing uncovered
  }
  if (!ovwIntersectRect(&oldArea, &newArea, &common))
  {
    (void)ovwRestoreWindowContent(base->self, &oldArea, NULL);
    return;
  }
  if (common.left == oldArea.left && common.top == oldArea.top &&
      common.right == oldArea.right && common.bottom == oldArea.bottom)
  {
    return;                                   // the new area still covers all of it
  }
  BOOL side  = ovwExclusionRectangles(&oldArea, &newArea, &out1, &out2);
  BOOL first = ovwNormalRect(FALSE, &out1);
  if (first || side)
  {
    (void)ovwRestoreWindowContent(base->self, first ? &out1 : NULL, side ? &out2 : NULL);
  }
}

BOOL ovwSetWindowPos(OVWHANDLE hwnd, OVWHANDLE, int16_t x, int16_t y, int16_t cx, int16_t cy,
                     ULONG flags)
{
  OVWINBASE *base;
  OVWINDOW  *win;
  OVRECT     area;
  int        dx = 0, dy = 0, dcx = 0, dcy = 0;

  ENTER();
  base = ovwHandle2Base(hwnd);
  if (base == NULL)
  {
    BRETURN(FALSE);
  }
  hwnd = base->self;
  win  = base->window;
  OVWINBASE *par = (hwnd != ovwQueryWindow(OVW_DESKTOP, OVW_QW_FIRST)) ? ovwHandle2Base(base->parent) : NULL;
  area = (par != NULL) ? par->window->client : ovwa->screen;
  if (flags & POS_MOVE)
  {
    if (flags & POS_DELTA)
    {
      dx = x;
      dy = y;
    }
    else
    {
      dx = x - win->border.left;
      dy = y - win->border.top;
      if (!(flags & POS_ABSOLUTE))
      {
        dx += area.left;
        dy += area.top;
      }
    }
  }
  if (flags & POS_SIZE)
  {
    if (flags & POS_DELTA)
    {
      dcx = cx;
      dcy = cy;
    }
    else
    {
      dcx = cx - (win->border.right - win->border.left + 1);
      dcy = cy - (win->border.bottom - win->border.top + 1);
    }
  }
  TRACES(70, "hwnd:%p dx:%d dy:%d dcx:%d dcy:%d flags:%8.8x\n", (void *)hwnd, dx, dy, dcx, dcy,
         (unsigned)flags);
  if (dx == 0 && dy == 0 && dcx == 0 && dcy == 0)
  {
    BRETURN(TRUE);
  }
  OVRECT delta = {(int16_t)dx, (int16_t)dy, (int16_t)dcx, (int16_t)dcy};
  OVRECT newClient;
  OVRECT newBorder;
  ovwMoveSizeRect(&win->client, &delta, &newClient);
  ovwMoveSizeRect(&win->border, &delta, &newBorder);
  if (flags & POS_DELTA)
  {
    if (!(newBorder.right >= area.left && newBorder.left <= area.right &&
          newBorder.top <= area.bottom && newBorder.bottom >= area.top &&
          newBorder.left + 6 < newBorder.right && newBorder.bottom >= newBorder.top))
    {
      TRACES(70, "change refused, the window would leave its parent or get too small\n");
      BRETURN(TRUE);
    }
  }
  if (win->style & SAVEBITS)
  {
    OVRECT oldBorder = win->border;
    ovwRepairUncovered(base, &oldBorder, &newBorder, dx, dy, dcx, dcy);
  }
  win->client = newClient;
  win->border = newBorder;
  if (dx != 0 || dy != 0)
  {
    (void)ovwSendMsg(hwnd, WM_MOVE, NULL, NULL);
  }
  if (dcx != 0 || dcy != 0)
  {
    (void)ovwSendMsg(hwnd, WM_SIZE, NULL, NULL);
  }
  ovwSetChildPos(hwnd, (int16_t)dx, (int16_t)dy, (int16_t)dcx, (int16_t)dcy);
  base = ovwHandle2Base(hwnd);
  if (base != NULL && ovwIsDescendant(ovwa->focus, hwnd) && (base->window->style & SAVEBITS))
  {
    (void)ovwInvalidateWindow(hwnd, TRUE, TRUE);
  }
  else
  {
    ovwInvalidateAll();
  }
  BRETURN(TRUE);
}

// Half of a vertical change: single rows alternate with the parity.
static int ovwHalfRows(int v, int parity)
{
  return (v == 1 || v == -1) ? v * parity : v / 2;
}

void ovwSetChildPos(OVWHANDLE hwnd, int16_t dx, int16_t dy, int16_t dcx, int16_t dcy)
{
  OVWINBASE *base;
  OVWHANDLE  list[OVW_MAX_CHILDREN];

  ENTER();
  base = ovwHandle2Base(hwnd);
  if (base == NULL)
  {
    VRETURN();
  }
  int bottom = base->window->border.bottom;
  int parity = ((dcy < 0) ? bottom : bottom + dcy) % 2;
  if (parity < 0)
  {
    parity = -parity;
  }
  int n = ovwChildren(base->self, list, OVW_MAX_CHILDREN);
  for (int i = 0; i < n; i++)
  {
    OVWINBASE *child = ovwHandle2Base(list[i]);
    if (child == NULL)
    {
      continue;
    }
    ULONG style = child->window->style;
    int   cdx = dx, cdy = dy, cdcx = dcx, cdcy = dcy;
    if (!(style & HFOLLOW))
    {
      if (style & HMOVE_HALF)
      {
        cdx += dcx / 2;
      }
      if (style & HMOVE_FULL)
      {
        cdx += dcx;
      }
      cdcx = (style & HSIZE_HALF) ? dcx / 2 : 0;
    }
    if (!(style & VFOLLOW))
    {
      if (style & VMOVE_HALF)
      {
        cdy += ovwHalfRows(dcy, parity);
      }
      if (style & VMOVE_FULL)
      {
        cdy += dcy;
      }
      cdcy = (style & VSIZE_HALF) ? ovwHalfRows(dcy, parity) : 0;
    }
    OVRECT delta = {(int16_t)cdx, (int16_t)cdy, (int16_t)cdcx, (int16_t)cdcy};
    ovwMoveSizeRect(&child->window->client, &delta, &child->window->client);
    ovwMoveSizeRect(&child->window->border, &delta, &child->window->border);
    if (cdx != 0 || cdy != 0)
    {
      (void)ovwSendMsg(list[i], WM_MOVE, NULL, NULL);
    }
    if (cdcx != 0 || cdcy != 0)
    {
      (void)ovwSendMsg(list[i], WM_SIZE, NULL, NULL);
    }
    ovwSetChildPos(list[i], dx, dy, dcx, dcy);
  }
  VRETURN();
}

USHORT ovwQueryWindowUShort(OVWHANDLE hwnd, int index)
{
  OVWINBASE *base = ovwHandle2Base(hwnd);
  return (base != NULL && index >= 0 && index < OVW_USHORTS) ? base->us[index] : 0;
}

BOOL ovwSetWindowUShort(OVWHANDLE hwnd, int index, USHORT value)
{
  OVWINBASE *base = ovwHandle2Base(hwnd);
  if (base == NULL || index < 0 || index >= OVW_USHORTS)
  {
    return FALSE;
  }
  base->us[index] = value;
  return TRUE;
}

ULONG ovwQueryWindowULong(OVWHANDLE hwnd, int index)
{
  OVWINBASE *base = ovwHandle2Base(hwnd);
  return (base != NULL && index >= 0 && index < OVW_ULONGS) ? base->ul[index] : 0;
}

BOOL ovwSetWindowULong(OVWHANDLE hwnd, int index, ULONG value)
{
  OVWINBASE *base = ovwHandle2Base(hwnd);
  if (base == NULL || index < 0 || index >= OVW_ULONGS)
  {
    return FALSE;
  }
  base->ul[index] = value;
  return TRUE;
}

void *ovwQueryWindowPtr(OVWHANDLE hwnd, int index)
{
  OVWINBASE *base = ovwHandle2Base(hwnd);
  return (base != NULL && index >= 0 && index < OVW_PTRS) ? base->ptr[index] : NULL;
}

BOOL ovwSetWindowPtr(OVWHANDLE hwnd, int index, void *value)
{
  OVWINBASE *base = ovwHandle2Base(hwnd);
  if (base == NULL || index < 0 || index >= OVW_PTRS)
  {
    return FALSE;
  }
  base->ptr[index] = value;
  return TRUE;
}

OVWHANDLE ovwWindowFromID(OVWHANDLE parent, USHORT id)
{
  OVWHANDLE want = 0;

  ENTER();
  if (parent != 0)
  {
    // Only real handles: a special value names no parent here.
    OVWINBASE *p = (parent > OVW_DESKTOP4) ? ovwHandle2Base(parent) : NULL;
    if (p == NULL)
    {
      RETPTR((OVWHANDLE)0);
    }
    want = p->self;
  }
  for (OVWINBASE *w = ovwHandle2Base(OVW_DESKTOP); w != NULL; w = ovwHandle2Base(w->next))
  {
    if (w->us[WINDOW_ID] == id && (want == 0 || w->parent == want))
    {
      RETPTR(w->self);
    }
  }
  RETPTR((OVWHANDLE)0);
}

// The library's command runner repaints after a system command drew on the
// terminal, from below the window system.
static const bool ovwFocusCallsRegistered = [] {
  ovWindowCalls.invalidateAll = ovwInvalidateAll;
  return true;
}();
