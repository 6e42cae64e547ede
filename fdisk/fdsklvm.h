// OS/2 LVM information sectors: the LVM callback and the listing callback
// of the LVM walk.
#pragma once

#include "lib/ovtypes.h"
#include "partition/cbinfo.h"

// Sector callback of the LVM iteration: a table, DLAT or LVM signature
// sector at cbi->sn is shown and its PSN added to the sector list; any
// other sector is passed over.  Never asks for a write; always 0.
ULONG qrnFdskLvmWalk(BYTE *sector, ULONG phase, QRNCBINFO *cbi);

// The LVM callback (sector-callback shape; cbi->sn the sector).  With a
// partition in cbi->partInfo it edits that partition's LVM information;
// without, the disk form works on every LVM sector offered: disk name
// (vname), DLAT geometry (count 1), signature erase for partitions no
// longer of type 0x35 (allBbr), else the CRC check that also drops DLAT
// entries of partitions that are gone.  0 go on, 217 write, 252 skip.
ULONG qrnFdskLvmSetInfo(BYTE *sector, ULONG phase, QRNCBINFO *cbi);

// The FDISK command lvm on the current parsed command.
ULONG qrnFdskCmdLvm();

struct QRNPARTINFO;
struct QRNDISKINFO;
struct S_LVPART;

// The partition form of the LVM callback: the partition's DLAT entry, then
// (type 0x35, or with -C) its signature sector, which on a volume without
// one is created together with the reserved area.
ULONG qrnFdskLvmSetPartInfo(BYTE *sector, ULONG phase, QRNCBINFO *cbi);

// A new DLAT header from the disk (name, serial numbers, geometry).  The
// name and serials chosen are left in d, which the caller commits to the
// disk record only once the sector was written.
void  qrnInitLvmDskInfo(BYTE *dlat, QRNDISKINFO *d);

// DLAT entry n recovered from the partition's signature sector (phase 0
// also shows the values); TRUE when there was one.
BOOL  qrnInitInfoFromSig(BYTE *dlat, ULONG n, ULONG phase, const QRNPARTINFO *p);

// Sizes of a volume's reserved area for a partition of that many sectors
// and spt sectors per track: N, m and R.
struct QRNLVMAREA
{
  ULONG tableSize;
  ULONG m;
  ULONG reserved;
};
QRNLVMAREA qrnLvmAreaSizes(ULN64 sectors, ULONG spt);

// Fills a new signature sector for the partition and writes its reserved
// area (fake EBR, both copies of both features).  0 or the first failure.
ULONG qrnInitLvmSigArea(BYTE *sector, const QRNPARTINFO *p, const QRNDISKINFO *d);
ULONG qrnMkFakeEbrSector(ULN64 psn, ULN64 reported);
ULONG qrnMkBadBlockFeature(ULN64 psn, ULONG first, ULONG tableSize, ULONG tableSectors);
ULONG qrnMkDriveLinkFeature(ULN64 psn, ULONG diskSerial, ULONG partSerial);
// Rewrites the link of the old partition serial in one drive-link sector.
ULONG qrnFdskLvmSetDriveLink(ULN64 psn, ULONG diskSerial, ULONG newSerial, ULONG oldSerial);

// The LVM dialog of the windowed application (ui/lvmdlg.h, reached
// through store/uicalls.h): 0 ended normally (also
// when there is no desktop), 2 cancelled; the exit state is left in count:
// next or previous partition, or the hex editor key (F2 the DLAT sector,
// F5/F6 the first sector, F7/F8 the last sector of the partition), else 0.
// The number of values changed in the dialog is added to prefEntry.
constexpr ULONG QRN_LVM_DLG_NEXT = 101;
constexpr ULONG QRN_LVM_DLG_PREV = 102;

// The FDISK command vcu on the current parsed command.
ULONG qrnFdskCmdVcu();

// Set by the partition form when the reserved area of a volume could not
// be made (the iteration only sees a skipped sector); 0 otherwise.
extern ULONG qrnFdskLvmAreaRc;
