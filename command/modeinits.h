// The filesystem modules' Init functions, which the mode selection calls,
// and the first-sector probes it uses.  Each Init takes the mode name and
// returns a result code.
#pragma once

#include "lib/ovtypes.h"

ULONG qrnAuxInit(const char *name);
ULONG qrnExtInit(const char *name);
ULONG qrnFatInit(const char *name);
ULONG qrnEfatInit(const char *name);
ULONG qrnHfsInit(const char *name);
ULONG qrnApfsInit(const char *name);
ULONG qrnHpfsInit(const char *name);
ULONG qrnJfsInit(const char *name);
ULONG qrnNtfsInit(const char *name);
ULONG qrnRsrInit(const char *name);
ULONG qrnSwapInit(const char *name);
ULONG qrnDumpInit(const char *name);
ULONG qrnXfsInit(const char *name);

// OS/2 dump partition and JFS recognition of the first sectors.
BOOL  qrnBootsecIsDumpFS(const BYTE *sector, char *label);
BOOL  qrnBootAreaIsJFS(const BYTE *sectors, ULONG count, char *label);

