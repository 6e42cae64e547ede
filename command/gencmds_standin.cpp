// STAND-IN bodies for gencmds_standin.h, until the windowed application and the wipe and IMGRAB commands land.  Each does the least its
// contract allows and says so where a user would otherwise be misled;
// nothing reports success for work it did not do.  All weak, so the real
// definitions replace them.
#include "command/gencmds_standin.h"

#include "lib/abort.h"
#include "lib/memory.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "partition/diskinfo.h"
#include "partition/sdutil.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/sectorio.h"
#include "store/store.h"

#include <cstring>

namespace
{
constexpr ULONG GS_WIPE_SECTORS = 512;        // sectors per write of the wipe

ULONG gsNotBuilt(const char *what)
{
  OvPrint("\n%s is not available in this build yet\n", what);
  return rc_cmd_failed;
}
}

__attribute__((weak)) ULONG qrnImageSelectDialog(const char *, char, const char *)
{
  return rc_ok;                                // line mode: nothing to select from
}

__attribute__((weak)) ULONG qrnGeoDialog()
{
  return rc_ok;
}

__attribute__((weak)) ULONG qrnWipeArea(ULN64 first, ULN64 count, ULONG, const char *, BOOL,
                                        const BYTE *pattern, ULONG length)
{
  ULONG  store = qrntGetDefaultStore();
  USHORT bps   = qrntGetSectorSize(store);
  ULONG  bytes = GS_WIPE_SECTORS * bps;
  BYTE  *buf;
  ULONG  rc = rc_ok;

  ENTER();
  if ((length == 0) || ((buf = (BYTE *)OvAllocMemory(bytes, 1)) == nullptr))
  {
    RETURN(rc_alloc_error);
  }
  for (ULONG i = 0; i < bytes; i++)
  {
    buf[i] = pattern[i % length];
  }
  while ((count > 0) && (rc == rc_ok))
  {
    ULONG n = (count > GS_WIPE_SECTORS) ? GS_WIPE_SECTORS : (ULONG)count;

    rc     = qrntWriteLsn(store, first, n, buf);
    first += n;
    count -= n;
  }
  OvFreeMemory(buf);
  RETURN(rc);
}

__attribute__((weak)) ULONG qrnvGrabPartitions()
{
  return gsNotBuilt("IMGRAB");
}
