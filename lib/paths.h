// Path search and path names: finding files by name, making directory
// trees, clean absolute directory names, short names and name splitting.
//
// Paths use "/"; a backslash typed by a user becomes "/" where a path
// enters these functions.  Path buffers hold OV_PATH_SIZE bytes.
#pragma once

#include <cstdio>

#include "lib/ovtypes.h"

constexpr size_t OV_PATH_SIZE = 512;       // including the terminating zero

// First element of the ":"-separated list in the environment variable for
// which element/fname opens for reading, copied to fullname and returned;
// NULL when there is none.
char *OvFindByPath(const char *fname, const char *envvar, char *fullname);

// Opens fname for reading: as given, then in the -dir directory, then in
// the executable's directory, then along PATH.  The full name opened goes
// to fullname (untouched when nothing is found); NULL when nothing opens.
FILE *OvFindAndOpenFile(const char *fname, const char *pathdesc, char *fullname);

// The directory of the running program, ending in "/" (OV_PATH_SIZE bytes).
char *ovExeDirectory(char *dir);

// The full name of the running program's file as the system knows it
// (/proc/self/exe, the module's path on Windows), whatever argument 0
// says; FALSE when the system cannot tell.
BOOL  ovExeRealPath(char *path, size_t size);

// A full path the system gave back (the module's, the current folder), in
// a form the file calls can open: wine names one outside every drive
// "unix\..." (its NT name with the "\??\" cut off), which would be
// taken as relative to the current folder; it gets back its "\\?\"
// prefix.  Any other path is left as it is; FALSE when the longer form
// does not fit in size bytes.
BOOL  ovUsableSystemPath(char *path, size_t size);

// 0 when the directory exists or was made (parents first), 80 when a
// non-directory is in the way, 203 when making it fails.
[[nodiscard]] ULONG OvMakePath(const char *path);

// Short 8.3 form of every component of a long name; returns the length of
// the result when a component had to be shortened, else 0.
ULONG OvMake8dot3(const char *longname, char *shortname);

// Clean absolute name: 0 for a directory (or anything not a regular file),
// 80 for a regular file, 2 when it does not exist.  With strip set a file
// name is cut off; truename (optional) receives the name, with a "/"
// appended for directories and whenever strip is set.
ULONG OvTrueNameDir(const char *path, BOOL strip, char *truename);

// The current directory ending in "/"; the buffer must have room for it.
char *OvGetCwd(char *buf, size_t size);

// The part after the last "/" (else the last ":"), or the whole path.
const char *OvGetBaseName(const char *path);
char       *OvGetBaseName(char *path);

// Cuts the path at its last "/", returning the removed name part; NULL
// (path unchanged) when there is no "/".
char *OvStripBaseName(char *path);

// Appends "." and defext when the name has no extension of at most three
// characters after its last "/"; returns fname.
char *OvFnameExtension(char *fname, const char *defext);

// Removes an extension of at most three characters; returns fname.
char *OvStripExtension(char *fname);
