// The lookup-table build over every MFT record, the record walks and the
// per-file allocation check against $Bitmap.
#pragma once

#include "fs/ntfs/ntfs_ondisk.h"

// Option letters anywhere in opts: 'v' cluster by cluster with a verdict,
// 'a' every non-resident attribute, 's' the size only.
// 0 as expected, 207 errors found or no bitmap, 245 a sector past the bitmap.
[[nodiscard]] ULONG qrnNtfsMftRecCheckAlloc(BYTE *rec, const char *opts, ULN64 *total, ULN64 *errors, ULN64 *first);
// The same for the record at lsn; 217 when lsn is not a record of the MFT.
[[nodiscard]] ULONG qrnNtfsMftLsnCheckAlloc(ULN64 lsn, const char *opts, BYTE *stype, ULN64 *total, ULN64 *errors,
                                            ULN64 *first);

constexpr ULONG NTFS_SLT_DAMAGED = 8;      // bad fixup value in the last 2 bytes of a sector
constexpr ULONG NTFS_SLT_UNKNOWN = 4;      // contents not recognised
constexpr ULONG NTFS_WALK_QUIT   = 0x100000;

ULONG qrnNtfsSltBuild(ULN64, ULN64, char *, void *);                 // FsSltBuild
ULONG qrnNtfsAddMftFile(ULN64 lsn, ULN64, char *, void *mft);
ULONG qrnNtfsDispError(ULN64 flags, ULN64, char *lead, void *);      // FsDispError
// Calls cb(lsn, 0, "mft", &number) for the records first to last (-1 all);
// the first non-zero result ends the walk and is returned.
ULONG qrnNtfsMftIterator(QRN_FS_FUNC cb, ULN64 first, ULN64 last);
ULONG qrnNtfsLsnIterator(ULN64 lsn, ULN64, char *, void *mft);      // FsLsnIterator
