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
  char  magic[4];             // 0x00
  BYTE  blockSize[4];         // 0x04
  BYTE  dataBlocks[8];        // 0x08
  BYTE  rtBlocks[8];          // 0x10
  BYTE  rtExtents[8];         // 0x18
  BYTE  uuid[16];             // 0x20
  BYTE  logStart[8];          // 0x30
  BYTE  rootIno[8];           // 0x38
  BYTE  rbmIno[8];            // 0x40
  BYTE  rsumIno[8];           // 0x48
  BYTE  rtExtSize[4];         // 0x50
  BYTE  agBlocks[4];          // 0x54
  BYTE  agCount[4];           // 0x58
  BYTE  rbmBlocks[4];         // 0x5C
  BYTE  logBlocks[4];         // 0x60
  BYTE  version[2];           // 0x64
  BYTE  sectSize[2];          // 0x66
  BYTE  inodeSize[2];         // 0x68
  BYTE  inoPerBlock[2];       // 0x6A
  char  label[12];            // 0x6C
  BYTE  logs[8];              // 0x78
  BYTE  iCount[8];            // 0x80
  BYTE  iFree[8];             // 0x88
  BYTE  fdBlocks[8];          // 0x90
  BYTE  rest1[224 - 152];     // 0x98
  BYTE  crc[4];               // 0xE0, little-endian
  BYTE  rest2[512 - 228];     // 0xE4
};
#pragma pack(pop)
static_assert(sizeof(S_XFSUP) == 512);

constexpr ULONG XFS_LABEL_LEN   = 12;
constexpr ULONG XFS_VERSION_CRC = 5;

