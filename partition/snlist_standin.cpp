// STAND-IN bodies for snlist_standin.h.  The runner runs nothing, and the
// save handler stores one sector per file under the same rules a module's
// handler follows: the name stays inside the target, nothing is overwritten.
#include "partition/snlist_standin.h"

#include "lib/dump.h"
#include "lib/files.h"
#include "lib/memory.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "partition/snlist.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/sectorio.h"
#include "store/store.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

__attribute__((weak)) ULONG qrnMultiCommand(char *, ULONG, BOOL, BOOL, BOOL)
{
  return rc_cmd_unknown;
}


__attribute__((weak)) ULONG qrnStandinFileSaveAs(ULN64 sn, ULN64, char *text, void *)
{
  ULONG  store = qrntGetDefaultStore();
  ULONG  bps = qrntGetSectorSize(store) ? qrntGetSectorSize(store) : 512;
  char   name[32];
  char   path[QRN_MAXPATH];
  BYTE  *sector;
  ULONG  rc;
  int    fd;

  ENTER();
  snprintf(name, sizeof(name), "sector-%llX.bin", (unsigned long long)sn);
  if ((rc = qrnRecoverMakeFolder(text)) != rc_ok)
  {
    RETURN(rc);
  }
  if (snprintf(path, sizeof(path), "%s/%s", text, name) >= (int)sizeof(path))
  {
    RETURN(RC_BAD_FILENAME);
  }
  if ((sector = (BYTE *)OvAllocMemory(1, bps)) == nullptr)
  {
    RETURN(rc_alloc_error);
  }
  if ((rc = qrntReadLsn(store, sn, 1, sector)) == rc_ok)
  {
    if ((fd = open(path, O_WRONLY | O_CREAT | O_EXCL, 0644)) < 0)
    {
      BOOL exists = (errno == EEXIST);

      rc = exists ? rc_access_denied : OvRcFromErrno();
      OvPrint("\nFile '%s' %s, not saved\n", path, exists ? "exists already" : "cannot be created");
    }
    else
    {
      if (write(fd, sector, bps) != (ssize_t)bps)
      {
        rc = rc_write_fault;
      }
      close(fd);
    }
  }
  OvFreeMemory(sector);
  RETURN(rc);
}
