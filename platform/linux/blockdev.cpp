// Linux block devices: geometry, logical sector size and size of an open
// device through the kernel's block-device requests and a 64-bit seek.
#include "store/blockdev.h"

#include "lib/trace.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <linux/hdreg.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

static_assert(sizeof(off_t) == 8, "byte positions beyond 2 GiB need a 64-bit off_t");

int qrnUxOpenDevice(const char *path, BOOL readWrite)
{
  struct stat st;
  int         fd;

  ENTER();
  // Non-blocking for the open itself: a FIFO would wait for a writer forever.
  fd = open(path, (readWrite ? O_RDWR : O_RDONLY) | O_LARGEFILE | O_CLOEXEC | O_NONBLOCK);
  if ((fd < 0) && (errno == ENXIO) && (stat(path, &st) == 0) && S_ISSOCK(st.st_mode))
  {
    errno = ENODEV;                      // a socket does not open at all; refused like a FIFO
  }
  else if (fd >= 0)
  {
    if (fstat(fd, &st) != 0)
    {
      int err = errno;

      close(fd);
      errno = err;
      fd    = -1;
    }
    else if (!S_ISREG(st.st_mode) && !S_ISBLK(st.st_mode))
    {
      close(fd);
      errno = S_ISDIR(st.st_mode) ? EISDIR : ENODEV;
      fd    = -1;
    }
    else
    {
      (void)fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }
  }
  TRACES(30, "path '%s' rw %d fd %d\n", path, readWrite, fd);
  RETURN((ULONG)fd);
}

void qrnUxQueryBlockDevice(int fd, QRNBLKINFO *info)
{
  struct hd_geometry geo;
  struct stat        st;
  int                ssz    = 0;
  unsigned long      blocks = 0;
  ULN64              bytes  = 0;
  off_t              end;

  ENTER();
  memset(info, 0, sizeof(*info));
  info->blockDevice = (fstat(fd, &st) == 0) && S_ISBLK(st.st_mode);
  memset(&geo, 0, sizeof(geo));
  if (ioctl(fd, HDIO_GETGEO, &geo) == 0)
  {
    info->geoKnown = TRUE;
    info->heads    = geo.heads;
    info->secs     = geo.sectors;
    info->cyls     = geo.cylinders;
  }
  if (ioctl(fd, BLKSSZGET, &ssz) == 0)
  {
    info->bpsKnown = TRUE;
    info->bps      = (ULONG)ssz;
  }
  end = lseek(fd, 0, SEEK_END);
  if (end > 0)
  {
    info->endOffset = (ULN64)end;
  }
  if (ioctl(fd, BLKGETSIZE64, &bytes) == 0)
  {
    info->blocksKnown = TRUE;
    info->blocks512   = bytes / 512;
  }
  else if (ioctl(fd, BLKGETSIZE, &blocks) == 0)
  {
    info->blocksKnown = TRUE;
    info->blocks512   = blocks;
  }
  (void)lseek(fd, 0, SEEK_SET);
  TRACES(70, "geo %d %u/%u/%u bps %d %u end %llu blocks %d %llu\n", info->geoKnown, info->cyls,
         info->heads, info->secs, info->bpsKnown, info->bps, (unsigned long long)info->endOffset,
         info->blocksKnown, (unsigned long long)info->blocks512);
  VRETURN();
}
