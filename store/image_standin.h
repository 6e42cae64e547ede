// STAND-IN declarations of the disk-image calls the store layer makes: the
// IMZ and VDI header probes, their sector readers and writer, and the
// index-cache set-up and release.  The bodies in image_standin.cpp are weak
// and recognise no image, so every image file opens as RAW until the image
// code replaces them; replace this header by the image code's own then.
#pragma once

#include "lib/ovtypes.h"

// TRUE when the file starts with the IMZ magic; NULL outs are skipped.
BOOL  qrnGetImzImageInfo(const char *path, ULONG handle, ULONG mode, ULN64 *totalBytes, ULONG *files,
                         ULN64 *first, ULN64 *sectors, ULONG *bufSize, ULONG *bps, BOOL *wholeDisk);

// TRUE when the file has the VDI header signature; NULL outs are skipped.
BOOL  qrnGetVdiImageInfo(const char *path, ULONG handle, BYTE *uuid, BYTE *parent, ULONG *out1,
                         ULONG *out2, ULONG *out3, ULN64 *sectors, ULONG *blockSize, ULONG *bps);

// Loads or builds the IMZ index; 217 asks to use the file as RAW.
ULONG qrnImzInitCacheIndex(ULONG handle, const char *path, BOOL verbose, void **access);
ULONG qrnImzFreeCacheIndex(void **access);
ULONG qrnImzReadSector(ULN64 psn, USHORT bps, void *access, BYTE *buf);

ULONG qrnVdiReadSector(ULN64 psn, USHORT bps, void *access, BYTE *buf);
ULONG qrnVdiWriteSector(ULN64 psn, USHORT bps, void *access, const BYTE *buf);
ULONG qrnVdiFreeCacheIndex(void **access);
