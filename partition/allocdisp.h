// Rules shared by the allocation maps, the file-information displays, the
// partition creation code and the geometry checks: display width, map line
// and character sizes, reliability, alignment unit and default gap.
#pragma once

#include "lib/ovtypes.h"
#include "store/anchor.h"             // qrnGetDisplayMargin
#include "store/geometry.h"           // qrn16bitCylLimitGiB

struct QRNPARTINFO;


// Characters per allocation-map line (option o of the current command).
ULONG  qrnAllocCharsPerLine(char option);

// Clusters or sectors per map character for n items on lines of k characters.
ULONG  qrnAllocItemsPerChar(char option, const char *param, ULONG items, ULONG chars);

// Percentage of a file's allocation that is still good.
ULONG  qrnAllocationReliability(ULN64 total, ULN64 failing);

// Description of the open object with its filesystem name; returns buffer.
char  *qrnDriveDescription(char *buffer);

// Set bits in an array of 32-bit words.
ULONG  qrnUlMapBitCount(const ULONG *map, ULONG words);


// Alignment unit and default gap before a new partition, in sectors; style
// 'G' is GPT, anything else MBR-style.
ULONG  qrnAlignmentSectors(char style, const QRNPARTINFO *p);
ULONG  qrnDefaultGapSectors(char style, const QRNPARTINFO *p);
