// Objects as command targets: the option letters D, P, V and I (either
// case) name a disk, partition, volume or image that a command works on
// without opening it first.
#pragma once

#include "lib/ovtypes.h"

constexpr ULONG QRN_OBJ_CMD_SIZE   = 512;   // open command built from an object option

// Opens the partition, volume or image that arg, or the current command's
// -p, -v or -i option, names as the current object, with extra (or NULL)
// after the open command.  TRUE when a partition or drive is open after.
BOOL  qrnSelectPartVol(const char *arg, const char *extra);

// Object type (QRNOBJ_) of the store, overridden by the first of the
// letters whose option is given and not "off".
ULONG qrnGetObjectType(ULONG store, const char *letters);

// *type from the store (else the default store), then from the first of
// the letters given; TRUE when that option carries a name or non-zero
// number.
BOOL  qrnGetObjectValue(ULONG store, const char *letters, ULONG *type);

// The command (QRN_OBJ_CMD_SIZE bytes) that opens the object the letters'
// options name: 0 with the command, 0 with an empty one when none is
// given, 250 for an option without value (the open object stays), 231 for
// clashing options or a value that names no object.
ULONG qrnGetObjectOpenCmd(const char *letters, char *cmd);

// Opens that object as the current one; 250 counts as 0.
ULONG qrnSetObjectCurrent(const char *letters, BOOL verbose);
