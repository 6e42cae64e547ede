// macOS form of the operating-system description and version number.  The
// product version comes from the system's version file; the kernel release
// only stands in when that file cannot be read.
#include "lib/osversion.h"

#include <cstdio>
#include <cstring>
#include <sys/utsname.h>

#include "lib/trace.h"

// Finds the system's version as three numbers, returns them packed into one and, on request,
// describes the machine in one line. The numbers come from the first matching line of the file
// below, else from the kernel release that uname reports, so uname must succeed before anything
// else is tried.
static const char ovMacVersionFile[] = "/System/Library/CoreServices/SystemVersion.plist";

// Indexed by the minor number of a 10.x release, so the order matters: 10.14 is the last entry.
static const char *const ovMacReleaseNames[] =
{
  "Cheetah", "Puma", "Jaguar", "Panther", "Tiger", "Leopard", "Snow Leopard",
  "Lion", "Mountain Lion", "Mavericks", "Yosemite", "El Capitan", "Sierra",
  "High Sierra", "Mojave",
};

static const char *ovMacReleaseName(unsigned major, unsigned minor)
{
  if (major != 10)
  {
    return "No OS-X or macOS";
  }
  if (minor < sizeof(ovMacReleaseNames) / sizeof(ovMacReleaseNames[0]))
  {
    return ovMacReleaseNames[minor];
  }
  return "New release?";
}

ULONG OvOsVersion(char *desc)
{
  ENTER();
  struct utsname u;
  unsigned       major = 0;
  unsigned       minor = 0;
  unsigned       patch = 0;

  if (uname(&u) != 0)
  {
    if (desc != nullptr)
    {
      strcpy(desc, "Unixlike, but no 'uname' info!");
    }
    RETURN(0);
  }

  BOOL  found = FALSE;
  FILE *fp    = fopen(ovMacVersionFile, "r");
  if (fp != nullptr)
  {
    char line[512];
    while (!found && fgets(line, sizeof(line), fp) != nullptr)
    {
      // Three conversions are required, so a line with fewer numbers does not end the search.
      found = (sscanf(line, "\t<string>%u.%u.%u</string>\n", &major, &minor, &patch) == 3);
    }
    fclose(fp);
  }
  if (!found)
  {
    major = minor = patch = 0;              // a partial match leaves no trace
    sscanf(u.release, "%u.%u.%u", &major, &minor, &patch);
  }

  if (desc != nullptr)
  {
    char   release[sizeof(u.release)];
    // Keeps only the leading digits and dots, dropping any suffix.
    size_t keep = strspn(u.release, "0123456789.");
    memcpy(release, u.release, keep);
    release[keep] = 0;

    char text[OV_OSDESC_SIZE];
    snprintf(text, sizeof(text), "%-6.6s %8s (%s) macOS  %u.%u.%u = %s",
             u.sysname, release, u.machine, major, minor, patch,
             ovMacReleaseName(major, minor));
    strcpy(desc, text);
  }
  // 10.14.6 becomes 101406.
  ULONG version = major * 10000 + minor * 100 + patch;
  TRACES(70, "version: %u\n", version);
  RETURN(version);
}
