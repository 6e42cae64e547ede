// Warnings about the disk model: the flag bits that reading the disks left
// in the disk and partition records, turned into ERROR, WARNING and minor
// lines, filtered by the -w option of the current command and by the
// warning level, with hints that are printed once per listing.
#pragma once

#include "lib/ovtypes.h"

struct QRNDISKINFO;
struct QRNPARTINFO;

// Default masks (no -w option): disk warnings without the LVM-geometry and
// OS/2 65535-cylinder lines; partition warnings without the minor ones.
constexpr ULONG QRN_WMASK_DISK_DEFAULT = 0xFFEFFCFF;
constexpr ULONG QRN_WMASK_PART_DEFAULT = 0xFFF81500;
constexpr ULONG QRN_WMASK_MINOR        = 0x7EAFF;
constexpr ULONG QRN_WMASK_ALL          = 0xFFFFFFFF;

// Fixed hint texts, every line indented by 20 blanks.
extern const char qrnFixPbrTip[];
extern const char qrnAlignExtTip[];
extern const char qrnLvmCrcFixTip[];
extern const char qrnLvm20Warning[];
extern const char qrnLvm20FixTip[];

// The masks the -w option of the current command selects; FALSE when it
// asks for nothing at all (-w- or -w:0), then the masks are 0.
BOOL  qrnWarningMasks(ULONG *diskMask, ULONG *partMask);

// Warnings for disk (a disk number or 0xFFFF for all) under the -w option
// of the current command, ending with the count of minor warnings not shown.
void  qrnShowWarnings(USHORT disk);

// One disk's warnings under mask.
void  qrnShowDiskWarnings(QRNDISKINFO *d, ULONG mask);

// One record's warnings (also an extended-container record) under mask;
// counter, when given, gathers the minor warnings hidden by the default
// mask.  With a NULL record it only clears the once-per-listing hints and
// sets the counter to 0.
void  qrnShowPartWarnings(QRNPARTINFO *p, ULONG mask, ULONG *counter);

// attach reads the disks three times (itself, its listing and the open of
// the new disk); while it runs, what one reading told about a disk is not
// told again by the next.  Outside attach everything is told every time.
void  qrnTellOnceScope(BOOL on);
// TRUE when the item of key is to be told: no scope, or its first time in it.
BOOL  qrnTellOnce(ULN64 key);
// TRUE when the scope is on and the item of key was told in it already.
BOOL  qrnToldOnce(ULN64 key);
// OvPrint for a line of a table reading: in the scope a line already
// printed word for word is left out.
void  qrnPrintOnce(const char *fmt, ...) __attribute__((format(gnu_printf, 1, 2)));
// The key of a disk's geometry lines, told by a verbose open of it.
constexpr ULN64 qrnGeoToldKey(USHORT disk)
{
  return ((ULN64)disk << 40) | (1ULL << 39);
}
