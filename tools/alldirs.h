// The sectors of every directory of a volume as one space, gathered by a
// module's tree walk: the root's space first, then each directory's own.
#pragma once

#include "lib/ovtypes.h"
#include "store/anchor.h"
#include "tools/sspace.h"

// rootChunks/rootSpace (taken over) start the space; iterator walks the
// whole tree for directories ('d') and calls perDir for each, which joins
// that directory's space to the record's.  progress goes to the walk's
// flag.  On a failed walk nothing is handed out and its code returned.
ULONG qrnAllDirs2Space(ULN64 root, ULONG rootChunks, S_SPACE *rootSpace, QRN_FS_FUNC iterator, QRN_FS_FUNC perDir,
                       ULN64 progress, ULONG *chunks, S_SPACE **space);
