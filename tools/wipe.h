// Wiping: a whole area, only the free space of a filesystem, single listed
// sectors, with a repeated pattern; test mode (-t / -test of the current
// command) does everything but the writes.
#pragma once

#include "lib/ovtypes.h"

constexpr ULONG QRN_WIPE_PROGRESS = 53;     // bar, counters and the summary lines
constexpr ULONG QRN_WIPE_SUMMARY  = 0x10;   // progress bit of every message and summary line
constexpr ULONG QRN_WIPE_PATTERN  = 512;    // longest pattern

// The wipe command: opens the object the options name, asks, wipes.
ULONG qrnWipeCommand(int argc, const char *pattern, const char *first, const char *size);

// 0, 208 without buffers, 246 after a verify difference, or the error
// that ended the wipe; the end of the store counts as success.
ULONG qrnWipeArea(ULN64 first, ULN64 count, ULONG progress, const char *text, BOOL verify,
                  const BYTE *pattern, ULONG length);

ULONG qrnWipeFree(ULN64 first, ULN64 count, ULONG progress, const BYTE *pattern, ULONG length);

// list: count, then the sector numbers; select "!" wipes every one,
// otherwise the mode's FsFileInfo chooses.
ULONG qrnDelWipeList(const ULN64 *list, const BYTE *pattern, ULONG length, const char *select);
ULONG qrnDelWipeSingle(ULN64 lsn, const BYTE *pattern, ULONG length, const char *select);
