// The disk map: each partitionable disk as a row of boxes, one per
// partition and per freespace area, their widths following the sizes.
#pragma once

#include "lib/ovtypes.h"

struct QRNPARTINFO;
struct QRNDISKINFO;

constexpr USHORT QRN_MAP_FRAME_TOP    = 256;   // upper frame lines 256 and 257
constexpr USHORT QRN_MAP_FRAME_TOP2   = 257;
constexpr USHORT QRN_MAP_FRAME_BOT2   = 273;   // lower frame lines 273 and 272
constexpr USHORT QRN_MAP_FRAME_BOT    = 272;
constexpr ULONG  QRN_MAP_LINE_SIZE    = 4400;  // capacity of one map line's text

// Every partitionable disk for disk 0 or 0xFFFF, else that one; option
// '+' verbose (8 content lines), '-' minimal (no frame lines).  231 with a
// message for a disk number beyond the partitionable disks.
ULONG qrnShowMap(USHORT disk, char option);

// One disk, its widths computed by qrnShowMap.
void  qrnShowDiskMap(USHORT disk, char option);

// One line of one disk: 0..7 content, 256/257 upper and 273/272 lower frame.
void  qrnShowDiskMapLine(USHORT disk, USHORT line);

// Appends one freespace box to text (QRN_MAP_LINE_SIZE bytes); work is a
// scratch buffer of at least 64 bytes.  Returns text.
char *qrnAddDiskMapFree(char *text, QRNPARTINFO *area, QRNDISKINFO *d, USHORT line, char *work);
