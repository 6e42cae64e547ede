// STAND-IN bodies of the macOS system calls for the qrnmacx test build;
// compiled without the redirection, so they reach the real calls.
#include "tests/macx/macx_calls.h"

#undef uname
#undef fopen

#include <cstring>
#include <string>

static bool        macx_has_uname = false;
static utsname     macx_uname;
static std::string macx_root;

static void macxCopy(char *out, size_t size, const char *in)
{
  snprintf(out, size, "%s", in ? in : "");
}

void qrnMacxSetUname(const char *sysname, const char *release,
                     const char *machine, const char *nodename)
{
  memset(&macx_uname, 0, sizeof(macx_uname));
  macx_has_uname = (sysname != nullptr);
  macxCopy(macx_uname.sysname, sizeof(macx_uname.sysname), sysname);
  macxCopy(macx_uname.release, sizeof(macx_uname.release), release);
  macxCopy(macx_uname.machine, sizeof(macx_uname.machine), machine);
  macxCopy(macx_uname.nodename, sizeof(macx_uname.nodename), nodename);
}

void qrnMacxSetRoot(const char *dir)
{
  macx_root = dir ? dir : "";
}

int qrnMacxUname(struct utsname *u)
{
  if (!macx_has_uname)
  {
    return -1;
  }
  *u = macx_uname;
  return 0;
}

FILE *qrnMacxFopen(const char *path, const char *mode)
{
  if (strncmp(path, "/System/", 8) == 0)
  {
    if (macx_root.empty())
    {
      return nullptr;                       // no macOS system folder here
    }
    return fopen((macx_root + path).c_str(), mode);
  }
  return fopen(path, mode);
}
