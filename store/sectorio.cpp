// Sector transfers of the stores: area limits, the unreadable-sector fill,
// read retries, the simulated bad sector, growth of RAW image files, the
// per-sector fallbacks around bad sectors and the write-access check.
#include "store/sectorio.h"

#include "lib/abort.h"
#include "lib/args.h"
#include "lib/checksum.h"
#include "lib/files.h"
#include "lib/optvalue.h"
#include "lib/print.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "lib/volume.h"
#include "store/anchor.h"
#include "store/devaccess.h"
#include "lib/window/paint.h"               // ovwSetSbviewStatus
#include "store/memdisk.h"
#include "store/geometry.h"
#include "store/imagecalls.h"
#include "store/mediamap.h"
#include "store/store.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#if defined(_WIN32)
// A store's descriptor carries positioned transfers only.
QRNTIOCALLS qrntIo = {qrn_pread_at, qrn_pwrite_at};
#else
QRNTIOCALLS qrntIo = {::pread, ::pwrite};
#endif

static ULN64 sioWriteGen = 1;

ULN64 qrntWriteGeneration()
{
  return sioWriteGen;
}

static constexpr ULONG SIO_SIMULATE_MSEC = 500;

// Errors of a positioned transfer that are really failures to position.
static BOOL sioSeekError(int err)
{
  return (err == ESPIPE) || (err == EINVAL) || (err == EOVERFLOW) || (err == ENXIO);
}

static void sioSeekMessage(ULONG store, ULONG rc, ULN64 psn, const char *what)
{
  if (((psn != 0) && (psn != QRNT_NO_LIMIT)) || (qrna->warnLevel > 1))
  {
    OvPrint("Error %3u seeking : 0x%llX for %s - %s\n", rc, (unsigned long long)psn, what,
            qrntStoreDescription1(store, NULL));
  }
}

// Byte offset of a sector, FALSE when it cannot be a file position.
static BOOL sioOffset(ULN64 psn, size_t bps, off_t *offset)
{
  if (psn > (ULN64)INT64_MAX / bps)
  {
    return FALSE;
  }
  *offset = (off_t)(psn * bps);
  return TRUE;
}

// One read of the whole request, in at most the read-attempts number of
// attempts.  A physical disk retries only what may pass (EIO, EINTR); for
// files and devices an attempt fails when it brings no data.
static ULONG sioReadFdOnce(ULONG store, int fd, ULN64 psn, size_t bytes, BYTE *buf, BOOL physical, size_t *got_)
{
  QRNSTOREINFO *si       = &sti[store];
  LLONG         attempts = (int32_t)qrna->readAttempts;
  off_t         offset;
  ssize_t       got;
  int           err;

  if (!sioOffset(psn, qrntGetSectorSize(store), &offset))
  {
    if (!physical)
    {
      sioSeekMessage(store, rc_seek, psn, "read");
    }
    return rc_seek;
  }
  if (attempts <= 0)
  {
    return rc_read_fault;
  }
  while (attempts-- > 0)
  {
    got = qrntIo.pread(fd, buf, bytes, offset);
    if (got < 0)
    {
      err = errno;
      if (sioSeekError(err))
      {
        ULONG rc = ovRcFromErrnoValue(err);

        if (!physical)
        {
          sioSeekMessage(store, rc, psn, "read");
        }
        return rc;
      }
      if (physical && (err != EIO) && (err != EINTR))
      {
        return rc_read_fault;
      }
      si->Retries++;
      continue;
    }
    if (physical || (got > 0))
    {
      *got_ = (size_t)got;
      return rc_ok;                       // a short read is success; the rest keeps the fill
    }
    si->Retries++;
  }
  return physical ? (ULONG)rc_read_fault : 1U;
}

// The read into buf, which the caller did not fill: what no read reached
// gets the fill byte, as does all of it when the read failed.
static ULONG sioReadFd(ULONG store, int fd, ULN64 psn, size_t bytes, BYTE *buf, BOOL physical)
{
  size_t got = 0;
  ULONG  rc  = sioReadFdOnce(store, fd, psn, bytes, buf, physical, &got);

  if (rc != rc_ok)
  {
    got = 0;
  }
  if (got < bytes)
  {
    memset(buf + got, QRNT_FILL_BYTE, bytes - got);
  }
  return rc;
}

// Writes until every byte is written: a short or failing write must never
// count as success.  A remainder that will not go is 29, a full disk 112.
static ULONG sioWriteFd(ULONG store, int fd, ULN64 psn, size_t bytes, const BYTE *buf)
{
  off_t   offset;
  ssize_t put;

  if (!sioOffset(psn, qrntGetSectorSize(store), &offset))
  {
    sioSeekMessage(store, rc_seek, psn, "write");
    return rc_seek;
  }
  while (bytes > 0)
  {
    put = qrntIo.pwrite(fd, buf, bytes, offset);
    if (put < 0)
    {
      int   err = errno;
      ULONG rc;

      if (err == EINTR)
      {
        continue;
      }
      rc = ovRcFromErrnoValue(err);
      if (sioSeekError(err))
      {
        sioSeekMessage(store, rc, psn, "write");
      }
      return rc;
    }
    if (put == 0)
    {
      return rc_write_fault;
    }
    bytes  -= (size_t)put;
    buf    += put;
    offset += put;
  }
  return rc_ok;
}

// PSN of an LSN; beyond the area (except for a RAW image file, whose writes
// may grow it) all ones, with the asked-for sector recorded.
static ULN64 sioMapLsn(ULONG store, ULN64 lsn)
{
  QRNSTOREINFO *si  = &sti[store];
  ULN64         psn = si->BasePsn + lsn;

  if (psn < si->BasePsn)                  // wrapped: beyond any area
  {
    si->LastPsn = QRNT_NO_LIMIT;
    return QRNT_NO_LIMIT;
  }
  if ((psn > si->FinalPsn) && (si->Type != QRNST_RAWFILE))
  {
    si->LastPsn = psn;
    return QRNT_NO_LIMIT;
  }
  return psn;
}

static BOOL sioSimulatedBad(ULN64 psn)
{
  ULN64 every = OvaOptionNum(OVA_SEL_FIRST, OVA_OPT_SIMULATE, NULL, 0);

  return (every != 0) && (psn != 0) && ((psn % every) == 0);
}

ULONG qrntReadLsn(ULONG store, ULN64 lsn, ULONG count, BYTE *buf)
{
  ENTER();
  if (store >= QRNT_STORES)
  {
    RETURN(rc_value_error);
  }
  RETURN(qrntPsnReadCount(store, sioMapLsn(store, lsn), count, NULL, buf));
}

ULONG qrntWriteLsn(ULONG store, ULN64 lsn, ULONG count, const BYTE *buf)
{
  ENTER();
  if (store >= QRNT_STORES)
  {
    RETURN(rc_value_error);
  }
  RETURN(qrntPsnWriteCount(store, sioMapLsn(store, lsn), count, NULL, buf));
}

namespace
{
struct SioHold
{
  ULONG       store = QRNT_STORES;
  ULN64       psn   = 0;
  ULONG       count = 0;
  size_t      bps   = 0;
  ULN64       gen   = 0;
  const BYTE *buf   = nullptr;
} sioHold;

BOOL sioHeld(ULONG store, ULN64 psn, ULONG count, size_t bps)
{
  const SioHold &h = sioHold;

  return (h.count != 0) && (h.store == store) && (h.gen == sioWriteGen) && (h.bps == bps) && (psn >= h.psn) &&
         (psn - h.psn <= h.count) && (count <= h.count - (ULONG)(psn - h.psn));
}
}

void qrntHoldSectors(ULONG store, ULN64 psn, ULONG count, const BYTE *buf)
{
  sioHold.store = store;
  sioHold.psn   = psn;
  sioHold.count = (buf != NULL) ? count : 0;
  sioHold.bps   = (store < QRNT_STORES) ? qrntGetSectorSize(store) : 0;
  sioHold.gen   = sioWriteGen;
  sioHold.buf   = buf;
}

ULONG qrntPsnReadCount(ULONG store, ULN64 psn, ULONG count, ULONG *done, BYTE *buf)
{
  QRNSTOREINFO *si;
  size_t        bps;
  ULONG         rc = rc_ok;
  ULONG         i;

  ENTER();
  TRACES(70, "store %u psn 0x%llx count %u\n", store, (unsigned long long)psn, count);
  if (done != NULL)
  {
    *done = 0;
  }
  if (store >= QRNT_STORES)
  {
    RETURN(rc_value_error);
  }
  si = &sti[store];
  if ((psn > si->FinalPsn) || qrntEmptyMedium(si))
  {
    if (psn != QRNT_NO_LIMIT)
    {
      si->LastPsn = psn;
    }
    RETURN(rc_psn_limit);
  }
  bps = qrntGetSectorSize(store);
  // the whole buffer: sectors cut off at the area's end keep the fill too;
  // a read from a file, a device or an IMZ image fills what it did not
  // read itself, so a large read passes over its buffer once
  size_t asked = (size_t)count * bps;
  BOOL   fdRead = (si->Type == QRNST_PHYSDISK) || (si->Type == QRNST_RAWFILE) || (si->Type == QRNST_DEVICE) ||
                  (si->Type == QRNST_RAWDISK) || (si->Type == QRNST_IMZFILE) || (si->Type == QRNST_IMZDISK);

  if ((count != 0) && ((ULN64)count - 1 > si->FinalPsn - psn))
  {
    count = (ULONG)(si->FinalPsn - psn + 1);
  }
  if (sioHeld(store, psn, count, bps))
  {
    memmove(buf, sioHold.buf + (size_t)(psn - sioHold.psn) * bps, (size_t)count * bps);
    memset(buf + (size_t)count * bps, QRNT_FILL_BYTE, asked - (size_t)count * bps);
  }
  else
  {
    if (fdRead)
    {
      memset(buf + (size_t)count * bps, QRNT_FILL_BYTE, asked - (size_t)count * bps);
    }
    else
    {
      memset(buf, QRNT_FILL_BYTE, asked);
    }
    switch (si->Type)
    {
      case QRNST_IMZFILE:
      case QRNST_IMZDISK:
      {
        // a unit at a time; what a failure leaves unread keeps the fill
        ULONG got = 0;

        rc = qrntImzReadRun(psn, count, (USHORT)bps, si->ImageInfo, buf, QRNT_FILL_BYTE, &got);
        if ((rc != rc_ok) && (got + 1 < count))
        {
          memset(buf + (size_t)(got + 1) * bps, QRNT_FILL_BYTE, (size_t)(count - got - 1) * bps);
        }
        break;
      }

      case QRNST_VDIDISK:
        for (i = 0; (i < count) && (rc == rc_ok); i++)
        {
          rc = qrntVdiRead(psn + i, (USHORT)bps, si->ImageInfo, buf + (size_t)i * bps);
        }
        break;

      case QRNST_MEMDISK:
        for (i = 0; (i < count) && (rc == rc_ok); i++)
        {
          rc = qrnReadMdiskSector(qrnDid2RealDiskNr(si->DiskId), psn + i, (USHORT)bps, buf + (size_t)i * bps);
        }
        break;

      case QRNST_PHYSDISK:
        if (si->physDisk == NULL)
        {
          memset(buf, QRNT_FILL_BYTE, (size_t)count * bps);
          rc = rc_no_device;
          break;
        }
        rc = sioReadFd(store, si->physDisk->fd, psn, (size_t)count * bps, buf, TRUE);
        break;

      case QRNST_RAWFILE:
      case QRNST_DEVICE:
      case QRNST_RAWDISK:
        if ((si->Type == QRNST_RAWFILE) && ((psn >= si->ByteSize / bps + ((si->ByteSize % bps) ? 1 : 0))))
        {
          memset(buf, QRNT_FILL_BYTE, (size_t)count * bps);
          rc = rc_read_fault;               // at or beyond the end of the file
          break;
        }
        rc = sioReadFd(store, (int)si->FileHandle, psn, (size_t)count * bps, buf, FALSE);
        break;

      default:
        rc = rc_no_device;
        break;
    }
  }
  if ((rc == rc_ok) && sioSimulatedBad(psn))
  {
    OvSleepMsec(SIO_SIMULATE_MSEC);
    memset(buf, QRNT_FILL_BYTE, (size_t)count * bps);
    rc = rc_crc;
  }
  if (psn != QRNT_NO_LIMIT)
  {
    si->LastPsn = psn;
    if ((rc == rc_ok) && (count != 0))
    {
      si->LastPsn = psn + count - 1;
    }
  }
  if (done != NULL)
  {
    *done = count;
  }
  RETURN(rc);
}

namespace
{
BOOL sioInside  = FALSE;                 // QrntWritesInside held
BOOL sioRefused = FALSE;                 // a write was refused while held
}

QrntWritesInside::QrntWritesInside(BOOL inside) : was(sioInside), wasRefused(sioRefused)
{
  sioInside  = inside;
  sioRefused = FALSE;
}

QrntWritesInside::~QrntWritesInside()
{
  sioInside  = was;
  sioRefused = wasRefused;
}

// TRUE when the write may go on: outside the hold, or wholly in the area.
static BOOL sioWriteInside(ULONG store, ULN64 psn, ULONG count)
{
  QRNSTOREINFO *si = &sti[store];

  if (!sioInside)
  {
    return TRUE;
  }
  if (!sioRefused && (psn != QRNT_NO_LIMIT) && (psn >= si->BasePsn) && (psn <= si->FinalPsn) &&
      ((count == 0) || ((ULN64)count - 1 <= si->FinalPsn - psn)))
  {
    return TRUE;
  }
  if (!sioRefused)
  {
    OvPrint("Write of %u sector(s) at 0x%llX refused: past the end of the volume at 0x%llX - %s\n", count,
            (unsigned long long)psn, (unsigned long long)si->FinalPsn, qrntStoreDescription1(store, NULL));
  }
  sioRefused = TRUE;
  if (psn != QRNT_NO_LIMIT)
  {
    si->LastPsn = psn;
  }
  return FALSE;
}

BOOL qrntWriteFits(ULONG store, ULN64 lsn, ULONG count)
{
  if (store >= QRNT_STORES)
  {
    return FALSE;
  }
  QRNSTOREINFO *si  = &sti[store];
  ULN64         psn = si->BasePsn + lsn;

  return (psn >= si->BasePsn) && (psn <= si->FinalPsn) && ((count == 0) || ((ULN64)count - 1 <= si->FinalPsn - psn));
}

ULONG qrntPsnWriteCount(ULONG store, ULN64 psn, ULONG count, ULONG *done, const BYTE *buf)
{
  QRNSTOREINFO *si;
  size_t        bps;
  size_t        bytes;
  ULN64         grown = 0;
  ULONG         rc    = rc_ok;
  ULONG         i;

  ENTER();
  sioWriteGen++;
  TRACES(70, "store %u psn 0x%llx count %u\n", store, (unsigned long long)psn, count);
  if (done != NULL)
  {
    *done = 0;
  }
  if (store >= QRNT_STORES)
  {
    RETURN(rc_value_error);
  }
  si = &sti[store];
  if (!sioWriteInside(store, psn, count))
  {
    RETURN(rc_psn_limit);
  }
  if (psn < si->BasePsn)
  {
    si->LastPsn = psn;
    RETURN(rc_psn_limit);
  }
  if (((psn > si->FinalPsn) || qrntEmptyMedium(si)) && (si->Type != QRNST_RAWFILE))
  {
    if (psn != QRNT_NO_LIMIT)
    {
      si->LastPsn = psn;
    }
    RETURN(rc_psn_limit);
  }
  if ((si->Type != QRNST_RAWFILE) && (count != 0) && ((ULN64)count - 1 > si->FinalPsn - psn))
  {
    count = (ULONG)(si->FinalPsn - psn + 1);
  }
  bps   = qrntGetSectorSize(store);
  bytes = (size_t)count * bps;
  if (si->ReadOnly)
  {
    rc = RC_READ_ONLY_OBJECT;
  }
  else switch (si->Type)
  {
    case QRNST_IMZFILE:
    case QRNST_IMZDISK:
      rc = RC_READ_ONLY_OBJECT;           // IMZ images are never written
      break;

    case QRNST_PHYSDISK:
      if (si->physDisk == NULL)
      {
        rc = rc_no_device;
        break;
      }
      rc = sioWriteFd(store, si->physDisk->fd, psn, bytes, buf);
      if (rc == rc_ok)
      {
        qrntMarkDeviceWritten(si->physDisk->fd, qrntPhysDiskPath(si->physDisk));
      }
      break;

    case QRNST_MEMDISK:
      for (i = 0; (i < count) && (rc == rc_ok); i++)
      {
        rc = qrnWriteMdiskSector(qrnDid2RealDiskNr(si->DiskId), psn + i, (USHORT)bps, buf + (size_t)i * bps);
      }
      break;

    case QRNST_VDIDISK:
    {
      ULONG written = 0;                  // a block at a time, not a call per sector

      rc = qrntVdiWriteRun(psn, count, (USHORT)bps, si->ImageInfo, buf, &written);
      break;
    }

    case QRNST_RAWFILE:
    case QRNST_DEVICE:
    case QRNST_RAWDISK:
      if (si->Type == QRNST_RAWFILE)
      {
        ULN64 start = (psn > (ULN64)INT64_MAX / bps) ? QRNT_NO_LIMIT : psn * bps;
        ULN64 end   = start + bytes;

        if ((start == QRNT_NO_LIMIT) || (end < start))
        {
          sioSeekMessage(store, rc_seek, psn, "write");
          rc = rc_seek;
          break;
        }
        if (end > si->ByteSize)
        {
          if (qrna->fsInfo->flags & QRNFSI_FIXED_SIZE)
          {
            if (start >= si->ByteSize)
            {
              rc = rc_write_fault;        // a fixed-size image never grows
              break;
            }
            bytes = (size_t)(si->ByteSize - start);
          }
          else
          {
            grown = end;
          }
        }
      }
      rc = sioWriteFd(store, (int)si->FileHandle, psn, bytes, buf);
      if ((rc == rc_ok) && (grown != 0))
      {
        si->ByteSize = grown;
      }
      // a regular image file is no block device: no fstat for each pass of a clone or wipe
      if ((rc == rc_ok) && (si->Type == QRNST_RAWDISK) && !si->RegularFile)
      {
        qrntMarkDeviceWritten((int)si->FileHandle, si->Name);   // a block device attached as an image
      }
      break;

    default:
      rc = rc_no_device;
      break;
  }
  if (psn != QRNT_NO_LIMIT)
  {
    si->LastPsn = psn;
    if ((rc == rc_ok) && (count != 0))
    {
      si->LastPsn = psn + count - 1;
    }
  }
  if (done != NULL)
  {
    *done = count;
  }
  RETURN(rc);
}

ULONG qrntBadSectorRead(ULONG store, ULN64 lsn, ULONG count, ULONG *done, ULONG *bad, BYTE *buf)
{
  ULN64  psn;
  ULONG  rc;
  ULONG  covered = 0;
  ULONG  badCnt  = 0;
  ULONG  last    = rc_ok;
  ULONG  i;
  size_t bps;
  char   text[80];

  ENTER();
  if (bad != NULL)
  {
    *bad = 0;
  }
  if (store >= QRNT_STORES)
  {
    RETURN(rc_value_error);
  }
  psn = sioMapLsn(store, lsn);
  rc  = qrntPsnReadCount(store, psn, count, &covered, buf);
  if (done != NULL)
  {
    *done = covered;
  }
  if ((rc == rc_ok) || (rc == rc_no_device) || (rc == rc_psn_limit) || (count == 1) || (qrna->eStrategy == 'q'))
  {
    RETURN(rc);
  }
  snprintf(text, sizeof(text), "Sector: 0x%12.12llx - retrying BAD SECTORS! ", (unsigned long long)lsn);
  ovwSetSbviewStatus(text, 2);
  bps = qrntGetSectorSize(store);
  for (i = 0; i < covered; i++)
  {
    ULONG r = qrntPsnReadCount(store, psn + i, 1, NULL, buf + (size_t)i * bps);

    if (r == rc_psn_limit)
    {
      break;
    }
    if (r != rc_ok)
    {
      badCnt++;
      last = r;
    }
  }
  if (bad != NULL)
  {
    *bad = badCnt;
  }
  RETURN((badCnt != 0) ? last : rc);
}

ULONG qrntBadSectorWrite(ULONG store, ULN64 lsn, ULONG count, ULONG bad, const BYTE *buf)
{
  ULN64  psn;
  ULONG  rc = rc_ok;
  ULONG  i;
  size_t bps;
  char   text[80];

  ENTER();
  if (store >= QRNT_STORES)
  {
    RETURN(rc_value_error);
  }
  psn = sioMapLsn(store, lsn);
  if ((count == 1) || (bad == 0))
  {
    RETURN(qrntPsnWriteCount(store, psn, count, NULL, buf));
  }
  snprintf(text, sizeof(text), "Sector: 0x%12.12llx - merge %2u BAD SECTORS! ", (unsigned long long)lsn, bad);
  ovwSetSbviewStatus(text, 2);
  bps = qrntGetSectorSize(store);
  for (i = 0; (i < count) && (rc == rc_ok); i++)
  {
    const BYTE *sector = buf + (size_t)i * bps;

    // the fill of a sector that could not be read is not written over
    // whatever the target holds there
    if ((bps == 512) && (OvCrc32(sector, 512) == QRNT_FILL_CRC))
    {
      continue;
    }
    rc = qrntPsnWriteCount(store, psn + i, 1, NULL, sector);
  }
  RETURN(rc);
}

// The device a store writes to once it was allowed under a mounted
// filesystem: asked once per store and device, not once per write.
static char sioMountAllowed[QRNT_STORES][128];

// A write under a mounted filesystem is lost or undone by the system's
// cache, so it is asked for with the mount point named, and refused in batch
// mode unless forced.
static BOOL sioMountedWriteAllowed(ULONG store, QRNSTOREINFO *si)
{
  char        mounted[128];
  char        mountPoint[128];
  // an image file counts too: a loop device over it may be mounted
  const char *device = (si->Type == QRNST_PHYSDISK) ? qrnDid2DeviceName(si->DiskId)
                       : ((si->Type == QRNST_DEVICE) || (si->Type == QRNST_RAWFILE) || (si->Type == QRNST_RAWDISK))
                         ? si->Name : nullptr;

  if ((device == nullptr) || (device[0] == 0) || (strcmp(sioMountAllowed[store], device) == 0) ||
      !OvFsDeviceMounted(device, mounted, mountPoint))
  {
    return TRUE;
  }
  OvPrint("\nWARNING: %s is mounted on %s, a write there is lost or damages the filesystem!\n",
          mounted, mountPoint);
  if (qrna->batch)
  {
    if ((OvaGetOption(OVA_SEL_CURRENT, QRNT_OPT_FORCE) == nullptr) &&
        (OvaGetOption(OVA_SEL_FIRST, QRNT_OPT_FORCE) == nullptr))
    {
      OvPrint("Nothing written to %s: unmount %s first, or give the -force switch\n", device, mountPoint);
      return FALSE;
    }
  }
  else if (!OvConfirm(5121, "%s is mounted on %s.  Write anyway ? [Y/N] : ", mounted, mountPoint))
  {
    return FALSE;
  }
  OvCopy(sioMountAllowed[store], device, sizeof(sioMountAllowed[store]));
  return TRUE;
}

BOOL qrntCheckWriteAccess(ULONG store, BOOL askAlways)
{
  QRNSTOREINFO *si;

  ENTER();
  if (store >= QRNT_STORES)
  {
    BRETURN(FALSE);
  }
  si = &sti[store];
  if (si->ReadOnly)
  {
    BRETURN(FALSE);
  }
  if (!sioMountedWriteAllowed(store, si))
  {
    BRETURN(FALSE);
  }
  if ((si->LockCnt == 0) && (si->Type != QRNST_MEMDISK) &&
      (qrntLocking(store, TRUE, (BOOL)si->IgnoreLock) != rc_ok))
  {
    if (askAlways || !si->IgnoreLock)
    {
      if (qrna->batch ||
          OvConfirm(5121, "Can not lock destination for writing (open files ?).  Write anyway ? [Y/N] : "))
      {
        si->IgnoreLock = 1;
        BRETURN(TRUE);
      }
      BRETURN(FALSE);
    }
  }
  BRETURN(TRUE);
}

ULN64 qrntIgnoreLockErr(ULONG store, ULN64 value)
{
  ULN64 prev;

  ENTER();
  if (store >= QRNT_STORES)
  {
    RETN64(0);
  }
  prev = sti[store].IgnoreLock;
  sti[store].IgnoreLock = value;
  RETN64(prev);
}
