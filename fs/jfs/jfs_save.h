// JFS file data for the recovery: the allocation space of an entry and the
// save of a file or directory inode to a host path.
#pragma once

#include "fs/jfs/jfs_ondisk.h"
#include "tools/sspace.h"

ULONG qrnJfsGetAllocSpace(ULN64 lsn, ULN64, char *, void *space);     // FsGetAllocSpace
// The one-line file information of listings and searches (FsFileInfo):
// lead ":" terse, "!" silent without allocation check.
ULONG qrnJfsFileInfo(ULN64 lsn, ULN64, char *selection, void *lead);
ULONG qrnJfsFileSaveAs(ULN64 lsn, ULN64, char *path, void *opts);    // FsFileSaveAs

// The data of a file inode with every extent at its logical place: gaps
// become sparse chunks, and the file size limits the end.
ULONG qrnJfsRecoverySpace(const S_JINODE *ino, QRNISPACE *is);

// The EA list of an inode (allocated, the caller frees it), and one EA's
// value (allocated, zero terminated); 232 without EAs or that name.
ULONG qrnJfsReadEaInode(const S_JINODE *ino, ULONG *size, BYTE **data);
ULONG qrnJfsEaGetValue(const S_JINODE *ino, const char *name, ULONG *size, BYTE **value);
