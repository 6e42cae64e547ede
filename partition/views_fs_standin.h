// STAND-IN declarations of what the partitioning-sector views use of parts
// built later: the exFAT root-directory label (FAT filesystems), the NTFS
// record-size code and the JFS boot-code verdict (NTFS and OS/2
// filesystems), and from the disk model the table-entry view and the PID
// lookups.  Bodies in views_fs_standin.cpp; replace this header by the real
// ones as they land.
#pragma once

#include "lib/ovtypes.h"

struct S_PARTENTRY;

// exFAT label from the first root-directory cluster of the volume whose
// boot sector is given and which starts at LSN base of the default store;
// TRUE with the label (at most 11 characters and a zero, so 12 bytes).
BOOL   qrnEfatRootLabel(const BYTE *bootRecord, ULN64 base, char *label);

// Sectors of an NTFS FILE or INDX record from its size code.
ULONG  qrnNtfsV2S(ULONG code, ULONG sectorsPerCluster);

// Prints the verdict line on a JFS boot sector's boot code.
ULONG  qrnJfsBootSectorDetails(const BYTE *sector);

// One MBR/EBR table entry decoded; kind 'r' for an MBR entry, 0 to leave
// nav alone; tablePsn is the sector that holds the entry.
void   qrnShowPartEntry(const char *lead, BYTE kind, BOOL showPid, ULONG heads, ULONG secs,
                        ULN64 tablePsn, const S_PARTENTRY *entry);

// PIDs on a disk by OS/2 LVM partition serial, by device number and by a
// sector inside the partition (an EBR counts with its logical); 0 when none.
USHORT qrnLvmSnP2PartId(USHORT disk, ULONG serial);
USHORT qrnDevNr2PartId(USHORT disk, USHORT devnr);
USHORT qrnDiskPsn2PartId(USHORT disk, ULN64 psn);
