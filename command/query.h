// The query command: one number about the disks, partitions, freespace
// areas, the current geometry or the program, printed on one line and
// returned as the command's result so that scripts can test it.
#pragma once

#include "lib/ovtypes.h"

constexpr ULONG QRN_QUERY_UNKNOWN = 0xFFEFFFFE;   // the item was not recognised
constexpr ULONG QRN_QUERY_CUT     = 0x7FFF;       // computed values are cut to this

// Usage lines, NULL-terminated.
extern const char *qrnQueryUsage[];

// Value of the item (its first one to three letters count, any case) for
// the parameter: a disk number, a freespace id, a PID or another partition
// selector such as a drive letter.  An empty item shows the compact
// partition list and gives 0.
ULONG qrnQueryValue(const char *item, const char *argument);
