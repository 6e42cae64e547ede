// Host file layer: wrappers around the system's file calls that report
// failures as result codes, wildcard matching of names and attribute texts.
//
// A file handle is the system's file descriptor; the open functions store 0
// in the caller's handle when they fail.
#pragma once

#include <cstdio>

#include "lib/ovtypes.h"

typedef ULONG OVFHANDLE;

// DOS/OS/2 style attribute flags, as filesystem modules and directory walks
// report them.
constexpr ULONG OV_FA_READONLY  = 0x01;
constexpr ULONG OV_FA_HIDDEN    = 0x02;
constexpr ULONG OV_FA_SYSTEM    = 0x04;
constexpr ULONG OV_FA_DIRECTORY = 0x10;
constexpr ULONG OV_FA_ARCHIVE   = 0x20;

// Largest size OvSetFileSize accepts (128 MiB minus one).
constexpr ULN64 OV_MAX_SETFILESIZE = 0x7FFFFFF;

// Creates the file empty (truncating an existing one).  With prompt set and
// the file existing, asks "File '%s' exists, replace ? [Y/N] : " first.
// 0, 225 when the user declines, 205 when it cannot be created.
[[nodiscard]] ULONG OvCreateEmptyFile(const char *path, BOOL prompt);

// TRUE when the path opens read-only and is not a directory.
BOOL  OvFileExists(const char *path);

[[nodiscard]] ULONG OvFileOpenReadOnly(const char *path, OVFHANDLE *handle);

// Creates with 0666 (before the umask); truncates unless append is set, in
// which case the position moves to the end.
[[nodiscard]] ULONG OvFileOpenForWrite(const char *path, BOOL append, OVFHANDLE *handle);

ULONG OvClose(OVFHANDLE handle);

// TRUE when the file opens read-only; then its size goes to size (optional).
BOOL  OvFileSize(const char *path, ULN64 *size);

// Size of an open file by seeking to its end (the position stays there);
// nothing happens without a size pointer.  0 or a result code.
ULONG OvHandle2FileSize(OVFHANDLE handle, ULN64 *size);

// origin is SEEK_SET, SEEK_CUR or SEEK_END.
[[nodiscard]] ULONG OvFileSeek(OVFHANDLE handle, LLONG offset, int origin);

// Current position, -1 when the system fails.
LLONG OvFilePosition(OVFHANDLE handle);

// Truncates or extends; sizes above OV_MAX_SETFILESIZE give 207 and leave
// the file as it was.
[[nodiscard]] ULONG OvSetFileSize(OVFHANDLE handle, ULN64 size);

// The result code for the current errno.
ULONG OvRcFromErrno();

// The result code for a given errno value.
ULONG ovRcFromErrnoValue(int err);

// Number of pattern characters that are neither "*" nor "?" (0 for NULL).
int   OvStrWcnt(const char *pattern);

// 0 when the name matches the wildcard pattern, -1 when not.  "*" takes the
// first occurrence of the literal text after it; there is no backtracking.
int   OvStrWcmp(const char *name, const char *pattern);

// The same, ignoring case.
int   OvStrWicmp(const char *name, const char *pattern);

// Attribute text, 5 characters and the zero, in the order archive,
// directory, hidden, read-only, system: "ADHRS", a dash for each clear flag.
void  ovFileAttr2String(ULONG attr, char *text);

// TRUE when the name is an existing character device (/dev/null, a terminal).
BOOL  OvIsCharDevice(const char *name);

// The default extension for an output name, except on a character device:
// "/dev/null" must stay itself, not become a new file "/dev/null.log".
char *OvOutputFname(char *name, const char *defext);

// Opens an output file for writing (created 0666 less the umask; flags adds
// O_TRUNC or O_APPEND).  A FIFO without a reader fails at once (ENXIO)
// instead of blocking.  A descriptor, or -1 with errno set.
int   OvOpenOutput(const char *name, int flags);

// The same as a stream, mode "w" or "a" (with "b" as wanted).
FILE *OvOpenOutputFile(const char *name, const char *mode);

// A result file written under a fixed name in a folder others may write
// to: created or emptied for writing as text, never through a symbolic
// link at its last component, and replacing only a regular file.  NULL
// with errno set otherwise.
FILE *OvCreateResultFile(const char *name);
