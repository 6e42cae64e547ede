// Selection lists of disks, partitions, freespace areas and IBM Boot
// Manager menu entries, built from the disk model for the menus and
// dialogs.  A rebuild of the model makes every list stale: the lists in
// the anchor are destroyed and built again (qrnSelistsRebuild).
#pragma once

#include "lib/ovtypes.h"

struct OVSELIST;
struct OVSELSORT;

// Slots of the anchor's selists[] that hold the model's lists.
enum : ULONG
{
  QRN_SL_DISK_ALL  = 0,     // disks, with 'ALL disks', accessible ones only
  QRN_SL_DISK_ACC  = 1,     // accessible disks
  QRN_SL_DISK      = 2,     // every disk
  QRN_SL_PART_ALL  = 3,     // partitions, with 'ALL partitions'
  QRN_SL_PART      = 4,     // partitions
  QRN_SL_PART_LOG  = 5,     // partitions, primaries disabled
  QRN_SL_FREE      = 6,     // five freespace lists, 6..10, one per purpose
  QRN_SL_FREE_LISTS = 5,
  QRN_SL_BMGR      = 11,    // Boot Manager menu entries, NULL when none
};

constexpr ULONG QRN_SL_VALUE = 100;        // value of an 'all' or default item; real ones add to it
constexpr ULN64 QRN_SL_TRACK = ~0ULL;      // minimum size of qrnFreeSlEnable: one track of the area

extern const char qrnNoAccesMsg[];
extern const char qrnNoPrimaries[];
extern const char qrnNoLogicals[];
extern OVSELSORT  qrn_part_sort;

// Lists a caller owns (ovSelDestroy); NULL only when memory runs out.
OVSELIST *qrnDiskSelist(BOOL includeAll, BOOL accessibleOnly);
// disks is always 0xFFFF (all disks); kind 'L'/'l' disables primaries,
// 'P'/'p' logical partitions, anything else enables all.
OVSELIST *qrnPartSelist(BOOL includeAll, USHORT disks, char kind);
OVSELIST *qrnFreeSelist();
// NULL also when no partition has a Boot Manager menu name.
OVSELIST *qrnBmgrSelist();

// Enables the areas of a freespace list that suit one purpose: at least
// minimum sectors (QRN_SL_TRACK: the area's track), for creating a
// partition (create) or matching the kind ('*' or 'P' a primary, others a
// logical) on disk (0xFFFF any).  The number of enabled items; the first
// becomes the selected one.
ULONG qrnFreeSlEnable(OVSELIST *list, ULN64 minimum, BOOL create, USHORT disk, char kind);

// Destroys the model's lists in the anchor and builds them again.
void  qrnSelistsRebuild();
