// VDI disk chains: a base image and its differencing snapshots read and
// written as one disk through five block-sized cache buffers; every change
// goes to the newest file.
#pragma once

#include "lib/ovtypes.h"

constexpr ULONG QRN_VDI_FILES = 24;

// TRUE when the file has the VDI signature; any out may be NULL.
BOOL  qrnGetVdiImageInfo(const char *name, ULONG handle, BYTE *uuid, BYTE *parent, ULONG *allocated,
                         ULONG *table, ULONG *data, ULN64 *sectors, ULONG *blockSize, ULONG *bps);
BOOL  qrnImageTypeIsVdi(const char *name, BYTE *uuid, BYTE *parent, ULONG *allocated, ULONG *table, ULONG *data,
                        ULN64 *sectors, ULONG *blockSize, ULONG *bps);

// TRUE, with the chain, when an open chain's newest file has that UUID.
BOOL  qrnVdiIsNextSnapShot(const BYTE *parent, void **root);

// 0; 246 not a usable VDI; 207 a block table that names blocks the file
// does not hold; 208 memory; 1 a failed read.
[[nodiscard]] ULONG qrnVdiInitCacheIndex(ULONG handle, const char *name, BOOL verbose, void **root);
// 0; 250 refused (new blocks, chain full); 246 other geometry; 207.
[[nodiscard]] ULONG qrnVdiAdd2CacheIndex(ULONG handle, const char *name, BOOL verbose, void *root, ULONG *files);

[[nodiscard]] ULONG qrnVdiReadSector(ULN64 sector, USHORT bps, void *root, BYTE *buf);
[[nodiscard]] ULONG qrnVdiWriteSector(ULN64 sector, USHORT bps, void *root, const BYTE *buf);
// count sectors from sector on, a cache block at a time; *done of them
// written (a failure stops at its sector, as sector by sector).
[[nodiscard]] ULONG qrnVdiWriteRun(ULN64 sector, ULONG count, USHORT bps, void *root, const BYTE *buf, ULONG *done);

// Writes back and closes the chain (the base file's handle stays open);
// the pointer becomes NULL.  1 when a write failed.
ULONG qrnVdiFreeCacheIndex(void **root);
