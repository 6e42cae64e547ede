// What the NTFS module's files share among themselves and nothing outside
// the module calls: sizes of the open volume, the cluster conversion the
// record readers use and the in-record attribute resize.
#pragma once

#include "fs/ntfs/ntfs_ondisk.h"

// Sector size of the default store (512 when unset) and the record size in bytes.
ULONG ntBps();
inline ULONG ntMftBytes() { return (ULONG)ntfs->MftRecSize * ntBps(); }

// The first sector of cluster cl.
ULN64 ntCl2Lsn(ULN64 cl);

// Gives the attribute a new length: what follows it in the record moves
// with its end, bytes freed at the end are cleared and the bytes in use
// follow.  252 when the record has no room or its header does not add up.
[[nodiscard]] ULONG ntResizeAttr(BYTE *rec, S_MFTATTR *a, ULONG newLen);
