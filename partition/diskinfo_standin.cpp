// STAND-IN for reading the disks, until the real reader lands: it builds
// the model of a machine without partitionable disks (the disk array with
// only its unused entry 0, an empty partition array) and answers 244.
// Weak, so the real qrnReadDiskInfo replaces it at link time.
#include "partition/diskinfo.h"

#include "lib/memory.h"
#include "lib/trace.h"

__attribute__((weak)) ULONG qrnReadDiskInfo(USHORT)
{
  ENTER();
  qrnFreeDiskInfo();
  qrnDiskInfo = (QRNDISKINFO *)OvAllocMemory(1, sizeof(QRNDISKINFO));
  qrnPartInfo = (QRNPARTINFO *)OvAllocMemory(QRN_PART_SLOTS, sizeof(QRNPARTINFO));
  if ((qrnDiskInfo == nullptr) || (qrnPartInfo == nullptr))
  {
    qrnFreeDiskInfo();
    RETURN(rc_alloc_error);
  }
  RETURN(rc_no_device);
}
