// Calls into the image layer through the table it fills at start-up.
#include "store/imagecalls.h"

#include <cstring>

// Forwards IMZ and VDI calls through a table of function pointers that starts out empty, so the
// store needs no direct reference to the image code. Each wrapper tests its own slot at call time
// and gives a fixed answer while that slot is empty. The access pointer set by an init call is
// handed unchanged to the read, write and free calls of the same image kind.
OV_STARTUP_DATA QRNIMAGECALLS qrntImage = {};

BOOL qrntImzInfo(const char *path, ULONG handle, ULONG fill, ULN64 *totalBytes, ULONG *files, ULN64 *first,
                 ULN64 *sectors, ULONG *bufBytes, ULONG *bps, char *kind)
{
  return (qrntImage.imzInfo != nullptr) &&
         qrntImage.imzInfo(path, handle, fill, totalBytes, files, first, sectors, bufBytes, bps, kind);
}

// Access is cleared first, so it holds no stale pointer if the slot is empty. The empty answer is
// rc_pending, which lets the file be used as RAW, whereas qrntVdiInit answers rc_no_device.
ULONG qrntImzInit(ULONG handle, const char *path, BOOL verbose, void **access)
{
  *access = nullptr;
  return (qrntImage.imzInit != nullptr) ? qrntImage.imzInit(handle, path, verbose, access) : rc_pending;
}

// Succeeds with an empty slot too, leaving access null.
ULONG qrntImzFree(void **access)
{
  if (qrntImage.imzFree == nullptr)
  {
    *access = nullptr;
    return rc_ok;
  }
  return qrntImage.imzFree(access);
}

ULONG qrntImzRead(ULN64 psn, USHORT bps, void *access, BYTE *buf)
{
  return (qrntImage.imzRead != nullptr) ? qrntImage.imzRead(psn, bps, access, buf) : rc_no_device;
}

ULONG qrntImzReadRun(ULN64 psn, ULONG count, USHORT bps, void *access, BYTE *buf, BYTE fill, ULONG *done)
{
  *done = 0;
  if (qrntImage.imzReadRun == nullptr)
  {
    // Only one sector is filled, because *done is 0 and the sectors after the failing one must
    // stay untouched.
    memset(buf, fill, bps);
    return rc_no_device;
  }
  return qrntImage.imzReadRun(psn, count, bps, access, buf, fill, done);
}

BOOL qrntVdiInfo(const char *path, ULONG handle, BYTE *uuid, BYTE *parent, ULONG *allocated, ULONG *table,
                 ULONG *data, ULN64 *sectors, ULONG *blockSize, ULONG *bps)
{
  return (qrntImage.vdiInfo != nullptr) &&
         qrntImage.vdiInfo(path, handle, uuid, parent, allocated, table, data, sectors, blockSize, bps);
}

ULONG qrntVdiInit(ULONG handle, const char *path, BOOL verbose, void **access)
{
  *access = nullptr;
  return (qrntImage.vdiInit != nullptr) ? qrntImage.vdiInit(handle, path, verbose, access) : rc_no_device;
}

ULONG qrntVdiAdd(ULONG handle, const char *path, BOOL verbose, void *access, ULONG *files)
{
  return (qrntImage.vdiAdd != nullptr) ? qrntImage.vdiAdd(handle, path, verbose, access, files) : rc_no_device;
}

BOOL qrntVdiIsNext(const BYTE *parent, void **access)
{
  return (qrntImage.vdiIsNext != nullptr) && qrntImage.vdiIsNext(parent, access);
}

ULONG qrntVdiRead(ULN64 psn, USHORT bps, void *access, BYTE *buf)
{
  return (qrntImage.vdiRead != nullptr) ? qrntImage.vdiRead(psn, bps, access, buf) : rc_no_device;
}

ULONG qrntVdiWrite(ULN64 psn, USHORT bps, void *access, const BYTE *buf)
{
  return (qrntImage.vdiWrite != nullptr) ? qrntImage.vdiWrite(psn, bps, access, buf) : rc_no_device;
}

ULONG qrntVdiWriteRun(ULN64 psn, ULONG count, USHORT bps, void *access, const BYTE *buf, ULONG *done)
{
  ULONG rc = rc_ok;
  ULONG i  = 0;

  if (qrntImage.vdiWriteRun != nullptr)
  {
    return qrntImage.vdiWriteRun(psn, count, bps, access, buf, done);
  }
  // The increment also runs after a failed write, hence the i - 1 below. If the third of 8 sectors
  // fails, i ends at 3 and *done is 2. A count of 0 writes nothing and returns rc_ok.
  for (; (i < count) && (rc == rc_ok); i++)
  {
    // The cast widens the offset before multiplying, so a long run does not wrap where size_t is
    // wider than ULONG.
    rc = qrntVdiWrite(psn + i, bps, access, buf + (size_t)i * bps);
  }
  *done = (rc == rc_ok) ? i : i - 1;
  return rc;
}

ULONG qrntVdiFree(void **access)
{
  if (qrntImage.vdiFree == nullptr)
  {
    *access = nullptr;
    return rc_ok;
  }
  return qrntImage.vdiFree(access);
}
