// Adding one partition record to the model from a table entry (MBR, EBR,
// GPT or Apple map), with its CHS and alignment checks and the recognition
// of what its first sectors hold.
#pragma once

#include "lib/ovtypes.h"

struct QRNPARTINFO;

// Bytes the recognition reads from the start of a partition.
constexpr ULONG QRN_PART_PEEK = 65536;

// Result when the partition records of the model are all in use.
constexpr ULONG QRN_RC_MODEL_FULL = 98;

// Set when an HPFS or JFS filesystem was met while reading the disks.
extern BOOL qrnOs2FsSeen;

// Adds the record at index qrnNrPart.  tablenr QRN_TABLE_GPT: info is the
// 128-byte GPT entry and tablePsn the entry array's first sector;
// QRN_TABLE_APPLE: info is the map sector; else sector holds the entry at
// 446 + 16 * slot and info is the container's EBR record for a logical
// (NULL for a primary).  0, or 98 when the model is full (the 1000th record
// is added, then the default store becomes read-only).
[[nodiscard]] ULONG qrnAddPartInfo(USHORT disk, USHORT tablenr, USHORT slot, USHORT relnr, ULN64 tablePsn,
                                   const BYTE *sector, const void *info);

// While on (calls nest), the partition starts a reading of the disks reads
// are kept and later readings copy them until a write; off drops them.
void qrnKeepPartPeeks(BOOL on);

// TRUE when a macOS or Linux filesystem is recognised in the first sectors
// of the area at basePsn; its label, creator and name are copied out.
BOOL qrnDetectUnixFileSystem(ULN64 basePsn, const BYTE *sectors, char *label, char *creator, char *fsname);
BOOL qrnMacOsNativeInfo(const BYTE *sectors, QRNPARTINFO *p);
BOOL qrnLinuxNativeInfo(const BYTE *sectors, QRNPARTINFO *p);

// The CHS checks of a table entry against the default store's geometry,
// for partition and EBR records: low flags 0x10, 0x20, 0x40, 0x80.
ULN64 qrnCheckEntryChs(const QRNPARTINFO *p);

// Device name of partition number nr of a disk: the disk's media-map
// device name, "p" when that ends in a digit, then the number.
void  qrnPartDeviceName(USHORT disk, USHORT nr, char *out, size_t size);

// PID of the partition whose GPT unique GUID equals guid, 0 when none.
USHORT qrnGuid2Pid(const BYTE *guid);
