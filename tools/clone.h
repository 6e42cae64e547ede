// Clone and compare of a range of sectors between two stores, in large
// passes; the clone optionally smart (only sectors in use), reversed,
// merging around unreadable sectors or skipping whole areas around them,
// and renaming the OS/2 LVM disk in the sectors it copies.
#pragma once

#include "lib/ovtypes.h"

// Clone flags
constexpr ULONG QRN_CLONE_SMART   = 0x0020;   // -S
constexpr ULONG QRN_CLONE_MERGE   = 0x1000;   // -M
constexpr ULONG QRN_CLONE_REVERSE = 0x2000;   // -R
constexpr ULONG QRN_CLONE_MOVE    = 0x4000;   // -o, overlapping move

constexpr ULONG QRN_CLONE_PASS    = 262144;    // bytes per pass by default
constexpr ULONG QRN_CLONE_PASSMAX = 67108864;  // and at most
constexpr ULONG QRN_CLONE_SKIPDEF = 2048;      // -skipbads without a value
constexpr ULONG QRN_LVM_NAME      = 20;        // LVM disk-name field
constexpr const char *QRN_RETRY_SCRIPT = "d2dretry.qrn";

// 0, 208, 219, 246, 249, 250 or the error that ended the clone; the end of
// a store counts as success.
ULONG qrnCloneStoreArea(ULN64 toStart, ULN64 size, ULONG from, ULONG to, ULN64 fromStart, ULONG flags,
                        ULONG skipBads, ULONG verbosity, const char *oldName, const char *newName);

// 0 for identical ranges, 246 when they differ (or the sector sizes do),
// 208 or a read error.  With list the differing TO sectors go into the
// sector list and the whole range is compared.
ULONG qrnCompareStoreArea(ULN64 toStart, ULN64 size, ULONG from, ULONG to, ULN64 fromStart, ULONG flags,
                          ULONG verbosity, BOOL list);

// The retry script for the areas of cloneBadAreas; disks is the " -d:x -D:y"
// text.  path is the file name (extension qrn added when missing).
ULONG qrnMkAreaCloneScript(const char *path, const char *disks, ULN64 fromStart, ULN64 toStart);

// Renames the LVM disk in every DLAT and signature sector of the buffer
// whose disk name is oldName, with a fresh CRC; the number renamed.
ULONG qrnCloneLvmRename(BYTE *buf, ULONG sectors, ULONG bps, const char *oldName, const char *newName);
