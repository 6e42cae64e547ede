// Windows form of the host-file queries the mount menu asks: Windows has
// no mount table of its own, so a host file's name is used as given and
// "/dev/root" names no device.
#include "lib/hostfiles.h"

#include <cstdio>

char *ovLinuxHostFile(const char *name, char *out, size_t size)
{
  snprintf(out, size, "%s", name);
  return out;
}

BOOL OvLinuxRootDevice(const char *name, char *device)
{
  if (name != device)
  {
    snprintf(device, 128, "%s", name);
  }
  return FALSE;
}
