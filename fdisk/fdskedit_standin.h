// STAND-IN declarations of the FDISK partition edits that are built later:
// the partition form of the LVM callback, and the LVM and VCU commands.
// Contract: each command works on the current parsed
// command and returns its result; each callback has the partition-callback
// shape of the iterators (phase 0 check, 1 work with 217 to write, 2 after
// the write).  Until they land every one of them says in one line that it
// is not available and fails, so nothing reports success for work it did
// not do.  Replace this header and fdskedit_standin.cpp by the real ones.
#pragma once

#include "lib/ovtypes.h"
#include "partition/cbinfo.h"

struct QRNPARTINFO;

// What the stand-ins return: the command did not do its work.
constexpr ULONG QRN_FDSK_NOT_BUILT = rc_cmd_failed;

// Every FDISK command word whose command is not built yet.
ULONG qrnFdskCmdNotBuilt(const char *word);

// The partition form of the LVM callback (sector-callback shape).
ULONG qrnFdskLvmSetPartInfo(BYTE *sectors, ULONG phase, QRNCBINFO *cbi);
