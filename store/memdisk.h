// Memory disks: partitionable disks held in memory, slots 1..23 of the
// memory-disk table, mapped into the media map with type 'M'.
//
// Only sectors written with non-zero contents are stored, so a disk of any
// size costs memory for its used sectors only.  A sector once stored stays
// stored, also when zeros are written over it later.
#pragma once

#include "lib/ovtypes.h"

constexpr USHORT QRNM_MEMDISK_SLOTS = 23;

// One stored sector; data holds the disk's bytes per sector.
struct QRNMDSECT
{
  ULN64 psn;
  BYTE  data[1];
};

// A slot of the memory-disk table.  The stored sectors are kept in an
// index ordered by PSN (index[0] is PSN 0 and exists while the slot is in
// use), so a jump backwards costs a binary search instead of a walk from
// the head; cursor is the position last found or written.
struct QRNMDISK
{
  QRNMDSECT **index;          // stored sectors, ascending PSN
  ULN64       capacity;       // entries allocated in index
  ULN64       cursor;         // index position last used
  ULONG       cyls;
  ULONG       heads;
  ULONG       secs;
  USHORT      bps;
  ULN64       size;           // sectors
  ULN64       stored;         // entries in use; 0 marks a free slot
  ULONG       reads;
  ULONG       hits;
  ULONG       writes;
};

extern QRNMDISK qrnmdisk[QRNM_MEMDISK_SLOTS + 1];

// Makes a memory disk in the first free slot.  size 0 takes the size from
// the geometry; a size smaller than the geometry's shrinks the cylinders.
// 0; 244 with all slots in use; 208 without memory (the slot stays free).
ULONG  qrnMakeMemoryDisk(ULN64 size, ULONG cyls, ULONG heads, ULONG secs, USHORT bps, USHORT *slot);

// Frees every stored sector of the slot.  0; 244 for a slot not in use.
ULONG  qrnRemoveMemoryDisk(USHORT slot);

USHORT qrnGetMemoryDisks();

// 0; 244 for a slot not in use.
ULONG  qrnGetMdiskGeometry(USHORT slot, ULN64 *size, ULONG *cyls, ULONG *heads, ULONG *secs, USHORT *bps);

// A sector never written reads as zeros.  0; 244 for a slot not in use.
ULONG  qrnReadMdiskSector(USHORT slot, ULN64 psn, USHORT bps, BYTE *buf);

// 0; 244 for a slot not in use; 208 without memory, the earlier contents
// staying intact.
ULONG  qrnWriteMdiskSector(USHORT slot, ULN64 psn, USHORT bps, const BYTE *buf);

// Status of one slot, or of all with slot 0.
void   qrnShowMdiskStatus(USHORT slot);

// The memory-disk command: argc below 2 makes a disk like the current one;
// otherwise size is "?" (the current disk's size) or a size text (a number
// with unit, MiB without), heads, sectors and bytes per sector optional.
// The disk computes its geometry in its own values and leaves every store
// as it was.  Maps the new disk and reads the disks again.
ULONG  qrnmCreateMemoryDisk(ULONG argc, const char *size, const char *heads, const char *secs,
                            const char *bps);
