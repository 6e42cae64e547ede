// HPFS directories and names: fnode reading, the directory B-tree lookup,
// the parent climb and root search, the path search, the in-place rename,
// the browse list and the directory iterator.
#pragma once

#include "fs/hpfs/hpfs_mode.h"

struct QRNFINDINFO;

constexpr ULONG HPFS_NAME_MAX  = 511;     // longest name or path component
constexpr ULONG HPFS_DEPTH_MAX = 100;     // directory-block levels of one walk

// The entry at offset when it lies whole inside its 2048-byte block, else
// null (a length of 0 or over 289 included); the down pointer of one.
const S_DIRENT *qrnHpfsEntryAt(const BYTE *block, ULONG offset);
ULONG qrnHpfsEntryDown(const S_DIRENT *e);

// 0 with a new one-sector buffer (freed by the caller) for the four fnode
// types; 246 for another type, the read's result, 208.  The type is 'H'
// after a read or allocation failure.
ULONG qrnHpfsReadChkFnode(ULONG lsn, char *type, BYTE **fnode);
// TRUE for a directory fnode, with its top directory block.
BOOL  qrnHpfsFnode2Dirblock(ULONG lsn, ULONG *dirblock);
// The stored 15 characters padded with '-' to the true length; out holds
// 256 bytes.
void  qrnHpfsFnodeName(const BYTE *fnode, char *out);
// The entry named name (any case) in the B-tree below dirblock, as a copy
// with a terminated name that the caller frees; with a fnode LSN and a
// name of 16 or more characters only 15 are compared and the LSN must
// match.  With newName the entry is renamed on disk (same length, and only
// when it still sorts at its place).
S_DIRENT *qrnHpfsDirblockFindEntry(BOOL loud, const char *newName, const char *name, ULONG fnode, ULONG dirblock);
// One step up: TRUE when lsn is an fnode whose parent is another sector.
// path (size bytes, or null) gets the component in front; a broken link
// puts "/XXXXXXXX.DIR/" there.  parent: 0xFFFFFFFF unreadable, 0 broken.
BOOL  qrnHpfsFnode2Parent(ULONG lsn, BOOL loud, char *path, ULONG size, ULONG *parent);
// TRUE when the parent links from start reach the root; search goes on
// at the next sector after a broken chain.  At most budget steps: 32 for a
// search, as many as a path of QRN_MAXPATH bytes has levels for a path.
constexpr ULONG HPFS_CLIMB_MAX  = 32;
constexpr ULONG HPFS_CLIMB_PATH = 256;       // QRN_MAXPATH / 2
BOOL  qrnHpfsFindRootFnode(ULONG start, BOOL loud, BOOL search, char *path, ULONG size, ULONG *root,
                           ULONG budget = HPFS_CLIMB_MAX);
// The len bytes of name, in the volume's code page of index codePage, as
// UTF-8 into out (size bytes); bytes of a code page it does not know stay.
char *qrnHpfsNameUtf8(const char *name, ULONG len, BYTE codePage, char *out, size_t size);
// A typed name (UTF-8) in the code page of the volume's first code-page
// entry, as its directory entries hold names (size bytes with the zero);
// FALSE when a character has no byte there or the code page is unknown.
BOOL  qrnHpfsNameFromUtf8(const char *utf8, char *out, size_t size);

// Handlers
ULONG qrnHpfsFindPath(ULN64 loud, ULN64, char *path, void *record);
ULONG qrnHpfsUpdateFileName(ULN64 lsn, ULN64, char *name, void *newName);
ULONG qrnHpfsMakeBrowseList(ULN64 lsn, ULN64, char *, void *);
ULONG qrnHpfsIterator(ULN64 depth, ULN64 type, char *, void *record);

ULONG qrnHpfsDirblock2List(ULONG depth, ULONG lsn);
ULONG qrnHpfsIterateFnode(ULONG depth, char filter, ULONG lsn, QRNFINDINFO *fi);
