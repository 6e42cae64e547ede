// Turning a user's or a sector's reference into a partition: opening a
// partition by PID as the default store, and the PID of a drive letter, of
// a Unix device number on a disk and of a sector on a disk.
#pragma once

#include "lib/ovtypes.h"

// Opens partition pid on the default store, limited to the partition and
// with its sector and cluster size.  244 for PID 0 or one beyond the model
// (the store is not touched); else the result of opening its disk.  The
// store's mode information and the analysis mode are the caller's.
ULONG  qrnSelectPartition(USHORT pid);

// The partition carrying the drive letter of text[0] (either case); the
// highest PID wins, and one that is unreadable or not formatted only when
// no other carries the letter.  0 when none.
USHORT qrnDrive2PartId(const char *text);

// The lowest PID on the disk with that Unix device number; 0 when none.
USHORT qrnDevNr2PartId(USHORT disk, USHORT devnr);

// The lowest PID on the disk whose sectors hold psn, a logical partition
// counting from its EBR sector; 0 when none.  Works on the model as it is:
// it never reads the disks.
USHORT qrnDiskPsn2PartId(USHORT disk, ULN64 psn);
