// Reading and showing one sector of the default store, decoded by its type,
// hex and text dumps of sector runs, and the navigation record that the
// symbolic sector numbers this, up, down and xtra read.
#pragma once

#include "lib/ovtypes.h"

// All sector numbers are LSNs of the default store.
struct QRNNAVINFO
{
  ULN64  up;          // owning or parent structure
  ULN64  down;        // what the display-next command (an empty line) shows; all ones: none
  ULN64  this_;       // the sector shown last ("this" is a keyword)
  ULN64  xtra;        // an extra related sector
  ULONG  sltPos;      // where the next lookup-table listing starts
  USHORT thisInfo;    // sninfo of this_
  USHORT downInfo;    // sninfo that goes with down
  ULONG  hitOffset;   // byte offset of the last single search hit in this_
};

constexpr ULONG QRN_NO_HIT = ~0U;

extern QRNNAVINFO nav;

// A mode's display handler (FsDisplay) is given the sector's PSN, and its
// own code works with LSNs of the default store (the open partition or
// volume): every mode display converts through this pair.  A PSN before the
// start of the open object, or all ones, gives all ones.
ULN64 qrnDispPsn2Lsn(ULN64 psn);
ULN64 qrnDispLsn2Psn(ULN64 lsn);

// Shows the sector through the mode's own view when it has one, else
// physically; type is a request in and the type used out.
ULONG qrnReadAnDisplay(ULN64 lsn, ULN64 info, BYTE *type);

// Type in: 0, '~' or 0xFE ask for identification ('~' and 0xFE show the
// header only), anything else forces that view.  Out: the type used; after
// a read failure it is unchanged and nothing is printed.
ULONG qrnReadDisplayPhysical(ULN64 psn, BYTE *type);

// Shows contents already read.
ULONG qrnDisplaySector(ULN64 psn, BYTE type, const BYTE *sector);

// Dumps of consecutive sectors, up to bytes; nav down gets the first
// sector not shown.
ULONG qrnSectorAsHex(ULN64 lsn, ULONG bytes, BOOL longFormat);
ULONG qrnSectorAsAscii(ULN64 lsn, ULONG bytes);

// Allocation bit and lookup-table information on one sector; *previous is
// the reference shown by the call before (all ones for none) and is updated.
ULONG qrnDisplaySltIdInfo(ULN64 lsn, ULN64 *previous);

// nav.down, for the command that displays the next sector.
ULN64 qrnNavDown();
