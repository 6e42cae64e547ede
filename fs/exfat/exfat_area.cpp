// The reduced exFAT set-up FDISK mode's allocation map asks for each exFAT
// partition: the layout from its boot sector, the first FAT window and the
// allocation bitmap, without switching mode.
#include "fs/exfat/exfat_cache_int.h"
#include "fs/exfat/exfat_dir.h"
#include "fs/exfat/exfat_layout.h"
#include "fs/exfat/exfat_mode.h"

#include "lib/trace.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/sectorio.h"
#include "store/store.h"

ULONG qrnEfatAreaClose(ULN64, ULN64, char *, void *)
{
  qrna->FsAreaAllocated = nullptr;
  qrna->FsAreaClose     = nullptr;
  (void)efatFlushWindows();
  efatFreeWindows();
  return qrnEfatBitmapFlush(TRUE);
}

ULONG qrnEfatAreaInit()
{
  ULONG store = qrntGetDefaultStore();
  ULN64 base  = qrntAreaP2Disk(store, 0);
  ULONG rc;

  ENTER();
  qrna->FsAreaAllocated = qrnEfatAllocated;
  qrna->FsAreaClose     = qrnEfatAreaClose;
  if (qrna->boot == nullptr)
  {
    RETURN(rc_alloc_error);
  }
  if ((rc = qrntReadLsn(store, base, 1, qrna->boot)) != rc_ok)
  {
    RETURN(rc);
  }
  const S_EFAT *bs = reinterpret_cast<const S_EFAT *>(qrna->boot);

  // The previous partition's layout must not answer for this one.
  (void)qrnEfatBitmapFlush(TRUE);
  if (!qrnEfatValidBootSector(bs) || ((1U << bs->BpsShift) != qrnEfatBps()))
  {
    RETURN(rc_invalid_data);
  }
  qrnEfatLayout(bs);
  if ((rc = efatAllocWindows()) != rc_ok)
  {
    RETURN(rc);
  }
  efat->FatInUse = 0;
  qrnEfatSetFatInUse(efat->Fat1);
  if ((rc = qrnEfatGetFAT(0, &efat->CacheA)) != rc_ok)
  {
    RETURN(rc);
  }
  if (!qrnEfatRootGetBmCluster(bs, base, 0, &efat->BmCluster, &efat->BmLength))
  {
    RETURN(rc_invalid_data);
  }
  RETURN(qrnEfatBitMapInit(efat->BmCluster, efat->BmLength));
}
