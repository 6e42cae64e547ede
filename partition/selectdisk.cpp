// A disk opened as the default store over its whole size; the store
// layer's disk table gets this function at start.
#include "partition/selectdisk.h"

#include "lib/trace.h"
#include "store/devaccess.h"
#include "store/diskcalls.h"
#include "store/geometry.h"
#include "store/store.h"

ULONG qrnSelectDisk(USHORT disk, BOOL verbose, BOOL reset)
{
  ULONG store = qrntGetDefaultStore();
  ULONG rc;
  ULN64 size;

  ENTER();
  rc = qrntOpenDisk(store, disk, verbose, reset);
  if (sti[store].Type != QRNST_UNUSED)
  {
    size = qrntRawDiskSize(store);
    if (qrntSizeFromMedium(&sti[store]))
    {
      (void)qrntLogicalLimits(store, 0, (size != 0) ? size - 1 : 0);   // empty: refused by the store itself
    }
    else
    {
      (void)qrntLogicalLimits(store, 0, ((size <= 1) || (size == QRNT_NO_LIMIT)) ? QRNT_NO_LIMIT : size - 1);
    }
    qrntSetClusterSize(store, 1);
    sti[store].Fsi.disknr = disk;
  }
  RETURN(rc);
}

// The media map selects the first disk after it read the disks again.
static const bool qrnSelectDiskRegistered = [] {
  qrntDisks.selectDisk = qrnSelectDisk;
  return true;
}();
