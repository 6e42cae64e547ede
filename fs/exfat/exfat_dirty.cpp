// The flag lies outside the boot-region checksum, so setting it changes the
// checksum of neither region.
#include "fs/exfat/exfat_dirty.h"

#include "fs/exfat/exfat_bootsum.h"
#include "fs/exfat/exfat_ondisk.h"
#include "lib/memory.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "store/geometry.h"
#include "store/sectorio.h"
#include "store/store.h"

ULONG qrnEfatDirtyStatusBootrec(BOOL set, ULONG value)
{
  ULONG   store = qrntGetDefaultStore();
  BYTE   *sector;
  S_EFAT *bs;
  ULONG   rc;
  ULONG   dirty;

  ENTER();
  if ((sector = (BYTE *)OvAllocMemory(1, qrntGetSectorSize(store))) == nullptr)
  {
    RETURN(rc_alloc_error);
  }
  bs = (S_EFAT *)sector;
  if ((rc = qrntReadLsn(store, 0, 1, sector)) != rc_ok)
  {
    OvPrint("\nEFAT bootrecord read error!\n");
    OvFreeMemory(sector);
    RETURN(rc);
  }
  if (set && qrntCheckWriteAccess(store, FALSE))
  {
    USHORT flags = bs->VolumeFlags;

    bs->VolumeFlags = (USHORT)((value != 0) ? (flags | EFAT_DIRTY) : (flags & ~EFAT_DIRTY));
    if (qrntWriteLsn(store, 0, 1, sector) != rc_ok)
    {
      OvPrint("\nEFAT boot record update for dirty-flag has failed!\n");
    }
    else
    {
      OvPrint("\nEFAT boot record successfully updated with new DIRTY status\n");
      (void)qrnEfatCrcSyncBootAreas(0, 0);
    }
  }
  dirty = (bs->VolumeFlags & EFAT_DIRTY) ? 1 : 0;
  OvFreeMemory(sector);
  RETURN(dirty);
}
