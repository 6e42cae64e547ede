// Compressed data attributes: LZNT1 streams, and a file's compression
// units expanded into the bytes the file holds.
#pragma once

#include "fs/ntfs/ntfs_ondisk.h"

#include <cstddef>

// Expands one LZNT1 stream of inLen bytes into out (outLen bytes, already
// cleared): each chunk gives 4,096 bytes, a short one ends in zeros.
// 0 when the stream is sound (also when it ends early), 13 when a chunk
// header, a back reference or a length does not fit.
[[nodiscard]] ULONG qrnNtfsLznt1Expand(const BYTE *in, size_t inLen, BYTE *out, size_t outLen);

// 2^CompUnit clusters of the unnamed data attribute of rec form a
// compression unit; 0 when the data is not compressed.
ULONG qrnNtfsCompUnitClusters(BYTE *rec);

// Replaces the sector space of a compressed file (chunks in VCN order,
// sparse chunks included) by the file's bytes, held as resident data.
// Every unit is expanded: all clusters on disk as they are, none as zeros,
// fewer than the unit as an LZNT1 stream.  A unit that does not expand is
// named on the screen and left as zeros; the result is then 13.
[[nodiscard]] ULONG qrnNtfsExpandSpace(QRNISPACE *s, ULONG unitClusters);
