// The volume label kept as a special entry of the FAT root directory.
#pragma once

#include "lib/ovtypes.h"

// Label of the FAT volume whose boot record is given and which starts at
// LSN base of the default store: TRUE with the 11 name bytes and a zero
// in label (12 bytes); label is left alone otherwise.
BOOL  qrnFatRootLabel(const BYTE *bootRecord, ULN64 base, char *label);

// FsSetAltBrecLabel: writes the label into the root directory of the
// current volume, over the label entry or else into the first free or
// deleted entry.  0, 208, 252 (no place or a read error) or the write's
// error.  The caller has confirmed.
ULONG qrnFatSetAltBrecLabel(ULN64 sn, ULN64 info, char *label, void *data);
