// The disk, attach and display commands of FDISK mode.  Each one works on
// the current parsed command (word, arguments, options) and returns the
// command's result; the interpreter calls them after its word matching.
#pragma once

#include "lib/ovtypes.h"

ULONG qrnFdskCmdAutoShow();
ULONG qrnFdskCmdApMap();
ULONG qrnFdskCmdBrowse();
ULONG qrnFdskCmdDiskWalk(BOOL walk);
ULONG qrnFdskCmdDiskList();
ULONG qrnFdskCmdDiskSerial();
ULONG qrnFdskCmdAttach();
ULONG qrnFdskCmdDetach();
