// List-box popup and its dialog procedure.
#include "lib/window/listdlg.h"

#include <cstdio>
#include <cstring>

#include "lib/anchor.h"
#include "lib/keys.h"
#include "lib/trace.h"
#include "lib/window/accel.h"
#include "lib/window/dialog.h"
#include "lib/window/fieldhelp.h"
#include "lib/window/msgbox.h"
#include "lib/window/selist.h"

void ovwListBoxPlace(const OVRECT *client, const OVRECT *pos, const char *title, ULONG flags,
                     int16_t screenRows, OVSELIST *list, OVRECT *place)
{
  ENTER();
  int L = client->left, T = client->top, R = client->right, B = client->bottom;
  int t = (int)OvSelGetMaxLength(list);
  int n = (title != NULL) ? (int)strlen(title) : 0;
  t = ((n > t) ? n : t) + 2;
  if (R - L <= t)
  {
    t = R - L - 1;
  }
  int left = pos->left - L;
  int top  = pos->top - T + 1;
  if (left + t + 2 > R)
  {
    left = R - 1 - t - L;
    if (!(flags & OVW_LB_KEEPROW))
    {
      top++;
    }
  }
  int h = (int)list->vsize + 2;
  if (top + h <= B - T + 1)
  {
    // fits below
  }
  else if (top > h)
  {
    top = top - (int)list->vsize - 3 + ((flags & OVW_LB_SUBMENU) ? 2 : 0);
  }
  else
  {
    int limit = screenRows - 5;
    h   = (h < limit) ? h : limit;
    top = (B - T + 1) - h;
    top = (top < 0) ? 0 : top;
    list->vsize = (ULONG)((h > 2) ? h - 2 : 1);
  }
  place->left   = (int16_t)left;
  place->top    = (int16_t)top;
  place->right  = (int16_t)(t + 2);
  place->bottom = (int16_t)h;
  TRACES(70, "popup at %d,%d size %d x %d\n", top, left, t + 2, h);
  VRETURN();
}

void ovwListBoxCurrent(OVSELIST *list, int16_t *cpos)
{
  ENTER();
  ULONG v = list->vsize;
  if (list->selected < v)
  {
    list->top = 0;
    *cpos     = (int16_t)list->selected;
  }
  else
  {
    ULONG d = (list->count > v) ? list->count - v : 0;
    if (list->selected > d)
    {
      list->top = d;
      *cpos     = (int16_t)(list->selected - d);
    }
    else
    {
      list->top = list->selected - v / 2;
      *cpos     = (int16_t)(v / 2);
    }
  }
  VRETURN();
}

void ovwPositionListBox(OVWHANDLE hwnd)
{
  ENTER();
  OVWINDOW *w = ovwWindowData(hwnd);
  if (w != NULL && w->wclass == OVW_LISTBOX && w->lb.list != NULL)
  {
    ovwListBoxCurrent(w->lb.list, &w->lb.cpos);
  }
  VRETURN();
}

ULONG ovwListBox(OVWHANDLE parent, OVWHANDLE owner, const OVRECT *pos, const char *title,
                 const char *footer, ULONG helpid, ULONG flags, BYTE clientColor,
                 BYTE borderColor, OVSELIST *list)
{
  OVRECT   client;
  OVRECT   place;
  OVWINDOW setup;

  ENTER();
  if (list == NULL || ovwa->desktop == 0 || pos == NULL ||
      !ovwQueryWindowPos(parent, FALSE, &client))
  {
    RETURN(OVW_RC_BADHANDLE);
  }
  title  = (title != NULL) ? title : "";
  footer = (footer != NULL) ? footer : "";
  if (list->vsize == 0 || list->vsize > list->count)
  {
    list->vsize = (list->count != 0) ? list->count : 1;
  }
  int16_t rows = (int16_t)(ovwa->screen.bottom - ovwa->screen.top + 1);
  ovwListBoxPlace(&client, pos, title, flags, rows, list, &place);

  BOOL moveable = (flags & OVW_LB_MOVEABLE) ? TRUE : FALSE;
  ovwSetupWindowData(place.top, place.left, place.bottom, place.right,
                     VISIBLE | DISABLED | SAVEBITS | CASTSHADOW | SYNCPAINT | POPUP |
                       (moveable ? MOVEABLE : 0) | ((flags & OVW_LB_SUBMENU) ? SUBMENU : 0),
                     helpid, ' ', ' ', clientColor, borderColor, 0, 0, 0, 0, "", "", &setup);
  setup.focusId = OVW_LB_LISTID;
  OVWHANDLE frame = ovwCreateWindow(parent, OVW_CANVAS, 0, OVW_TOPWINDOW, &setup, NULL);
  if (frame == 0)
  {
    RETURN(rc_alloc_error);
  }
  ovwSetupWindowData(0, 0, place.bottom, place.right,
                     TITLEBORDER | SIDEBORDERS | FOOTRBORDER | BORDERLINES | VISIBLE | TABTOOWNER |
                       SYNCPAINT | HOTSELECT | (moveable ? HFOLLOW | VFOLLOW : 0),
                     helpid, ' ', ' ', 0, 0, 0, 0, 0, 0, title, footer, &setup);
  setup.lb.list = list;
  ovwListBoxCurrent(list, &setup.lb.cpos);
  OVWHANDLE lb = ovwCreateWindow(frame, OVW_LISTBOX, frame, OVW_TOPWINDOW, &setup, NULL);
  if (lb != 0)
  {
    (void)ovwSetWindowUShort(lb, WINDOW_ID, OVW_LB_LISTID);
    ovwListSort2frhText(lb);
  }
  (void)ovwSendMsg(owner, WM_ACTIVATE, (void *)1, NULL);
  ULONG result = ovwDlgBox(parent, owner, ovwListDlgWinProc, frame, list);
  (void)ovwPostMsg(owner, WM_ACTIVATE, (void *)0, NULL);
  list->vsize = (ULONG)((place.bottom > 2) ? place.bottom - 2 : 1);
  TRACES(30, "list box '%s' result %u\n", title, (unsigned)result);
  RETURN(result);
}

// The list's current item, NULL for none.
static OVSELITEM *ovwLdCurrent(OVSELIST *l)
{
  if (l == NULL || l->items == NULL || l->selected >= l->count)
  {
    return NULL;
  }
  return l->items[l->selected];
}

static ULONG ovwLdChar(OVWHANDLE hwnd, ULONG key, void *mp1, void *mp2)
{
  ENTER();
  OVSELIST *l     = (OVSELIST *)ovwQueryWindowPtr(hwnd, OVW_DLG_DATA);
  OVWHANDLE owner = ovwQueryWindow(hwnd, OVW_QW_OWNER);
  OVWINDOW *w     = ovwWindowData(hwnd);
  BOOL      sub   = (w != NULL && (w->style & SUBMENU)) ? TRUE : FALSE;
  switch (key)
  {
    case c_D:
      if (l != NULL && (l->options & OVSEL_OPT_DELKEY))
      {
        RETURN(ovwDismissDlg(hwnd, 4));
      }
      RETURN(ovwDefDlgProc(hwnd, WM_CHAR, mp1, mp2));

    case k_TAB:
    case s_TAB:
    case k_LEFT:
    case k_RIGHT:
      (void)ovwPostMsg(hwnd, WM_CLOSE, NULL, NULL);
      if (!(key == k_LEFT && sub))
      {
        (void)ovwPostMsg(owner, WM_CHAR, mp1, (void *)(uintptr_t)key);
      }
      RETURN(0);

    case c_O:
    case k_F11:
      RETURN(0);

    case k_F10:
    case s_F10:
    case OVW_KEY_MENU:
      (void)ovwPostMsg(hwnd, WM_CLOSE, NULL, NULL);
      (void)ovwPostMsg(owner, WM_CHAR, (void *)2, (void *)(uintptr_t)key);
      RETURN(0);

    default:
      if (ovwIsAccelCandidate(key) && !ovwIsMinimized(hwnd, FALSE))
      {
        (void)ovwPostMsg(hwnd, WM_CLOSE, NULL, NULL);
        (void)ovwPostMsg(owner, WM_CHAR, (void *)1, (void *)(uintptr_t)k_F10);
        (void)ovwSendMsg(owner, WM_CHAR, mp1, (void *)(uintptr_t)key);
        RETURN(0);
      }
      RETURN(ovwDefDlgProc(hwnd, WM_CHAR, mp1, mp2));
  }
}

static ULONG ovwLdControl(OVWHANDLE hwnd, void *mp1, void *mp2)
{
  ENTER();
  OVSELIST  *l    = (OVSELIST *)ovwQueryWindowPtr(hwnd, OVW_DLG_DATA);
  OVSELITEM *it   = ovwLdCurrent(l);
  ULONG      code = (ULONG)((uintptr_t)mp1 >> 16) & 0xFFFF;
  if (it == NULL)
  {
    RETURN(ovwDefDlgProc(hwnd, WM_CONTROL, mp1, mp2));
  }
  if (code == 1 || code == 2)
  {
    (void)ovwPostMsg(OVW_DESKTOP, WM_SETFOOTER, it->desc, NULL);
    RETURN(0);
  }
  if (!(it->flags & OVSEL_SUBMENU))
  {
    RETURN(ovwDismissDlg(hwnd, it->value));
  }
  OVSELIST *sub = (OVSELIST *)(uintptr_t)it->userdata;
  if (sub == NULL)
  {
    char text[512];
    snprintf(text, sizeof(text),
             "Dynamic submenu for '%s'\nhas not been created yet!  This is a program bug.\n\n"
             "Please report this to your support contact for this software",
             (it->text != NULL) ? it->text : "");
    (void)ovwMessageBoxWidgets(OVW_DESKTOP, hwnd, NULL, text, " MENU: missing dynamic submenu ",
                               it->helpid, OVW_MB_OK);
    RETURN(0);
  }
  OVWINDOW *w = ovwWindowData(hwnd);
  OVRECT    at = {};
  at.left = (int16_t)(w->client.right - 1);
  at.top  = (int16_t)(w->client.top + (int)(l->selected - l->top));
  ULONG r = ovwListBox(OVW_DESKTOP, hwnd, &at, "", "", it->helpid, OVW_LB_MOVEABLE | OVW_LB_SUBMENU,
                       w->clientColor, w->borderColor, sub);
  if (r == OVW_DLG_CANCEL)
  {
    (void)ovwPostMsg(OVW_DESKTOP, WM_SETFOOTER, it->desc, NULL);
    RETURN(0);
  }
  RETURN(ovwDismissDlg(hwnd, r + it->value));
}

ULONG ovwListDlgWinProc(OVWHANDLE hwnd, ULONG msg, void *mp1, void *mp2)
{
  ENTER();
  ULONG rc;
  switch (msg)
  {
    case WM_CHAR:
      rc = ovwLdChar(hwnd, (ULONG)(uintptr_t)mp2, mp1, mp2);
      break;

    case WM_CONTROL:
      rc = ovwLdControl(hwnd, mp1, mp2);
      break;

    default:
      rc = ovwDefDlgProc(hwnd, msg, mp1, mp2);
      break;
  }
  RETURN(rc);
}
