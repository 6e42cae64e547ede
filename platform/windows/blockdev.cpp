// Windows form of the medium open: image files through the C runtime, in
// binary mode with 64-bit positions; physical disks ("\\.\PHYSICALDRIVEn")
// and volumes ("\\.\X:") through the system-call seam, wrapped in a runtime
// descriptor so that the store layer moves their sectors like a file's.
#include "store/blockdev.h"

#include "lib/osversion.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "platform/windows/winhost.h"
#include "lib/winseam.h"

#include <winioctl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <strings.h>
#include <sys/stat.h>

constexpr ULONG  BD_DEVICES       = 32;
constexpr ULONG  BD_DEFAULT_CYLS  = 1024;
constexpr ULONG  BD_DEFAULT_HEADS = 255;
constexpr ULONG  BD_DEFAULT_SECS  = 63;
constexpr size_t BD_GEOMETRY_EX   = 4096;        // the header and the variable data after it

// Descriptors this layer made from device handles.  The handle is kept
// too: a descriptor number reused for a plain file after the store closed
// the device must not be asked for a disk geometry.
struct BDDEVICE
{
  int    fd;
  HANDLE handle;
  BOOL   volume;
};

static BDDEVICE bdDevices[BD_DEVICES];

static BOOL bdIsDeviceName(const char *path)
{
  return (strncmp(path, "\\\\.\\", 4) == 0) || (strncmp(path, "//./", 4) == 0);
}

static BOOL bdIsDiskName(const char *path)
{
  return strncasecmp(path + 4, "PHYSICALDRIVE", 13) == 0;
}

static BDDEVICE *bdFind(int fd)
{
  HANDLE h = (HANDLE)_get_osfhandle(fd);

  for (BDDEVICE &d : bdDevices)
  {
    if ((d.handle != nullptr) && (d.fd == fd) && (d.handle == h))
    {
      return &d;
    }
  }
  return nullptr;
}

static void bdRemember(int fd, HANDLE h, BOOL volume)
{
  HANDLE now;

  for (BDDEVICE &d : bdDevices)                  // forget what was closed since
  {
    now = (d.handle != nullptr) ? (HANDLE)_get_osfhandle(d.fd) : nullptr;
    if ((d.handle != nullptr) && (now != d.handle))
    {
      d.handle = nullptr;
    }
  }
  for (BDDEVICE &d : bdDevices)
  {
    if ((d.handle == nullptr) || (d.fd == fd))
    {
      d = {fd, h, volume};
      return;
    }
  }
  TRACES(10, "no slot to remember device fd %d\n", fd);
}

static int bdErrno(DWORD err)
{
  switch (err)
  {
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:  return EACCES;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:     return ENOENT;
    case ERROR_WRITE_PROTECT:      return EROFS;
    case ERROR_NOT_READY:          return ENXIO;
    default:                       return ENODEV;
  }
}

// The device name as given, opened for the asked access with the sharing
// a disk tool needs beside the running system.
static int bdOpenDeviceName(const char *path, BOOL readWrite)
{
  DWORD  access = readWrite ? (GENERIC_READ | GENERIC_WRITE) : GENERIC_READ;
  HANDLE h;
  int    fd;

  h = ovWinSeam->createFileA(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE)
  {
    errno = bdErrno(GetLastError());
    return -1;
  }
  fd = _open_osfhandle((intptr_t)h, (readWrite ? _O_RDWR : _O_RDONLY) | _O_BINARY);
  if (fd < 0)
  {
    ovWinSeam->closeHandle(h);
    errno = EMFILE;
    return -1;
  }
  bdRemember(fd, h, !bdIsDiskName(path));
  return fd;
}

int qrnUxOpenDevice(const char *path, BOOL readWrite)
{
  struct _stat64 st;
  int            fd;

  ENTER();
  if (bdIsDeviceName(path))
  {
    fd = bdOpenDeviceName(path, readWrite);
    TRACES(30, "device '%s' rw %d fd %d\n", path, readWrite, fd);
    RETURN((ULONG)fd);
  }
  fd = open(path, (readWrite ? _O_RDWR : _O_RDONLY) | _O_BINARY | _O_NOINHERIT);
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

static void bdTakeGeometry(const DISK_GEOMETRY *g, QRNBLKINFO *info)
{
  info->geoKnown   = TRUE;
  info->cyls       = (ULONG)(g->Cylinders.QuadPart & 0xFFFFFFFFULL);
  info->heads      = g->TracksPerCylinder;
  info->secs       = g->SectorsPerTrack;
  info->bpsKnown   = TRUE;
  info->bps        = g->BytesPerSector & 0xFFFF;
  info->mediaKnown = TRUE;
  info->mediaType  = (ULONG)g->MediaType;
}

// A physical disk asks the extended geometry (with the disk's size) first
// and the plain one when that fails; a disk answering neither is taken as
// the largest disk a CHS geometry describes.  A volume asks only the plain
// one: its answer is the whole disk's, which the volume open corrects.
static void bdQueryDevice(const BDDEVICE *dev, HANDLE h, QRNBLKINFO *info)
{
  alignas(8) BYTE buf[BD_GEOMETRY_EX];
  DISK_GEOMETRY   plain;
  DWORD           got = 0;

  info->blockDevice = TRUE;
  if (!dev->volume && (OvOsVersion(nullptr) >= 50100) &&
      ovWinSeam->deviceIoControl(h, IOCTL_DISK_GET_DRIVE_GEOMETRY_EX, nullptr, 0, buf, sizeof(buf), &got,
                                 nullptr) &&
      (got >= sizeof(DISK_GEOMETRY) + sizeof(LARGE_INTEGER)))
  {
    const DISK_GEOMETRY_EX *ex = (const DISK_GEOMETRY_EX *)buf;

    bdTakeGeometry(&ex->Geometry, info);
    if (ex->DiskSize.QuadPart > 0)
    {
      info->endOffset = (ULN64)ex->DiskSize.QuadPart;
    }
    return;
  }
  if (ovWinSeam->deviceIoControl(h, IOCTL_DISK_GET_DRIVE_GEOMETRY, nullptr, 0, &plain, sizeof(plain), &got,
                                 nullptr) &&
      (got >= sizeof(plain)))
  {
    bdTakeGeometry(&plain, info);
  }
  else if (!dev->volume)
  {
    info->geoKnown = TRUE;
    info->cyls     = BD_DEFAULT_CYLS;
    info->heads    = BD_DEFAULT_HEADS;
    info->secs     = BD_DEFAULT_SECS;
    info->bpsKnown = TRUE;
    info->bps      = 512;
  }
}

void qrnUxQueryBlockDevice(int fd, QRNBLKINFO *info)
{
  const BDDEVICE *dev = bdFind(fd);
  long long       end;

  ENTER();
  memset(info, 0, sizeof(*info));
  if (dev != nullptr)
  {
    bdQueryDevice(dev, dev->handle, info);
    TRACES(70, "device fd %d: geo %u/%u/%u bps %u end %llu\n", fd, info->cyls, info->heads, info->secs,
           info->bps, (unsigned long long)info->endOffset);
    VRETURN();
  }
  // An image file has no geometry or sector size of its own: only its size.
  end = _lseeki64(fd, 0, SEEK_END);
  if (end > 0)
  {
    info->endOffset = (ULN64)end;
  }
  (void)_lseeki64(fd, 0, SEEK_SET);
  TRACES(70, "end %llu\n", (unsigned long long)info->endOffset);
  VRETURN();
}

// Disks are numbered from 0 without gaps as far as the system sees them:
// the first that does not open read-write ends the count.
USHORT ovWinCountPhysicalDisks(ULONG maxDisks)
{
  char   name[32];
  USHORT n = 0;

  ENTER();
  while ((n < maxDisks) && (n < OV_WIN_MAX_DISKS))
  {
    snprintf(name, sizeof(name), "\\\\.\\PHYSICALDRIVE%hu", n);
    HANDLE h = ovWinSeam->createFileA(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
    {
      break;
    }
    ovWinSeam->closeHandle(h);
    n++;
  }
  TRACES(30, "%hu physical disks\n", n);
  RETURN(n);
}

// Windows re-reads a disk's layout itself after a write through the
// volume manager; nothing to tell here.
BOOL qrnUxTellKernelPartitions(int, const QRNKERNELPART *, ULONG)
{
  return TRUE;
}
