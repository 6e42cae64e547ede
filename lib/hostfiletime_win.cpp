// File times of host files in the Windows build: all three through a file
// handle, in 32-bit seconds since 1970 converted from the system's file
// times.
#include "lib/filetime.h"

#include "lib/winapi.h"

#include "lib/trace.h"
#include "lib/widename.h"

namespace {

// OvSetFileTime returns this when the file did open but its times could not be read or written; a
// failed open gives the path code below.
constexpr ULONG OV_RC_INVALID_FILE = 202;
constexpr ULONG OV_RC_INVALID_PATH = 203;

// Opens an existing file and never creates one. Failure is INVALID_HANDLE_VALUE, not NULL, and the
// caller closes the handle. Without backup semantics in the flags, a directory does not open.
HANDLE ovWinTimeOpen(const char *path, DWORD access)
{
  return CreateFileW(qrnWideName(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
}

void ovWinToFileTime(time_t t, FILETIME *ft)
{
  OVWFTIME w;
  ovCt2WinFileTime(t, &w);
  ft->dwLowDateTime  = w.lo;
  ft->dwHighDateTime = w.hi;
}

time_t ovWinFromFileTime(const FILETIME *ft)
{
  OVWFTIME w = {ft->dwLowDateTime, ft->dwHighDateTime};
  return ovWinFileTime2t(&w, 0);
}

// A NULL pointer is traced as 0, the same as a real time of 0.
void ovWinTraceTimes(const char *path, const time_t *c, const time_t *a, const time_t *m)
{
  TRACES(70, "C:%8.8x A:%8.8x M:%8.8x fname:'%s'\n", (unsigned)(c ? *c : 0),
         (unsigned)(a ? *a : 0), (unsigned)(m ? *m : 0), path);
}

}  // namespace

// A NULL pointer keeps that time as it is. With only modification given, times[0] and times[1] go
// back just as they were read and times[2] alone is replaced.
ULONG OvSetFileTime(const char *path, const time_t *creation, const time_t *access,
                    const time_t *modification)
{
  FILETIME times[3];
  ULONG    rc = rc_ok;
  // Reading is needed for the times to keep and writing to set them, so a read-only file already
  // fails here.
  HANDLE   h  = ovWinTimeOpen(path, GENERIC_READ | GENERIC_WRITE);

  ovWinTraceTimes(path, creation, access, modification);
  if (h == INVALID_HANDLE_VALUE)
  {
    return OV_RC_INVALID_PATH;
  }
  // Times that cannot be read cannot be kept: nothing is changed then.
  if (!GetFileTime(h, &times[0], &times[1], &times[2]))
  {
    rc = OV_RC_INVALID_FILE;
  }
  else
  {
    const time_t *given[3] = {creation, access, modification};
    for (int i = 0; i < 3; i++)
    {
      if (given[i] != NULL)
      {
        ovWinToFileTime(*given[i], &times[i]);
      }
    }
    if (!SetFileTime(h, &times[0], &times[1], &times[2]))
    {
      rc = OV_RC_INVALID_FILE;
    }
  }
  (void)CloseHandle(h);
  return rc;
}

ULONG OvGetFileTime(const char *path, time_t *creation, time_t *access, time_t *modification)
{
  FILETIME times[3];
  ULONG    rc = rc_ok;
  HANDLE   h  = ovWinTimeOpen(path, GENERIC_READ);

  if (h == INVALID_HANDLE_VALUE)
  {
    return OV_RC_INVALID_PATH;
  }
  if (!GetFileTime(h, &times[0], &times[1], &times[2]))
  {
    rc = OV_RC_INVALID_PATH;
  }
  else
  {
    // Same order as the GetFileTime arguments, since one index serves both arrays. On failure the
    // caller's variables are left untouched.
    time_t *wanted[3] = {creation, access, modification};
    for (int i = 0; i < 3; i++)
    {
      if (wanted[i] != NULL)
      {
        *wanted[i] = ovWinFromFileTime(&times[i]);
      }
    }
  }
  ovWinTraceTimes(path, creation, access, modification);
  (void)CloseHandle(h);
  return rc;
}
