// The text of a partition record's unique id, as the partition lists, the
// XML overview and the partition display show it.
#pragma once

#include "lib/ovtypes.h"
#include "partition/diskinfo.h"

// Writes the id into str (QRN_UID_TEXTLEN + 1 bytes) and returns str: a
// braced GUID or UUID, or a FAT/exFAT or NTFS volume serial as blkid prints
// it; an empty text when the record has none.
char *qrnPartUuidText(char *str, const QRNPARTINFO *p);
