// The module's own path: argument 0 holds what the user typed, which may
// name no folder at all.
#include "lib/winapi.h"

#include "lib/paths.h"

BOOL ovExeRealPath(char *path, size_t size)
{
  DWORD len = (size > 0) ? GetModuleFileNameA(NULL, path, (DWORD)size) : 0;

  return ((len > 0) && (len < size)) ? TRUE : FALSE;
}
