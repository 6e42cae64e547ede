// Linux form of the operating-system description and version number.
//
// Kept apart from the other host queries so that a build linking another
// platform's form of OvOsVersion never pulls this one in beside it.
#include "platform/linux/linuxhost.h"

#include <cstdio>
#include <cstring>
#include <sys/utsname.h>

#include "lib/osversion.h"
#include "lib/strings.h"
#include "lib/trace.h"

ULONG ovLinuxOsVersionOf(const char *sysname, const char *release, const char *machine,
                         char *desc)
{
  unsigned major = 0, minor = 0, patch = 0;

  ENTER();
  if (desc != nullptr)
  {
    char   shown[65];
    char   distro[OV_LX_NAME_SIZE];
    size_t run = strspn(release, ".0123456789");

    OvCopy(shown, release, sizeof(shown));
    if (run != 0 && run < sizeof(shown))
    {
      shown[run] = 0;
    }
    snprintf(desc, OV_OSDESC_SIZE, "%-6.6s %8s (%s) ", sysname, shown, machine);
    if (OvGetDistroDescription(distro) > 0)
    {
      strcat(desc, distro);
    }
    else
    {
      strcat(desc, "unidentified distribution");
    }
  }
  sscanf(release, "%u.%u.%u", &major, &minor, &patch);
  RETURN(major * 10000 + minor * 100 + patch);
}

ULONG OvOsVersion(char *desc)
{
  struct utsname un;

  ENTER();
  if (uname(&un) != 0)
  {
    if (desc != nullptr)
    {
      strcpy(desc, "Unixlike, but no 'uname' info!");
    }
    RETURN(0);
  }
  RETURN(ovLinuxOsVersionOf(un.sysname, un.release, un.machine, desc));
}
