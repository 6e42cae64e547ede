/*
 * Converts names between the program's UTF-8 and the system's UTF-16 through the Windows
 * conversion calls; the path form is the name form followed by a check that the file calls can use
 * the result.
 */
#include "lib/widename.h"

#include "lib/winapi.h"

#include <cstring>

#include "lib/paths.h"

std::wstring qrnWideName(const char *name)
{
  std::wstring wide;
  int          len = (int)strlen(name);
  UINT         page = CP_UTF8;
  int          n;

  if (len == 0)
  {
    return wide;
  }
  // The strict flag makes malformed UTF-8 fail with 0, which is what leads to the ANSI code page
  // below.
  n = MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, name, len, nullptr, 0);
  if (n <= 0)
  {
    page = CP_ACP;
    n    = MultiByteToWideChar(page, 0, name, len, nullptr, 0);
  }
  if (n > 0)
  {
    wide.resize((size_t)n);
    (void)MultiByteToWideChar(page, (page == CP_UTF8) ? MB_ERR_INVALID_CHARS : 0, name, len, wide.data(), n);
  }
  return wide;
}

bool qrnUtf8Name(const wchar_t *wide, char *out, size_t size)
{
  int n = (size > 0) ? WideCharToMultiByte(CP_UTF8, 0, wide, -1, out, (int)size, nullptr, nullptr) : 0;

  if (n <= 0)
  {
    if (size > 0)
    {
      out[0] = 0;
    }
    return false;
  }
  return true;
}

bool qrnUtf8Path(const wchar_t *wide, char *out, size_t size)
{
  if (!qrnUtf8Name(wide, out, size))
  {
    return false;
  }
  if (!ovUsableSystemPath(out, size))
  {
    out[0] = 0;
    return false;
  }
  return true;
}
