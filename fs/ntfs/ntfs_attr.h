// Attributes and runlists: lookup through attribute lists and extension
// records, runlist decoding and encoding, value reads.
#pragma once

#include "fs/ntfs/ntfs_ondisk.h"

// Walks the attributes of a record of recBytes bytes: the next attribute
// at *offset that lies whole inside the record, or null at the end marker,
// at a length that does not advance, or past the record.
const S_MFTATTR *ntNextAttr(const BYTE *rec, ULONG recBytes, ULONG *offset);

BOOL  qrnNtfsAttrNameMatch(const S_MFTATTR *a, const char *name);
BOOL  qrnNtfsElemNameMatch(const A_ATTRELEM *e, const char *name);

// 0 found, 232 not found, 217 stopped at a non-matching attribute list.
ULONG qrnNtfsGetMftAttrRef(BYTE *rec, ULONG type, USHORT id, const char *name, S_MFTATTR **attr);
// The lookup of the attribute with the type and id of the given header;
// nothing is changed.
ULONG qrnNtfsUpdateMftAttr(BYTE *rec, const S_MFTATTR *attr);

[[nodiscard]] ULONG qrnNtfsSpNonRes(BYTE *rec, ULONG type, USHORT id, const char *name, QRNISPACE *out);
[[nodiscard]] ULONG qrnNtfsSpAlloc(BYTE *rec, ULONG type, USHORT id, const char *name, QRNISPACE *out);
[[nodiscard]] ULONG qrnNtfsSpExtern(ULONG mft, ULONG type, USHORT id, QRNISPACE *out);

[[nodiscard]] ULONG qrnNtfsAllocChain(const BYTE *runlist, ULN64 firstVcn, ULN64 expected, ULONG budget,
                                      ULONG stype, ULONG *chunks, S_SPACE **space);
[[nodiscard]] ULONG qrnNtfsMkRunList(ULONG chunks, const S_SPACE *space, ULONG *length, BYTE **runlist);

[[nodiscard]] ULONG qrnNtfsGetMftAttrData(BYTE *rec, ULONG type, USHORT id, const char *name, ULONG maximum,
                                          ULONG *size, BYTE **data);
[[nodiscard]] ULONG qrnNtfsMftLsnAttrData(ULN64 lsn, ULONG type, USHORT id, const char *name, ULONG maximum,
                                          ULONG *size, BYTE **data);
[[nodiscard]] ULONG qrnNtfsMftLsn2Alloc(ULN64 lsn, ULONG type, USHORT id, BYTE *stype, QRNISPACE *out);

// Shows the space of an attribute with the allocation check of the record's
// data; the check's result.
ULONG qrnNtfsSpDisplay(BYTE *rec, ULONG type, USHORT id);

// Frees what a space holds (chunks or resident copy) and empties it.
void  ntFreeSpace(QRNISPACE *s);
