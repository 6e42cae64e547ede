// What the disk model, the partitioning-sector views, the FDISK allocation
// map and the sector search ask of the filesystem modules.  The modules sit
// above this layer: each fills its row, at its mode number, when the
// program starts (command/layercalls.cpp makes the calls).  While a row or
// one of its slots is empty, the calls below answer as for a filesystem
// nobody recognises.
#pragma once

#include "lib/ovtypes.h"
#include "store/anchor.h"        // the mode numbers

struct QRNPARTINFO;

// A module lists only the slots it fills; the others stay empty.
struct QRNFSPROBE
{
  // (first 64 KiB of the partition, partition record) -> FALSE when the
  // module recognises its filesystem (fsform set, and where it can label,
  // uuid and uuidPresent), TRUE otherwise; it may read more sectors at the
  // record's basePsn through the default store.
  BOOL  (*identify)(const BYTE *sectors, QRNPARTINFO *p) = nullptr;

  // Label from the root directory or the volume file of the volume whose
  // boot record is given and which starts at basePsn of the default store;
  // TRUE when the label (at most 11 characters and a zero) was replaced.
  BOOL  (*rootLabel)(const BYTE *bootRecord, ULN64 basePsn, char *label) = nullptr;

  // A volume without a boot signature: TRUE (label written) when count
  // sectors from the partition's start hold this filesystem.
  BOOL  (*bootArea)(const BYTE *sectors, ULONG count, char *label) = nullptr;

  // The boot-code verdict line of the boot-sector view.
  ULONG (*bootCodeDetails)(const BYTE *sector) = nullptr;

  // Sets up the area state for the default store's current area limits and
  // installs FsAreaClose and FsAreaAllocated in the mode anchor; 0 when
  // ready, else the map counts the whole partition as allocated.
  ULONG (*areaInit)() = nullptr;

  // The superblock display of one sector; the search's test for one.
  ULONG (*displaySuperBlock)(const BYTE *sector) = nullptr;
  BOOL  (*isSuperBlock)(const BYTE *sector) = nullptr;

  // Rebuilds the boot region's checksum from the region at source and
  // writes it to both regions (area 0), the primary (1) or the spare (2).
  ULONG (*syncBootAreas)(ULN64 source, ULONG area) = nullptr;
};

constexpr ULONG QRN_FS_PROBES = QRNFS_EFAT + 1;

// A module's row; a later call for the same mode replaces it.
void qrnFsProbeRegister(ULONG fsMode, const QRNFSPROBE &row);

// The row of a mode, all slots empty for a mode without one.
const QRNFSPROBE &qrnFsProbe(ULONG fsMode);

// The calls through the rows.  Empty, identify answers TRUE (not this
// filesystem), the label and the boot-area probe FALSE, the superblock
// test FALSE, the boot-code details and the area set-up rc_pending, the
// superblock display its "Unsupported Superblock." line and the boot-area
// sync rc_pending.
BOOL  qrnFsIdentify(ULONG fsMode, const BYTE *sectors, QRNPARTINFO *p);
BOOL  qrnFsRootLabel(ULONG fsMode, const BYTE *bootRecord, ULN64 basePsn, char *label);
BOOL  qrnFsBootArea(ULONG fsMode, const BYTE *sectors, ULONG count, char *label);
ULONG qrnFsBootCodeDetails(ULONG fsMode, const BYTE *sector);
ULONG qrnFsAreaInit(ULONG fsMode);
ULONG qrnFsDisplaySuperBlock(ULONG fsMode, const BYTE *sector);
BOOL  qrnFsIsSuperBlock(ULONG fsMode, const BYTE *sector);
ULONG qrnFsSyncBootAreas(ULONG fsMode, ULN64 source, ULONG area);
