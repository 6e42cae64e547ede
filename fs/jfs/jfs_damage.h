// The kinds of damage the JFS module refuses to work past, each with its
// text, so the one line printed where it is found says what failed and where
// while the caller still gets rc_invalid_data.
#pragma once

#include "lib/ovtypes.h"

enum class JfsDamage
{
  XtreeLoop,           // an xtree page is reached again below itself
  XtreeTooDeep,        // an xtree page lies deeper than a walk follows
  NotXtreePage,        // what an xtree entry points to is no xtree page
  NotDirectory,        // a directory was asked for, the inode is none
};

const char *qrnJfsDamageText(JfsDamage why);

// Prints "JFS <what> at sector 0x<lsn>: <text>", what formatted from fmt,
// once for a kind and sector in a command however often a walk meets it,
// and returns rc_invalid_data.
ULONG qrnJfsDamage(JfsDamage why, ULN64 lsn, const char *fmt, ...) __attribute__((format(printf, 3, 4)));
