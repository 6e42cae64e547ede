// GENPART, the script that recreates a disk's partitions, and LVMREDO,
// the refresh of its OS/2 LVM information sectors through the lvm command.
#pragma once

#include "lib/ovtypes.h"

// GENPART on the current parsed command: 0, 231 invalid disk or text, 110
// when a script cannot be created, 254 when LVM names had to be left out.
ULONG qrneGenPartScript();

// LVMREDO on the current parsed command: 0, 231 invalid disk, 250 when the
// question is refused, else the result of the last lvm command of the disk
// that ended the work (252 for a partition whose names cannot be passed).
ULONG qrneLvmRedoDlat();

constexpr size_t QRN_LVM_NAME_TEXT = 24;     // 20 characters, two quotes, terminator

// An LVM name of the DLAT (len bytes, not terminated when full) as one
// quoted argument: control characters become '.', the quote is the one it
// does not hold.  With inner set the text goes inside a double-quoted
// argument and takes single quotes only.  FALSE when it cannot stay one
// argument: it holds the command separator, both quotes, with inner set
// either one, or with resolved set "$" or "{{" (a script resolves them).
BOOL  qrnLvmQuotedName(const char *name, size_t len, BOOL inner, BOOL resolved, char *out);
