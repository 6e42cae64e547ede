// The allocation map of FDISK mode: one character per group of sectors of
// the whole disk, showing the partitioning structures, the free space and
// how full each partition's filesystem is, and the disk's allocated and
// smart-use figures in the mode anchor.  The mode is not switched for the
// map: each partition is asked through its filesystem module's area
// functions (FsAreaClose and FsAreaAllocated of the anchor).
#pragma once

#include "lib/ovtypes.h"

// Grade characters of every allocation map, empty to full: index is
// allocated * 8 / sectors per character.
extern const char mapchar[];

// Area types of the current area.
constexpr char QRN_AREA_BOOT  = 'B';   // partitioning and boot structures: allocated
constexpr char QRN_AREA_FREE  = 'F';   // free space: unallocated
constexpr char QRN_AREA_FSYS  = '!';   // filesystem with an area module: the module answers
constexpr char QRN_AREA_OTHER = '?';   // other filesystem or failed set-up: allocated

// FsAllocated handler of FDISK mode: (LSN, ignored, char *type out or
// NULL, ignored) -> non-zero when the sector is in use (217 when the
// partition's module installed no FsAreaAllocated).
ULONG qrnFdskAreaAllocated(ULN64 sn, ULN64 info, char *type, void *data);

// FsAllocMap handler of FDISK mode: (ignored, ignored, option text of the
// allocation-map command, ignored) -> 0.  An option text starting with
// "~" leaves out the legend.
ULONG qrnFdskAllocMap(ULN64 sn, ULN64 info, char *text, void *data);

// The cached area the last question fell into, as the map sees it: first
// and last sector and the area type; FALSE when there is none.  The map
// counts whole "B", "F" and "?" areas at once through this.
BOOL  qrnFdskCurrentArea(ULN64 *first, ULN64 *last, char *type);

// Forgets the cached area (and closes an area module it started); the next
// question sets a new one up.  For a rebuilt disk model.
void  qrnFdskAreaReset();
