#include "tools/entryinfo.h"

#include "lib/memory.h"
#include "lib/nametext.h"
#include "lib/print.h"
#include "partition/snlist.h"
#include "store/anchor.h"
#include "store/readdisplay.h"

#include <cstring>

ULONG qrnDisplayEntryInfo(ULN64 lsn, ULN64 info, const QrnEntryInfoCalls &calls)
{
  char path[QRN_MAXPATH];

  if ((info & 0x8000) == 0)
  {
    return rc_pending;
  }
  if ((info & 0x7FFF) >= calls.perSector)
  {
    return rc_st_mismatch;
  }
  if (calls.toPath(lsn, info, path) == rc_ok)
  {
    char shown[QRN_MAXPATH * 3];

    OvPrint("\nFound path to root: '%s%s%s'\n", ansi[14],
            calls.latin1 ? OvNameText(shown, sizeof(shown), path, strlen(path), OV_NAME_LATIN1) : path,
            ansi[OV_ANSI_RESET]);
  }
  nav.xtra = lsn;
  return calls.show(lsn, (ULONG)(info & 0x7FFF));
}

BYTE *qrnDirListingStart(ULONG bps, void (*header)(const char *lead, BOOL footer), const char *first, BOOL list)
{
  BYTE *sec = (BYTE *)OvAllocMemory(1, bps);

  if (sec == nullptr)
  {
    return nullptr;
  }
  OvPrint("\n");
  header(first, FALSE);
  if (list)
  {
    (void)qrnInitList(0, "-f -P", "-d");
  }
  return sec;
}
