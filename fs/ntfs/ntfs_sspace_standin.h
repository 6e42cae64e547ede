// STAND-IN: the sector-space records and operations that the sector tools
// bring, with the contracts the NTFS module relies on, until those tools
// land.  The bodies are weak, so the real ones replace them.
#pragma once

#include "lib/ovtypes.h"

constexpr ULN64 QRN_SPARSE_LSN = (ULN64)-6;   // start of a chunk without sectors
constexpr ULN64 QRN_NO_LSN     = (ULN64)-1;

// One chunk of a sector space.
struct S_SPACE
{
  ULN64 start;          // LSN, QRN_SPARSE_LSN for a sparse chunk
  ULN64 size;           // sectors
  ULONG index;          // NTFS: the chunk's relative sector
  ULONG info;           // low 7 bits a sector-type letter
};

// A sector space with its byte size, or a resident value (chunks 0).
struct QRNISPACE
{
  ULONG    chunks;      // 0 = resident data in space
  S_SPACE *space;       // the chunk array, or the resident bytes
  ULN64    bytesize;
  ULN64    meta;        // LSN of the record holding resident data
  BYTE     metaType;    // that record's type letter
  USHORT   offset;      // of the resident data in that record
  ULONG    clsize;      // sectors per cluster or block
  void    *xattrs;
  ULONG    xasize;
  USHORT   xatype;
};

ULN64 qrnSspaceSectors(BOOL leaveOutSparse, ULONG chunks, const S_SPACE *space);
ULN64 qrnSspaceRsn2Lsn(ULONG chunks, const S_SPACE *space, ULN64 rsn);
ULN64 qrnSspaceLsn2Rsn(ULONG chunks, const S_SPACE *space, ULN64 lsn);
[[nodiscard]] ULONG qrnSspaceReadFilePart(ULONG chunks, const S_SPACE *space, ULN64 first, ULONG count, BYTE *buf);
[[nodiscard]] ULONG qrnSspaceWriteFilePart(ULONG chunks, const S_SPACE *space, ULN64 first, ULONG count, const BYTE *buf);
[[nodiscard]] ULONG qrnSspaceJoin(ULONG c1, S_SPACE *s1, ULONG c2, S_SPACE *s2, ULONG *cOut, S_SPACE **sOut);
