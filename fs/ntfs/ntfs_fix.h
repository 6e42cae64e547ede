// Repairs of the start of an NTFS partition: the boot record from its spare
// copy or a template, the first loader sector, and the loader-sector image.
#pragma once

#include "fs/ntfs/ntfs_ondisk.h"

// 0 written, 250 declined, 219 no write access, 246 no usable spare, or the
// write's result.
[[nodiscard]] ULONG qrnNtfsCopySpareBR();
// mftLsn 0 takes the module's MftLsn; clusterSize 0 the size table's choice.
[[nodiscard]] ULONG qrnNtfsMkBootRec(ULN64 mftLsn, BOOL bootMgr, ULONG clusterSize);
[[nodiscard]] ULONG qrnNtfsMkNtldrSec(BOOL bootMgr);

// The fixboot, fixntldr and qrnntldr commands on the current arguments.
ULONG qrnNtfsFixBoot(const char *word);
ULONG qrnNtfsFixNtldr(const char *word);
ULONG qrnNtfsSaveNtldr(const char *word);
