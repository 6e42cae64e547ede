// Directory identity on POSIX: device and inode number.
#include "lib/dirlist.h"

#include <sys/stat.h>

BOOL ovDirIdentity(const char *path, BOOL follow, ULN64 *dev, ULN64 *ino)
{
  struct stat st;

  if ((follow ? stat(path, &st) : lstat(path, &st)) != 0 || !S_ISDIR(st.st_mode))
  {
    return FALSE;
  }
  *dev = (ULN64)st.st_dev;
  *ino = (ULN64)st.st_ino;
  return TRUE;
}
