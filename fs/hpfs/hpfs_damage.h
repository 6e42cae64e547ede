// The kinds of damage the HPFS module refuses to work past, each with its
// text, so the one line printed where it is found says what failed and where
// while the caller still gets rc_invalid_data.
#pragma once

#include "lib/ovtypes.h"

enum class HpfsDamage
{
  AllocTooDeep,        // an allocation tree deeper than a walk follows
  AllocLoop,           // an allocation sector already above on the walk
  NotAllocSector,      // a pointer to a sector that is no allocation sector
  EaTooLarge,          // an external EA size past the largest EA list
  DirNoBlock,          // a directory fnode that leads to no directory block
  DirTooDeep,          // a directory tree deeper than a walk follows
  DirLoop,             // a directory block already above on the walk
  NotDirBlock,         // a pointer to a sector that is no directory block
};

const char *qrnHpfsDamageText(HpfsDamage why);

// Prints "HPFS <what> at sector 0x<lsn>: <text>", what formatted from fmt,
// once in a command for each place and kind however often a walk meets it,
// and returns rc_invalid_data.
ULONG qrnHpfsDamage(HpfsDamage why, ULN64 lsn, const char *fmt, ...) __attribute__((format(printf, 3, 4)));
