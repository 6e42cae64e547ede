// Pieces the filesystem modules' boot-record templates share.
#pragma once

#include "lib/ovtypes.h"

// Bytes of the boot code qrnBootHaltCode writes before its message.
constexpr ULONG QRN_BOOT_HALT_CODE = 31;

// Our own boot code at offset at of a 512-byte boot record, loaded at
// 0x7C00: it prints message (placed right behind the code, with its
// terminator) and halts, since no vendor loader code is carried.
void qrnBootHaltCode(BYTE *sector, ULONG at, const char *message);

// Without the partition table: the store's logical geometry as sectors
// per track (0x18), heads (0x1A) and hidden sectors (0x1C, one track),
// with the warning that says so, its lead words in colour.
void qrnBootGeoFromStore(BYTE *sector, const char *colour);
