// The SN list: the program's one list of sector numbers with a 16-bit
// info value per entry, kept in the mode anchor (snlist, sninfo; element 0
// of snlist is the count, element 0 of sninfo the list flags).  Adding,
// resetting, sorting, the text file it is exported to and imported from,
// the list display and the recovery of the files the entries stand for.
#pragma once

#include "lib/ovtypes.h"

struct QRNRECOVOPTS;

constexpr USHORT QRN_SNF_1ST_PARENT = 0x0001;  // list flag: entry 1 is the parent directory ".."
constexpr USHORT QRN_SNI_DIRENTRY   = 0x8000;  // info: directory or metadata sector
constexpr USHORT QRN_SNI_INDEX      = 0x7FFF;  //       entry index within it
constexpr ULONG  QRN_SN_LINE        = 512;     // longest line of a list file, terminator included
constexpr ULONG  QRN_RECOVER_DEPTH  = 256;     // directory levels a recursive recovery descends (deeper fails, named)

// Tells the list that its info array was just allocated zeroed, so the
// first reset need not clear it (8 MiB the run may never touch).
void qrnListInfoFresh();

// Resets the list to count entries (normally 0) with zeroed infos; 252
// when the count does not fit or list updates are off.
ULONG qrnInitList(ULN64 count, const char *compact, const char *detail);

// Appends one entry; 252 when full or updates are off.  Also the modules'
// per-entry iterator callback (the last two arguments are ignored).
ULONG qrnAdd2List(ULN64 sn, ULN64 info, char *text = nullptr, void *data = nullptr);

// Sorts entries 1..count of list, ascending or descending ("-" in the
// options), dropping duplicates with "u".  Number and info move together
// (info NULL for the anchor's list means its sninfo); with the
// parent-directory flag set, entry 1 stays where it is.
void  qrnSortSectorList(ULN64 *list, const char *options, USHORT *info = nullptr);

int   qrnLsnCompare(const void *a, const void *b);
int   qrnLsnCompDes(const void *a, const void *b);

// Data file "" for none.  Results 0, 110 for a file that cannot be opened,
// 29 short write, 207 short read, 219 no write access, 252 no object or
// list full, or the failing transfer's result.
ULONG qrnExportSectorList(const char *lsnFile, const char *dataFile);
ULONG qrnImportSectorList(const char *lsnFile, const char *dataFile);

// The list command's display; options of the current command.
ULONG qrnDisplaySectorList(char *argument);

void  qrnInitMultiRecover();
ULONG qrnGetMrHandled();
ULONG qrnGetMrRecovered();
ULONG qrnGetMrFailed();
// The first failure's code in the recovery since qrnInitMultiRecover, 0 when
// nothing failed (a failure deep inside a recursive save included).
ULONG qrnGetMrResult();

ULONG qrnRecoverList(const char *destination, QRNRECOVOPTS *options);
ULONG qrnRecoverMulti(const char *destination, QRNRECOVOPTS *options);
ULONG qrnRecoverSingle(ULN64 sn, ULN64 info, const char *destination, QRNRECOVOPTS *options);

// One name component read from a disk, made safe to use inside a folder:
// separators, NUL, control characters become '_', and "", "." and ".."
// become "_", "_." and "_..".  On Windows also what it cannot store:
// < > : " | ? * and a trailing dot or blank become '_', and a device name
// (CON, PRN, AUX, NUL, COM1-9, LPT1-9, with any extension) gets a '_'
// in front.  out holds size bytes.  TRUE when a name the host could not
// store was changed (the Windows rules), for the caller to report.
BOOL  qrnSafeNameComponent(const char *in, char *out, ULONG size);

// destination + "/" + relative path, every component of the path made safe
// and empty ones dropped, so the result never leaves the destination; 206
// when it does not fit.
ULONG qrnRecoverSafePath(const char *destination, const char *relative, char *out, ULONG size);

// Makes the folder and any missing parents (mode 0755); 0 when it exists.
ULONG qrnRecoverMakeFolder(const char *path);
