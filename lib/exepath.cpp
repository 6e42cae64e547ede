#include "lib/paths.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>
#ifdef __APPLE__
#include <mach-o/dyld.h>
#endif

BOOL ovExeRealPath(char *path, size_t size)
{
  ssize_t len = -1;

#ifdef __APPLE__
  uint32_t room = OV_PATH_SIZE;
  char     raw[OV_PATH_SIZE];
  char    *real = nullptr;

  if ((_NSGetExecutablePath(raw, &room) == 0) && ((real = realpath(raw, nullptr)) != nullptr))
  {
    if (strlen(real) < size)
    {
      strcpy(path, real);
      len = (ssize_t)strlen(path);
    }
    free(real);
  }
#else
  if (size > 1)
  {
    len = readlink("/proc/self/exe", path, size - 1);
  }
#endif
  if (len <= 0)
  {
    return FALSE;
  }
  path[len] = 0;
  return TRUE;
}
