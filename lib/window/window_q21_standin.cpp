// STAND-IN for parts of the window system built elsewhere: the default
// window procedure and the two colour-scheme values the window core reads.
// Each keeps the contract its callers rely on; the real forms replace them
// one by one.
#include "lib/window/window_q21_standin.h"

#include <cstring>

#include "lib/anchor.h"
#include "lib/keys.h"
#include "lib/memory.h"
#include "lib/screen.h"
#include "lib/trace.h"
#include "lib/window/ovwindow.h"
#include "lib/window/scheme.h"

// STAND-IN: the default window procedure.  Closing the desktop ends the
// message loop, closing another window asks its owner; everything else is
// taken as handled.
ULONG ovwDefWindowProc(OVWHANDLE hwnd, ULONG msg, void *mp1, void *mp2)
{
  (void)mp1;
  OVWINBASE *base = ovwHandle2Base(hwnd);
  if (base == NULL)
  {
    return OVW_RC_BADHANDLE;
  }
  switch (msg)
  {
    case WM_CLOSE:
      if (base->self == ovwQueryWindow(OVW_DESKTOP, OVW_QW_FIRST))
      {
        (void)ovwPostMsg(OVW_DESKTOP, WM_QUIT, NULL, NULL);
      }
      else
      {
        (void)ovwPostMsg(base->owner, WM_CLOSE, NULL, NULL);
      }
      break;
    case WM_CHAR:
      if ((ULONG)(uintptr_t)mp2 == a_F3 || (ULONG)(uintptr_t)mp2 == a_BACKQUOTE)
      {
        (void)ovwPostMsg(OVW_DESKTOP, WM_QUIT, NULL, NULL);
      }
      break;
    default:
      break;
  }
  return 0;
}

// STAND-IN: the window core reads and sets these through the current
// colour scheme until it uses the scheme record itself.
ULONG ovwStandinSchemeColorStyle()
{
  return ovwcs->sbStyle;
}

void ovwStandinSetLineStyle(ULONG style)
{
  ovwcs->style = style;
}

ULONG ovwStandinLineStyle()
{
  return ovwcs->style;
}
