// Minimal tracing until the full trace set-up lands: levels, indentation and
// the entry/return lines, without log handling.
#include "lib/trace.h"
#include "lib/print.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

ULONG OvTrLevel    = 0;
BOOL  OvTrLogOnly  = TRUE;
ULONG OvTrSlowDown = 0;
BOOL  OvTrTstamp   = FALSE;
int   OvTrIndent   = 0;

void OvTraceInitMain(int *, char ***, const char *, const char *) {}
BOOL OvTrFnEnabled(const char *) { return TRUE; }
void OvTraceSetStamp(BOOL flag) { OvTrTstamp = flag; }
void OvTraceLeader() { OvPrint("%*.*s", OvTrIndent, OvTrIndent, ""); }
void OvTraceEnter(const char *name) { OvTraceLeader(); OvPrint("Enter func : %s\n", name); OvTrIndent++; }
static void ovTrUp() { if (OvTrIndent > 0) OvTrIndent--; }
void OvTraceReturn(const char *name, ULONG v) { ovTrUp(); OvTraceLeader(); OvPrint("Ret:% 8.8X %s\n", v, name); }
void OvTraceRetn64(const char *name, ULN64 v) { ovTrUp(); OvTraceLeader(); OvPrint("Ret:0x%llX %s\n", (unsigned long long)v, name); }
void OvTraceRetPtr(const char *name, const void *v) { ovTrUp(); OvTraceLeader(); OvPrint("Ret:0x%p %s\n", v, name); }
void OvTraceRetBool(const char *name, BOOL v) { ovTrUp(); OvTraceLeader(); OvPrint("Ret:%s %s\n", v ? "True    " : "False   ", name); }
void OvTraceRetVoid(const char *name) { ovTrUp(); OvTraceLeader(); OvPrint("Return void: %s\n", name); }
void OvTraceRetDouble(const char *name, double v) { ovTrUp(); OvTraceLeader(); OvPrint("Ret:%8.2lf %s\n", v, name); }

void ovTrFnEntry(const char *name) { if (OvTrLevel >= 10) OvTraceEnter(name); }
BOOL ovTrLineWanted(const char *name) { return OvTrFnEnabled(name); }
void ovTrLine(const char *fmt, ...)
{
  char line[1024];
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(line, sizeof(line), fmt, ap);
  va_end(ap);
  OvTraceLeader();
  OvPrint("%s", line);
}
void ovTrFnRetU32(const char *name, ULONG v) { OvTraceReturn(name, v); }
void ovTrFnRetU64(const char *name, ULN64 v) { OvTraceRetn64(name, v); }
void ovTrFnRetPtr(const char *name, const void *v) { OvTraceRetPtr(name, v); }
void ovTrFnRetBool(const char *name, BOOL v) { OvTraceRetBool(name, v); }
void ovTrFnRetVoid(const char *name) { OvTraceRetVoid(name); }
void ovTrFnRetDouble(const char *name, double v) { OvTraceRetDouble(name, v); }
