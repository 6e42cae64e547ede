// Windows form of the medium open for image files: a regular file through
// the C runtime, in binary mode with 64-bit positions.  Disks and volumes
// (\\.\ names) have their own open, which this build does not have yet.
#include "store/blockdev.h"

#include "lib/print.h"
#include "lib/trace.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

static BOOL bdIsDeviceName(const char *path)
{
  return (strncmp(path, "\\\\.\\", 4) == 0) || (strncmp(path, "//./", 4) == 0);
}

int qrnUxOpenDevice(const char *path, BOOL readWrite)
{
  struct _stat64 st;
  int            fd;

  ENTER();
  if (bdIsDeviceName(path))
  {
    OvPrint("\nThe command 'open %s' is not available in this build\n", path);
    errno = ENODEV;
    RETURN((ULONG)-1);
  }
  fd = _open(path, (readWrite ? _O_RDWR : _O_RDONLY) | _O_BINARY | _O_NOINHERIT);
  if (fd >= 0)
  {
    if (_fstat64(fd, &st) != 0)
    {
      int err = errno;

      _close(fd);
      errno = err;
      fd    = -1;
    }
    else if (!S_ISREG(st.st_mode))
    {
      _close(fd);
      errno = S_ISDIR(st.st_mode) ? EISDIR : ENODEV;
      fd    = -1;
    }
  }
  else if ((errno == EACCES) && (_stat64(path, &st) == 0) && S_ISDIR(st.st_mode))
  {
    errno = EISDIR;                      // the runtime refuses a folder as "access denied"
  }
  TRACES(30, "path '%s' rw %d fd %d\n", path, readWrite, fd);
  RETURN((ULONG)fd);
}

// An image file has no geometry or sector size of its own: only its size.
void qrnUxQueryBlockDevice(int fd, QRNBLKINFO *info)
{
  long long end;

  ENTER();
  memset(info, 0, sizeof(*info));
  end = _lseeki64(fd, 0, SEEK_END);
  if (end > 0)
  {
    info->endOffset = (ULN64)end;
  }
  (void)_lseeki64(fd, 0, SEEK_SET);
  TRACES(70, "end %llu\n", (unsigned long long)info->endOffset);
  VRETURN();
}
