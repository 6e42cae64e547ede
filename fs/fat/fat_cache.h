// The two-window FAT cache and the whole-FAT operations built on it.
//
// Every read or change of a FAT12/16/32 value goes through here, widened to
// the normalised 32-bit form; the cache reads one copy (FatInUse) and
// mirrors every write-back to the other.  A window whose write-back failed
// keeps its changes and is never reloaded for another range; a window whose
// load failed is marked empty and its range answers as bad clusters.
#pragma once

#include "fs/fat/fat_ondisk.h"

// Normalised value of a cluster's FAT entry; 0x0FFFFFF7 when its part of
// the FAT cannot be read.
ULONG qrnFatValue(ULONG cluster);

// The normalised values from the cluster's on to the end of its cache
// window, *count of them, for walks that pass over every entry; valid
// until the next call into the cache.  nullptr when the window cannot be
// had: qrnFatValue then answers for each cluster.
const ULONG *qrnFatValueRun(ULONG cluster, ULONG *count);

// 0; 250 when the entry holds the value already; the error of a load or of
// the write-back that would have made room.
[[nodiscard]] ULONG qrnFatSetCluster(ULONG cluster, ULONG value);

// Loads the window for the range holding the cluster: 0, 207 (no entries
// there or no FAT in use), 208, a read error, or the error of writing back
// the changes the window still held.
[[nodiscard]] ULONG qrnFatGetFAT(ULONG cluster, QRNFATCACHE *window);

// Writes the window to the FAT in use and mirrors it: 0, 207 (empty), 208,
// or the write's error.
[[nodiscard]] ULONG qrnFatFlushFAT(QRNFATCACHE *window);

void  qrnFatSetFatInUse(ULN64 fatLsn);

// A value written to both FAT copies outside the cache: a window holding
// that cluster takes it, so its next write-back does not undo it.
void  qrnFatCacheNote(ULONG cluster, ULONG value);

// FsAllocated: 1 allocated, 0 free, 245 beyond the filesystem.
ULONG qrnFatAllocated(ULN64 lsn, ULN64 info, char *text, void *data);

// XOR of the CRC-32 of every widened window of that copy; switches the FAT
// in use to it.  With keep (room for MapClust values) the values are copied
// there as well, and *kept tells whether every window was read.
ULONG qrnFatCalculateFatCRC(ULN64 fatLsn, ULONG *keep = nullptr, BOOL *kept = nullptr);

// Values of the FAT in use read whole by a CRC pass, which value runs are
// taken from until they are dropped again (nullptr): the allocation map
// drawn by the open then reads no window a second time.
void  qrnFatHoldValues(const ULONG *values, ULONG count);

// The most values (32 MiB) the open holds for its map.
constexpr ULONG QRNFAT_HOLD_MAX = 8 * 1024 * 1024;

// Clears every bad mark (BSCLEAR, NOBADS).
[[nodiscard]] ULONG qrnFatResetBadClus();

// First cluster whose entry holds the value, 0 for none.
ULONG qrnFatFindReference(ULONG cluster);

// FATSHOW: count values from the first cluster on, eight per line.
void  qrnFatShowFAT(ULONG count, ULONG first);
