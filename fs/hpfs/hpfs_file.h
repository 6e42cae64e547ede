// HPFS file data: the allocation walk, the sector space and EAs of an
// fnode, saving to the host, the allocation check and the text helpers.
#pragma once

#include "fs/hpfs/hpfs_mode.h"

#include <functional>

// One leaf run (relative sector, sectors, LSN, in the fnode itself, the
// first run of its tree); a non-zero result ends the walk with it.
using HpfsRunFn   = std::function<ULONG(ULONG rel, ULONG count, ULONG lsn, BOOL top, BOOL first)>;
// Each allocation sector read, with its type letter.
using HpfsAllocFn = std::function<void(ULONG lsn, BYTE type)>;

// Walks the runs in file order until they cover the file length: all slots
// of each node are examined, not only the used ones.  207 for a damaged
// or looping allocation sector, a read's result, or the first run's; tell
// names the damaged sector in a line, for callers that do not report the
// walk's failure in their own words.
ULONG qrnHpfsWalkFnode(const BYTE *fnode, HpfsRunFn run, HpfsAllocFn alloc, BOOL tell = FALSE);

ULONG qrnHpfsSizeEaFnode(ULONG lsn, const BYTE *fnode);
// The EAs as a gathered list the caller frees; size 0 and no list for none.
ULONG qrnHpfsReadEaFnode(ULONG lsn, const BYTE *fnode, ULONG *size, BYTE **data);

// 0 consistent, 207 inconsistent or damaged, 245 beyond the volume.
// Options: 'v' marks and verdict, 's' sizes only.  The counts add up.
ULONG qrnHpfsFnodeCheckAlloc(const BYTE *fnode, const char *options, char type, ULONG *sectors, ULONG *bad,
                             ULONG *first);

// Handlers
ULONG qrnHpfsGetAllocSpace(ULN64 lsn, ULN64, char *, void *record);
// 0 selected, 246 not selected or not an fnode; lead in: "!" counts only,
// ":" no check, "" no printing; lead out: the full path.
ULONG qrnHpfsFileInfo(ULN64 lsn, ULN64, char *selection, void *lead);
ULONG qrnHpfsFnodeSaveAs(ULN64 lsn, ULN64, char *destination, void *options);

// "%Y-%m-%d %H:%M:%S" in UTC, or "-xxxxxxxx-00000000-"; text of 128 bytes.
char *qrnHpfsTime2str(ULONG stamp, char *text);
// Appends the 5 characters of the entry flags E N A X S.
char *qrntrHpfsAttrib(char *text, BYTE flags);
