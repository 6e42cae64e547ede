// MFT records and fixups: apply and undo, read-and-fix and fix-and-write of
// one record, and the conversions between record numbers, LSNs and clusters.
#pragma once

#include "fs/ntfs/ntfs_ondisk.h"

// 0 all units restored, 207 unusable header, else the 1-based failing unit.
ULONG qrnNtfsFixupStructure(BYTE *rec, ULONG sectors);
// 0 prepared for writing (sequence number incremented), 207 unusable header.
ULONG qrnNtfsUnfixStructure(BYTE *rec);

// One MFT record at lsn into a new buffer (OvFreeMemory), fixups applied.
[[nodiscard]] ULONG qrnNtfsReadFixMft(ULN64 lsn, BYTE *type, BYTE **rec);
// Sectors of an MFT or index record through the record cache, as stored
// (no fixups); ahead lets a miss on an MFT record read the ones after it.
[[nodiscard]] ULONG qrnNtfsReadRecordSectors(ULN64 lsn, ULONG sectors, BYTE *buf, BOOL ahead);
// Drops every cached record and the kept climb to the root: another
// volume or image may now sit behind the same store.
void qrnNtfsForgetRecords();
// Writes a record in its in-memory form back; records 0 to 3 to $MFTMirr too.
[[nodiscard]] ULONG qrnNtfsFixWriteMft(ULN64 lsn, BYTE *rec);

ULN64 qrnNtfsMft2Lsn(ULN64 mft);
ULN64 qrnNtfsLsn2Mft(ULN64 lsn);          // -1 when not a sector of the MFT
ULN64 qrnNtfsMir2Lsn(ULN64 mft);
ULONG qrnNtfsMftMapped(ULN64 mft);

ULONG qrnNtfsCl2Lsn(ULN64 cl, ULN64, char *, void *);    // FsCl2Lsn
ULONG qrnNtfsLsn2Cl(ULN64 lsn, ULN64, char *, void *);   // FsLsn2Cl
ULN64 ntLsn2Cl(ULN64 lsn);
