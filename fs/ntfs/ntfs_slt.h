// The per-file allocation check against $Bitmap.
#pragma once

#include "fs/ntfs/ntfs_ondisk.h"

// Option letters anywhere in opts: 'v' cluster by cluster with a verdict,
// 'a' every non-resident attribute, 's' the size only.
// 0 as expected, 207 errors found or no bitmap, 245 a sector past the bitmap.
[[nodiscard]] ULONG qrnNtfsMftRecCheckAlloc(BYTE *rec, const char *opts, ULN64 *total, ULN64 *errors, ULN64 *first);
// The same for the record at lsn; 217 when lsn is not a record of the MFT.
[[nodiscard]] ULONG qrnNtfsMftLsnCheckAlloc(ULN64 lsn, const char *opts, BYTE *stype, ULN64 *total, ULN64 *errors,
                                            ULN64 *first);
