/*
 * Shows a directory entry named by sector and slot, and builds its path by climbing the sector
 * lookup table. The modules supply callbacks that name and show entries, so the code here holds
 * the order of the steps. A path grows from the entry towards the root, each owner's name put in
 * front, and is complete when the table gives an owner of 0.
 */
#include "tools/entryinfo.h"

#include "lib/abort.h"
#include "lib/memory.h"
#include "lib/nametext.h"
#include "lib/print.h"
#include "lib/strings.h"
#include "partition/snlist.h"
#include "store/anchor.h"
#include "store/readdisplay.h"
#include "tools/slt.h"

#include <cstdio>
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
  // When no path can be made the entry is still shown.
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

namespace
{
void keep(char *out, const char *in, size_t size, BOOL end)
{
  size_t n = strlen(in);

  // Keeping the end of 10 characters in a size of 8 starts at in + 3, which leaves 7 and the zero.
  OvCopy(out, (end && (n >= size)) ? in + n - (size - 1) : in, (int)size);
}
}  // namespace

ULONG qrnEntryPathFromTable(ULN64 lsn, ULN64 info, char *path, const QrnEntryPathCalls &calls)
{
  char   work[1024];
  char   name[QRN_MAXPATH];
  ULN64  ref;
  USHORT refInfo;
  BYTE   type;
  ULONG  index;
  ULONG  rc;

  path[0] = 0;
  if ((rc = calls.name(lsn, info, name)) != rc_ok)
  {
    return rc;
  }
  OvCopy(path, name, QRN_MAXPATH);
  if (qrnSlTableStatus(nullptr) != QRN_SLT_READY)
  {
    return rc_cmd_warning;
  }
  if (!qrnSlTableFind(lsn, &ref, &refInfo, &type, &index))
  {
    return rc_not_found;
  }
  OvCopy(work, name, sizeof(work));
  for (ULONG level = 0; (level < 20) && !OvAbort(); level++)
  {
    if (ref == ~0ULL)
    {
      return rc_not_found;   // free or lost space: nothing owns it
    }
    if (ref == 0)
    {
      char out[1024 + 2];

      snprintf(out, sizeof(out), "/%s", work);
      keep(path, out, QRN_MAXPATH, calls.keepEnd);
      return rc_ok;
    }
    // ref is the folder that the entry leads out of, so its name is left out and the climb goes on
    // from its owner.
    if (calls.dotDot && (strcmp(work, "..") == 0))
    {
      work[0] = 0;
    }
    else
    {
      char joined[1024 + QRN_MAXPATH + 2];

      if ((rc = calls.name(ref, refInfo, name)) != rc_ok)
      {
        return rc;
      }
      snprintf(joined, sizeof(joined), "%s/%s", name, work);
      keep(work, joined, sizeof(work), calls.keepEnd);
    }
    if (!qrnSlTableFind(ref, &ref, &refInfo, &type, &index))
    {
      return rc_not_found;
    }
  }
  // Twenty levels or an abort lead here: the part gathered so far is returned with rc_ok but
  // without a leading slash.
  keep(path, work, QRN_MAXPATH, calls.keepEnd);
  return rc_ok;
}
