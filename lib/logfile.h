// The one log file: what OvPrint writes besides the screen, with automatic
// numbering of new names and size-limited rotation into numbered files.
#pragma once

#include "lib/ovtypes.h"

#include <cstdio>

constexpr int OV_LOGNAME_SIZE = 512;      // every log name buffer, terminator included

// Log state; single-threaded, changed only through the functions below.
extern FILE *log_handle;                  // open log stream, NULL when none
extern char  log_fname[OV_LOGNAME_SIZE];  // full name of the current (or last) log
extern BOOL  log_7bit;                    // 0: the log receives 7-bit text; 1: 8-bit
extern BOOL  log_reopen;                  // close and re-open after every text, else flush
extern ULONG log_maxsize;                 // byte limit of one log file, 0 = none
extern ULONG log_retain;                  // numbered files kept when cycling
extern ULONG log_seq_num;                 // number of the current numbered file
extern ULONG log_written;                 // bytes counted into the current file
extern int   logfile_act;                 // 0 active, 1 paused

constexpr int OV_LOG_ACTIVE = 0;
constexpr int OV_LOG_PAUSED = 1;
constexpr int OV_LOG_QUERY  = 2;

// Starts, switches or stops the log.  NULL or "" closes it (with the closing
// message when verbose); "." re-opens the previous name; any other name is
// auto-numbered ("^"), given the extension "log" when it has none and made
// absolute.  TRUE when a log is open afterwards.
BOOL  OvAppendToLogFile(const char *name, BOOL verbose);

// As OvAppendToLogFile, for a log in a folder others may write to: the file
// actually opened (never through a symbolic link) must be a regular file
// with one link, owned by the effective user and not writable by group or
// others; re-opens and rotation of this log check the same.  Otherwise it
// is ignored with a message and FALSE.
BOOL  OvAppendToCheckedLogFile(const char *name, BOOL verbose);

// Resolves a trailing "^" to the first free name^001.ext .. name^000.ext, or
// appends "." and defext when the name has no extension.  out holds
// OV_LOGNAME_SIZE bytes.  TRUE when the resulting file already exists.
BOOL  OvAutoNumberedFname(const char *name, const char *defext, char *out);

// Closes the open log and re-opens the same name for appending; a failure
// is reported once per run and leaves the log closed.
void  OvCloseReopenLogFile();

void  OvSetLogReOpen(BOOL flag);

// The open stream or NULL.  *ascii7 is TRUE while the log wants 7-bit text,
// *reopen tells whether the log is re-opened after every text; either may be NULL.
FILE *OvQueryLogFile(BOOL *ascii7, BOOL *reopen);

// log_fname while a log is open, else NULL.
char *OvQueryLogName();

// Name of numbered log file 'number' (0: extension "log", n: "l%02u", cycling
// l00..l99 when fewer than 100 are retained) beside log_fname.  out holds
// OV_LOGNAME_SIZE bytes; returns out.
char *OvBuildLogName(ULONG number, ULONG retain, char *out);

// 0 active, 1 paused, 2 only queries; returns the state.
int   OvLogfileState(int state);

void  OvSetLogMaxSize(ULONG bytes);

// Sets the retain count and restarts the numbering at 0.
void  OvSetLogRetain(ULONG count);

// The last step of OvPrint: writes one text of 'length' bytes, already
// stripped of colour sequences and reduced to 7 bits when OvQueryLogFile
// asked for it.  Applies the size limit and rotation first, then closes and
// re-opens the log or flushes it.  Does nothing without a log or while paused.
void  ovLogWriteText(const char *text, ULONG length);
