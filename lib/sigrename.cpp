// Files that a signal ending the program renames first.  The handler may
// only call what is safe in a signal: the names and the line are made when
// the file is set, the handler calls rename and write.
#include "lib/sigrename.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace
{
constexpr size_t OV_SIGRENAME_PATH = 1024;

struct OvSigRename
{
  volatile sig_atomic_t set;
  char                  from[OV_SIGRENAME_PATH];
  char                  to[OV_SIGRENAME_PATH];
  char                  line[OV_SIGRENAME_PATH + 64];
};

OvSigRename ovSigRename[OV_SIGRENAME_SLOTS];
}

void OvSignalRenameSet(ULONG slot, const char *file, const char *suffix, const char *lead)
{
  if (slot >= OV_SIGRENAME_SLOTS)
  {
    return;
  }
  OvSigRename &r = ovSigRename[slot];

  r.set = 0;
  if ((snprintf(r.from, sizeof(r.from), "%s", file) < (int)sizeof(r.from)) &&
      (snprintf(r.to, sizeof(r.to), "%s%s", file, suffix) < (int)sizeof(r.to)) &&
      (snprintf(r.line, sizeof(r.line), "\n%s: kept as %s%s\n", lead, file, suffix) < (int)sizeof(r.line)))
  {
    r.set = 1;
  }
}

void OvSignalRenameClear(ULONG slot)
{
  if (slot < OV_SIGRENAME_SLOTS)
  {
    ovSigRename[slot].set = 0;
  }
}

void ovSignalRenameRun()
{
  for (OvSigRename &r : ovSigRename)
  {
    if (r.set && (rename(r.from, r.to) == 0))
    {
      r.set = 0;
      ssize_t n = write(STDOUT_FILENO, r.line, strlen(r.line));
      (void)n;
    }
  }
}
