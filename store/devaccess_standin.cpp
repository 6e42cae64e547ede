// STAND-IN bodies of the neighbouring services that the media map, the
// device access and the sector I/O use; see devaccess_standin.h.  All weak:
// the real definitions win at link time.  Each does the least its contract
// allows: no disk model, no memory disks, no Linux device probe (so a run
// never maps this machine's disks), no output window.
#include "store/devaccess_standin.h"

#include "lib/trace.h"
#include "store/anchor.h"
#include "store/devaccess.h"
#include "store/geometry.h"
#include "store/mediamap.h"
#include "store/store.h"

#include <cstring>

__attribute__((weak)) ULONG qrnReadDiskInfo(ULONG)
{
  return rc_ok;
}

// Opens the disk in the default store over its whole raw size.
__attribute__((weak)) ULONG qrnSelectDisk(USHORT disk, BOOL verbose, BOOL reset)
{
  ULONG store = qrntGetDefaultStore();
  ULONG rc;
  ULN64 size;

  ENTER();
  rc = qrntOpenDisk(store, disk, verbose, reset);
  if (sti[store].Type != QRNST_UNUSED)
  {
    size = sti[store].Sectors;
    (void)qrntLogicalLimits(store, 0, ((size == 0) || (size == 1) || (size == QRNT_NO_LIMIT)) ? QRNT_NO_LIMIT : size - 1);
    qrntSetClusterSize(store, 1);
    sti[store].Fsi.disknr = disk;
  }
  RETURN(rc);
}

__attribute__((weak)) ULONG qrnMbrEbrIdentifyDisplay(const BYTE *, const char *)
{
  return 0;
}

__attribute__((weak)) ULONG qrnGetDisplayMargin()
{
  return (qrna->margin != 0) ? qrna->margin : (ULONG)qrna->displayWidth - 1;
}

__attribute__((weak)) void ovwSetSbviewStatus(const char *, ULONG)
{
}

// The Linux probe of the system's disk devices comes with the device
// probing; until then nothing is mapped.
__attribute__((weak)) void qrnUxProbeMedia(ULONG)
{
}
