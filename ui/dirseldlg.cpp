// The select-directory dialog with the caller's check boxes, for the
// destination of recovered files.
#include <cstdio>
#include <cstring>

#include "lib/abort.h"
#include "lib/trace.h"
#include "lib/window/filedlg.h"
#include "store/anchor.h"
#include "ui/dlgconv.h"
#include "ui/optdlg.h"
#include "ui/windowed.h"

BOOL qrnDirSelectDialog(const char *title, ULONG helpid, char *path, BOOL *val1, const char *cb1, BOOL *val2,
                        const char *cb2, BOOL *val3, const char *cb3, BOOL *val4, const char *cb4, BOOL *val5,
                        const char *cb5)
{
  const char *const labels[QRN_OPT_BOXES] = {cb1, cb2, cb3, cb4, cb5};
  BOOL *const       values[QRN_OPT_BOXES] = {val1, val2, val3, val4, val5};
  char              chosen[OVFD_RESULT_SIZE];
  BOOL              ok;

  ENTER();
  if (!qrnDialogAppropriate())
  {
    BRETURN(OvPrompt(helpid, QRN_MAXPATH - 1, path, "Destination directory for the recovered file(s)") &&
            (path[0] != 0));
  }
  qrnDlgBegin();
  // A destination is typed as often as picked: the name field takes it,
  // where the folder list would take the keys as moves and Enter as a change.
  ok = ovwSelDirFileDialog(path, helpid, qrnOptBoxes(helpid, labels, values), title, chosen, OVFD_FOCUS_NAME);
  if (ok && (strlen(chosen) >= QRN_MAXPATH))
  {
    (void)OvNamedMessage(TRUE, helpid, " ERROR: Invalid Directory ", "The directory path is longer than %u characters ...",
                         (unsigned)(QRN_MAXPATH - 1));
    ok = FALSE;
  }
  if (ok)
  {
    memcpy(path, chosen, strlen(chosen) + 1);     // its length was checked above
  }
  qrnDlgEnd();
  BRETURN(ok);
}
