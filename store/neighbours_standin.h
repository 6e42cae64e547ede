// STAND-IN declarations of what the store records and the geometry use of
// layers and store parts that are built later: sector reads, opening and
// closing, the media map and memory disks, the disk and partition model, the
// mode selection and the library's named message.  The bodies are weak, so
// the real definitions replace them at link time as they land; each one does
// the least its contract allows.  Replace by including the real headers.
#pragma once

#include "lib/abort.h"          // OvNamedMessage
#include "lib/ovtypes.h"

struct QRNPARTINFO;
struct QRNDISKINFO;

// Sector I/O: reads count sectors at a PSN into buf, pre-filled with 0xFE,
// clipped to the store's final PSN; 245 beyond it.
ULONG qrntPsnReadCount(ULONG store, ULN64 psn, ULONG count, ULONG *done, BYTE *buf);

// Closing a store: releases its medium and resets the record.
ULONG qrntClose(ULONG store);

// Sector identification of a sector of the default store by its LSN.
BYTE  qrnIdentifySector(ULN64 lsn, USHORT sninfo, const BYTE *sector);

// Media map and memory disks
const char *qrnDid2DeviceName(USHORT diskId);
BYTE  qrnDid2DiskType(USHORT diskId);
const char *qrnMediaTypeDescr(BYTE mediaType);
USHORT qrnDid2RealDiskNr(USHORT diskId);
ULONG qrnShowMdiskStatus(USHORT slot);

// Disk and partition model
QRNPARTINFO *qrnGetPartInfo(USHORT pid);
QRNDISKINFO *qrnGetDiskInfo(USHORT disk);
BYTE  qrnStandinPartType(const QRNPARTINFO *p);         // partition-type byte of the table entry
const char *qrnStandinPartDrive(const QRNPARTINFO *p);  // drive text
const char *qrnStandinDiskName(const QRNDISKINFO *d);   // the disk's lvmname
ULONG qrnGeoPsn2Chs(ULN64 psn, ULONG heads, ULONG secs, ULONG *cyl, ULONG *head, ULONG *sector);
ULONG qrnGeoChs2Psn(ULONG heads, ULONG secs, ULONG cyl, ULONG head, ULONG sector);
ULONG qrn16bitCylLimitGiB(ULONG heads, ULONG secs);

// Mode selection and FDISK mode
ULONG qrnInitFileSystem();
ULONG qrnFdskInit();
