// Binding a store to a medium and releasing it again: a disk of the media
// map, a device or volume path, or an image file opened by itself.
//
// Every open first closes the store, so a store is never bound twice and a
// failed open leaves it unused.  Physical disks share one descriptor per
// device among the stores bound to them (PhysDisk).
#pragma once

#include "lib/ovtypes.h"
#include "store/blockdev.h"
#include "store/store.h"

// Binds the store to a media-map id.  0; the failure of opening the device;
// 244 for an unmapped id or unknown media type; 208 without a sector
// buffer (the store stays bound); else the result of reading sector 0.
[[nodiscard]] ULONG qrntOpenDisk(ULONG store, USHORT diskId, BOOL verbose, BOOL reset);

// Binds the store to a device or file path as a volume; fsname (at least
// 32 characters) receives the filesystem type, or "none".
[[nodiscard]] ULONG qrntOpenVolume(ULONG store, const char *path, char *fsname, BOOL verbose);

// Binds the store to an image file: IMZ and VDI when recognised (unless
// forceRaw), else RAW.  Without append a RAW image keeps its size.
[[nodiscard]] ULONG qrntOpenImageFile(ULONG store, const char *path, BOOL append, BOOL forceRaw,
                                      BOOL verbose, ULONG *files);

// Releases the medium; the store is reset afterwards whatever happens.
ULONG qrntClose(ULONG store);

// Locks (lock TRUE) or unlocks the store for writing.  The Unix builds take
// no lock and answer 0.
ULONG qrntLocking(ULONG store, BOOL lock, BOOL ignore);

// Positions the descriptor at sector * bytes per sector of the store.
[[nodiscard]] ULONG qrntSeekSector(QRNSTOREINFO *si, int fd, ULN64 sector);

// The store's file handle or image access information; with take set the
// store lets go of it, so closing the store leaves it open.
ULONG  qrntGetVfHandle(ULONG store, BOOL take);
void  *qrntGetAccessInfo(ULONG store, BOOL take);

// The device path a PhysDisk entry is open on, "" when the entry is free.
const char *qrntPhysDiskPath(const QRNPHYSDISK *entry);

// A write reached the block device open as fd at path: the kernel's
// partition list may be stale until the table is read back and told
// (qrntTakeDeviceWritten gives the mark once and clears it).  The mark
// belongs to the path and survives closing and reopening it; writes to
// image files leave none.
void  qrntMarkDeviceWritten(int fd, const char *path);
BOOL  qrntTakeDeviceWritten(const char *path);

// The block-device query the disk and volume opens use; tests replace it
// to play devices that answer what no test machine has.
extern void (*qrntBlockQuery)(int fd, QRNBLKINFO *info);
