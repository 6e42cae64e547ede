// Function tracing: entry, return and detail lines by level.
//
// A traced function writes ENTER() first and leaves through one of the
// RETURN forms.  With tracing off each costs one comparison of OvTrLevel.
#pragma once

#include "lib/ovtypes.h"

extern ULONG OvTrLevel;      // 0 = off
extern BOOL  OvTrLogOnly;    // lines go to the log and non-screen hooks only
extern ULONG OvTrSlowDown;   // milliseconds to wait per line (and per entry below 10)
extern BOOL  OvTrTstamp;     // lines start with a time stamp
extern int   OvTrIndent;     // nesting depth, never below 0

// Start-up: takes a first argument like -100[t][s][l][r][dxx] off the list,
// or reads the environment variable, and opens "<base>-<level>" as the log.
void OvTraceInitMain(int *argc, char ***argv, const char *envname, const char *logbase);

BOOL OvTrFnEnabled(const char *name);
void OvTraceSetStamp(BOOL flag);
void OvTraceLeader();
void OvTraceEnter(const char *name);
void OvTraceReturn(const char *name, ULONG value);
void OvTraceRetn64(const char *name, ULN64 value);
void OvTraceRetPtr(const char *name, const void *value);
void OvTraceRetBool(const char *name, BOOL value);
void OvTraceRetVoid(const char *name);
void OvTraceRetDouble(const char *name, double value);

// The pattern around the trace functions: screen handling, enabled check,
// and the desktop top line at levels 1 to 9.
void ovTrFnEntry(const char *name);
BOOL ovTrLineWanted(const char *name);
void ovTrLine(const char *fmt, ...) __attribute__((format(gnu_printf, 1, 2)));
void ovTrFnRetU32(const char *name, ULONG value);
void ovTrFnRetU64(const char *name, ULN64 value);
void ovTrFnRetPtr(const char *name, const void *value);
void ovTrFnRetBool(const char *name, BOOL value);
void ovTrFnRetVoid(const char *name);
void ovTrFnRetDouble(const char *name, double value);

#define ENTER()            do { if (OvTrLevel != 0) ovTrFnEntry(__func__); } while (0)

#define TRACES(lvl, ...)   do { if (OvTrLevel >= (ULONG)(lvl) && ovTrLineWanted(__func__)) ovTrLine(__VA_ARGS__); } while (0)

#define RETURN(rc)         do { ULONG ov_rv_ = (rc); if (OvTrLevel >= 10) ovTrFnRetU32(__func__, ov_rv_); return ov_rv_; } while (0)
#define RETN64(v)          do { ULN64 ov_rv_ = (v); if (OvTrLevel >= 10) ovTrFnRetU64(__func__, ov_rv_); return ov_rv_; } while (0)
#define RETPTR(p)          do { auto ov_rv_ = (p); if (OvTrLevel >= 10) ovTrFnRetPtr(__func__, (const void *)ov_rv_); return ov_rv_; } while (0)
#define BRETURN(b)         do { BOOL ov_rv_ = (b); if (OvTrLevel >= 10) ovTrFnRetBool(__func__, ov_rv_); return ov_rv_; } while (0)
#define DRETURN(d)         do { double ov_rv_ = (d); if (OvTrLevel >= 10) ovTrFnRetDouble(__func__, ov_rv_); return ov_rv_; } while (0)
#define VRETURN()          do { if (OvTrLevel >= 10) ovTrFnRetVoid(__func__); return; } while (0)
