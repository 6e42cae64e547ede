// Text view dialog.
#include "lib/window/textview_dlg.h"

#include "lib/anchor.h"
#include "lib/trace.h"
#include "lib/window/dialog.h"
#include "lib/window/widgetdlg.h"

ULONG ovwViewText(OVWHANDLE master, ULONG helpid, ULONG topLine, const char *title, char **lines)
{
  OVRECT   client;
  OVWINDOW setup;

  ENTER();
  if (ovwa->desktop == 0 || !ovwIsWindow(master) ||
      !ovwQueryWindowPos(OVW_DESKTOP, FALSE, &client))
  {
    RETURN(OVW_RC_BADHANDLE);
  }
  int16_t rows = (int16_t)(client.bottom - client.top + 1);
  int16_t cols = (int16_t)(client.right - client.left + 1);
  ULONG   help = (helpid != 0) ? helpid : OVW_HELP_TEXTVIEW;
  ovwSetupWindowData(0, 0, rows, cols, VISIBLE | DISABLED | SAVEBITS | MOVEABLE | SYNCPAINT | CLOSEMARK,
                     OVW_HELP_TEXTVIEW, ' ', ' ', 0, 0, 0, 0, 0, 0, "", "", &setup);
  OVWHANDLE frame = ovwCreateWindow(OVW_DESKTOP, OVW_FRAME, 0, OVW_TOPWINDOW, &setup, NULL);
  if (frame == 0)
  {
    RETURN(rc_alloc_error);
  }
  // The viewer is made visible itself: the dialog shows only its frame.
  ovwSetupWindowData(0, 0, rows, cols,
                     TITLEBORDER | SIDEBORDERS | FOOTRBORDER | BORDERLINES | VISIBLE | DISABLED | HFOLLOW |
                       VFOLLOW | SYNCPAINT | CLOSEMARK,
                     help, ' ', ' ', 0, 0, 0, 0, 0, 0, (title != NULL) ? title : "",
                     ovwDialogFooter, &setup);
  setup.tv.lines    = lines;
  setup.tv.topLine  = topLine;
  setup.tv.leftCol  = 0;
  setup.tv.markSize = 0;
  OVWHANDLE tv = ovwCreateWindow(frame, OVW_TEXTVIEW, frame, OVW_TOPWINDOW, &setup, NULL);
  if (tv != 0)
  {
    (void)ovwSetWindowUShort(tv, WINDOW_ID, OVW_TVD_VIEWID);
  }
  // The frame needs to know which control gets the focus first.
  OVWINDOW *fw = ovwWindowData(frame);
  if (fw != NULL)
  {
    fw->focusId = OVW_TVD_VIEWID;
  }
  ULONG result = ovwDlgBox(OVW_DESKTOP, 0, ovwDefDlgProc, frame, NULL);
  TRACES(30, "text view '%s' result %u\n", (title != NULL) ? title : "", (unsigned)result);
  RETURN(result);
}
