// The XFS primary superblock (LSN 0), all numbers big-endian, as far as
// the module uses it.
//
//   offset  size  field
//        0     4  magic "XFSB"
//        4     4  block size in bytes
//        8     8  data blocks
//       32    16  volume UUID
//       84     4  blocks per allocation group
//       88     4  allocation groups
//      100     2  version flags; the low 4 bits are the format version
//      102     2  sector size
//      104     2  inode size
//      106     2  inodes per block
//      108    12  volume label, not terminated when 12 characters long
//      128     8  inodes allocated
//      136     8  free inodes
//      144     8  free data blocks
//      224     4  CRC-32C of the superblock sector (version 5), little-endian
#pragma once

#include "lib/ondisk.h"
#include "lib/ovtypes.h"

#pragma pack(push, 1)
struct S_XFSUP
{
  char     magic[4];          // 0x00
  QRN_BE32 blockSize;         // 0x04
  QRN_BE64 dataBlocks;        // 0x08
  QRN_BE64 rtBlocks;          // 0x10
  QRN_BE64 rtExtents;         // 0x18
  BYTE     uuid[16];          // 0x20
  QRN_BE64 logStart;          // 0x30
  QRN_BE64 rootIno;           // 0x38
  QRN_BE64 rbmIno;            // 0x40
  QRN_BE64 rsumIno;           // 0x48
  QRN_BE32 rtExtSize;         // 0x50
  QRN_BE32 agBlocks;          // 0x54
  QRN_BE32 agCount;           // 0x58
  QRN_BE32 rbmBlocks;         // 0x5C
  QRN_BE32 logBlocks;         // 0x60
  QRN_BE16 version;           // 0x64
  QRN_BE16 sectSize;          // 0x66
  QRN_BE16 inodeSize;         // 0x68
  QRN_BE16 inoPerBlock;       // 0x6A
  char     label[12];         // 0x6C
  QRN_BE64 logs;              // 0x78
  QRN_BE64 iCount;            // 0x80
  QRN_BE64 iFree;             // 0x88
  QRN_BE64 fdBlocks;          // 0x90
  BYTE     rest1[224 - 152];  // 0x98
  QRN_LE32 crc;               // 0xE0, little-endian
  BYTE     rest2[512 - 228];  // 0xE4
};
#pragma pack(pop)
static_assert(sizeof(S_XFSUP) == 512);

constexpr ULONG XFS_LABEL_LEN   = 12;
constexpr ULONG XFS_VERSION_CRC = 5;

