// APFS objects as the module reads them, little-endian.  Every object
// block starts with the object header:
//
//   offset  size  field
//        0     8  Fletcher-64 checksum over the rest of the block
//        8     8  object ID
//       16     8  transaction ID (non-zero)
//       24     2  object type (low 16 bits of a 32-bit field)
//       28     4  object subtype
//
// Container superblock (type 1, block 0): magic "NXSB" at 32, block size
// (u32) at 36, block count (u64) at 40, UUID at 72, volume IDs from 184.
// Volume superblock (type 13): magic "APSB" at 32, name text at 704.
#pragma once

#include "lib/ovtypes.h"

#include <cstring>

#pragma pack(push, 1)
struct S_APFS_OBJHDR
{
  ULN64  checksum;            // 0x00
  ULN64  oid;                 // 0x08
  ULN64  xid;                 // 0x10
  USHORT type;                // 0x18
  USHORT typeFlags;           // 0x1A
  ULONG  subtype;             // 0x1C
};
#pragma pack(pop)
static_assert(sizeof(S_APFS_OBJHDR) == 32);

constexpr ULONG APFS_MAGIC_OFS     = 32;
constexpr ULONG APFS_DEF_BLOCKSIZE = 4096;
constexpr ULONG APFS_MAX_BLOCKSIZE = 65536;

inline ULONG apfsU32(const BYTE *b, ULONG ofs)
{
  ULONG v;

  memcpy(&v, b + ofs, sizeof(v));
  return v;
}

inline ULN64 apfsU64(const BYTE *b, ULONG ofs)
{
  ULN64 v;

  memcpy(&v, b + ofs, sizeof(v));
  return v;
}

inline USHORT apfsU16(const BYTE *b, ULONG ofs)
{
  USHORT v;

  memcpy(&v, b + ofs, sizeof(v));
  return v;
}
