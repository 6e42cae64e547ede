// JFS sector identification, type descriptions and the decoded displays.
#pragma once

#include "lib/ovtypes.h"

ULONG qrnJfsIdent(ULN64 lsn, ULN64, char *type, void *sector);     // FsIdent
ULONG qrnJfsStype(ULN64, ULN64, char *type, void *text);           // FsStype
ULONG qrnJfsDispl(ULN64 psn, ULN64, char *type, void *sector);     // FsDisplay
