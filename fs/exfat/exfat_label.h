// The volume label entry of the exFAT root directory.
#pragma once

#include "fs/exfat/exfat_ondisk.h"
#include "lib/ovtypes.h"

#include <functional>

// Label of the exFAT volume whose boot sector is given and which starts at
// LSN base of the default store, from its first root cluster: TRUE with at
// most 11 characters and a zero in label (12 bytes).
BOOL  qrnEfatRootLabel(const BYTE *bootRecord, ULN64 base, char *label);

// Writes the label (at most 11 characters) over the label entry of the
// current volume's root, or into its first free or deleted entry: 0, 208,
// 252 (no place or a read error) or the write's error.  The caller has
// confirmed.
ULONG qrnEfatSetRootLabel(const char *label);

// Hands each 32-byte entry of the first root cluster of the volume whose
// boot sector is given (at LSN base of the default store) to fn until it
// answers TRUE: TRUE then, FALSE at the cluster's end or a read error.
BOOL  qrnEfatRootScan(const S_EFAT *bs, ULN64 base, const std::function<BOOL(const S_EFATDIR *)> &fn);
