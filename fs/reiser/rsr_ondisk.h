// The ReiserFS 3.x superblock, little-endian, at byte 65536 of the
// partition (LSN 128); old volumes have it at LSN 16.
//
//   offset  size  field
//        0     4  block count
//        4     4  free blocks
//        8     4  root block
//       44     2  block size in bytes
//       50     2  umount state: 1 unmounted cleanly, bit 0x2 errors
//       52    10  magic "ReIsEr" + version character at 58 ('2', '3', ...)
//       68     2  tree height
//       70     2  bitmap blocks
//       84    16  volume UUID
//      100    16  volume label, not terminated when 16 characters long
//
// Bitmap: one bit per block, least significant bit first; bitmap block 0
// is the block after the superblock, bitmap block g > 0 the first block of
// its group of block size x 8 blocks.
#pragma once

#include "lib/ovtypes.h"

#pragma pack(push, 1)
struct S_RSRSUP
{
  ULONG  blocks;              // 0x00
  ULONG  freeBlocks;          // 0x04
  ULONG  rootBlock;           // 0x08
  BYTE   journal[32];         // 0x0C
  USHORT blockSize;           // 0x2C
  USHORT oidMax;              // 0x2E
  USHORT oidCur;              // 0x30
  USHORT umountState;         // 0x32
  char   magic[10];           // 0x34
  USHORT fsState;             // 0x3E
  ULONG  hash;                // 0x40
  USHORT treeHeight;          // 0x44
  USHORT bitmapBlocks;        // 0x46
  USHORT version;             // 0x48
  USHORT reserved;            // 0x4A
  ULONG  inodeGeneration;     // 0x4C
  ULONG  flags;               // 0x50
  BYTE   uuid[16];            // 0x54
  char   label[16];           // 0x64
  BYTE   rest[512 - 116];     // 0x74
};
#pragma pack(pop)
static_assert(sizeof(S_RSRSUP) == 512);

constexpr ULN64 RSR_LSN_SUPER     = 128;
constexpr ULN64 RSR_LSN_SUPER_OLD = 16;
constexpr ULONG RSR_LABEL_LEN     = 16;
