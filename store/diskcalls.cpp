// The store's table of disk-model calls and the calls through it.
#include "store/diskcalls.h"

// Forwards each call through its own slot of one shared table, testing that slot at every call, so
// a partly filled table works and a slot may be set at any time.
QRNDISKCALLS qrntDisks = {};

ULONG qrntReadDiskInfo(USHORT verbose)
{
  return (qrntDisks.readDiskInfo != nullptr) ? qrntDisks.readDiskInfo(verbose) : rc_no_device;
}

ULONG qrntSelectDisk(USHORT disk, BOOL verbose, BOOL reset)
{
  return (qrntDisks.selectDisk != nullptr) ? qrntDisks.selectDisk(disk, verbose, reset) : rc_no_device;
}

QRNDISKINFO *qrntDiskInfo(USHORT disk)
{
  // A null result can go straight into qrntDiskName, which then answers "".
  return (qrntDisks.diskInfo != nullptr) ? qrntDisks.diskInfo(disk) : nullptr;
}

QRNPARTINFO *qrntPartInfo(USHORT pid)
{
  return (qrntDisks.partInfo != nullptr) ? qrntDisks.partInfo(pid) : nullptr;
}

BYTE qrntPartType(const QRNPARTINFO *p)
{
  // The record is tested before the slot, so partType is never called with null.
  return ((p != nullptr) && (qrntDisks.partType != nullptr)) ? qrntDisks.partType(p) : 0;
}

const char *qrntPartDrive(const QRNPARTINFO *p)
{
  // Only the fallback is certain to be a string; what the slot returns is passed on unchecked.
  return ((p != nullptr) && (qrntDisks.partDrive != nullptr)) ? qrntDisks.partDrive(p) : "";
}

const char *qrntDiskName(const QRNDISKINFO *d)
{
  return ((d != nullptr) && (qrntDisks.diskName != nullptr)) ? qrntDisks.diskName(d) : "";
}
