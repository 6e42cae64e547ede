// Window utilities: handle validation and clipping, child enumeration, the
// parent and ancestor tests, the window under a cell, the mouse capture,
// rectangle arithmetic, string clipping and the visible parts of a line.
#include "lib/window/ovwindow.h"

#include "lib/anchor.h"
#include "lib/memory.h"
#include "lib/trace.h"

// Answers questions about windows and the rectangles they occupy, using one shared list whose
// records are reached through handles. Where a handle is resolved, an unknown one ends in 0, FALSE
// or no action. The list is in stacking order, later records lying over earlier ones, and both the
// hit test and the cutting of visible lines rely on that. Parent links serve the clipping and the
// ancestor tests. An enumeration must run begin, next, end, because begin allocates the cursor and
// end frees it.
OVWHANDLE ovwValidateHandle(OVWHANDLE hwnd, OVWINDOW **data)
{
  OVWINBASE *base = ovwHandle2Base(hwnd);

  if (data != NULL)
  {
    *data = (base != NULL) ? base->window : NULL;
    if (base != NULL && base->window == NULL)
    {
      return 0;
    }
  }
  return (base != NULL) ? base->self : 0;
}

// Cuts the border or client area down by the client area of each window up the parent chain, then
// by the screen. A return of 0 leaves clip unwritten. A window wholly outside a parent still
// returns its handle, with disordered edges in clip; later cuts cannot put them back in order.
OVWHANDLE ovwValidateAndClip(OVWHANDLE hwnd, OVWINDOW **data, BOOL border, OVRECT *clip)
{
  OVWINBASE *base = ovwHandle2Base(hwnd);
  OVRECT     area;

  if (data != NULL)
  {
    *data = (base != NULL) ? base->window : NULL;
  }
  if (base == NULL || base->window == NULL)
  {
    return 0;
  }
  if (border)
  {
    area = base->window->border;
    // The shadow belongs to the bordered area: columns 10 to 19 and rows 5 to 8 become 10 to 21
    // and 5 to 9.
    if (base->window->style & CASTSHADOW)
    {
      area.right  = (int16_t)(area.right + 2);
      area.bottom = (int16_t)(area.bottom + 1);
    }
  }
  else
  {
    area = base->window->client;
  }
  OVWINBASE *p = ovwHandle2Base(base->parent);
  // The depth limit ends the climb even if parent links formed a ring.
  for (LLONG depth = 0; p != NULL && p->window != NULL && depth < ovwa->windowCount; depth++)
  {
    (void)ovwIntersectRect(&area, &p->window->client, &area);
    p = (p->parent != 0) ? ovwHandle2Base(p->parent) : NULL;
  }
  (void)ovwIntersectRect(&area, &ovwa->screen, &area);
  *clip = area;
  return base->self;
}

// The result is built in a local, so out may be the same rectangle as a or b, as
// ovwValidateAndClip uses it. On FALSE out is written all the same, with disordered edges.
BOOL ovwIntersectRect(const OVRECT *a, const OVRECT *b, OVRECT *out)
{
  OVRECT r;
  r.left   = (a->left > b->left) ? a->left : b->left;
  r.top    = (a->top > b->top) ? a->top : b->top;
  r.right  = (a->right < b->right) ? a->right : b->right;
  r.bottom = (a->bottom < b->bottom) ? a->bottom : b->bottom;
  *out = r;
  return (r.bottom >= r.top && r.right >= r.left) ? TRUE : FALSE;
}

OVWHENUM ovwBeginEnumWindows(OVWHANDLE parent)
{
  OVWHANDLE p = ovwValidateHandle(parent, NULL);
  OVWENUM  *henum = NULL;

  if (p != 0)
  {
    henum = (OVWENUM *)OvAllocMemory(1, sizeof(OVWENUM));
    if (henum != NULL)
    {
      henum->magic  = OVW_ENUM_MAGIC;
      henum->parent = p;
      henum->next   = ovwa->lastWindow;
    }
  }
  TRACES(700, "BeginEnumWindows - parent:%p henum:%p\n", (void *)parent, (void *)henum);
  return henum;
}

// Scans from the cursor towards the front of the list for a direct child, so the topmost child
// comes first. After the last child the cursor goes back to the end of the list, and another call
// would start a new round.
OVWHANDLE ovwGetNextWindow(OVWHENUM henum)
{
  if (henum == NULL || henum->magic != OVW_ENUM_MAGIC)
  {
    return 0;
  }
  for (OVWINBASE *w = ovwHandle2Base(henum->next); w != NULL; w = ovwHandle2Base(w->prev))
  {
    if (w->self != henum->parent && w->parent == henum->parent)
    {
      henum->next = w->prev;
      TRACES(700, "GetNextWindow - henum:%p next:%p\n", (void *)henum, (void *)w->self);
      return w->self;
    }
  }
  henum->next = ovwa->lastWindow;
  TRACES(700, "GetNextWindow - henum:%p next:%p\n", (void *)henum, (void *)0);
  return 0;
}

BOOL ovwEndEnumWindows(OVWHENUM henum)
{
  TRACES(700, "EndEnumWindows - henum:%p\n", (void *)henum);
  if (henum == NULL || henum->magic != OVW_ENUM_MAGIC)
  {
    return FALSE;
  }
  henum->magic = 0;
  OvFreeMemory(henum);
  return TRUE;
}

// TRUE for the window itself and for its direct children only; deeper levels need ovwIsDescendant.
BOOL ovwIsChild(OVWHANDLE hwnd, OVWHANDLE parent)
{
  OVWINBASE *w = ovwHandle2Base(hwnd);
  OVWINBASE *p = ovwHandle2Base(parent);

  if (w == NULL || p == NULL)
  {
    return FALSE;
  }
  return (w == p || w->parent == p->self) ? TRUE : FALSE;
}

BOOL ovwIsDescendant(OVWHANDLE hwnd, OVWHANDLE ancestor)
{
  OVWINBASE *w = ovwHandle2Base(hwnd);
  OVWINBASE *a = ovwHandle2Base(ancestor);

  if (w == NULL || a == NULL)
  {
    return FALSE;
  }
  for (LLONG depth = 0; w != NULL && depth <= ovwa->windowCount; depth++)
  {
    if (w == a)
    {
      return TRUE;
    }
    w = (w->parent != 0) ? ovwHandle2Base(w->parent) : NULL;
  }
  return FALSE;
}

BOOL ovwIsMinimized(OVWHANDLE hwnd, BOOL ancestors)
{
  OVWINBASE *w = ovwHandle2Base(hwnd);
  BOOL       mini = FALSE;

  if (w != NULL)
  {
    if (!ancestors)
    {
      mini = (w->us[WINDOW_FLAGS] & WF_MINIMIZED) ? TRUE : FALSE;
    }
    else
    {
      w = (w->parent != 0) ? ovwHandle2Base(w->parent) : NULL;
      for (LLONG depth = 0; w != NULL && depth <= ovwa->windowCount && !mini; depth++)
      {
        mini = (w->us[WINDOW_FLAGS] & WF_MINIMIZED) ? TRUE : FALSE;
        w = (w->parent != 0) ? ovwHandle2Base(w->parent) : NULL;
      }
    }
  }
  TRACES(70, "IsMiniMized - hwnd:%p : %s\n", (void *)hwnd, mini ? "YES" : "NO");
  return mini;
}

// Clears the value of every set auto radio button of the group among the dialog's direct children
// and spares none, so a choice made before the call is lost too.
void ovwResetAutoRadioGroup(OVWHANDLE dialog, USHORT group)
{
  OVWHENUM  henum;
  OVWHANDLE child;

  ENTER();
  TRACES(70, "dialog:%8.8lx  group-nr: %hu\n", (unsigned long)dialog, group);
  henum = ovwBeginEnumWindows(dialog);
  while ((child = ovwGetNextWindow(henum)) != 0)
  {
    OVWINBASE *b = ovwHandle2Base(child);
    OVWINDOW  *w = b->window;
    if (w->wclass != OVW_BUTTON)
    {
      continue;
    }
    TRACES(70, "Button %8.8lx: group:%hu '%s'\n", (unsigned long)child, b->us[GROUP_ID],
           (w->bt.text != NULL) ? w->bt.text : "");
    if (ovwButtonKind(w->style) == OVW_BK_AUTORADIO && w->bt.value != NULL)
    {
      TRACES(70, "AutoRadio: %s\n", *w->bt.value ? "ON" : "OFF");
      if (*w->bt.value && b->us[GROUP_ID] == group)
      {
        TRACES(70, "Reset autoradio button %8.8lx: '%s'\n", (unsigned long)child,
               (w->bt.text != NULL) ? w->bt.text : "");
        *w->bt.value = FALSE;
        (void)ovwInvalidateWindow(child, TRUE, FALSE);
      }
    }
  }
  (void)ovwEndEnumWindows(henum);
  VRETURN();
}

OVWHANDLE ovwTopWindowAtPos(int16_t row, int16_t col)
{
  OVWHANDLE hit = 0;

  // There is no early exit: later windows lie over earlier ones, so the last hit is the one on
  // top.
  for (OVWINBASE *w = ovwHandle2Base(OVW_DESKTOP); w != NULL; w = ovwHandle2Base(w->next))
  {
    if (ovwInRectangle(row, col, &w->window->border))
    {
      hit = w->self;
      TRACES(70, "Postion %hu,%hu in hwnd: %8.8lx %s\n", (USHORT)row, (USHORT)col,
             (unsigned long)hit, ovwClassDescription(hit));
    }
  }
  return hit;
}

BOOL ovwInRectangle(int16_t row, int16_t col, const OVRECT *rect)
{
  return (rect->top <= row && row <= rect->bottom && rect->left <= col && col <= rect->right)
           ? TRUE : FALSE;
}

BOOL ovwSetCapture(OVWHANDLE hwnd)
{
  // Handle 0 releases the capture whoever holds it. Another handle is accepted only while the
  // capture is free, so even the present holder gets FALSE.
  if (hwnd == 0 || ovwa->capture == 0)
  {
    ovwa->capture = hwnd;
    return TRUE;
  }
  return FALSE;
}

OVWHANDLE ovwQueryCapture()
{
  return ovwa->capture;
}

// Not a plain overlap test: it is also FALSE when a lies wholly inside b. With b at columns and
// rows 0 to 9, a at 2 to 5 gives FALSE and a at 5 to 12 gives TRUE.
BOOL ovwOverlappingRect(const OVRECT *a, const OVRECT *b)
{
  if (a->bottom < b->top || a->top > b->bottom || a->right < b->left || a->left > b->right)
  {
    return FALSE;
  }
  return (a->top < b->top || a->left < b->left || a->right > b->right || a->bottom > b->bottom)
           ? TRUE : FALSE;
}

void ovwUniteRect(const OVRECT *a, const OVRECT *b, OVRECT *out)
{
  OVRECT r;
  r.left   = (a->left < b->left) ? a->left : b->left;
  r.top    = (a->top < b->top) ? a->top : b->top;
  r.right  = (a->right > b->right) ? a->right : b->right;
  r.bottom = (a->bottom > b->bottom) ? a->bottom : b->bottom;
  *out = r;
}

static void ovwTraceRect(const char *name, const OVRECT *r)
{
  TRACES(70, "%s - top:% 3hd  left:% 3hd  bot:% 3hd  right:% 3hd\n", name, r->top, r->left,
         r->bottom, r->right);
}

// Finds what a move from oldRect to newRect uncovers: a full-width band in out1 and a strip beside
// the overlap in out2. Moving columns and rows 0 to 9 by 3 right and 2 down gives out1 rows 0 to
// 1, columns 0 to 9, and out2 rows 2 to 9, columns 0 to 2. The final result speaks for out2 only;
// out1 may be disordered, hence empty.
BOOL ovwExclusionRectangles(const OVRECT *oldRect, const OVRECT *newRect, OVRECT *out1,
                            OVRECT *out2)
{
  OVRECT o = *oldRect;
  OVRECT n = *newRect;
  BOOL   side;

  ENTER();
  ovwTraceRect("rec1", &o);
  ovwTraceRect("rec2", &n);
  *out1 = o;
  *out2 = o;
  BOOL overlap = !(n.bottom < o.top || n.top > o.bottom || n.right < o.left || n.left > o.right);
  BOOL covers  = (n.left <= o.left && n.top <= o.top && n.right >= o.right && n.bottom >= o.bottom);
  if (!overlap || covers)
  {
    BRETURN(FALSE);
  }
  if (n.top < o.top)
  {
    out1->top    = (int16_t)(n.bottom + 1);
    out2->bottom = n.bottom;
  }
  else
  {
    out1->bottom = (int16_t)(n.top - 1);
    out2->top    = n.top;
  }
  if (n.left < o.left)
  {
    out2->left = (int16_t)(n.right + 1);
    side = (o.right >= n.right + 1) ? TRUE : FALSE;
  }
  else
  {
    out2->right = (int16_t)(n.left - 1);
    side = (n.left - 1 >= o.left) ? TRUE : FALSE;
  }
  ovwTraceRect("xcl1", out1);
  ovwTraceRect("xcl2", out2);
  BRETURN(side);
}

// The left and top of delta move the rectangle, its right and bottom resize it: columns 10 to 20
// with 5 and 3 become 15 to 28.
void ovwMoveSizeRect(const OVRECT *src, const OVRECT *delta, OVRECT *dst)
{
  OVRECT r;
  r.left   = (int16_t)(src->left + delta->left);
  r.top    = (int16_t)(src->top + delta->top);
  r.right  = (int16_t)(src->right + delta->left + delta->right);
  r.bottom = (int16_t)(src->bottom + delta->top + delta->bottom);
  *dst = r;
}

// Cuts away the columns covered by frames and canvases that come after hwnd in the list and so lie
// over it. Rows are not cut, so each region must be one row high. A wholly covered region stays in
// the list, marked hidden.
void ovwVisibleLineRegions(OVWHANDLE hwnd, OVWLINEREGION *list)
{
  OVWINBASE *base = ovwHandle2Base(hwnd);

  if (base == NULL || list == NULL)
  {
    return;
  }
  for (OVWINBASE *w = ovwHandle2Base(base->next); w != NULL; w = ovwHandle2Base(w->next))
  {
    ULONG wclass = w->window->wclass;
    if (wclass != OVW_FRAME && wclass != OVW_CANVAS)
    {
      continue;
    }
    const OVRECT &b = w->window->border;
    for (OVWLINEREGION *r = list; r != NULL; r = r->next)
    {
      if (r->hidden || r->area.top > b.bottom || r->area.bottom < b.top ||
          r->area.right < b.left || r->area.left > b.right)
      {
        continue;
      }
      if (r->area.left < b.left)
      {
        if (r->area.right > b.right)
        {
          // A window at columns 20 to 39 over a region 0 to 79 leaves 0 to 19 here and 40 to 79 in
          // the new piece.
          OVWLINEREGION *split = (OVWLINEREGION *)OvAllocMemory(1, sizeof(OVWLINEREGION));
          if (split == NULL)
          {
            continue;                   // no memory: the region stays whole
          }
          *split = *r;
          split->area.left = (int16_t)(b.right + 1);
          r->area.right    = (int16_t)(b.left - 1);
          split->next      = r->next;
          r->next          = split;
          r = split;                    // the new piece lies right of this window
        }
        else
        {
          r->area.right = (int16_t)(b.left - 1);
        }
      }
      else if (r->area.right > b.right)
      {
        r->area.left = (int16_t)(b.right + 1);
      }
      else
      {
        r->hidden = 1;
      }
    }
  }
}

void ovwFreeLineRegions(OVWLINEREGION *list)
{
  if (list == NULL)
  {
    return;
  }
  // The first region belongs to the caller and is not freed; only the pieces that
  // ovwVisibleLineRegions allocated are.
  OVWLINEREGION *r = list->next;
  while (r != NULL)
  {
    OVWLINEREGION *next = r->next;
    OvFreeMemory(r);
    r = next;
  }
  list->next = NULL;
}
