// An IMZ image read sector by sector: an index of where each unit (one
// writer buffer) lies, kept in a side file "<name>.xmz", and a cache of
// expanded units (16 MiB of them, at least nine) with readahead for
// sequential reads.
#pragma once

#include "lib/ovtypes.h"

struct QRNIMZROOT;

// 0; 208 memory; 246 not an IMZ image; 207 a damaged header; 1 or 207 a
// damaged or truncated image; or the error of opening a further file.
[[nodiscard]] ULONG qrnImzInitCacheIndex(ULONG handle, const char *name, BOOL verbose, void **root);

// 207 when the root is missing or not valid; the pointer becomes NULL.
ULONG qrnImzFreeCacheIndex(void **root);

// 0; 207 invalid root, other sector size or bad block length; 245 outside
// the image; 23 CRC mismatch; 246 unknown block code; 1 read failure.
[[nodiscard]] ULONG qrnImzReadSector(ULN64 sector, USHORT bps, void *root, BYTE *buf);

// count sectors from sector on, a unit at a time; *done of them read.  On
// a failure the sector at *done is left as a read of it alone leaves a
// buffer of fill bytes, and the sectors after it are not touched.
[[nodiscard]] ULONG qrnImzReadSectors(ULN64 sector, ULONG count, USHORT bps, void *root, BYTE *buf, BYTE fill,
                                      ULONG *done);

// Builds (or reads) the index of the image, removing an old one first
// when remove is set.
ULONG qrnImzGenerateIndex(const char *name, BOOL verbose, BOOL remove);
