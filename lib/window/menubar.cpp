// Menu bar: pulldown headings at the top of a window, run as a dialog.
#include "lib/window/menubar.h"

#include <cstring>

#include "lib/anchor.h"
#include "lib/keys.h"
#include "lib/trace.h"
#include "lib/window/accel.h"
#include "lib/window/dialog.h"
#include "lib/window/listdlg.h"
#include "lib/window/selist.h"

BOOL ovwMenuRightArrow = FALSE;

ULONG ovwMenuBar(OVWHANDLE parent, OVWHANDLE owner, const OVRECT *pos, ULONG open, ULONG helpid,
                 ULONG flags, OVMENUBAR *menuBar)
{
  OVRECT   client;
  OVWINDOW setup;

  ENTER();
  if (ovwa->desktop == 0 || menuBar == NULL || !ovwQueryWindowPos(parent, FALSE, &client))
  {
    RETURN(OVW_RC_BADHANDLE);
  }
  int16_t row   = 0;
  int16_t col   = 0;
  int     width = client.right - client.left + 1;
  if (pos != NULL)
  {
    row   = pos->top;
    col   = pos->left;
    width = pos->right - pos->left + 1;
  }
  else if (ovwHandle2Base(parent) == ovwHandle2Base(OVW_DESKTOP) &&
           client.left != 0 && ovwa->sbview != 0)
  {
    col   = 1;
    width = width - 2;
  }
  ULONG count = (menuBar->count < OVMENU_PULLDOWNS) ? menuBar->count : OVMENU_PULLDOWNS;
  int   r     = (menuBar->heading[0] != 0 && menuBar->style[0] != 0) ? 7 : 3;
  int   gap   = (width > 96) ? 2 : 0;
  int   k     = 1;
  int   rows  = 1;
  int   widest = 0;
  ULONG first  = count;
  for (ULONG i = 0; i < count; i++)
  {
    OVPULLDOWN *p = menuBar->pulldown[i];
    if (p == NULL)
    {
      continue;
    }
    int n = (p->title != NULL) ? (int)strlen(p->title) : 0;
    if (k + r + n > width)
    {
      k = 1;
      rows++;
    }
    k += n + gap;
    widest = (k > widest) ? k : widest;
    if (first == count && (ULONG)(BYTE)p->hotkey == open)
    {
      first = i;
    }
  }
  if (first == count)
  {
    first = (menuBar->defaultPulldown < count) ? menuBar->defaultPulldown : 0;
  }
  // The reserve at the right end holds the indicator that the painter
  // draws there: with the version, without it, or shortened to "[m] [X]".
  int full  = (int)strlen(menuBar->style) + OVW_MENU_FULLMARK;
  int mid   = (int)strlen(menuBar->style) + OVW_MENU_STYLEMARK;
  int right = (widest + full <= width) ? full : (widest + mid <= width) ? mid : r;
  ovwMenuRightArrow = (flags & OVW_MB_RIGHTARROW) ? TRUE : FALSE;
  TRACES(70, "bar %d wide, %d rows, widest %d, reserve %d, open %u\n", width, rows, widest, right,
         (unsigned)first);

  ovwSetupWindowData(row, col, (int16_t)rows, (int16_t)width,
                     VISIBLE | DISABLED | SAVEBITS | MOVEABLE | SYNCPAINT | MENUBAR, helpid, ' ',
                     ' ', 173, 165, 0, 0, 0, 0, "", "", &setup);
  setup.focusId = (USHORT)(OVW_MENU_HEADING0 + first);
  OVWHANDLE frame = ovwCreateWindow(parent, OVW_CANVAS, 0, OVW_TOPWINDOW, &setup, NULL);
  if (frame == 0)
  {
    RETURN(rc_alloc_error);
  }
  (void)ovwSetWindowUShort(frame, WINDOW_ID, OVW_MENU_FRAMEID);
  (void)ovwSetWindowUShort(frame, X_VALUE, (USHORT)widest);
  (void)ovwSetWindowUShort(frame, Y_VALUE, (USHORT)right);

  int     o   = 1;
  int16_t bar = 0;
  for (ULONG i = 0; i < count; i++)
  {
    OVPULLDOWN *p = menuBar->pulldown[i];
    if (p == NULL)
    {
      continue;
    }
    const char *title = (p->title != NULL) ? p->title : "";
    int         n     = (int)strlen(title);
    if (o + right + n > width)
    {
      bar++;
      o = 1;
    }
    ULONG style = TITLEBORDER | VISIBLE | SYNCPAINT | DROPMENU |
                  ((flags & OVW_MB_NOAUTODROP) ? 0 : AUTODROP);
    ovwSetupWindowData(bar, (int16_t)(o - 1), 1, (int16_t)n, style, p->helpid, ' ', ' ', 0, 165,
                       175, 176, 0, 0, title, (p->info != NULL) ? p->info : "", &setup);
    setup.lb.list = p->items;
    if (p->items != NULL)
    {
      p->items->miscInfo = (char *)menuBar;
    }
    OVWHANDLE h = ovwCreateWindow(frame, OVW_LISTBOX, frame, OVW_TOPWINDOW, &setup, NULL);
    if (h != 0)
    {
      (void)ovwSetWindowUShort(h, WINDOW_ID, (USHORT)(OVW_MENU_HEADING0 + i));
      if ((flags & OVW_MB_DROPDELAY) && i == first)
      {
        USHORT wf = ovwQueryWindowUShort(h, WINDOW_FLAGS);
        (void)ovwSetWindowUShort(h, WINDOW_FLAGS, (USHORT)(wf | WF_DROPDELAY));
      }
    }
    o += n + gap;
  }
  if (flags & OVW_MB_MAINMENU)
  {
    ovwa->mainmenu = frame;
  }
  ULONG result = ovwDlgBox(parent, owner, ovwMenuDlgWinProc, frame, menuBar);
  if (flags & OVW_MB_MAINMENU)
  {
    ovwa->mainmenu = 0;
  }
  RETURN(result);
}

static ULONG ovwMdChar(OVWHANDLE hwnd, void *mp1, void *mp2)
{
  ENTER();
  ULONG      key = (ULONG)(uintptr_t)mp2;
  OVMENUBAR *mb  = (OVMENUBAR *)ovwQueryWindowPtr(hwnd, OVW_DLG_DATA);
  if (key == a_F9 || key == k_F12)
  {
    RETURN(0);
  }
  if (key == k_F10 || key == s_F10 || key == OVW_KEY_MENU || key == 96)
  {
    RETURN(ovwDefDlgProc(hwnd, WM_CHAR, mp1, mp2));
  }
  if (ovwIsAccelCandidate(key))
  {
    (void)ovwPostMsg(ovwQueryWindow(hwnd, OVW_QW_OWNER), WM_CHAR, mp1, mp2);
    RETURN(ovwDismissDlg(hwnd, 1));
  }
  if (key >= 32 && key <= 255 && mb != NULL)
  {
    ULONG count = (mb->count < OVMENU_PULLDOWNS) ? mb->count : OVMENU_PULLDOWNS;
    for (ULONG i = 0; i < count; i++)
    {
      if (mb->pulldown[i] != NULL && (ULONG)(BYTE)mb->pulldown[i]->hotkey == key)
      {
        OVWHANDLE h = ovwWindowFromID(hwnd, (USHORT)(OVW_MENU_HEADING0 + i));
        if (h != 0)
        {
          (void)ovwSetFocus(h);
        }
        RETURN(0);
      }
    }
    OVWINBASE *focus = ovwHandle2Base(ovwa->focus);
    if (focus != NULL)
    {
      (void)ovwPostMsg(focus->self, WM_CHAR, NULL, (void *)(uintptr_t)a_ENTER);
    }
    RETURN(0);
  }
  RETURN(ovwDefDlgProc(hwnd, WM_CHAR, mp1, mp2));
}

ULONG ovwMenuDlgWinProc(OVWHANDLE hwnd, ULONG msg, void *mp1, void *mp2)
{
  ENTER();
  ULONG rc = 0;
  switch (msg)
  {
    case WM_CHAR:
      rc = ovwMdChar(hwnd, mp1, mp2);
      break;

    case WM_MENUSELECT:
      (void)ovwPostMsg(ovwQueryWindow(hwnd, OVW_QW_OWNER), WM_COMMAND, mp1, (void *)2);
      rc = ovwDismissDlg(hwnd, (ULONG)(uintptr_t)mp1);
      break;

    case WM_MENUEND:
      if (ovwa->menuOpenId != 0)
      {
        OVWHANDLE h = ovwWindowFromID(hwnd, ovwa->menuOpenId);
        ovwa->menuOpenId = 0;
        if (h != 0)
        {
          (void)ovwSetFocus(h);
        }
      }
      else
      {
        rc = ovwDismissDlg(hwnd, (ULONG)(uintptr_t)mp1);
      }
      break;

    default:
      rc = ovwDefDlgProc(hwnd, msg, mp1, mp2);
      break;
  }
  RETURN(rc);
}
