// Directory indexes: the path search, the browse list and the climb from a
// record to the root directory through its parents.  Nothing here writes.
#pragma once

#include "fs/ntfs/ntfs_ondisk.h"

constexpr ULONG NTFS_DIR_DEPTH = 100;   // index levels walked at most
constexpr ULONG NTFS_NAME_UTF8 = 1024;  // bytes a name takes in UTF-8, 255 units at most

// A browse-list entry's info is a tag of the directory entry's parent and
// name (hard links: one record, several entries).  Searches that want a
// name pass the tag on as NTFS_WANT_TAG | low bits, else a parent MFT
// number, or 0 for any.
constexpr USHORT NTFS_INFO_TAG = 0x8000;
constexpr ULN64  NTFS_WANT_TAG = 1ULL << 63;

USHORT qrnNtfsNameTag(const S_FILENAME *fn);
// The wanted parent or tag of a list entry's info (a tag, or the parent's LSN).
ULN64  qrnNtfsInfo2Wanted(ULN64 info);

ULONG qrnNtfsFindPath(ULN64 verbose, ULN64, char *path, void *find);          // FsFindPath
ULONG qrnNtfsMakeBrowseList(ULN64 lsn, ULN64, char *options, void *);         // FsMakeBrowseList

// Index root value of a record into a new buffer; TRUE when read.
BOOL  qrnNtfsMft2DirEntries(ULN64 mft, BYTE **value, ULONG *size);
BOOL  qrnNtfsDirIndx2Entry(ULN64 dirMft, BOOL verbose, const char *name, const BYTE *root, ULONG rootSize,
                           ULN64 *mft, ULN64 *size);
ULN64 qrnNtfsBtree2Lsn(ULN64 dirMft, ULN64 vcn);
[[nodiscard]] ULONG qrnNtfsReadFixIndx(ULN64 lsn, BYTE **buf);

// name receives NTFS_NAME_UTF8 bytes at most.
ULONG qrnNtfsMft2NameInfo(BYTE *rec, BOOL dos, ULN64 *parent, ULN64 *size, char *name);
// Drops the kept climb of the last folder to the root.
void  qrnNtfsForgetClimb();
BOOL  qrnNtfsMft2Parent(ULN64 lsn, BOOL verbose, BOOL dos, ULN64 wanted, char *path, ULN64 *parentLsn);
BOOL  qrnNtfsFindRootMft(ULN64 lsn, BOOL verbose, BOOL dos, ULN64 wanted, char *path, ULN64 *rootLsn);
// The same from the record at lsn the caller has read and fixed up, of
// sector type st.
BOOL  qrnNtfsFindRootMftOf(ULN64 lsn, BYTE st, const BYTE *rec, BOOL verbose, BOOL dos, ULN64 wanted, char *path,
                           ULN64 *rootLsn);
