// Sector reads and writes of a store by LSN and by PSN.
//
// Every transfer is kept inside the store's area, reads pre-fill their
// whole buffer with 0xFE so that a sector that could not be read holds that
// fill, failing reads are retried, and the last sector touched is recorded
// for error texts.  Files, devices and physical disks move a whole request
// in one system call; image and memory disks go sector by sector.
#pragma once

#include "lib/ovtypes.h"

#include <sys/types.h>

constexpr BYTE  QRNT_FILL_BYTE = 0xFE;         // every byte of an unreadable sector
constexpr ULONG QRNT_FILL_CRC  = 0x8C347018;   // CRC-32 of a 512-byte sector of fill

// The positioned transfer calls the sector I/O makes on descriptors; tests
// replace them to play devices that fail.
struct QRNTIOCALLS
{
  ssize_t (*pread)(int fd, void *buf, size_t count, off_t offset);
  ssize_t (*pwrite)(int fd, const void *buf, size_t count, off_t offset);
};
extern QRNTIOCALLS qrntIo;

[[nodiscard]] ULONG qrntReadLsn(ULONG store, ULN64 lsn, ULONG count, BYTE *buf);

// Bumped by every write request to any store, refused or not: a cache of
// sectors read is valid only while this number is the one it was filled at.
ULN64 qrntWriteGeneration();
[[nodiscard]] ULONG qrntWriteLsn(ULONG store, ULN64 lsn, ULONG count, const BYTE *buf);

// While held, every write must lie wholly inside the store's area, also in
// an image file that may grow: a filesystem's own writes take their
// positions from on-disk fields, and a damaged one must not extend a bare
// image or reach past a partition.  The first write refused (245) refuses
// every later one while held, so a command's further writes do not land
// without the one that failed.  Image, clone and restore, which make files,
// run outside it.
// TRUE when count sectors at lsn lie wholly inside the store's area: a
// writer that keeps copies checks each copy's place before writing any.
BOOL qrntWriteFits(ULONG store, ULN64 lsn, ULONG count);

class QrntWritesInside
{
public:
  explicit QrntWritesInside(BOOL inside);
  ~QrntWritesInside();
  QrntWritesInside(const QrntWritesInside &)            = delete;
  QrntWritesInside &operator=(const QrntWritesInside &) = delete;

private:
  BOOL was;
  BOOL wasRefused;
};

// Sectors just read that the reads of one step may take again: a read of
// the store that lies within them, with no write to any store since, copies
// them instead of asking the device.  count 0 ends the hold.
void  qrntHoldSectors(ULONG store, ULN64 psn, ULONG count, const BYTE *buf);

// done (may be NULL) receives the sectors the request covered after
// clipping to the area; 0 when refused with 245.
[[nodiscard]] ULONG qrntPsnReadCount(ULONG store, ULN64 psn, ULONG count, ULONG *done, BYTE *buf);
[[nodiscard]] ULONG qrntPsnWriteCount(ULONG store, ULN64 psn, ULONG count, ULONG *done, const BYTE *buf);

// Reads all sectors, and after a failure each one again on its own; bad
// (may be NULL) receives the number of sectors that stayed unreadable.
[[nodiscard]] ULONG qrntBadSectorRead(ULONG store, ULN64 lsn, ULONG count, ULONG *done, ULONG *bad, BYTE *buf);

// Writes all sectors; with bad sectors known in the data, sector by sector,
// leaving out the 512-byte sectors that hold the unreadable-sector fill.
[[nodiscard]] ULONG qrntBadSectorWrite(ULONG store, ULN64 lsn, ULONG count, ULONG bad, const BYTE *buf);

// TRUE when the store may be written (asks when it cannot be locked).
// Option code of the -force switch: writes under a mounted filesystem in
// batch mode.
constexpr ULONG QRNT_OPT_FORCE = 192;

BOOL  qrntCheckWriteAccess(ULONG store, BOOL askAlways);

// Sets the store's ignore-lock-errors flag; returns the previous value.
ULN64 qrntIgnoreLockErr(ULONG store, ULN64 value);
