// The prompt and confirmation with check boxes.  Without a desktop the
// prompt becomes a line prompt and the boxes keep their values.
#include "ui/optdlg.h"

#include <cstdio>
#include <cstring>

#include "lib/abort.h"
#include "lib/anchor.h"
#include "lib/trace.h"
#include "lib/window/msgbox.h"
#include "ui/dlgconv.h"
#include "ui/windowed.h"

namespace
{
OVWIDGET      odWidgets[QRN_OPT_BOXES];
OVWIDGETGROUP odGroup = {0, 0, QRN_DLG_BASEID, nullptr, nullptr, odWidgets};
}

// The group over the pairs up to the first absent value cell.
OVWIDGETGROUP *qrnOptBoxes(ULONG helpid, const char *const labels[], BOOL *const values[])
{
  USHORT n = 0;

  while ((n < QRN_OPT_BOXES) && (values[n] != nullptr))
  {
    const char *text = (labels[n] != nullptr) ? labels[n] : "";

    qrnWgCheck(&odWidgets[n], (int16_t)n, 0, (int16_t)(strlen(text) + 4), text, values[n]);
    n++;
  }
  odGroup.count  = n;
  odGroup.helpid = helpid;
  return (n != 0) ? &odGroup : nullptr;
}

ULONG qrnPromptOptDialog(const char *title, const char *message, ULONG helpid, ULONG length, char *entry,
                         const char *cb1, BOOL *val1, const char *cb2, BOOL *val2, const char *cb3, BOOL *val3,
                         const char *cb4, BOOL *val4, const char *cb5, BOOL *val5)
{
  const char *const labels[QRN_OPT_BOXES] = {cb1, cb2, cb3, cb4, cb5};
  BOOL *const       values[QRN_OPT_BOXES] = {val1, val2, val3, val4, val5};

  ENTER();
  if (!qrnDialogAppropriate())
  {
    RETURN(OvPrompt(helpid, length, entry, "%s", message) ? rc_ok : rc_no_change);
  }
  ULONG rc = ovwPromptBox(OVW_DESKTOP, ovwa->desktop, qrnOptBoxes(helpid, labels, values), message, title, helpid,
                          OVW_MB_HCENTER | OVW_MB_VCENTER | OVW_MB_MOVEABLE, length + 1, entry);
  RETURN(((rc == OVW_MB_CANCEL) || (rc == OVW_RC_BADHANDLE)) ? rc_no_change : rc_ok);
}

BOOL qrnConfirmOptDialog(ULONG helpid, const char *message, const char *cb1, BOOL *val1, const char *cb2,
                         BOOL *val2, const char *cb3, BOOL *val3, const char *cb4, BOOL *val4, const char *cb5,
                         BOOL *val5)
{
  const char *const labels[QRN_OPT_BOXES] = {cb1, cb2, cb3, cb4, cb5};
  BOOL *const       values[QRN_OPT_BOXES] = {val1, val2, val3, val4, val5};
  char              text[1024];

  ENTER();
  snprintf(text, sizeof(text), "%s", message);
  BRETURN(OvConfirmWidgets(helpid, qrnOptBoxes(helpid, labels, values), text));
}
