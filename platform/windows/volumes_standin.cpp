// Stand-in for the Windows disk, volume and drive-letter bodies, which come
// later: no disks are probed and no volume is known, the empty answers the
// volume contract allows.  Operations that would act on a volume say that
// they are not available.
#include "lib/print.h"
#include "lib/trace.h"
#include "lib/volume.h"
#include "store/mediamap.h"

#include <cstring>

static ULONG vsNotAvailable(const char *what)
{
  OvPrint("\nThe command '%s' is not available in this build\n", what);
  return rc_cmd_failed;
}

void qrnUxProbeMedia(ULONG maxDisks)
{
  TRACES(30, "no disk probing in this build, maxDisks: %u\n", maxDisks);
}

void OvFsSetCritErrHandler(BOOL) {}

ULONG OvFsVolumes(ULONG, char *out)
{
  *out = '\0';
  return 0;
}

BOOL OvFsType(const char *, char *fsname, char *details)
{
  strcpy(fsname, "none");
  if (details != nullptr)
  {
    *details = '\0';
  }
  return FALSE;
}

BOOL  OvFsIsRemovable(const char *) { return FALSE; }

char *OvFsVolumeLabel(const char *, char *label)
{
  *label = '\0';
  return label;
}

ULONG OvFsDrivemap(const char *, ULONG) { return vsNotAvailable("drivemap"); }
ULONG OvFsShow(const char *, const char *) { return vsNotAvailable("volume information"); }
OVSELIST *OvFsDriveSelist(ULONG, ULONG) { return nullptr; }
ULONG OvFsEjectRemovable(const char *) { return vsNotAvailable("eject"); }
BOOL  OvDiskModelname(ULONG, const char *, ULONG, char *) { return FALSE; }

ULONG OvFsSpace(const char *, ULN64 *, ULN64 *, USHORT *)
{
  return rc_cmd_failed;
}
