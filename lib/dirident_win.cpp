// Directory identity on Windows: the C runtime gives no inode numbers
// (every directory would look like the first one), the system gives the
// volume serial number and the file index of an open handle.
#include "lib/dirlist.h"

#include "lib/winapi.h"
#include "lib/widename.h"

BOOL ovDirIdentity(const char *path, BOOL follow, ULN64 *dev, ULN64 *ino)
{
  std::wstring wide  = qrnWideName(path);
  DWORD        attrs = GetFileAttributesW(wide.c_str());

  if (attrs == INVALID_FILE_ATTRIBUTES || !(attrs & FILE_ATTRIBUTE_DIRECTORY) ||
      (!follow && (attrs & FILE_ATTRIBUTE_REPARSE_POINT)))
  {
    return FALSE;
  }
  // A directory opens only with backup semantics.
  HANDLE h = CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, NULL);
  if (h == INVALID_HANDLE_VALUE)
  {
    return FALSE;
  }
  BY_HANDLE_FILE_INFORMATION fi;
  BOOL ok = GetFileInformationByHandle(h, &fi);
  (void)CloseHandle(h);
  if (ok)
  {
    *dev = fi.dwVolumeSerialNumber;
    *ino = ((ULN64)fi.nFileIndexHigh << 32) | fi.nFileIndexLow;
  }
  return ok;
}
