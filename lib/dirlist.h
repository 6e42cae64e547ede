// Directory listing: find-first/next/close over the host's directories,
// the file-tree walk with wildcards, attribute conditions, include or
// exclude filters and recursion (lib/window/dirselist.h makes selection
// lists of it).
#pragma once

#include "lib/ovtypes.h"
#include "lib/paths.h"

constexpr int OV_FIND_NAME_SIZE = 512;

// One directory entry; cleared before every entry.
struct OVFINDDATA
{
  ULN64 crtime;                         // status-change time on Unix
  ULN64 actime;
  ULN64 wrtime;                         // modification time
  ULONG attr;                           // OV_FA_DIRECTORY, OV_FA_READONLY
  ULN64 size;
  char  name[OV_FIND_NAME_SIZE];        // without directory
};

struct OVFINDHANDLE;                    // open search, NULL when none

// (full name, entry, user list) -> 0 to go on; anything else ends the walk,
// 18 ending it as a success.
typedef ULONG (*OV_TREE_CALLBACK)(const char *fullname, OVFINDDATA *fd, void *user);

// 0 with an open handle and the first entry matching the wildcard part;
// 18 or another result with *handle NULL.  A directory that cannot be opened
// gives 0 with *handle NULL.
ULONG OvFindFirstFile(const char *spec, OVFINDHANDLE **handle, OVFINDDATA *fd);
// 0, 18 at the end, 206 for an absent handle.
ULONG OvFindNextFile(OVFINDHANDLE *handle, OVFINDDATA *fd);
ULONG OvFindClose(OVFINDHANDLE *handle);
ULONG OvUnixNextFile(OVFINDHANDLE *handle, OVFINDDATA *fd);

// Splits the pattern at its last "/" (backslashes in it become "/"): dir keeps
// the "/", name (optional) gets the rest.  Both OV_PATH_SIZE bytes.
void  ovGetPath(char *spec, char *dir, char *name);

// The identity of a directory (device and file number), which the walk
// keeps so that no directory is entered twice; FALSE when the path is no
// directory (a link to one counts only when follow is set).
BOOL  ovDirIdentity(const char *path, BOOL follow, ULN64 *dev, ULN64 *ino);

// Walks the path pattern with option letters S P D F B I A, an attribute
// mask like "+R-H" and a NULL-terminated filter list (or NULL); 0, the
// callback's result, 225 when aborted, or a find failure.
ULONG OvFileTree(const char *spec, const char *options, const char *attrs, char **filter,
                 OV_TREE_CALLBACK callback, void *user);

// Callbacks of the directory command: one line with date, size, attributes
// and full name; or the name only.
ULONG ovFileTreeOneFile(const char *fullname, OVFINDDATA *fd, void *user);
ULONG ovFileTreeNoPath(const char *fullname, OVFINDDATA *fd, void *user);

// Splits a ";"-separated wildcard list into at most size - 1 allocated
// filters (then NULL) and appends "*" to base; a list without ";" is
// appended to base as it is and the result is NULL.
char **ovWildcard2Filter(char *base, const char *wildcards, char **filter, int size);
void   ovFreeFilter(char **filter, int size);
