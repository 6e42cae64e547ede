// STAND-IN bodies for the output window, the control key handlers and the
// hex editor's painter (see window_q22_standin.h).  They keep the contract
// their callers rely on and nothing more: the output window paints its
// visible rows blank and takes every message as handled, the hex
// editor paints nothing.  The control key handlers live in keys_text.cpp and
// keys_list.cpp.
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

__attribute__((weak)) void ovwPaintHexEdit(OVWHANDLE)
{
}
