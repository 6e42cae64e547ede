// The pieces that modules recognising a filesystem by one superblock
// share: finding that superblock at one of its places in a partition,
// filling the partition record from it, and the label and UUID lines
// that close its display.
#pragma once

#include <cstddef>
#include <initializer_list>

#include "lib/ovtypes.h"

struct QRNPARTINFO;

// The sector at the first byte offset (from the partition's start) that
// lies on a sector boundary of the default store and holds a superblock
// isSuper accepts; nullptr when none does or memory runs out.  The buffer
// holds at least 512 bytes, whatever the sector size; OvFreeMemory it.
BYTE *qrnProbeSuperBlock(const QRNPARTINFO *p, std::initializer_list<ULN64> offsets,
                         BOOL (*isSuper)(const BYTE *sector));

// The record's filesystem name, label (length bytes, terminated only when
// shorter) and UUID, which the superblock keeps in text order.
void  qrnProbeSetIdentity(QRNPARTINFO *p, const char *form, const char *label, size_t length, const BYTE *uuid);

// "Volume label" and "Volume UUID" lines for a UUID kept in text order.
void  qrnShowLabelAndUuid(const char *label, ULONG length, const BYTE *uuid);
