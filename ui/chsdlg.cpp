// The dummy-CHS style dialog.  Apart from the geometry dialog: the number
// parsers below the windowed application call it, and it needs nothing of
// the command layer.
#include "lib/abort.h"
#include "lib/trace.h"
#include "lib/window/dialog.h"
#include "lib/window/widgetdlg.h"
#include "partition/snnumber.h"
#include "store/anchor.h"
#include "ui/dlgconv.h"
#include "ui/optdlg.h"

namespace
{
ULONG    chsRemembered = 0xFFFFFFFF;
BOOL     chsRadio[3];
BOOL     chsMakeDefault = FALSE;
OVWIDGET QrnDgChsWidgets[6];
OVWIDGETGROUP QrnDgChsDlg = {6, 5560, QRN_DLG_BASEID, nullptr, nullptr, QrnDgChsWidgets};
}

ULONG qrnChsStyleDialog(BOOL reset, ULONG *style)
{
  ENTER();
  if (reset)
  {
    chsRemembered = 0xFFFFFFFF;
  }
  else if (chsRemembered != 0xFFFFFFFF)
  {
    *style = chsRemembered;
    RETURN(rc_ok);
  }
  if (!chsRadio[0] && !chsRadio[1] && !chsRadio[2])
  {
    ULONG now = qrna->chsStyle;
    chsRadio[(now == QRN_CHS_POWERQUEST) ? 1 : (now == QRN_CHS_MICROSOFT) ? 2 : 0] = TRUE;
  }
  OVWIDGET *w = QrnDgChsWidgets;
  qrnWgRadio(&w[0], 0, 0, 51, "IBM (FDISK, LVM) and default Quarn style", &chsRadio[0], 1);
  qrnWgRadio(&w[1], 1, 0, 51, "PowerQuest (Partition Magic, Ghost, DriveImage)", &chsRadio[1], 1);
  qrnWgRadio(&w[2], 2, 0, 51, "Microsoft Windows old standard style", &chsRadio[2], 1);
  qrnWgCheck(&w[3], 4, 0, 54, "Make this default and skip the dialog from now on", &chsMakeDefault);
  qrnWgButton(&w[4], 6, 10, 8, " OK ", OVW_DLG_OK);
  qrnWgButton(&w[5], 6, 30, 8, "Cancel", OVW_DLG_CANCEL);
  ULONG rc = ovwWidgetDialog(OVW_DESKTOP, ovwa->desktop, nullptr, " Specify the CHS (dummy) style to be used ",
                             WD_HCENTER | WD_VCENTER | WD_MOVEABLE, 4, &QrnDgChsDlg);
  if ((rc == OVW_DLG_CANCEL) || (rc == OVW_RC_BADHANDLE))
  {
    RETURN(rc_no_change);
  }
  ULONG chosen = chsRadio[1] ? QRN_CHS_POWERQUEST : chsRadio[2] ? QRN_CHS_MICROSOFT : QRN_CHS_IBM;
  *style = chosen;
  if (chsMakeDefault)
  {
    chsRemembered  = chosen;
    qrna->chsStyle = chosen;
  }
  RETURN(rc_ok);
}
