// The kinds of damage in an EXT block map (the direct and indirect pointers
// of files without extents) that the walk refuses to go past, each with its
// text, so the one line printed where it is found says what failed and
// where while the caller still gets rc_invalid_data.  Extent trees have
// their own reasons (ext_extent.h).
#pragma once

#include "lib/ovtypes.h"

enum class ExtDamage
{
  PointerPastVolume,   // a block pointer names a block the volume does not have
  MapPastVolume,       // a block map holds more blocks than the volume
};

const char *qrnExtDamageText(ExtDamage why);

// Prints "EXT <what> at sector 0x<lsn>: <text>", what formatted from fmt,
// once for a kind and sector in a command however often a walk meets it,
// and returns rc_invalid_data.
ULONG qrnExtDamage(ExtDamage why, ULN64 lsn, const char *fmt, ...) __attribute__((format(printf, 3, 4)));
