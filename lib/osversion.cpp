// The user line and the library's version text; the operating-system
// description and the Windows user line have one body per platform.
#include "lib/osversion.h"

#include <cstdio>

OV_STARTUP_DATA char ovVersion[OV_VERSION_SIZE];

char *ovVersionString()
{
  snprintf(ovVersion, sizeof(ovVersion), "%s %s", "1.0 2026-12-27",
           "(c) the Quarn developers");
  return ovVersion;
}

#ifndef _WIN32

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/utsname.h>

#include "lib/trace.h"

// Longest piece of an environment value taken into the user line, so that a
// huge variable cannot run past the caller's line buffer.
constexpr int OV_ENV_PIECE = 63;

ULONG OvOsAdditionalInfo(const char *lead, char *out)
{
  ENTER();
  const char *sudo = getenv("SUDO_USER");
  const char *user = getenv("LOGNAME");
  const char *term = getenv("TERM");
  char        node[80] = "";
  struct utsname u;

  if (uname(&u) == 0)
  {
    snprintf(node, sizeof(node), " on %.*s", OV_ENV_PIECE, u.nodename);
  }
  sprintf(out, "%sCurrent user : %s%.*s%s using TERM=%.*s\n",
          lead ? lead : "",
          sudo ? "SUDO: " : "",
          OV_ENV_PIECE, sudo ? sudo : (user ? user : "someone"),
          node,
          OV_ENV_PIECE, term ? term : "unknown");
  RETURN(0);
}

#endif
