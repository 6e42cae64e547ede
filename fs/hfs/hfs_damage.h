// The kinds of damage the HFS+ module refuses to work past, each with its
// text, so the one line printed where it is found says what failed and where
// while the caller still gets rc_invalid_data.
#pragma once

#include "lib/ovtypes.h"

enum class HfsDamage
{
  NodeOffCatalog,      // a node number points outside the catalog file
  IndexNoChild,        // an index record is too short for its child's number
  NotFileOrFolder,     // the record a name leads to is no file or folder
  ParentLoop,          // a chain of thread records leads back to a folder
};

const char *qrnHfsDamageText(HfsDamage why);

// Prints "HFS+ <what> at sector 0x<lsn>: <text>", what formatted from fmt,
// and returns rc_invalid_data.
ULONG qrnHfsDamage(HfsDamage why, ULN64 lsn, const char *fmt, ...) __attribute__((format(printf, 3, 4)));
