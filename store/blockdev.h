// What the host's block-device interface tells about an open device: its
// geometry, logical sector size and size.  One contract, one body per
// platform (platform/linux/blockdev.cpp for Linux); a refused request is
// a valid answer and every caller copes with it.
#pragma once

#include "lib/ovtypes.h"

struct QRNBLKINFO
{
  BOOL   geoKnown;        // the geometry request answered
  ULONG  cyls;            // as reported; 16 bits on Linux
  ULONG  heads;
  ULONG  secs;
  BOOL   bpsKnown;        // the logical sector size request answered
  ULONG  bps;
  ULN64  endOffset;       // byte offset of a 64-bit seek to the end, 0 when refused
  BOOL   blocksKnown;     // the size request in 512-byte blocks answered
  ULN64  blocks512;
  BOOL   blockDevice;     // the descriptor is a block device
  BOOL   mediaKnown;      // the host names a media type (Windows only)
  ULONG  mediaType;       // 12: a partition of a fixed disk
  BOOL   readOnly;        // the device refuses every write (a read-only loop device, a locked card)
};

// Opens a block device or regular file with large-file support, read-write
// or read-only; the descriptor, or -1 with errno set.  Anything else is
// refused without waiting: a folder with EISDIR, a FIFO, socket or
// character device with ENODEV.
int  qrnUxOpenDevice(const char *path, BOOL readWrite);

// Asks the device everything the record holds; the file position is back
// at 0 afterwards.
void qrnUxQueryBlockDevice(int fd, QRNBLKINFO *info);

// One partition as the table on the device has it, for the kernel.
struct QRNKERNELPART
{
  ULONG  number;          // the kernel's partition number: MBR slot + 1, 5.. for logicals, GPT entry + 1
  ULN64  start;           // in bytes
  ULN64  length;
};

// After a table write to a block device: flushes it and tells the kernel
// each partition that it lacks, lists differently or holds without the
// table having it.  TRUE when the kernel's list now matches (or fd is no
// block device: an image file has nobody to tell); FALSE when it refused
// a change, with the message printed.
BOOL qrnUxTellKernelPartitions(int fd, const QRNKERNELPART *parts, ULONG count);
