// JFS inodes, paths and directories: inode numbers and sectors, the
// directory B+tree walks (names, browse lists, lookup and rename in
// place), names and parents of any inode, and the quick inode search.
#pragma once

#include "fs/jfs/jfs_mode.h"

// Pages a dtree walk descends at most.
constexpr ULONG JFS_MAX_DTREE_LEVELS = 32;

// Inode number of an LSN in an allocated extent of map, else all ones.
ULONG qrnJfsLsn2Inode(ULN64 lsn, const QRNJFSIMAP *map);

// 0 with a new 512-byte buffer (the caller frees it) for the types D f k
// y z; 246 for other types, the read's rc, 208.  *type is 'H' when
// nothing was read.
ULONG qrnJfsReadChkInode(ULN64 lsn, BYTE *type, S_JINODE **inode);

// The same, the inode's whole extent read and kept with it: for the file
// information of a listing and the climb to the root of its paths, which
// visit the entries of one folder and the same few folders again.
ULONG qrnJfsReadChkInodeKept(ULN64 lsn, BYTE *type, S_JINODE **inode);

// The dtree node arguments of every slot routine: slot points at slot 1.
struct JFSDNODE
{
  BYTE       *slot;
  ULONG       maxslot;
  const BYTE *sTable;
  ULONG       sCount;
  BOOL        internal;
};

// The node view of a directory inode's root and of a 4 KiB dtree page.
JFSDNODE qrnJfsRootNode(S_JINODE *ino);
BOOL     qrnJfsPageNode(BYTE *page, JFSDNODE *node);

// Name of the leaf entry (or key of the internal entry) at a 0-based slot
// index as the terminal shows it, appended to text (size bytes).
char *qrnJfsFileNameAppend(const BYTE *slot, char *text, size_t size, ULONG index, ULONG maxslot);
// The same name as stored, in UTF-8, appended to text (size bytes).
char *qrnJfsFileNameUtf8(const BYTE *slot, char *text, size_t size, ULONG index, ULONG maxslot);
char *qrnJfsBtspNameAppend(const BYTE *slot, char *text, size_t size, ULONG index, ULONG maxslot);

// 0 not found, 1 found (and with newName renamed in the node), 219 the
// renamed page cannot be written, 252 the new name would leave the key
// order.
ULONG qrnJfsDirSlot2Entry(BOOL loud, const char *name, const char *newName, const JFSDNODE *node, ULONG *found);

BOOL  qrnJfsSearchDinode(ULONG dir, BOOL loud, const char *name, const char *newName, ULONG *found);

ULONG qrnJfsFindPath(ULN64 loud, ULN64, char *path, void *find);             // FsFindPath
BOOL  qrnJfsInode2Parent(ULN64 lsn, char *path, ULN64 *parent);
ULONG qrnJfsUpdateFileName(ULN64 lsn, ULN64, char *name, void *newName);     // FsUpdateFileName

ULONG qrnJfsMakeBrowseList(ULN64 lsn, ULN64, char *, void *);              // FsMakeBrowseList
// The entries of directory dir (0 when not known: no hard link is told apart).
ULONG qrnJfsDirSlots2List(const JFSDNODE *node, ULONG dir = 0);
// The folder and name of the hard link a list entry's info stands for;
// FALSE for the name the cache holds.
BOOL  qrnJfsLinkName(ULONG inode, ULN64 info, ULONG *parent, char *name, size_t size);
// The link names stay valid until the volume is released.
void  qrnJfsForgetLinks();

BOOL  qrnJfsResolveInodeName(ULN64 lsn, const S_JINODE *ino, BYTE type, ULONG *parent, char *name);
// The name resolution above, and for a live inode without a cached or
// recorded name the entry of its directory: a directory's parent is named
// in its tree root, a file's is searched from the root down.
BOOL  qrnJfsInodeName(ULN64 lsn, const S_JINODE *ino, BYTE type, ULONG *parent, char *name);
BOOL  qrnJfsFindRootInode(ULN64 lsn, char *path, ULN64 *root);

ULONG qrnJfsQuickFindInodes(BOOL verbose, ULONG first, const char *types, const char *name);

// The name/parent cache (FsNpBuild): every directory's entries name their
// inodes; -reset rebuilds, -tree walks from the root only, -debug reports.
ULONG qrnJfsNpBuild(ULN64, ULN64, char *, void *);
void  qrnJfsFreeNames();

// The sector lookup table of the volume (FsSltBuild); -M[:n] writes the
// cached names into the inodes for recovery, -L:lsn starts the directory
// walk elsewhere.  The error flags it leaves are explained by
// qrnJfsDispError (FsDispError).
extern ULONG qrnJfsWriteMagicNames;
ULONG qrnJfsSltBuild(ULN64, ULN64, char *, void *);
ULONG qrnJfsDispError(ULN64 flags, ULN64, char *lead, void *);
