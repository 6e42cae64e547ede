// GPT writing and editing: the one writer that puts a disk's header and
// entry array at the primary and the alternate location with fresh CRCs,
// and the editing operations of FDISK mode built on it (create the tables
// on a disk with a guard partition, the 'gpt' command core, set type,
// create, delete and delete all).  They write through the default store
// after selecting the disk; outside batch mode they confirm first.
#pragma once

#include "lib/ovtypes.h"
#include "partition/diskinfo.h"

struct QRNCBINFO;

// Sort order of the writer: StartingLBA - 1 as unsigned values, so that
// empty entries (StartingLBA 0) come last.  -1, 0 or 1.
int   qrnComparePtaEntry(const BYTE *a, const BYTE *b);

// Sorts entries of size bytes in place by qrnComparePtaEntry, keeping the
// order of equal keys.  0 or 208.
ULONG qrnGptSortPta(BYTE *array, ULONG entries, ULONG size);

// Writes ceil(entries x size / sector size) sectors at psn; 207 unless
// entries lie in 4..4096 and size in 128..4096.
[[nodiscard]] ULONG qrnGptWritePta(ULN64 psn, ULONG entries, ULONG size, const BYTE *array);

// The index of the first empty entry of the array the header describes,
// QRN_GPT_NO_ENTRY when none.
ULONG qrnGptFindEmptyEntry(const BYTE *hdr, const BYTE *array);

// Sorts the array in place and writes a copy of the header (its first 92
// bytes) with the array at the header's own location, then the other copy.
// The caller's header is not changed.  246 without signature; 207 for an
// array shape or an alternate location that cannot hold both copies; 219
// without write access; else the first failing write's result.
[[nodiscard]] ULONG qrnGptFixupWriteAll(const BYTE *hdr, BYTE *array);

// Writes GPT tables on the disk of the guard partition: recovered from the
// copies on disk when asked and possible, else new empty ones.
ULONG qrnGptCreateFromMbr(BOOL recover, const QRNPARTINFO *guard);

// The 'gpt' command: show the loaded tables, or fix and write them back.
ULONG qrnGptExcecute(USHORT disk, BOOL fix);

// Sets the type of entry cbi->entry of disk cbi->disknr to cbi->typeGuid.
ULONG qrnGptSetType(const QRNPARTINFO *p, QRNCBINFO *cbi);

// Puts a changed copy of entry slot (one entry of the array's entry size)
// into disk's array and writes the whole GPT, after the write-access test
// (219).  A failed write leaves the array as it was, so a refused edit is
// never carried by a later write.
ULONG qrnGptWriteEntry(USHORT disk, ULONG slot, const BYTE *entry);

// Creates a partition from sn, nr, typeGuid, partGuid, pname and attrib
// of the block, in the first empty entry.
ULONG qrnGptCreatePartition(QRNCBINFO *cbi);

// Deletes the partition's entry; disk 0 or 0xFFFF for any disk.
ULONG qrnGptDeletePartition(const QRNPARTINFO *p, USHORT disk);

// Clears the disk's whole entry array.
ULONG qrnGptDeleteAll(QRNDISKINFO *d);
