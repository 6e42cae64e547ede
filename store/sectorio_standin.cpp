// STAND-IN for the sector reads of the store layer, until the sector I/O
// lands: reads RAW image files, devices and RAW disk images by PSN with the
// 0xFE pre-fill, clipping and last-accessed bookkeeping of its contract.
// Other store types answer 244.  Weak, so the real body replaces it.
#include "store/neighbours_standin.h"

#include "lib/trace.h"
#include "store/geometry.h"
#include "store/store.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

__attribute__((weak)) ULONG qrntPsnReadCount(ULONG store, ULN64 psn, ULONG count, ULONG *done, BYTE *buf)
{
  QRNSTOREINFO *si;
  ULONG         rc = 0;
  size_t        bps;
  size_t        bytes;
  ssize_t       got;

  ENTER();
  if (done != NULL)
  {
    *done = 0;
  }
  if (store >= QRNT_STORES)
  {
    RETURN(rc_value_error);
  }
  si = &sti[store];
  if (psn > si->FinalPsn)
  {
    if (psn != QRNT_NO_LIMIT)
    {
      si->LastPsn = psn;
    }
    RETURN(rc_psn_limit);
  }
  if ((count != 0) && (psn + count - 1 > si->FinalPsn))
  {
    count = (ULONG)(si->FinalPsn - psn + 1);
  }
  bps   = qrntGetSectorSize(store);
  bytes = (size_t)count * bps;
  memset(buf, 0xFE, bytes);
  switch (si->Type)
  {
    case QRNST_RAWFILE:
    case QRNST_DEVICE:
    case QRNST_RAWDISK:
      if ((si->Type == QRNST_RAWFILE) && (psn * bps >= si->ByteSize))
      {
        rc = rc_read_fault;
        break;
      }
      got = pread((int)si->FileHandle, buf, bytes, (off_t)(psn * bps));
      if (got <= 0)
      {
        si->Retries++;
        rc = 1;
      }
      break;

    default:
      rc = rc_no_device;
      break;
  }
  si->LastPsn = psn;
  if ((rc == 0) && (count != 0))
  {
    si->LastPsn = psn + count - 1;
  }
  if (done != NULL)
  {
    *done = count;
  }
  RETURN(rc);
}
