// The module's own path: argument 0 holds what the user typed, which may
// name no folder at all.
#include "lib/winapi.h"

#include "lib/paths.h"
#include "lib/widename.h"

BOOL ovExeRealPath(char *path, size_t size)
{
  wchar_t wide[4096];
  DWORD   len = GetModuleFileNameW(NULL, wide, sizeof(wide) / sizeof(wide[0]));

  return ((len > 0) && (len < sizeof(wide) / sizeof(wide[0])) && qrnUtf8Path(wide, path, size)) ? TRUE : FALSE;
}
