// Linux block devices: geometry, logical sector size and size of an open
// device through the kernel's block-device requests and a 64-bit seek.
#include "store/blockdev.h"

#include "lib/print.h"
#include "lib/trace.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <linux/blkpg.h>
#include <sys/sysmacros.h>
#include <vector>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <linux/hdreg.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

// Opens a disk or image file, reports its geometry, sector size and length, and brings the
// kernel's partition list into line with a given table. The entry points work on an open
// descriptor, which qrnUxOpenDevice yields only for regular files and block devices. Each kernel
// query may be refused on its own, and the result then says so or stays zero. The partition update
// compares sysfs with the table, removes or resizes what differs, lists again and adds what is
// absent. Positions and lengths are handled in bytes, while sysfs counts in 512-byte units.
static_assert(sizeof(off_t) == 8, "byte positions beyond 2 GiB need a 64-bit off_t");

// Returns the descriptor, or -1 with errno telling why. The file type is checked with fstat on the
// open descriptor, so the check covers what was really opened and not what the path names a moment
// later.
int qrnUxOpenDevice(const char *path, BOOL readWrite)
{
  struct stat st;
  int         fd;

  ENTER();
  // Non-blocking for the open itself: a FIFO would wait for a writer forever.
  fd = open(path, (readWrite ? O_RDWR : O_RDONLY) | O_LARGEFILE | O_CLOEXEC | O_NONBLOCK);
  // ENXIO also comes from a device node with no device behind it, so stat tells that case from a
  // socket and leaves its errno alone.
  if ((fd < 0) && (errno == ENXIO) && (stat(path, &st) == 0) && S_ISSOCK(st.st_mode))
  {
    errno = ENODEV;                      // a socket does not open at all; refused like a FIFO
  }
  else if (fd >= 0)
  {
    if (fstat(fd, &st) != 0)
    {
      // close may set errno itself, so the reason fstat gave is kept across it.
      int err = errno;

      close(fd);
      errno = err;
      fd    = -1;
    }
    else if (!S_ISREG(st.st_mode) && !S_ISBLK(st.st_mode))
    {
      close(fd);
      // Set after close for the same reason. A directory opened read-only ends here with EISDIR,
      // the error open itself gives for it when writing is asked.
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

// A refused query leaves its fields zero and its known flag FALSE, so zero heads or sectors must
// not be used without looking at the flag. The file position is moved to find the end and is put
// back to 0, not to where the caller had it.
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
  if (info->blockDevice)
  {
    int ro = 0;

    info->readOnly = (ioctl(fd, BLKROGET, &ro) == 0) && (ro != 0);
  }
  memset(&geo, 0, sizeof(geo));
  if (ioctl(fd, HDIO_GETGEO, &geo) == 0)
  {
    info->geoKnown = TRUE;
    info->heads    = geo.heads;
    info->secs     = geo.sectors;
    // The kernel's cylinder field has 16 bits, so on a large disk the sizes read below, not this
    // geometry, tell the extent.
    info->cyls     = geo.cylinders;
  }
  if (ioctl(fd, BLKSSZGET, &ssz) == 0)
  {
    info->bpsKnown = TRUE;
    info->bps      = (ULONG)ssz;
  }
  end = lseek(fd, 0, SEEK_END);
  // A failed seek gives -1 and an empty file 0; both leave endOffset at 0. For an image file,
  // where the block-device requests fail, this is the only size.
  if (end > 0)
  {
    info->endOffset = (ULN64)end;
  }
  // This request answers in bytes and the older one below in 512-byte units, so only this one is
  // divided: 1,073,741,824 bytes become 2,097,152 blocks.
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

namespace
{
// A partition the kernel lists under the device in sysfs.
struct UxKernelPart
{
  ULONG number;
  ULN64 start;             // bytes
  ULN64 length;
};

// FALSE when the file cannot be opened or does not start with a number. In the first case *value
// is not touched, so callers must test the result before using it.
BOOL uxReadNumber(const char *path, ULN64 *value)
{
  FILE              *f = fopen(path, "r");
  unsigned long long v = 0;
  BOOL               ok;

  if (f == nullptr)
  {
    return FALSE;
  }
  ok = (fscanf(f, "%llu", &v) == 1);
  fclose(f);
  *value = v;
  return ok;
}

// What the kernel uses now: the partition entries of the device's sysfs
// folder, start and size there in 512-byte units whatever the sector size.
std::vector<UxKernelPart> uxKernelParts(dev_t dev)
{
  std::vector<UxKernelPart> found;
  char                      dir[96];
  DIR                      *d;

  // The device number leads to the right folder whatever path the device was opened by, for
  // example /sys/dev/block/8:0.
  snprintf(dir, sizeof(dir), "/sys/dev/block/%u:%u", major(dev), minor(dev));
  if ((d = opendir(dir)) == nullptr)
  {
    return found;
  }
  for (struct dirent *e = readdir(d); e != nullptr; e = readdir(d))
  {
    char  path[sizeof(dir) + 2 * 256 + 16];
    ULN64 number;
    ULN64 start;
    ULN64 size;

    if (e->d_name[0] == '.')
    {
      continue;
    }
    snprintf(path, sizeof(path), "%s/%s/partition", dir, e->d_name);
    // Only the folder of a partition holds a file of this name, so other entries such as queue
    // drop out here.
    if (!uxReadNumber(path, &number))
    {
      continue;
    }
    snprintf(path, sizeof(path), "%s/%s/start", dir, e->d_name);
    if (!uxReadNumber(path, &start))
    {
      continue;
    }
    snprintf(path, sizeof(path), "%s/%s/size", dir, e->d_name);
    if (!uxReadNumber(path, &size))
    {
      continue;
    }
    // A sysfs start of 2048 is stored as 1,048,576 bytes, the unit the table entries are compared
    // in.
    found.push_back({(ULONG)number, start * 512, size * 512});
  }
  closedir(d);
  return found;
}

// Start and length are bytes. A delete goes by the number alone, so its caller passes zeros. After
// FALSE errno still holds the kernel's reason, which the callers trace.
BOOL uxBlkpg(int fd, int op, ULONG number, ULN64 start, ULN64 length)
{
  struct blkpg_partition part;
  struct blkpg_ioctl_arg arg;

  memset(&part, 0, sizeof(part));
  memset(&arg, 0, sizeof(arg));
  part.pno     = (int)number;
  part.start   = (long long)start;
  part.length  = (long long)length;
  arg.op       = op;
  arg.datalen  = sizeof(part);
  arg.data     = &part;
  return ioctl(fd, BLKPG, &arg) == 0;
}
}

// TRUE when the kernel accepted every change, and also when fd is not a block device, since an
// image file has no kernel partitions to update.
BOOL qrnUxTellKernelPartitions(int fd, const QRNKERNELPART *parts, ULONG count)
{
  struct stat st;
  BOOL        refused = FALSE;

  ENTER();
  if ((fstat(fd, &st) != 0) || !S_ISBLK(st.st_mode))
  {
    BRETURN(TRUE);
  }
  (void)fsync(fd);                       // the table on the medium before the kernel looks at it
  std::vector<UxKernelPart> have = uxKernelParts(st.st_rdev);

  // Away first what the table no longer has as the kernel lists it: an
  // added partition may take the place of one that was there.
  for (const UxKernelPart &k : have)
  {
    const QRNKERNELPART *w = nullptr;

    for (ULONG i = 0; i < count; i++)
    {
      if (parts[i].number == k.number)
      {
        w = &parts[i];
      }
    }
    // An unchanged partition is not touched at all, so it may stay mounted while others on the
    // disk change.
    if ((w != nullptr) && (w->start == k.start) && (w->length == k.length))
    {
      continue;
    }
    // Same start but another length is tried as a resize, which the kernel can do on a partition
    // in use. If that is refused, control falls through to the delete, and the second pass adds
    // the partition with its new length.
    if ((w != nullptr) && (w->start == k.start) && uxBlkpg(fd, BLKPG_RESIZE_PARTITION, k.number, w->start, w->length))
    {
      continue;
    }
    if (!uxBlkpg(fd, BLKPG_DEL_PARTITION, k.number, 0, 0))
    {
      TRACES(30, "delete of partition %u refused, errno %d\n", k.number, errno);
      refused = TRUE;
    }
  }
  // Read again because the deletes changed the list. A partition moved from 1 MiB to 2 MiB is gone
  // now and gets added below; one whose delete was refused is still listed and is skipped, having
  // been counted as refused already.
  std::vector<UxKernelPart> now = uxKernelParts(st.st_rdev);

  for (ULONG i = 0; i < count; i++)
  {
    BOOL listed = FALSE;

    for (const UxKernelPart &k : now)
    {
      listed = listed || (k.number == parts[i].number);
    }
    if (!listed && !uxBlkpg(fd, BLKPG_ADD_PARTITION, parts[i].number, parts[i].start, parts[i].length))
    {
      TRACES(30, "add of partition %u refused, errno %d\n", parts[i].number, errno);
      refused = TRUE;
    }
  }
  if (refused)
  {
    OvPrint("\nWARNING: the kernel refused a partition change (in use?): the kernel still uses the old table; "
            "re-read it or reboot\n");
  }
  BRETURN(!refused);
}
