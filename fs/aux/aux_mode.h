// The auxiliary mode: generic sector work on an object whose filesystem
// no module knows, with the filesystem commands of the other modes
// answered by an explanation.
#pragma once

#include "lib/ovtypes.h"

ULONG qrnAuxInit(const char *name);
ULONG qrnAuxClose(ULN64, ULN64, char *, void *);
ULONG qrnAuxWords(const char *word);         // the words past "?"

// FsResizeFS: (new size in sectors, 0, 0, QRNPARTINFO *) -> 0 allowed, 250
// refused; nothing inside the partition is changed.
ULONG qrnAuxTruncate(ULN64 sectors, ULN64, char *, void *partinfo);
