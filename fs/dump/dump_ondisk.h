// The OS/2 dump-partition header: sector 0 of the partition, little-endian.
//
//   offset  size  field
//     0x00     4  0
//     0x04     4  dump data size in bytes; 0 = no dump present
//     0x08     4  1
//     0x0C     4  11
//     0x10     1  completion minutes (BCD)
//     0x11     1  hours
//     0x12     1  not shown
//     0x13     1  seconds
//     0x14     1  year within the century
//     0x15     1  century
//     0x16     1  day
//     0x17     1  month
//     0x18     4  maximum dump size in sectors; nonzero
//     0x1C     4  dump data size, second copy
//    0x1FC     4  0
#pragma once

#include "lib/ovtypes.h"

#pragma pack(push, 1)
struct S_DUMPHDR
{
  ULONG zero;                  // 0x00
  ULONG size;                  // 0x04
  ULONG one;                   // 0x08
  ULONG eleven;                // 0x0C
  BYTE  minutes;               // 0x10
  BYTE  hours;                 // 0x11
  BYTE  unused;                // 0x12
  BYTE  seconds;               // 0x13
  BYTE  year;                  // 0x14
  BYTE  century;               // 0x15
  BYTE  day;                   // 0x16
  BYTE  month;                 // 0x17
  ULONG maxSectors;            // 0x18
  ULONG size2;                 // 0x1C
  BYTE  rest[0x1FC - 0x20];    // 0x20
  ULONG zeroEnd;               // 0x1FC
};
#pragma pack(pop)
static_assert(sizeof(S_DUMPHDR) == 512);
