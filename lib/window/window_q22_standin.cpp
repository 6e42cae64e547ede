// STAND-IN bodies for the output window, the control key handlers and the
// hex editor's painter (see window_q22_standin.h).  They keep the contract
// their callers rely on and nothing more: the output window paints its
// visible rows blank and takes every message as handled, a key handler
// passes every key on to the owner (list boxes; the other controls'
// handlers live in keys_text.cpp), the hex editor paints nothing.
#include "lib/window/window_q22_standin.h"

#include "lib/screen.h"
#include "lib/window/paint.h"
#include "lib/window/scheme.h"

__attribute__((weak)) void ovwPaintSbView(OVWHANDLE hwnd)
{
  OVWINDOW *w = ovwWindowData(hwnd);
  if (w != NULL && w->sb.sbuf != NULL)
  {
    ovwFillClientWindow(hwnd, (USHORT)((ovwRoleAttr(1) << 8) | ' '));
    (void)ovwPaintWinStatus(hwnd, NULL, 0);
  }
}

__attribute__((weak)) ULONG ovwSbViewWinProc(OVWHANDLE hwnd, ULONG, void *, void *)
{
  return (ovwWindowData(hwnd) != NULL) ? rc_ok : OVW_RC_BADHANDLE;
}

// Every key to the owner, as the handlers do with keys they do not know.
static ULONG ovwStandinKeyToOwner(OVWHANDLE hwnd, void *mp1, void *mp2)
{
  OVWINBASE *base = ovwHandle2Base(hwnd);
  if (base == NULL)
  {
    return OVW_RC_BADHANDLE;
  }
  (void)ovwPostMsg(base->owner, WM_CHAR, mp1, mp2);
  return rc_ok;
}

__attribute__((weak)) ULONG ovwIkeyListBox(OVWHANDLE hwnd, void *mp1, void *mp2)
{
  return ovwStandinKeyToOwner(hwnd, mp1, mp2);
}

__attribute__((weak)) void ovwPaintHexEdit(OVWHANDLE)
{
}
