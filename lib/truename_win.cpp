// Full directory names and the current directory of the Windows build, on
// the system's own path rules (drive letters, backslashes, a current
// directory per drive).
#include "lib/paths.h"

#include "lib/winapi.h"

#include <cctype>
#include <cstring>

#include "lib/trace.h"
#include "lib/widename.h"

namespace {

constexpr ULONG OV_RC_FILE_EXISTS = 80;
constexpr ULONG OV_RC_INVALID_DRIVE = 215;
constexpr size_t OV_WIN_PATH = 512;

void ovWinEndSlash(char *text, size_t size)
{
  size_t len = strlen(text);
  if ((len == 0 || text[len - 1] != '\\') && len + 1 < size)
  {
    text[len]     = '\\';
    text[len + 1] = 0;
  }
}

BOOL ovWinFullName(const char *name, char *full)
{
  wchar_t wide[OV_WIN_PATH];
  DWORD   n = GetFullPathNameW(qrnWideName(name).c_str(), OV_WIN_PATH, wide, NULL);
  return n != 0 && n < OV_WIN_PATH && qrnUtf8Path(wide, full, OV_WIN_PATH);
}

// The current directory into buf as UTF-8; empty when it cannot be had.
void ovWinCurrentDir(char *buf, size_t size)
{
  wchar_t wide[OV_WIN_PATH];
  DWORD   n = GetCurrentDirectoryW(OV_WIN_PATH, wide);

  if (n == 0 || n >= OV_WIN_PATH || !qrnUtf8Path(wide, buf, size))
  {
    buf[0] = 0;
  }
}

}  // namespace

ULONG OvTrueNameDir(const char *path, BOOL strip, char *truename)
{
  char  w[OV_WIN_PATH];
  char  f[OV_WIN_PATH] = "";
  ULONG rc = rc_ok;

  TRACES(70, "path: '%s'\n", (path != NULL) ? path : "");
  if (path == NULL || path[0] == 0)
  {
    strcpy(w, ".");
  }
  else
  {
    size_t i = 0;
    for (; path[i] != 0 && i < sizeof(w) - 1; i++)
    {
      w[i] = (path[i] == '/') ? '\\' : path[i];
    }
    w[i] = 0;
  }
  size_t len = strlen(w);
  if (len > 2 && w[len - 1] == '\\' && !(len == 3 && w[1] == ':'))
  {
    w[len - 1] = 0;
  }
  TRACES(70, "path: '%s' - pspec: '%s'\n", (path != NULL) ? path : "", w);

  DWORD attrs = GetFileAttributesW(qrnWideName(w).c_str());
  if (attrs != INVALID_FILE_ATTRIBUTES)
  {
    if (!ovWinFullName(w, f))
    {
      strcpy(f, w);
    }
    if (!(attrs & FILE_ATTRIBUTE_DIRECTORY))
    {
      char *slash = strrchr(f, '\\');
      if (strip && slash != NULL)
      {
        *slash = 0;
      }
      rc = OV_RC_FILE_EXISTS;
    }
  }
  else if (strip)
  {
    char *slash = strrchr(w, '\\');
    if (slash != NULL)
    {
      *slash = 0;
    }
    else
    {
      strcpy(w, ".");          // a bare name lies in the current directory
    }
    if (strlen(w) == 2 && w[1] == ':' && isalpha((unsigned char)w[0]))
    {
      strcpy(f, w);
    }
    else if (!ovWinFullName(w, f))
    {
      rc = OV_RC_INVALID_DRIVE;
    }
  }
  else if (!ovWinFullName(w, f))
  {
    strcpy(f, w);
  }
  TRACES(70, "tname: '%s'\n", f);
  if (truename != NULL)
  {
    strcpy(truename, f);
    if (rc == rc_ok || strip)
    {
      ovWinEndSlash(truename, OV_WIN_PATH);
    }
    TRACES(70, "true : '%s'\n", truename);
  }
  return rc;
}

char *OvGetCwd(char *buf, size_t size)
{
  int drive = toupper((unsigned char)buf[0]);

  ovWinCurrentDir(buf, size);
  TRACES(70, "Current  DIR: '%s'\n", buf);
  int current = toupper((unsigned char)buf[0]);
  if (drive >= 'A' && drive <= 'Z' && drive != current)
  {
    // Back to the full directory, not to "X:.": the system keeps no
    // current directory per drive for a process, so "X:." is X's root.
    wchar_t here[OV_WIN_PATH];
    wchar_t there[4] = {(wchar_t)drive, L':', L'.', 0};
    DWORD n = GetCurrentDirectoryW(OV_WIN_PATH, here);
    if (n != 0 && n < OV_WIN_PATH && SetCurrentDirectoryW(there))
    {
      ovWinCurrentDir(buf, size);
      (void)SetCurrentDirectoryW(here);
      TRACES(70, "Current on %c: '%s'\n", drive, buf);
    }
  }
  ovWinEndSlash(buf, size);
  return buf;
}
