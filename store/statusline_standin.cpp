// STAND-IN for the status line until the store layer's display builds it.
// Contract: one line with the store letter, the open object, the mode name,
// the date and time "%Y%m%d-%H%M%S", then "RC:" with the code, or 0 and
// "<Enter>" for success.  The sector-list, SLT and navigation parts of the
// line are left out here.
#include <ctime>

#include "store/statusline_standin.h"
#include "store/anchor.h"
#include "store/store.h"
#include "lib/print.h"
#include "lib/trace.h"

void qrnOvPrintStatusLine(ULONG rc)
{
  static const char letters[] = "SAB";
  char        stamp[32] = "";
  time_t      now       = time(nullptr);
  struct tm   local;
  ULONG       store     = qrntGetDefaultStore();
  const char *mode      = (qrna->fsInfo != nullptr) ? qrna->fsInfo->mode : "";

  ENTER();
  if (localtime_r(&now, &local) != nullptr)
  {
    strftime(stamp, sizeof(stamp), "%Y%m%d-%H%M%S", &local);
  }
  OvPrint("%c: %-8.8s %s RC:", (store < QRNT_STORES) ? letters[store] : '?', mode, stamp);
  if (ovRcCode(rc) == 0)
  {
    OvPrint("0 <Enter>\n");
  }
  else
  {
    OvPrint("%u\n", ovRcCode(rc));
  }
  VRETURN();
}
