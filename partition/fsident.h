// The filesystem modules' identification functions that the disk reader
// calls.  Each: (first 64 KiB of the partition, partition record) -> FALSE
// when the module recognises its filesystem (fsform set, and where it can
// label, uuid and uuidPresent), TRUE otherwise; they may read more sectors
// at the record's basePsn through the default store.
#pragma once

#include "lib/ovtypes.h"

struct QRNPARTINFO;

BOOL qrnExtFsIdentify(const BYTE *sectors, QRNPARTINFO *p);
BOOL qrnRsrFsIdentify(const BYTE *sectors, QRNPARTINFO *p);
BOOL qrnJfsFsIdentify(const BYTE *sectors, QRNPARTINFO *p);
BOOL qrnXfsFsIdentify(const BYTE *sectors, QRNPARTINFO *p);
BOOL qrnHfsFsIdentify(const BYTE *sectors, QRNPARTINFO *p);
BOOL qrnApfsFsIdentify(const BYTE *sectors, QRNPARTINFO *p);

// OS/2 dump partition and JFS boot area probes of the NTFS and OS/2 module:
// TRUE (label written) when recognised.
BOOL qrnBootsecIsDumpFS(const BYTE *sector, char *label);
BOOL qrnBootAreaIsJFS(const BYTE *sectors, ULONG count, char *label);
