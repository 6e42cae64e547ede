// STAND-IN: empty answers for the volume and filesystem queries of
// lib/volume.h until the Linux bodies that read /proc/mounts and /sys/block
// replace this file.  Every caller copes with these answers: nothing is
// known about any volume.
#include "lib/volume.h"

#include <cstring>

#include "lib/trace.h"

void OvFsSetCritErrHandler(BOOL flag)
{
  ENTER();
  TRACES(30, "flag: %d\n", flag);         // Linux asks the user nothing
  VRETURN();
}

ULONG OvFsVolumes(ULONG kinds, char *out)
{
  ENTER();
  (void)kinds;
  if (out != nullptr)
  {
    out[0] = 0;                             // no drive letters here
  }
  RETURN(0);
}

BOOL OvFsType(const char *drive, char *fsname, char *details)
{
  ENTER();
  (void)drive;
  if (fsname != nullptr)
  {
    strcpy(fsname, "none");
  }
  if (details != nullptr)
  {
    details[0] = 0;
  }
  BRETURN(FALSE);
}

BOOL OvFsIsRemovable(const char *device)
{
  ENTER();
  (void)device;
  BRETURN(FALSE);
}

char *OvFsVolumeLabel(const char *drive, char *label)
{
  ENTER();
  (void)drive;
  strcpy(label, "-not-ready-");
  RETPTR(label);
}

ULONG OvFsDrivemap(const char *spec, ULONG options)
{
  ENTER();
  (void)options;
  ULONG rc = OvFsShow(spec, "");
  RETURN(rc);
}

ULONG OvFsShow(const char *lead, const char *device)
{
  ENTER();
  (void)lead;
  (void)device;
  RETURN(rc_invalid_drive);
}

OVSELIST *OvFsDriveSelist(ULONG kinds, ULONG second)
{
  ENTER();
  (void)kinds;
  (void)second;
  RETPTR((OVSELIST *)nullptr);
}

ULONG OvFsEjectRemovable(const char *drive)
{
  ENTER();
  (void)drive;
  RETURN(0);
}

BOOL OvDiskModelname(ULONG disknr, const char *device, ULONG maxlen, char *out)
{
  ENTER();
  (void)disknr;
  (void)device;
  (void)maxlen;
  (void)out;
  BRETURN(FALSE);
}

ULONG OvFsSpace(const char *drive, ULN64 *freeSects, ULN64 *totalSects, USHORT *bps)
{
  ENTER();
  (void)drive;
  *freeSects  = 0;
  *totalSects = 0;
  *bps        = 512;
  RETURN(0);
}
