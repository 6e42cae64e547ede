// Windows, classes and the desktop: the handle table, the window list,
// setup records, creating and destroying windows and the desktop.
#include "lib/deskcalls.h"
#include "lib/window/ovwindow.h"

#include <cstring>

#include "lib/anchor.h"
#include "lib/args.h"
#include "lib/keys.h"
#include "lib/memory.h"
#include "lib/optvalue.h"
#include "lib/print.h"
#include "lib/screen.h"
#include "lib/window/scheme.h"
#include "lib/trace.h"

// The handle table: slot i holds the record whose handle has i in its low
// 32 bits.  Freed slots are stacked for reuse; the serial in the high half
// of each new handle makes every handle unique for the run.
static OVWINBASE **ovwSlots     = NULL;
// Stack of slot numbers given back by destroyed windows; only the first ovwFreeCount entries mean
// anything.
static ULONG      *ovwFreeSlots = NULL;
static ULONG       ovwSlotCount = 0;       // size of both arrays
// Slots below this mark hold a record or NULL; slots at or above it are never looked at, so
// ovwHandle2Base rejects them before reading the array.
static ULONG       ovwSlotsUsed = 0;       // slots ever handed out (high-water mark)
static ULONG       ovwFreeCount = 0;
// Not reset when the table is released, so a handle kept from an earlier desktop does not match a
// window of a later one in the same slot.
static ULONG       ovwSerial    = 0;
static OVWHANDLE   ovwFirst     = 0;       // first window of the list, the desktop

static const ULONG OVW_SLOT_GROWTH = 64;

#ifdef _WIN32
extern "C" __declspec(dllimport) unsigned int __stdcall GetACP(void);
#endif

// Resolves a handle, or one of the special values up to OVW_DESKTOP4, to its record. A handle made
// of serial 3 and slot 5 is 0x0000000300000005: the low half picks slot 5, and the record found
// there must carry the same full handle. A handle of a destroyed window therefore gives NULL even
// after its slot was reused.
OVWINBASE *ovwHandle2Base(OVWHANDLE hwnd)
{
  if (hwnd <= OVW_DESKTOP4)
  {
    if (hwnd == OVW_DESKTOP || hwnd == OVW_DESKTOP4)
    {
      // Without a desktop this is 0, which matches no record because serials start at 1, so the
      // result is NULL.
      hwnd = ovwFirst;
    }
    else if (hwnd == OVW_TOPWINDOW)
    {
      hwnd = ovwa->lastWindow;
    }
    else
    {
      return NULL;
    }
  }
  ULONG slot = (ULONG)(hwnd & 0xFFFFFFFFu);
  if (slot >= ovwSlotsUsed)
  {
    return NULL;
  }
  OVWINBASE *base = ovwSlots[slot];
  return (base != NULL && base->self == hwnd) ? base : NULL;
}

// A slot for a new record and the handle that names it; 0 when the table
// cannot grow.
static OVWHANDLE ovwAllocHandle(OVWINBASE *base)
{
  ULONG slot;

  if (ovwFreeCount > 0)
  {
    // The slot freed last is reused first; the new serial keeps the new handle different from the
    // old one.
    slot = ovwFreeSlots[--ovwFreeCount];
  }
  else
  {
    if (ovwSlotsUsed == ovwSlotCount)
    {
      // Both arrays grow together, for example from 64 to 128 entries, so the free stack has room
      // for every slot number.
      ULONG       count = ovwSlotCount + OVW_SLOT_GROWTH;
      OVWINBASE **slots = (OVWINBASE **)OvAllocMemory(count, sizeof(OVWINBASE *));
      ULONG      *frees = (ULONG *)OvAllocMemory(count, sizeof(ULONG));
      if (slots == NULL || frees == NULL)
      {
        // Either pointer may be NULL here. The old arrays and counters are untouched, so existing
        // windows stay usable after the failure.
        OvFreeMemory(slots);
        OvFreeMemory(frees);
        return 0;
      }
      if (ovwSlots != NULL)
      {
        // Only the records are carried over. Growth happens only while the free stack is empty, so
        // it has no entries to copy.
        memcpy(slots, ovwSlots, ovwSlotCount * sizeof(OVWINBASE *));
      }
      OvFreeMemory(ovwSlots);
      OvFreeMemory(ovwFreeSlots);
      ovwSlots     = slots;
      ovwFreeSlots = frees;
      ovwSlotCount = count;
    }
    slot = ovwSlotsUsed++;
  }
  if (++ovwSerial == 0)
  {
    ovwSerial = 1;        // after 2^32 windows; 0 would make small values
  }
  ovwSlots[slot] = base;
  return ((OVWHANDLE)ovwSerial << 32) | slot;
}

// Expects a handle that still resolves, because the slot is not checked here; freeing one twice
// would push its slot twice and hand it to two windows.
static void ovwFreeHandle(OVWHANDLE hwnd)
{
  ULONG slot = (ULONG)(hwnd & 0xFFFFFFFFu);
  ovwSlots[slot] = NULL;
  ovwFreeSlots[ovwFreeCount++] = slot;
  if (ovwFreeCount == ovwSlotsUsed)
  {
    // No window left: the table goes, so an ended desktop leaves nothing allocated.
    OvFreeMemory(ovwSlots);
    OvFreeMemory(ovwFreeSlots);
    ovwSlots     = NULL;
    ovwFreeSlots = NULL;
    ovwSlotCount = ovwSlotsUsed = ovwFreeCount = 0;
  }
}

// Goes through ovwHandle2Base, so the special values count as windows whenever they resolve to
// one.
BOOL ovwIsWindow(OVWHANDLE hwnd)
{
  return (ovwHandle2Base(hwnd) != NULL) ? TRUE : FALSE;
}

// The pointer leads to the window's own record, not a copy; ovwDestroyWindow frees it, so look it
// up again after any call that may destroy the window.
OVWINDOW *ovwWindowData(OVWHANDLE hwnd)
{
  OVWINBASE *base = ovwHandle2Base(hwnd);
  return (base != NULL) ? base->window : NULL;
}

// The handle must resolve even for OVW_QW_FIRST and OVW_QW_LAST, whose answers do not depend on
// it; otherwise the result is 0.
OVWHANDLE ovwQueryWindow(OVWHANDLE hwnd, ULONG relation)
{
  OVWINBASE *base = ovwHandle2Base(hwnd);
  OVWHANDLE  related = 0;

  if (base != NULL)
  {
    switch (relation)
    {
      case OVW_QW_NEXT:   related = base->next;        break;
      case OVW_QW_PREV:   related = base->prev;        break;
      case OVW_QW_LAST:   related = ovwa->lastWindow;  break;
      case OVW_QW_FIRST:  related = ovwFirst;          break;
      case OVW_QW_OWNER:  related = base->owner;       break;
      case OVW_QW_PARENT: related = base->parent;      break;
      default:            related = 0;                 break;
    }
  }
  return related;
}

// Fills a setup record for ovwCreateWindow. The edges are inclusive: row 2, column 5, 10 rows and
// 40 columns give a border from 2,5 to 11,44, and with title, footer and side borders a client
// area from 3,6 to 10,43. Sizes are not checked; title and footer borders together need at least 3
// rows to leave one for the client.
void ovwSetupWindowData(int16_t row, int16_t col, int16_t rows, int16_t cols, ULONG style,
                        ULONG helpid, BYTE clientChar, BYTE borderChar, BYTE clientColor,
                        BYTE borderColor, BYTE titleColor, BYTE titleFocusColor,
                        BYTE footerColor, BYTE footerFocusColor, const char *title,
                        const char *footer, OVWINDOW *window)
{
  ENTER();
  // Wipes the class data areas too, so a caller must fill those in after this call.
  memset(window, 0, sizeof(OVWINDOW));
  window->style            = style;
  window->helpid           = helpid;
  window->clientChar       = clientChar;
  window->borderChar       = borderChar;
  window->clientColor      = clientColor;
  window->borderColor      = borderColor;
  window->titleColor       = titleColor;
  window->titleFocusColor  = titleFocusColor;
  window->footerColor      = footerColor;
  window->footerFocusColor = footerFocusColor;
  // Only the pointers are stored, here and in the copy ovwCreateWindow makes, so the texts must
  // outlive the window.
  window->title            = (char *)title;
  window->footer           = (char *)footer;
  window->border.left      = col;
  window->border.top       = row;
  window->border.right     = (int16_t)(col + cols - 1);
  window->border.bottom    = (int16_t)(row + rows - 1);
  window->client           = window->border;
  if (style & TITLEBORDER)
  {
    window->client.top = (int16_t)(row + 1);
  }
  if (style & FOOTRBORDER)
  {
    window->client.bottom = (int16_t)(window->border.bottom - 1);
  }
  if (style & SIDEBORDERS)
  {
    window->client.left  = (int16_t)(col + 1);
    window->client.right = (int16_t)(col + cols - 2);
  }
  VRETURN();
}

// Output colour style of a new output window: the -color switch (1 without
// a value), else the current scheme's.
static ULONG ovwNewColorStyle()
{
  OVA_OPTION *opt = OvaGetOption(OVA_SEL_FIRST, OVA_OPT_COLOR);

  if (opt != NULL && opt->type != OVA_NOT_GIVEN)
  {
    if (opt->type == OVA_NO_VAL)
    {
      return 1;
    }
    // The mask keeps the low three bits, so a value of 9 becomes 1.
    return (ULONG)OvaOptionNum(OVA_SEL_FIRST, OVA_OPT_COLOR, "color", 1) & 7;
  }
  return ovwcs->sbStyle;                   // the current scheme's output colour style
}

// Copies the setup record, gives the window a handle, applies class defaults, places it relative
// to its parent and links it into the window list. The caller may reuse or drop the setup record
// afterwards. Returns 0 when memory runs out, with nothing linked or changed in the list.
OVWHANDLE ovwCreateWindow(OVWHANDLE parent, ULONG wclass, OVWHANDLE owner, OVWHANDLE after,
                          const OVWINDOW *setup, OVWINPROC winproc)
{
  OVWINBASE *pred;
  OVWINBASE *par;
  OVWINBASE *base;
  OVWINDOW  *copy;
  char      *status = NULL;
  OVWHANDLE  hwnd;

  ENTER();
  TRACES(30, "parent:%p class:%u owner:%p after:%p\n", (void *)parent, (unsigned)wclass,
         (void *)owner, (void *)after);
  pred = ovwHandle2Base(after);
  if (pred == NULL)
  {
    // An unknown predecessor means the end of the list, which is the top; it stays NULL only when
    // no window exists, and that makes the new window the desktop.
    pred = ovwHandle2Base(ovwa->lastWindow);
  }
  copy = (OVWINDOW *)OvAllocMemory(1, sizeof(OVWINDOW));
  base = (OVWINBASE *)OvAllocMemory(1, sizeof(OVWINBASE));
  if (copy != NULL && base != NULL && wclass == OVW_SBVIEW)
  {
    // Allocated before the handle is taken, so that a failure needs only the three blocks freed
    // and no slot returned.
    status = (char *)OvAllocMemory(OVW_STATUS_SIZE, 1);
  }
  hwnd = 0;
  if (copy != NULL && base != NULL && (wclass != OVW_SBVIEW || status != NULL))
  {
    hwnd = ovwAllocHandle(base);
  }
  if (hwnd == 0)
  {
    OvFreeMemory(status);
    OvFreeMemory(copy);
    OvFreeMemory(base);
    RETPTR((OVWHANDLE)0);
  }
  base->self     = hwnd;
  // An owner that does not resolve is replaced by the desktop. Special values are stored as the
  // real handle, so the field does not change meaning later.
  base->owner    = (ovwHandle2Base(owner) != NULL) ? ovwHandle2Base(owner)->self : ovwFirst;
  base->window   = copy;
  base->winproc  = winproc;
  // Automatic ids count down from the 0 set by ovwInitializeDesktop: the desktop gets 0, the next
  // windows 65535, 65534 and so on.
  base->us[WINDOW_ID] = (USHORT)ovwa->autoId;
  ovwa->autoId--;
  // ovwDestroyWindow offers the focus back to this window first.
  base->oldFocus  = ovwa->focus;
  base->orgFooter = setup->footer;

  *copy = *setup;
  copy->wclass = wclass;

  switch (wclass)
  {
    case OVW_SBVIEW:
      copy->sb.statusText = status;
      copy->sb.colorStyle = ovwNewColorStyle();
      ovwa->sbview = hwnd;
      break;
    case OVW_ENTRYFIELD:
    case OVW_HEXEDIT:
      base->cursorVisible = TRUE;
      break;
    case OVW_BUTTON:
    {
      ULONG kind = ovwButtonKind(copy->style);         // radio and check buttons show the cursor on their mark

      if ((kind == OVW_BK_RADIO) || (kind == OVW_BK_CHECK) || (kind == OVW_BK_AUTORADIO) || (kind == OVW_BK_AUTOCHECK))
      {
        base->cursorVisible = TRUE;
        base->cursorCol     = 1;
        // The middle row of the client area, counted from its top: 0 for one row, 1 for three.
        // Only the difference of the edges counts, so the parent's offset added below does not
        // matter.
        base->cursorRow     = (int16_t)((copy->client.bottom - copy->client.top) / 2);
      }
      break;
    }
    default:
      break;
  }

  par = ovwHandle2Base(parent);
  if (par != NULL)
  {
    // Setup positions are relative to the parent's client area; its left and top edges are the
    // offset for both rectangles, and the zeros leave the size part alone.
    OVRECT delta = {par->window->client.left, par->window->client.top, 0, 0};
    base->parent = par->self;
    ovwMoveSizeRect(&copy->client, &delta, &copy->client);
    ovwMoveSizeRect(&copy->border, &delta, &copy->border);
  }
  else
  {
    base->parent = ovwFirst;            // none for the desktop itself
  }
  // Taken after the offset was applied, so it holds the final position.
  base->restore = copy->border;

  // Link in after the chosen window.
  if (pred == NULL)
  {
    ovwFirst = hwnd;
    ovwa->lastWindow = hwnd;
    ovwa->desktop = hwnd;
  }
  else
  {
    // The successor must be looked up before pred->next is overwritten, since it is reached only
    // through that link.
    OVWINBASE *succ = ovwHandle2Base(pred->next);
    base->prev = pred->self;
    base->next = pred->next;
    pred->next = hwnd;
    if (succ != NULL)
    {
      succ->prev = hwnd;
    }
    else
    {
      ovwa->lastWindow = hwnd;
    }
  }
  ovwa->windowCount++;

  if (copy->style & SAVEBITS)
  {
    (void)ovwSaveWindowContent(hwnd);
  }
  if (OvTrLevel >= 70)
  {
    ovwWbsDescription("CreateWindow", copy->style);
  }
  if (winproc != NULL)
  {
    (void)ovwPostMsg(hwnd, WM_CREATE, NULL, NULL);
  }
  RETPTR(hwnd);
}

// The topmost child of a window, 0 when it has none.
static OVWHANDLE ovwTopChild(OVWHANDLE hwnd)
{
  // Walks from the top of the list downwards, so the first match is the topmost child; only direct
  // children match.
  for (OVWINBASE *w = ovwHandle2Base(ovwa->lastWindow); w != NULL; w = ovwHandle2Base(w->prev))
  {
    if (w->parent == hwnd && w->self != hwnd)
    {
      return w->self;
    }
  }
  return 0;
}

// Destroys a window with all its children. The order matters: focus, modality and capture leave
// first, then the children go, then the procedure gets WM_DESTROY while its record is still
// intact, and only then is the window unlinked and freed.
ULONG ovwDestroyWindow(OVWHANDLE hwnd)
{
  OVWINBASE *base;
  OVWINDOW  *window;
  OVWHANDLE  child;

  ENTER();
  base = ovwHandle2Base(hwnd);
  if (base == NULL)
  {
    RETURN(OVW_RC_BADHANDLE);
  }
  // Replaces a special value by the real handle, because the comparisons below and ovwFreeHandle
  // need it.
  hwnd = base->self;
  window = base->window;
  // The desktop goes last, since other windows name it as parent or owner.
  if (hwnd == ovwFirst && ovwa->windowCount > 1)
  {
    TRACES(70, "desktop not destroyed, %lld other windows exist\n", (long long)ovwa->windowCount - 1);
    RETURN(OVW_RC_BADHANDLE);
  }
  TRACES(70, "hwnd:%p class:%s\n", (void *)hwnd, ovwClassDescription(hwnd));
  if (ovwa->sbview == hwnd)
  {
    ovwa->sbview = 0;
  }
  if (ovwa->modality == hwnd)
  {
    ovwa->modality = OVW_DESKTOP;
  }
  if (ovwa->capture == hwnd)
  {
    // The pointer would stay with a window that can never release it.
    ovwa->capture = 0;
  }
  if (hwnd == ovwFirst)
  {
    ovwa->focus = 0;                      // the last window: nobody takes it over
  }
  else if (ovwIsDescendant(ovwa->focus, hwnd))
  {
    // The focus moves while the window still exists: first to the window that had it at creation,
    // then to the one ovwFindPrevFocus finds.
    if (ovwSetFocus(base->oldFocus) != 0)
    {
      (void)ovwSetFocus(ovwFindPrevFocus(hwnd, FALSE));
    }
    if (ovwIsDescendant(ovwa->focus, hwnd))
    {
      // Neither candidate took it: the focus must not stay on a window that goes.
      ovwa->focus = ovwFirst;
    }
  }
  // Each pass looks up the top child afresh, because destroying one changes the list.
  while ((child = ovwTopChild(hwnd)) != 0)
  {
    // A child that cannot be destroyed would be found again forever, so the loop ends.
    if (ovwDestroyWindow(child) != 0)
    {
      break;
    }
  }
  (void)ovwSendMsg(hwnd, WM_DESTROY, NULL, NULL);
  // Comes after WM_DESTROY, so messages queued while that was handled are dropped as well.
  ovwDestroyMessages(hwnd);

  // The window procedure may have destroyed it meanwhile.
  base = ovwHandle2Base(hwnd);
  if (base == NULL)
  {
    RETURN(rc_ok);
  }
  OVWINBASE *pred = ovwHandle2Base(base->prev);
  OVWINBASE *succ = ovwHandle2Base(base->next);
  if (pred != NULL)
  {
    pred->next = base->next;
  }
  else
  {
    // Only the first window has no predecessor, so the desktop handle changes here and nowhere
    // else in this function.
    ovwFirst = (succ != NULL) ? succ->self : 0;
    ovwa->desktop = ovwFirst;
  }
  if (succ != NULL)
  {
    succ->prev = base->prev;
  }
  else
  {
    ovwa->lastWindow = (pred != NULL) ? pred->self : 0;
  }
  // Done while the handle still resolves, as the restore call takes the handle and not the record.
  if (base->savedCells != NULL)
  {
    (void)ovwRestoreWindowContent(hwnd, NULL, NULL);
    OvFreeMemory(base->savedCells);
    base->savedCells = NULL;
  }
  if (window->wclass == OVW_SBVIEW)
  {
    OvFreeMemory(window->sb.statusText);
    window->sb.statusText = NULL;
  }
  if (ovwa->focus == hwnd)
  {
    ovwa->focus = 0;
  }
  // Must precede the freeing of the record, so that the table never points to released memory.
  ovwFreeHandle(hwnd);
  OvFreeMemory(window);
  OvFreeMemory(base->acceltable);
  OvFreeMemory(base);
  ovwa->windowCount--;
  RETURN(rc_ok);
}

// Resets the shared window state, then creates the first window as desktop and gives it the focus.
// Returns 0 when a desktop exists already or the window cannot be created. A NULL setup selects a
// borderless frame over the whole screen.
OVWHANDLE ovwInitializeDesktop(OVWINDOW *setup, OVWINPROC winproc)
{
  OVWINDOW    deflt;
  OVWHANDLE   desk;
  const char *value;

  ENTER();
  if (ovwFirst != 0)
  {
    TRACES(70, "a desktop exists already: %p\n", (void *)ovwFirst);
    RETPTR((OVWHANDLE)0);
  }
  value = OvaOptionStr(OVA_SEL_FIRST, OVA_OPT_SCHEME, NULL, NULL);
  if (value != NULL && value[0] != 0)
  {
    (void)ovwColorScheme((ULONG)(BYTE)value[0], NULL);
  }
  if (OvaGetOption(OVA_SEL_FIRST, OVA_OPT_STYLE) != NULL &&
      OvaGetOption(OVA_SEL_FIRST, OVA_OPT_STYLE)->type != OVA_NOT_GIVEN)
  {
    // Set after the scheme was chosen, so the switch overrides the line style of that scheme.
    ovwcs->style = (ULONG)OvaOptionNum(OVA_SEL_FIRST, OVA_OPT_STYLE, "style", 0);
  }
  // State of an earlier desktop goes; bindings made before this one stay.
  ovwa->arrowMode   = 0;
  ovwa->menuOpenId  = 0;
  ovwa->dragRow     = 0;
  ovwa->dragCol     = 0;
  ovwa->dragFlags   = 0;
  ovwa->capture     = 0;
  ovwa->maincmd     = 0;
  ovwa->mainmenu    = 0;
  ovwa->lastWindow  = 0;
  ovwa->windowCount = 0;
  ovwa->typeAheadText[0] = 0;
  ovwa->screen      = {0, 0, 0, 0};
  // Edges are inclusive: 80 columns give 79.
  ovwa->screen.right   = (int16_t)(OvScreenCols() - 1);
  ovwa->screen.bottom  = (int16_t)(OvScreenRows() - 1);
  ovwa->savedCursorRow = OvCursorRow();
  ovwa->savedCursorCol = OvCursorCol();
  ovwa->autoId         = 0;
  ovwa->modality       = OVW_DESKTOP;
  // Emptied before the desktop is created, otherwise the WM_CREATE posted for it would be lost.
  ovwEmptyMsgQueue();
  if (setup == NULL)
  {
    ovwSetupWindowData(0, 0, OvScreenRows(), OvScreenCols(), SYNCPAINT | SAVEBITS | DISABLED | VISIBLE,
                       902300, ' ', ' ', 0, 0, 77, 78, 79, 80, "", "", &deflt);
    // The local record may be used because ovwCreateWindow copies it.
    setup = &deflt;
  }
  desk = ovwCreateWindow(0, OVW_FRAME, 0, 0, setup, winproc);
  if (desk != 0)
  {
    ovwa->focus = desk;
    (void)ovwSendMsg(desk, WM_SETFOCUS, (void *)(uintptr_t)TRUE, NULL);
    (void)ovwSetAccelerator(0, k_F1, 0xFFFFFFFEu);
#ifdef _WIN32
    ovwa->codepage = GetACP();
#else
    ovwa->codepage = 0;
#endif
    (void)OvInputDesktopInit();
  }
  RETPTR(desk);
}

// Destroys windows from the end of the list, so the desktop, being first, goes last; then clears
// the shared state and puts the cursor back where ovwInitializeDesktop found it.
void ovwTerminateDesktop()
{
  ENTER();
  ovwa->sbview = 0;
  while (ovwa->lastWindow != 0)
  {
    // A refused window would stay last and be tried forever, so the loop gives up.
    if (ovwDestroyWindow(ovwa->lastWindow) != 0)
    {
      break;
    }
  }
  ovwa->desktop = 0;
  ovwa->focus   = 0;
  ovwa->modality = 0;
  ovwa->capture  = 0;
  OvFreeMemory(ovwa->sysAccelTable);
  ovwa->sysAccelTable = NULL;
  ovwEmptyMsgQueue();
  (void)OvInputDesktopTerminate();
  OvSetCursorPos(ovwa->savedCursorRow, ovwa->savedCursorCol);
  OvSetCursorStyle(TRUE);
  VRETURN();
}

// The library's command runner asks whether the desktop is up from below.
static const bool ovwWindowCallsRegistered = [] {
  // Runs during static initialisation; the constant exists only to make the assignment happen.
  ovWindowCalls.isWindow = ovwIsWindow;
  return true;
}();
