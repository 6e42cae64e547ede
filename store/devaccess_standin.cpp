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

__attribute__((weak)) QRNIDISK qrnidisk[25];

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

// No memory disks exist yet.
__attribute__((weak)) ULONG qrnRemoveMemoryDisk(USHORT)
{
  return rc_no_device;
}

__attribute__((weak)) ULONG qrnGetMdiskGeometry(USHORT, ULN64 *, ULONG *, ULONG *, ULONG *, USHORT *)
{
  return rc_no_device;
}

__attribute__((weak)) ULONG qrnReadMdiskSector(USHORT, ULN64, USHORT, BYTE *)
{
  return rc_no_device;
}

__attribute__((weak)) ULONG qrnWriteMdiskSector(USHORT, ULN64, USHORT, const BYTE *)
{
  return rc_no_device;
}

__attribute__((weak)) ULONG qrnGetImageDiskInfo(USHORT slot, char *name, ULONG *handle, void **access,
                                                ULONG *cyls, ULONG *heads, ULONG *secs)
{
  if ((slot < 1) || (slot > 23) || (qrnidisk[slot].handle == 0))
  {
    return rc_no_device;
  }
  strcpy(name, qrnidisk[slot].name);
  *handle = qrnidisk[slot].handle;
  *access = qrnidisk[slot].access;
  *cyls   = qrnidisk[slot].cyls;
  *heads  = qrnidisk[slot].heads;
  *secs   = qrnidisk[slot].secs;
  return rc_ok;
}

__attribute__((weak)) ULONG qrnmDetachMedium(USHORT diskId, ULONG flags)
{
  ULONG rc = rc_ok;

  ENTER();
  if (diskId != 0)
  {
    rc = qrnDelMediaMapping(diskId, flags != 0);
    if (pMediaMapped != 0)
    {
      (void)qrnReadDiskInfo(0);
    }
  }
  else
  {
    while (pMediaMapped != 0)
    {
      (void)qrnDelMediaMapping(pMediaMapped, flags != 0);
    }
  }
  RETURN(rc);
}

// The Linux probe of the system's disk devices comes with the device
// probing; until then nothing is mapped.
__attribute__((weak)) void qrnUxProbeMedia(ULONG)
{
}
