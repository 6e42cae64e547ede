// The disk-image readers the store routes IMZ and VDI stores to.  The
// image layer sits above the store and fills this table when it starts;
// while a slot is empty no file is recognised as that kind of image and
// the transfer calls answer 244 (no device).
#pragma once

#include "lib/ovtypes.h"

struct QRNIMAGECALLS
{
  // TRUE for an IMZ image; kind 'r' for a whole partitioned disk, else 'H'.
  BOOL  (*imzInfo)(const char *path, ULONG handle, ULONG fill, ULN64 *totalBytes, ULONG *files, ULN64 *first,
                   ULN64 *sectors, ULONG *bufBytes, ULONG *bps, char *kind);
  ULONG (*imzInit)(ULONG handle, const char *path, BOOL verbose, void **access);
  ULONG (*imzFree)(void **access);
  ULONG (*imzRead)(ULN64 psn, USHORT bps, void *access, BYTE *buf);
  // count sectors, *done of them read; on a failure the sector at *done
  // is as imzRead leaves a buffer of fill bytes, the ones after untouched
  ULONG (*imzReadRun)(ULN64 psn, ULONG count, USHORT bps, void *access, BYTE *buf, BYTE fill, ULONG *done);

  // TRUE for a VDI file: own and parent UUID (16 bytes each), allocated
  // blocks, block-table and data offsets, sectors, block size, sector size.
  BOOL  (*vdiInfo)(const char *path, ULONG handle, BYTE *uuid, BYTE *parent, ULONG *allocated, ULONG *table,
                   ULONG *data, ULN64 *sectors, ULONG *blockSize, ULONG *bps);
  ULONG (*vdiInit)(ULONG handle, const char *path, BOOL verbose, void **access);
  ULONG (*vdiAdd)(ULONG handle, const char *path, BOOL verbose, void *access, ULONG *files);
  BOOL  (*vdiIsNext)(const BYTE *parent, void **access);
  ULONG (*vdiRead)(ULN64 psn, USHORT bps, void *access, BYTE *buf);
  ULONG (*vdiWrite)(ULN64 psn, USHORT bps, void *access, const BYTE *buf);
  ULONG (*vdiFree)(void **access);
  // count sectors from psn, *done of them written; stops at the first
  // sector that fails, as vdiWrite sector by sector would
  ULONG (*vdiWriteRun)(ULN64 psn, ULONG count, USHORT bps, void *access, const BYTE *buf, ULONG *done);
};

extern QRNIMAGECALLS qrntImage;

// The calls through the table, answering as described when a slot is empty.
BOOL  qrntImzInfo(const char *path, ULONG handle, ULONG fill, ULN64 *totalBytes, ULONG *files, ULN64 *first,
                  ULN64 *sectors, ULONG *bufBytes, ULONG *bps, char *kind);
ULONG qrntImzInit(ULONG handle, const char *path, BOOL verbose, void **access);
ULONG qrntImzFree(void **access);
ULONG qrntImzRead(ULN64 psn, USHORT bps, void *access, BYTE *buf);
ULONG qrntImzReadRun(ULN64 psn, ULONG count, USHORT bps, void *access, BYTE *buf, BYTE fill, ULONG *done);
BOOL  qrntVdiInfo(const char *path, ULONG handle, BYTE *uuid, BYTE *parent, ULONG *allocated, ULONG *table,
                  ULONG *data, ULN64 *sectors, ULONG *blockSize, ULONG *bps);
ULONG qrntVdiInit(ULONG handle, const char *path, BOOL verbose, void **access);
ULONG qrntVdiAdd(ULONG handle, const char *path, BOOL verbose, void *access, ULONG *files);
BOOL  qrntVdiIsNext(const BYTE *parent, void **access);
ULONG qrntVdiRead(ULN64 psn, USHORT bps, void *access, BYTE *buf);
ULONG qrntVdiWrite(ULN64 psn, USHORT bps, void *access, const BYTE *buf);
ULONG qrntVdiWriteRun(ULN64 psn, ULONG count, USHORT bps, void *access, const BYTE *buf, ULONG *done);
ULONG qrntVdiFree(void **access);
