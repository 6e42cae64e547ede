// Generic window behaviour: the default window procedure and the shared
// handling of system keys, the keyboard move/size/colour modes, painting,
// focus and footer changes, help, mouse presses and drags.
#include "lib/window/defproc.h"

#include <cstdio>
#include <cstring>

#include "lib/abort.h"
#include "lib/anchor.h"
#include "lib/keys.h"
#include "lib/logfile.h"
#include "lib/trace.h"
#include "lib/window/dragmark.h"
#include "lib/window/fieldhelp.h"
#include "lib/window/paint.h"
#include "lib/window/scheme.h"
#include "lib/window/selist.h"
#include "lib/window/ovwindow.h"
#include "lib/window/selsort.h"
#include "lib/window/helpdlg.h"
#include "lib/window/hexedit.h"
#include "lib/window/keys_list.h"
#include "lib/window/keys_text.h"
#include "lib/window/sbview.h"

// Carries out the default reaction of a window to its messages. ovwDefWindowProc handles WM_CLOSE
// itself and passes the rest to ovwGenericWinProc, which switches on the message. A key first goes
// to the mode in ovwa->arrowMode, then to the system keys, then to the focus walk and the handler
// of the window's class. A drag lives in the drag fields of ovwa and in the capture from its start
// to the release. Many actions are posted as another key or message, so they take effect only when
// that message is processed.
static const char OVW_FOOT_MOVE[] = "Use arrow keys to MOVE window; insert=SIZE, ENTER=end";
static const char OVW_FOOT_SIZE[] = "Use arrow keys to SIZE window; insert=MOVE, ENTER=end";

// The colour footer stays on the desktop's bottom line after this returns.
static char ovwColorFooter[128];

// Row of the last mouse move a list box followed.
static int16_t ovwListLastRow = 0;

// WM_CHAR carries its key code in mp2.
static inline ULONG ovwKey(void *mp2)
{
  return (ULONG)(uintptr_t)mp2;
}

static inline void *ovwPv(ULONG value)
{
  return (void *)(uintptr_t)value;
}

// Gives the handle to compare with base->self.
static OVWHANDLE ovwDesktopHandle()
{
  return ovwQueryWindow(OVW_DESKTOP, OVW_QW_FIRST);
}

// TRUE when the window is the modal window or lies below it.
static BOOL ovwInModal(OVWHANDLE hwnd)
{
  // With no modal window, a modal handle that no longer resolves, or the desktop itself as the
  // modal window, nothing is blocked and every window counts as inside.
  OVWHANDLE modal = ovwa->modality;
  if (modal == OVW_NONE || ovwHandle2Base(modal) == NULL || ovwHandle2Base(modal)->self == ovwDesktopHandle())
  {
    return TRUE;
  }
  return ovwIsDescendant(hwnd, modal);
}

// Only the pointer travels, and WM_SETFOOTER stores it without copying, so the text must stay
// valid while the footer shows it. NULL brings back the desktop's original footer.
static void ovwPostFooter(const char *text)
{
  (void)ovwPostMsg(OVW_DESKTOP, WM_SETFOOTER, (void *)text, NULL);
}

static void ovwSetWinFlag(OVWINBASE *base, USHORT flag, BOOL on)
{
  if (on)
  {
    base->us[WINDOW_FLAGS] |= flag;
  }
  else
  {
    base->us[WINDOW_FLAGS] &= (USHORT)~flag;
  }
}

static BOOL ovwPlace(OVWHANDLE hwnd, const OVRECT *r, ULONG flags)
{
  // The rectangle includes both edges while ovwSetWindowPos takes sizes: left 5 and right 24
  // become a width of 20.
  return ovwSetWindowPos(hwnd, 0, r->left, r->top, (int16_t)(r->right - r->left + 1),
                         (int16_t)(r->bottom - r->top + 1), flags);
}

// --- restore, maximise, minimise -------------------------------------------

static void ovwUnminimize(OVWINBASE *base)
{
  OVRECT back = base->restore;
  // The flag is cleared before the move, so code that runs during the move no longer sees a
  // minimized window.
  ovwSetWinFlag(base, WF_MINIMIZED, FALSE);
  (void)ovwPlace(base->self, &back, POS_MOVE | POS_SIZE | POS_ABSOLUTE);
}

static void ovwRestoreKey(OVWINBASE *base)
{
  // Copied first, because base->restore is overwritten below before the window is placed.
  OVRECT before = base->restore;
  if (base->us[WINDOW_FLAGS] & WF_MINIMIZED)
  {
    ovwSetWinFlag(base, WF_MINIMIZED, FALSE);
  }
  else
  {
    // Current and saved placement change places, so pressing the key again goes back. A minimized
    // window skips this: its border is only the title line and must not become the placement to
    // return to.
    base->restore = base->window->border;
  }
  (void)ovwPlace(base->self, &before, POS_MOVE | POS_SIZE | POS_ABSOLUTE);
}

static void ovwMaximizeKey(OVWINBASE *base)
{
  OVWINDOW *w = base->window;
  BOOL      wasMin = (base->us[WINDOW_FLAGS] & WF_MINIMIZED) ? TRUE : FALSE;

  if (wasMin)
  {
    ovwSetWinFlag(base, WF_MINIMIZED, FALSE);
  }
  // A menu bar is not resized; it gets an Esc key instead.
  if (w->wclass == OVW_CANVAS && (w->style & MENUBAR))
  {
    (void)ovwPostMsg(base->self, WM_CHAR, NULL, ovwPv(k_ESCAPE));
    return;
  }
  OVWINBASE *par = ovwHandle2Base(base->parent);
  if (base->self == ovwDesktopHandle() || par == NULL)
  {
    return;
  }
  const OVRECT &pc = par->window->client;
  int16_t pw = (int16_t)(pc.right - pc.left + 1);
  int16_t ph = (int16_t)(pc.bottom - pc.top + 1);
  // The window already fills its parent. Going on would save this full size as the placement to
  // restore and lose the earlier one.
  if (w->border.right - w->border.left + 1 == pw && w->border.bottom - w->border.top + 1 == ph)
  {
    return;
  }
  // For a minimized window the placement saved when it was minimized is kept, as the border now
  // has the reduced height.
  if (!wasMin)
  {
    base->restore = w->border;
  }
  (void)ovwSetWindowPos(base->self, 0, 0, 0, pw, ph, POS_MOVE | POS_SIZE);
}

static void ovwMinimizeKey(OVWINBASE *base)
{
  OVWINDOW *w = base->window;
  if (base->us[WINDOW_FLAGS] & WF_MINIMIZED)
  {
    // The key is a toggle: on a minimized window it restores.
    ovwUnminimize(base);
  }
  else
  {
    ovwSetWinFlag(base, WF_MINIMIZED, TRUE);
    // Saved before the resize below, which keeps the width and cuts the height to 1 with a title
    // border or to 0 without one.
    base->restore = w->border;
    (void)ovwSetWindowPos(base->self, 0, 0, 0, (int16_t)(w->border.right - w->border.left + 1),
                          (int16_t)((w->style & TITLEBORDER) ? 1 : 0), POS_SIZE | POS_ABSOLUTE);
  }
  // What the window covered before has to be painted too, not only the window itself.
  ovwInvalidateAll();
}

// --- the keyboard modes ----------------------------------------------------

static void ovwShowColorFooter()
{
  OVWINDOW *sb = ovwWindowData(ovwa->sbview);
  // Without an output window the footer shows colour style 0.
  ULONG     colorStyle = (ovwa->sbview != 0 && sb != NULL && sb->wclass == OVW_SBVIEW) ? sb->sb.colorStyle : 0;
  snprintf(ovwColorFooter, sizeof(ovwColorFooter), "Colors: %19.19s %u/%u - %s", ovwcs->name,
           (unsigned)colorStyle, (unsigned)ovwcs->style, "Use arrow keys to change;  ENTER=end");
  ovwPostFooter(ovwColorFooter);
}

// The keys a mode uses up. ovwArrowModeKey ends the mode on every other key.
static BOOL ovwIsModeKey(ULONG key)
{
  switch (key)
  {
    case k_HOME: case k_UP: case k_PGUP: case k_LEFT: case k_RIGHT:
    case k_END: case k_DOWN: case k_PGDN: case k_INSERT:
      return TRUE;
    default:
      return FALSE;
  }
}

static void ovwColorModeKey(ULONG key)
{
  OVWINDOW *sb = ovwWindowData(ovwa->sbview);
  // From here sb is NULL unless there is an output window of the right class, and the left and
  // right keys then change nothing.
  if (ovwa->sbview == 0 || (sb != NULL && sb->wclass != OVW_SBVIEW))
  {
    sb = NULL;
  }
  switch (key)
  {
    case k_HOME: (void)ovwColorScheme(1, NULL);                break;
    case k_UP:   (void)ovwColorScheme(OVW_SCHEME_PREV, NULL);  break;
    case k_DOWN: (void)ovwColorScheme(OVW_SCHEME_NEXT, NULL);  break;
    case k_END:  (void)ovwColorScheme(7, NULL);                break;
    // The style runs from 0 to 4 and wraps at both ends: page up at 0 gives 4, page down at 4
    // gives 0.
    case k_PGUP: ovwcs->style = (ovwcs->style == 0) ? 4 : ovwcs->style - 1;  break;
    case k_PGDN: ovwcs->style = (ovwcs->style >= 4) ? 0 : ovwcs->style + 1;  break;
    case k_LEFT:
    case k_RIGHT:
      if (sb != NULL)
      {
        // Adding 7 modulo 8 is one step back without a value below zero: 3 becomes 2 and 0 becomes
        // 7.
        sb->sb.colorStyle = (sb->sb.colorStyle + ((key == k_LEFT) ? 7 : 1)) % 8;
        (void)ovwInvalidateWindow(ovwa->sbview, FALSE, FALSE);
      }
      break;
    default:
      break;
  }
  // Left and right touch the output window alone, which was invalidated above; the other keys
  // change the colours of every window.
  if (key != k_LEFT && key != k_RIGHT)
  {
    ovwInvalidateAll();
  }
  ovwShowColorFooter();
}

static void ovwMoveSizeModeKey(OVWINBASE *base, void *mp1, ULONG key)
{
  OVWINDOW *w = base->window;
  // The key climbs to the parent. arrowMode is shared by all windows, so the parent handles the
  // key in the same mode, and the first moveable window on the way up takes it.
  if (!(w->style & MOVEABLE))
  {
    (void)ovwPostMsg(base->parent, WM_CHAR, mp1, ovwPv(key));
    return;
  }
  if (key == k_INSERT)
  {
    // Insert switches between mode 1 (move) and mode 2 (size).
    ovwa->arrowMode = (ovwa->arrowMode == 1) ? 2 : 1;
    ovwPostFooter((ovwa->arrowMode == 1) ? OVW_FOOT_MOVE : OVW_FOOT_SIZE);
    return;
  }
  OVWINBASE *par = ovwHandle2Base(base->parent);
  const OVRECT &c  = w->client;
  // The limits are the parent's client area, or the screen for the desktop or when there is no
  // parent.
  const OVRECT &pc = (par != NULL && base->self != ovwDesktopHandle()) ? par->window->client : ovwa->screen;
  int dx = 0, dy = 0, dcx = 0, dcy = 0;
  if (ovwa->arrowMode == 1)
  {
    switch (key)
    {
      // The jump keys align client edges with these limits: with pc.left 1 and c.left 11, Home
      // moves by -10. The arrow keys move one column or row.
      case k_HOME:  dx = pc.left - c.left;     break;
      case k_UP:    dy = -1;                   break;
      case k_PGUP:  dy = pc.top - c.top;       break;
      case k_LEFT:  dx = -1;                   break;
      case k_RIGHT: dx = 1;                    break;
      case k_END:   dx = pc.right - c.right;   break;
      case k_DOWN:  dy = 1;                    break;
      case k_PGDN:  dy = pc.bottom - c.bottom; break;
      default:                                 break;
    }
    (void)ovwSetWindowPos(base->self, 0, (int16_t)dx, (int16_t)dy, 0, 0, POS_MOVE | POS_DELTA);
    ovwPostFooter(OVW_FOOT_MOVE);
  }
  else
  {
    switch (key)
    {
      // Home shrinks the client to 8 columns: with left 10 and right 49 the width is 40, the
      // change is -39 + 7 = -32, and 8 remain. Page up leaves one row. Left and right work in
      // steps of 2 columns, as sizing by mouse does.
      case k_HOME:  dcx = c.left - c.right + 7;   break;
      case k_UP:    dcy = -1;                     break;
      case k_PGUP:  dcy = c.top - c.bottom;       break;
      case k_LEFT:  dcx = -2;                     break;
      case k_RIGHT: dcx = 2;                      break;
      case k_END:   dcx = pc.right - c.right;     break;
      case k_DOWN:  dcy = 1;                      break;
      case k_PGDN:  dcy = pc.bottom - c.bottom;   break;
      default:                                    break;
    }
    (void)ovwSetWindowPos(base->self, 0, 0, 0, (int16_t)dcx, (int16_t)dcy, POS_SIZE | POS_DELTA);
    ovwPostFooter(OVW_FOOT_SIZE);
  }
}

static ULONG ovwArrowModeKey(OVWINBASE *base, void *mp1, ULONG key)
{
  if (!ovwIsModeKey(key))
  {
    // The mode has to end before the key is posted again, or the key would come back here instead
    // of reaching its normal handling. Enter only ends the mode and is used up by that.
    ovwa->arrowMode = 0;
    ovwPostFooter(NULL);
    if (key != k_ENTER)
    {
      (void)ovwPostMsg(base->self, WM_CHAR, mp1, ovwPv(key));
    }
    return rc_ok;
  }
  if (ovwa->arrowMode == 4)
  {
    ovwColorModeKey(key);
  }
  else
  {
    ovwMoveSizeModeKey(base, mp1, key);
  }
  return rc_ok;
}

// --- keys ------------------------------------------------------------------

static void ovwCycleTrace()
{
  // The level goes from 0 to 1, then 100, then back to 0; any other level also goes to 0, and the
  // delay is cleared with it.
  if (OvTrLevel == 0)
  {
    OvTrLevel = 1;
  }
  else if (OvTrLevel == 1)
  {
    static char text[OV_LOGNAME_SIZE + 16];
    const char *log = OvQueryLogName();
    OvTrLevel = 100;
    // Without a log file the text tells whether the trace goes to the screen or, with OvTrLogOnly
    // set, nowhere.
    if (log != NULL)
    {
      snprintf(text, sizeof(text), "Tracing to: %s ", log);
    }
    else
    {
      snprintf(text, sizeof(text), "%s",
               OvTrLogOnly ? "Tracing to nowhere ...     " : "Tracing to SCREEN ...      ");
    }
    ovwSetDesktopTopLine(text, 0);
  }
  else
  {
    OvTrLevel    = 0;
    OvTrSlowDown = 0;
    ovwSetDesktopTopLine("Tracing stopped, no delay ... ", 0);
  }
}

// Keys that act on the placement of moveable windows only.
static BOOL ovwPlacementKey(OVWINBASE *base, void *mp1, ULONG key)
{
  // As in the move mode, the key climbs the parent chain until a moveable window takes it.
  if (!(base->window->style & MOVEABLE))
  {
    (void)ovwPostMsg(base->parent, WM_CHAR, mp1, ovwPv(key));
    return TRUE;
  }
  switch (key)
  {
    case s_F5:  case a_F5:  ovwRestoreKey(base);  break;
    case s_F10: case a_F10: ovwMaximizeKey(base); break;
    default:                ovwMinimizeKey(base); break;
  }
  return TRUE;
}

static ULONG ovwOrdinaryKey(OVWINBASE *base, void *mp1, void *mp2)
{
  OVWHANDLE hwnd = base->self;
  OVWINDOW *w    = base->window;
  ULONG     key  = ovwKey(mp2);

  // On a minimized window any ordinary key just restores it; the key itself is used up.
  if (base->us[WINDOW_FLAGS] & WF_MINIMIZED)
  {
    ovwUnminimize(base);
    ovwInvalidateAll();
    return rc_ok;
  }
  // The window's own flag is clear at this point, so the key is handed to the parent. A parent
  // that carries WF_MINIMIZED takes the branch above and is restored.
  if (ovwIsMinimized(hwnd, TRUE))
  {
    (void)ovwPostMsg(base->parent, WM_CHAR, mp1, mp2);
    return rc_ok;
  }
  if (key == k_TAB || key == s_TAB)
  {
    OVWHANDLE next = (key == k_TAB) ? ovwFindNextFocus(hwnd, TRUE) : ovwFindPrevFocus(hwnd, TRUE);
    // With 0 or the window itself as the result there is nowhere to go. The key then goes to the
    // owner if the style asks for that, and otherwise on to the class handler.
    if (next != 0 && next != hwnd)
    {
      (void)ovwSetFocus(next);
      return rc_ok;
    }
    if (w->style & TABTOOWNER)
    {
      (void)ovwPostMsg(base->owner, WM_CHAR, mp1, mp2);
      return rc_ok;
    }
  }
  switch (w->wclass)
  {
    case OVW_SBVIEW:     return ovwSbViewWinProc(hwnd, WM_CHAR, mp1, mp2);
    case OVW_ENTRYFIELD: return ovwIkeyEntryfield(hwnd, mp1, mp2);
    case OVW_TEXTVIEW:   return ovwIkeyTextview(hwnd, mp1, mp2);
    case OVW_BUTTON:     return ovwIkeyButton(hwnd, mp1, mp2);
    case OVW_LISTBOX:    return ovwIkeyListBox(hwnd, mp1, mp2);
    // Classes without a key handler pass the key to their owner.
    default:
      (void)ovwPostMsg(base->owner, WM_CHAR, mp1, mp2);
      return rc_ok;
  }
}

static ULONG ovwCharMessage(OVWINBASE *base, void *mp1, void *mp2)
{
  OVWHANDLE hwnd = base->self;
  ULONG     key  = ovwKey(mp2);

  // Tested before the system keys, so a running mode sees those first. F3, for example, ends the
  // mode, is posted again, and closes on its second pass.
  if (ovwa->arrowMode != 0)
  {
    return ovwArrowModeKey(base, mp1, key);
  }
  switch (key)
  {
    case a_BACKQUOTE:
    case a_F3:
      (void)ovwPostMsg(hwnd, WM_QUIT, NULL, NULL);
      return rc_ok;
    case a_SLASH:
      ovwCycleTrace();
      return rc_ok;
    case k_F3:
      // In the output window F3 acts as Tab instead of closing anything.
      if (base->window->wclass == OVW_SBVIEW)
      {
        (void)ovwPostMsg(hwnd, WM_CHAR, mp1, ovwPv(k_TAB));
      }
      else
      {
        (void)ovwPostMsg((base->owner != 0) ? base->owner : hwnd, WM_CLOSE, NULL, NULL);
      }
      return rc_ok;
    case s_F1:
      (void)ovwPostMsg(hwnd, WM_HELP, NULL, NULL);
      return rc_ok;
    case s_F5: case a_F5: case s_F10: case a_F10: case a_F9: case k_F12:
      (void)ovwPlacementKey(base, mp1, key);
      return rc_ok;
    case s_F7: case a_F7:
      ovwa->arrowMode = 1;
      ovwPostFooter(OVW_FOOT_MOVE);
      return rc_ok;
    case s_F8: case a_F8:
      ovwa->arrowMode = 2;
      ovwPostFooter(OVW_FOOT_SIZE);
      return rc_ok;
    case s_F12: case a_F12:
      // Mode 4 is the colour mode, beside 1 for moving and 2 for sizing.
      ovwa->arrowMode = 4;
      ovwShowColorFooter();
      return rc_ok;
    case c_L:
      ovwRefreshScreen();
      return rc_ok;
    default:
      return ovwOrdinaryKey(base, mp1, mp2);
  }
}

// --- help ------------------------------------------------------------------

static void ovwHelpMessage(OVWINBASE *base, void *mp1, void *mp2)
{
  OVWINDOW *w  = base->window;
  // Two ids are special: 1 stands for the window's own help panel and 2 passes the request to the
  // owner.
  ULONG     id = 1;

  if (w->wclass == OVW_LISTBOX && w->lb.list != NULL && !(w->style & DROPMENU))
  {
    OVSELIST *list  = w->lb.list;
    ULONG     index = list->top + (ULONG)(w->lb.cpos > 0 ? w->lb.cpos : 0);
    // The item under the cursor supplies the id, its helpid first and otherwise its value. Lists
    // made on demand are left out, because their items array is not indexed from the start of the
    // list; they use the window's id.
    if (index < list->count && list->items != NULL && list->itemFn == NULL && index < list->asize &&
        list->items[index] != NULL)
    {
      OVSELITEM *item = list->items[index];
      id = (item->helpid != 0) ? item->helpid : item->value;
    }
  }
  if (id == 2)
  {
    (void)ovwPostMsg(base->owner, WM_HELP, mp1, mp2);
    return;
  }
  if (id == 1)
  {
    // Replaced only after the test for 2, so the window's own helpid goes to the dialog as it is.
    id = w->helpid;
  }
  (void)ovwHelpDialog(id, 0, NULL);
  // The Esc that closed the help must not abort a running operation.
  OvCancelAbort();
}

// --- focus -----------------------------------------------------------------

static ULONG ovwFocusMessage(OVWINBASE *base, void *mp1, void *mp2)
{
  OVWHANDLE hwnd    = base->self;
  OVWINDOW *w       = base->window;
  // mp1 tells the direction: not NULL when the focus arrives, NULL when it leaves.
  BOOL      gaining = (mp1 != NULL) ? TRUE : FALSE;

  // A FOCUS_PAINT window is repainted whole on every gain, but on a loss only while it is showing.
  // Other windows just get their border redrawn in the matching state.
  if ((w->style & FOCUS_PAINT) && gaining)
  {
    (void)ovwInvalidateWindow(hwnd, TRUE, TRUE);
  }
  else if (ovwIsWindowShowing(hwnd))
  {
    if (w->style & FOCUS_PAINT)
    {
      (void)ovwInvalidateWindow(hwnd, TRUE, TRUE);
    }
    else
    {
      ovwPaintBorder(hwnd, gaining);
    }
  }
  (void)ovwPaintWinStatus(hwnd, NULL, 0);
  if (w->wclass == OVW_SBVIEW)
  {
    return ovwSbViewWinProc(hwnd, WM_SETFOCUS, mp1, mp2);
  }
  if (w->wclass == OVW_LISTBOX)
  {
    OVSELIST *list = w->lb.list;
    if (list != NULL)
    {
      if (gaining)
      {
        // A menu heading shows its footer on the desktop when it gets the focus, and with AUTODROP
        // it also opens by a posted a_ENTER. Other lists report the gain to their owner with the
        // event code in the high 16 bits of mp1 and the window id in the low 16.
        if (w->style & DROPMENU)
        {
          ovwPostFooter(w->footer);
          if (!(base->us[WINDOW_FLAGS] & WF_ACTIVE) && (w->style & AUTODROP))
          {
            // WF_DROPDELAY holds back a single automatic drop: it is cleared here, so the next
            // gain opens the pulldown again.
            if (base->us[WINDOW_FLAGS] & WF_DROPDELAY)
            {
              ovwSetWinFlag(base, WF_DROPDELAY, FALSE);
            }
            else
            {
              (void)ovwPostMsg(hwnd, WM_CHAR, NULL, ovwPv(a_ENTER));
            }
          }
        }
        else
        {
          (void)ovwPostMsg(base->owner, WM_CONTROL,
                           ovwPv((OVW_CN_LISTFOCUS << 16) | base->us[WINDOW_ID]), list);
        }
      }
      else
      {
        ovwPostFooter(NULL);
      }
      // Text typed ahead belongs to one stay in the list, so both a gain and a loss of the focus
      // clear it, and the status display with it.
      if ((list->options & OVSEL_OPT_MATCH) && ovwa->typeAheadText[0] != 0)
      {
        (void)ovwPaintWinStatus(ovwa->sbview, "", 0);
        ovwa->typeAheadText[0] = 0;
      }
    }
    (void)ovwPostMsg(hwnd, WM_PAINT, ovwPv(FALSE), NULL);
  }
  return rc_ok;
}

// --- mouse -----------------------------------------------------------------

// Posts the key that copies, pastes or unmarks, by the keys held.
static void ovwMarkProbe(OVWINBASE *base, void *mp2)
{
  OVWINDOW *w  = base->window;
  OVWINDOW *sb = ovwWindowData(ovwa->sbview);
  // A mark in the output window counts wherever the press was, so it can be copied or removed from
  // a window of another class.
  BOOL sbMark  = (ovwa->sbview != 0 && sb != NULL && sb->wclass == OVW_SBVIEW && sb->sb.sbuf != NULL &&
                  sb->sb.sbuf->markCols != 0) ? TRUE : FALSE;
  if (w->wclass == OVW_SBVIEW || w->wclass == OVW_ENTRYFIELD || w->wclass == OVW_TEXTVIEW || sbMark)
  {
    ULONG state = (ULONG)(uintptr_t)mp2;
    // Copy is tested before paste, so it wins when both keys are held; with neither held the mark
    // is removed.
    ULONG key   = (state & OVW_MP2_COPY) ? a_C : (state & OVW_MP2_PASTE) ? a_V : a_U;
    (void)ovwPostMsg(base->self, WM_CHAR, NULL, ovwPv(key));
  }
}

// The scroll key a press at relative row r of a view of h rows stands for.
static ULONG ovwScrollKey(int r, int h, BOOL sbview)
{
  // The output window has wider zones for single steps. With h 20, rows 0 to 3 give up, 15 to 19
  // down, 4 to 9 page up and 10 to 14 page down.
  if (sbview)
  {
    if (r < 4)
    {
      return k_UP;
    }
    if (h < r + 6)
    {
      return k_DOWN;
    }
  }
  else
  {
    // Here only the first and last rows scroll by one line: with h 10, row 0 gives up, row 9 down,
    // 1 to 4 page up and 5 to 8 page down.
    if (r == 0)
    {
      return k_UP;
    }
    if (r == h - 1)
    {
      return k_DOWN;
    }
  }
  return (r < h / 2) ? k_PGUP : k_PGDN;
}

static ULONG ovwClickListBox(OVWINBASE *base, ULONG msg, int16_t col, int r)
{
  OVWINDOW *w    = base->window;
  OVSELIST *list = w->lb.list;
  OVWHANDLE hwnd = base->self;

  if (list == NULL || list->count == 0)
  {
    return rc_ok;
  }
  if (w->style & DROPVALUE)
  {
    // Only the last two client columns, around the drop mark, open the list; a press on the value
    // does nothing more.
    if (col > w->client.right - 2)
    {
      (void)ovwPostMsg(hwnd, WM_CHAR, NULL, ovwPv(a_ENTER));
    }
    return rc_ok;
  }
  if (w->style & DROPMENU)
  {
    return rc_ok;
  }
  ULONG index = list->top + (ULONG)r;
  // Presses above the first row or below the last item are ignored. The test on r is needed
  // because a negative row converted to ULONG could pass for a valid index.
  if (r < 0 || index >= list->count)
  {
    return rc_ok;
  }
  // Cursor and selection are set before the owner is told, as the owner receives the list and can
  // read the choice from it.
  w->lb.cpos     = (int16_t)r;
  list->selected = index;
  ovwListMark2trhText(hwnd);
  (void)ovwPostMsg(base->owner, WM_CONTROL, ovwPv((OVW_CN_MOUSECHOSEN << 16) | base->us[WINDOW_ID]),
                   list);
  (void)ovwInvalidateWindow(hwnd, TRUE, TRUE);
  // Without CLICKSELECT one click both selects and chooses; with it the choice, sent as Enter,
  // needs a double click.
  if (msg == WM_BUTTONDBLCLK || !(w->style & CLICKSELECT))
  {
    (void)ovwPostMsg(hwnd, WM_CHAR, NULL, ovwPv(k_ENTER));
  }
  return rc_ok;
}

// The numbered steps are tried in order and the first that applies ends the handling. The focus
// moves only in step 7, so presses on menus, close marks and scroll marks leave it where it is.
ULONG ovwMouseButtonDown(OVWHANDLE hwnd, ULONG msg, void *mp1, void *mp2)
{
  OVWINBASE *base = ovwHandle2Base(hwnd);

  ENTER();
  if (base == NULL || base->window == NULL)
  {
    RETURN(OVW_RC_BADHANDLE);
  }
  hwnd = base->self;
  OVWINDOW *w       = base->window;
  int16_t   row     = ovwMp1Row(mp1);
  int16_t   col     = ovwMp1Col(mp1);
  // The low 16 bits of mp2 hold the buttons. The bits for held keys are read separately by
  // ovwMarkProbe.
  ULONG     buttons = (ULONG)(uintptr_t)mp2 & 0xFFFF;
  int       r       = row - w->client.top;
  int       c       = col - w->client.left;
  int       h       = w->client.bottom - w->client.top + 1;
  BOOL      modal   = ovwInModal(hwnd);

  TRACES(70, "hwnd:%p row:%d col:%d buttons:%x\n", (void *)hwnd, r, c, (unsigned)buttons);
  if (buttons == OVW_BTN_RIGHT)
  {
    RETURN(rc_ok);
  }
  if (buttons == OVW_BTN_MIDDLE)
  {
#ifdef _WIN32
    // The list cursor is put on the pressed row first, because ovwHelpMessage takes the help id
    // from the item under the cursor.
    if (!(w->style & DISABLED) && ovwSetFocus(hwnd) == rc_ok && w->wclass == OVW_LISTBOX &&
        w->lb.list != NULL && w->lb.list->count != 0 && !(w->style & (DROPMENU | DROPVALUE)) &&
        r >= 0 && w->lb.list->top + (ULONG)r < w->lb.list->count)
    {
      w->lb.cpos = (int16_t)r;
    }
    (void)ovwPostMsg(hwnd, WM_HELP, NULL, NULL);
#endif
    RETURN(rc_ok);
  }

  // 1. A menu heading opens its pulldown through the menu bar.
  if (w->wclass == OVW_LISTBOX && (w->style & DROPMENU))
  {
    // The id is stored before the menu key is posted, so it is already there when the key is
    // handled.
    ovwa->menuOpenId = base->us[WINDOW_ID];
    (void)ovwPostMsg(ovwa->focus, WM_CHAR, NULL, ovwPv(OVW_KEY_MENU));
    RETURN(rc_ok);
  }
  // 2. A click outside an open popup list closes the popup first.
  OVWINDOW  *fw = ovwWindowData(ovwa->focus);
  OVWINBASE *fb = ovwHandle2Base(ovwa->focus);
  if (fw != NULL && fw->wclass == OVW_LISTBOX && fb != NULL)
  {
    OVWINBASE *popup = ovwHandle2Base(fb->owner);
    OVWINBASE *mw    = ovwHandle2Base(ovwa->modality);
    // The focus must be in a list owned by a popup that is the modal window, with the press
    // outside it. The close is sent and so finishes first; the press is then posted again and goes
    // through all steps anew.
    if (popup != NULL && (popup->window->style & POPUP) && mw != NULL && popup == mw && !modal)
    {
      (void)ovwSendMsg(popup->self, WM_CLOSE, NULL, NULL);
      (void)ovwPostMsg(hwnd, msg, mp1, mp2);
      RETURN(rc_ok);
    }
  }
  // 3. The main menu toggle.
  OVWHANDLE desk = ovwDesktopHandle();
  BOOL toggle = (hwnd == desk) ? TRUE : FALSE;
  // The line above the output window's client area counts as well, apart from its last columns.
  if (hwnd == ovwa->sbview && (row == 0 || row < w->client.top) && col <= w->client.right - 3)
  {
    toggle = TRUE;
  }
  if (ovwa->mainmenu != 0 && hwnd == ovwa->maincmd)
  {
    toggle = TRUE;
  }
  if (ovwa->mainmenu != 0 && hwnd == ovwa->mainmenu)
  {
    toggle = TRUE;
  }
  if (toggle)
  {
    (void)ovwPostMsg(ovwa->focus, WM_CHAR, NULL, ovwPv(OVW_KEY_MENU));
    // A press on the style mark also cycles the menu style. Y_VALUE gives the room reserved at the
    // right end, and the columns from right - 3 on, where "[X]" stands, are left out. The 2 in mp2
    // marks the command as coming from a menu.
    if (ovwa->mainmenu != 0 && col > w->client.right - (int)base->us[Y_VALUE] &&
        col < w->client.right - 3)
    {
      (void)ovwPostMsg(base->owner, WM_COMMAND, ovwPv(MENU_CYCLE), ovwPv(2));
    }
    RETURN(rc_ok);
  }
  // 4. The close mark on the title line.
  if (row < w->client.top && (w->style & CLOSEMARK) && modal && col > w->client.right - 20 &&
      (w->wclass == OVW_FRAME || w->wclass == OVW_CANVAS || w->wclass == OVW_TEXTVIEW))
  {
    // A minimized window is restored here instead of closed, since k_F12 toggles.
    if (base->us[WINDOW_FLAGS] & WF_MINIMIZED)
    {
      (void)ovwPostMsg(hwnd, WM_CHAR, NULL, ovwPv(k_F12));
    }
    else
    {
      (void)ovwPostMsg(hwnd, WM_CLOSE, NULL, NULL);
      // The last three columns post the close a second time: with right 78 these are columns 76 to
      // 78.
      if (col > w->client.right - 3)
      {
        (void)ovwPostMsg(hwnd, WM_CLOSE, NULL, NULL);
      }
    }
    RETURN(rc_ok);
  }
  // 5. Scroll marks in the right border.
  if ((w->wclass == OVW_TEXTVIEW || (w->wclass == OVW_LISTBOX && !(w->style & DROPVALUE))) && modal &&
      col >= w->client.right)
  {
    (void)ovwPostMsg(hwnd, WM_CHAR, NULL, ovwPv(ovwScrollKey(r, h, FALSE)));
    RETURN(rc_ok);
  }
  // 6. The output window's scroll column.
  if (w->wclass == OVW_SBVIEW && col > w->client.right - 3)
  {
    (void)ovwPostMsg(hwnd, WM_CHAR, NULL, ovwPv(ovwScrollKey(r, h, TRUE)));
    RETURN(rc_ok);
  }
  // 7. Focus and the class action.
  if (!(w->style & DISABLED))
  {
    // When the focus cannot move here, the press can still copy, paste or remove a mark.
    if (ovwSetFocus(hwnd) != rc_ok)
    {
      ovwMarkProbe(base, mp2);
      RETURN(rc_ok);
    }
    base = ovwHandle2Base(hwnd);          // the focus change may have destroyed it
    if (base == NULL)
    {
      RETURN(rc_ok);
    }
    w = base->window;
    switch (w->wclass)
    {
      case OVW_ENTRYFIELD:
        if (w->ef.buf != NULL && w->ef.buf[0] != 0)
        {
          // The cursor may not go beyond the text. With 12 characters and a leftOffset of 4, 8 are
          // in view: a press at column 15 puts the cursor at 8, one at column 3 at 3. An empty
          // field keeps its cursor.
          int len = (int)strlen(w->ef.buf) - w->ef.leftOffset;
          w->ef.cursorPos = (int16_t)((c < len) ? c : len);
          (void)ovwInvalidateWindow(hwnd, TRUE, TRUE);
        }
        ovwMarkProbe(base, mp2);
        RETURN(rc_ok);
      case OVW_BUTTON:
        (void)ovwPostMsg(hwnd, WM_CHAR, NULL, ovwPv(k_SPACE));
        RETURN(rc_ok);
      case OVW_LISTBOX:
        RETURN(ovwClickListBox(base, msg, col, r));
      case OVW_SBVIEW:
      case OVW_TEXTVIEW:
        ovwMarkProbe(base, mp2);
        RETURN(rc_ok);
      default:
        // Tells a direct caller that the class has no action for the press; ovwGenericWinProc
        // drops this result.
        RETURN(OVW_RC_NOTTAKEN);
    }
  }
  // A disabled window does not take the focus, but a mark in it can still be copied or removed.
  if (w->wclass == OVW_SBVIEW || w->wclass == OVW_TEXTVIEW || w->wclass == OVW_LISTBOX)
  {
    ovwMarkProbe(base, mp2);
  }
  RETURN(rc_ok);
}

// Mouse moves, drag starts and releases.
static void ovwDragMessage(OVWINBASE *base, ULONG msg, void *mp1, void *mp2)
{
  OVWHANDLE hwnd    = base->self;
  OVWINDOW *w       = base->window;
  ULONG     state   = (ULONG)(uintptr_t)mp2;
  ULONG     buttons = state & 0xFFFF;
  int16_t   row     = ovwMp1Row(mp1);
  int16_t   col     = ovwMp1Col(mp1);
  BOOL      keyHeld = (state & OVW_MP2_KEYS) ? TRUE : FALSE;

  if (msg == WM_BUTTONUP)
  {
    if (!keyHeld && ovwQueryCapture() != 0)
    {
      // dragCol and dragRow hold the last position already applied, so only the remaining distance
      // is moved here. The window's position then matches the release point even if no move
      // message came in between.
      if (ovwa->dragFlags == OVW_DRAG_MOVE)
      {
        (void)ovwSetWindowPos(hwnd, 0, (int16_t)(col - ovwa->dragCol), (int16_t)(row - ovwa->dragRow),
                              0, 0, POS_MOVE | POS_DELTA);
      }
      else if (ovwa->dragFlags == OVW_DRAG_SIZE)
      {
        // Sizing works on even columns: 37 counts as 36, so the width changes in steps of 2.
        int16_t even = (int16_t)(col & ~1);
        (void)ovwSetWindowPos(hwnd, 0, 0, 0, (int16_t)(even - ovwa->dragCol),
                              (int16_t)(row - ovwa->dragRow), POS_SIZE | POS_DELTA);
      }
      (void)ovwSetCapture(0);
      ovwa->dragFlags = 0;
    }
    return;
  }
  // For a list a drag start only resets the remembered row. Other classes continue below, where
  // the drag is set up.
  if (msg == WM_STARTDRAG && w->wclass == OVW_LISTBOX)
  {
    ovwListLastRow = 0;
    return;
  }
  // Held keys stand for copy and paste, so a move with them must not start or continue a drag.
  if (keyHeld || (buttons & OVW_BTN_RIGHT))
  {
    return;
  }
  // A capture means a drag is running, and its kind was stored in dragFlags when it began.
  if (ovwQueryCapture() != 0)
  {
    if (!(buttons & OVW_BTN_LEFT))
    {
      return;
    }
    switch (ovwa->dragFlags)
    {
      case OVW_DRAG_MOVE:
        (void)ovwSetWindowPos(hwnd, 0, (int16_t)(col - ovwa->dragCol), (int16_t)(row - ovwa->dragRow),
                              0, 0, POS_MOVE | POS_DELTA);
        // The position is stored after each step because the moves are relative; otherwise the
        // next message would add the same distance again.
        ovwa->dragCol = col;
        ovwa->dragRow = row;
        break;
      case OVW_DRAG_SIZE:
      {
        int16_t even = (int16_t)(col & ~1);
        (void)ovwSetWindowPos(hwnd, 0, 0, 0, (int16_t)(even - ovwa->dragCol),
                              (int16_t)(row - ovwa->dragRow), POS_SIZE | POS_DELTA);
        // The rounded column is stored, so no step gets lost: from 36, a move to 37 changes
        // nothing and a move to 38 widens by 2.
        ovwa->dragCol = even;
        ovwa->dragRow = row;
        break;
      }
      case OVW_DRAG_MARK:
        if (ovwSetDragMark(hwnd, col, row))
        {
          (void)ovwInvalidateWindow(hwnd, FALSE, FALSE);
        }
        break;
      default:
        break;
    }
    return;
  }
  BOOL modal = ovwInModal(hwnd);
  // The bottom right corner is for sizing and is kept out of inside, so that it does not start a
  // mark.
  BOOL corner = (row >= w->client.bottom && col >= w->client.right) ? TRUE : FALSE;
  BOOL inside = (row >= w->client.top && !corner) ? TRUE : FALSE;
  // With a window outside the modal one this branch is taken for any position, so such a window
  // cannot be moved or sized by a drag.
  if (!modal || inside)
  {
    switch (w->wclass)
    {
      case OVW_SBVIEW:
      case OVW_ENTRYFIELD:
      case OVW_TEXTVIEW:
      case OVW_HEXEDIT:
        // The press position becomes the start of the drag, and the capture keeps later moves
        // coming to this window while its mark grows.
        if (buttons & OVW_BTN_LEFT)
        {
          ovwa->dragFlags = OVW_DRAG_MARK;
          (void)ovwSetCapture(hwnd);
          ovwa->dragCol = col;
          ovwa->dragRow = row;
          if (ovwSetDragMark(hwnd, col, row))
          {
            (void)ovwInvalidateWindow(hwnd, FALSE, FALSE);
          }
        }
        break;
      case OVW_LISTBOX:
        // A list follows the mouse by treating each new row as a press on it. Remembering the row
        // keeps moves within one row from choosing the same item again.
        if (row != ovwListLastRow)
        {
          (void)ovwMouseButtonDown(hwnd, WM_BUTTONDOWN, mp1, mp2);
          ovwListLastRow = row;
        }
        break;
      default:
        break;
    }
    return;
  }
  if (!(buttons & OVW_BTN_LEFT))
  {
    return;
  }
  if (corner)
  {
    ovwa->dragFlags = OVW_DRAG_SIZE;
    // Rounded like the later moves, so that the first size step starts from an even column.
    col = (int16_t)(col & ~1);
  }
  else if (row < w->client.top)
  {
    ovwa->dragFlags = OVW_DRAG_MOVE;
  }
  else
  {
    return;
  }
  OVWINBASE *owner = ovwHandle2Base(base->owner);
  // A list or text viewer that cannot move itself gives the capture to its moveable owner, and the
  // drag then acts on the owner.
  if (w->style & MOVEABLE)
  {
    (void)ovwSetCapture(hwnd);
  }
  else if ((w->wclass == OVW_LISTBOX || w->wclass == OVW_TEXTVIEW) && owner != NULL &&
           (owner->window->style & MOVEABLE))
  {
    (void)ovwSetCapture(owner->self);
  }
  ovwa->dragCol = col;
  ovwa->dragRow = row;
}

// --- the procedures ----------------------------------------------------------

ULONG ovwGenericWinProc(OVWHANDLE hwnd, ULONG msg, void *mp1, void *mp2)
{
  OVWINBASE *base = ovwHandle2Base(hwnd);

  if (base == NULL || base->window == NULL)
  {
    return OVW_RC_BADHANDLE;
  }
  // The stored handle replaces the argument, since the cases below compare it with handles kept in
  // ovwa.
  hwnd = base->self;
  OVWINDOW *w = base->window;
  switch (msg)
  {
    case WM_CREATE:
      if (hwnd == ovwa->focus)
      {
        ovwSetCursorStyle(hwnd, ovwa->insert);
      }
      // The main command field registers itself here, and WM_DESTROY takes the entry back.
      if (w->wclass == OVW_ENTRYFIELD && (w->style & MAINCMD))
      {
        ovwa->maincmd = hwnd;
      }
      return rc_ok;
    case WM_DESTROY:
      if (hwnd == ovwa->sbview)
      {
        ovwa->sbview = 0;
      }
      // The handle is compared too, so destroying another field with the MAINCMD style leaves the
      // registered one in place.
      if (w->wclass == OVW_ENTRYFIELD && (w->style & MAINCMD) && ovwa->maincmd == hwnd)
      {
        ovwa->maincmd = 0;
      }
      return rc_ok;
    case WM_CHAR:
      return ovwCharMessage(base, mp1, mp2);
    case WM_HELP:
      ovwHelpMessage(base, mp1, mp2);
      return rc_ok;
    case WM_BORDER:
      if (ovwIsWindowShowing(hwnd))
      {
        ovwPaintBorder(hwnd, (hwnd == ovwa->focus) ? TRUE : FALSE);
      }
      return rc_ok;
    case WM_STATUS:
      return ovwPaintWinStatus(hwnd, (const char *)mp1, (ULONG)(uintptr_t)mp2);
    case WM_PAINT:
      // The output window is painted even when it is not showing; other classes are skipped then.
      if (ovwIsWindowShowing(hwnd) || w->wclass == OVW_SBVIEW)
      {
        return ovwPaintWindow(hwnd, (mp1 != NULL) ? TRUE : FALSE);
      }
      return rc_ok;
    case WM_SETFOCUS:
      return ovwFocusMessage(base, mp1, mp2);
    case WM_SHOW:
    case WM_MOVE:
      return rc_ok;
    case WM_ACTIVATE:
      ovwSetWinFlag(base, WF_ACTIVE, (mp1 != NULL) ? TRUE : FALSE);
      (void)ovwInvalidateBorder(hwnd);
      return rc_ok;
    case WM_SELECTED:
      ovwSetWinFlag(base, WF_SELECTED, (mp1 != NULL) ? TRUE : FALSE);
      (void)ovwInvalidateBorder(hwnd);
      return rc_ok;
    case WM_CURSORVIS:
      base->cursorVisible = (mp1 != NULL) ? TRUE : FALSE;
      ovwSetCursorStyle(hwnd, ovwa->insert);
      return rc_ok;
    case WM_SIZE:
      // vsize follows the height of the client area, and ovwListItem relies on it as the number of
      // resident rows. The two drop forms are left out, because their window shows a heading or a
      // single value and not the rows. A negative height becomes 0 and does not wrap in the
      // conversion to ULONG.
      if (w->wclass == OVW_LISTBOX && w->lb.list != NULL && !(w->style & (DROPMENU | DROPVALUE)))
      {
        int rows = w->client.bottom - w->client.top + 1;
        w->lb.list->vsize = (ULONG)((rows > 0) ? rows : 0);
      }
      return rc_ok;
    case WM_SETFOOTER:
      // The text is not copied, so its owner must keep it alive until another footer is set. NULL
      // returns to the original footer.
      w->footer = (mp1 != NULL) ? (char *)mp1 : base->orgFooter;
      ovwPaintBorder(hwnd, (hwnd == ovwa->focus) ? TRUE : FALSE);
      return rc_ok;
    case WM_BUTTONDOWN:
    case WM_BUTTONDBLCLK:
      (void)ovwMouseButtonDown(hwnd, msg, mp1, mp2);
      return rc_ok;
    case WM_BUTTONUP:
    case WM_STARTDRAG:
    case WM_MOUSEMOVE:
      ovwDragMessage(base, msg, mp1, mp2);
      return rc_ok;
    default:
      // Messages not handled above still matter to the output window, whose own procedure gets
      // them.
      if (w->wclass == OVW_SBVIEW)
      {
        return ovwSbViewWinProc(hwnd, msg, mp1, mp2);
      }
      return rc_ok;
  }
}

ULONG ovwDefWindowProc(OVWHANDLE hwnd, ULONG msg, void *mp1, void *mp2)
{
  OVWINBASE *base = ovwHandle2Base(hwnd);

  if (base == NULL)
  {
    return OVW_RC_BADHANDLE;
  }
  if (msg == WM_CLOSE)
  {
    // Closing the desktop ends the program's windows through WM_QUIT.
    if (base->self == ovwDesktopHandle())
    {
      return ovwPostMsg(OVW_DESKTOP, WM_QUIT, NULL, NULL);
    }
    // The close moves up one owner at a time, and a window whose owner no longer exists passes it
    // to the desktop. If no procedure on the way handles it differently, it arrives there and
    // becomes WM_QUIT.
    OVWHANDLE owner = (ovwHandle2Base(base->owner) != NULL) ? base->owner : OVW_DESKTOP;
    (void)ovwPostMsg(owner, WM_CLOSE, mp1, mp2);
    return rc_ok;
  }
  return ovwGenericWinProc(base->self, msg, mp1, mp2);
}
