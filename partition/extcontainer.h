// The extended container of an MBR: its types and where it starts.
#pragma once

#include "lib/ovtypes.h"

// Relative start of the first extended entry of the MBR of the default
// store; 0 when none, unreadable or without signature.
ULONG qrnEbrBase();

// TRUE for the extended-container types 0x05, 0x0F, 0x15, 0x85, 0x8F.
BOOL  qrnIsExtendedType(BYTE type);
