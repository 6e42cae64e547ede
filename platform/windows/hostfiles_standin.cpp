// Stand-in for the Linux host-file queries the mount menu asks: Windows
// has no mount table, so no name is prefixed and no root device is found.
#include "platform/linux/linuxhost.h"

#include <cstdio>

char *ovLinuxHostFile(const char *name, char *out, size_t size)
{
  snprintf(out, size, "%s", name);
  return out;
}

BOOL OvLinuxRootDevice(const char *, char *)
{
  return FALSE;
}
