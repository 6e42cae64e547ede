// Function tracing: indented entry, return and detail lines written through
// OvPrint (normally to the log only), or at levels 1 to 9 the name of each
// function entered shown on the desktop's top line.
#include "lib/trace.h"
#include "lib/deskcalls.h"
#include "lib/logfile.h"
#include "lib/print.h"
#include "lib/timer.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <time.h>

ULONG OvTrLevel    = 0;
BOOL  OvTrLogOnly  = TRUE;
ULONG OvTrSlowDown = 0;
BOOL  OvTrTstamp   = FALSE;
int   OvTrIndent   = 0;

// Set while a trace line is being produced.  Functions called on the way
// (the screen switch, the print routine, the desktop top line) may trace
// themselves; their lines are dropped instead of recursing without end.
static BOOL ov_tr_busy = FALSE;

// Even levels leave out these high-volume families (compared on 9 characters).
static const char *const ovTrSkipPrefix[] =
{
  "OvSetMenu", "OvSetList", "ovaParseN", "ovaReadAn", "ovTextSea", "ovFileTre",
  "ovFileDir", "ovFindNex", "ovRecursi", "ovTrueNam", "OvSelSort", "OvSelComp",
  "OvSelSetI", "OvSelGetM", "OvSelItem", "OvFreeMem",
};

static void ovTrWait(ULONG ms)
{
  if (ms != 0)
  {
    struct timespec ts;

    OvPrintFlush();                     // slowed down to be watched
    ts.tv_sec  = ms / 1000;
    ts.tv_nsec = (long)(ms % 1000) * 1000000L;
    while (nanosleep(&ts, &ts) != 0)
    {
    }
  }
}

// The leader of a trace line (time stamp, thread number, reset, indent) into
// buf; returns its length.  Waits the slow-down first.
static size_t ovTrLeaderText(char *buf, size_t size)
{
  char stamp[64]  = "";
  char thread[16] = "";

  ovTrWait(OvTrSlowDown);
  if (OvTrTstamp)
  {
    double seconds = (double)OvTmrSetTimer(0) / 1000000000.0;
    snprintf(stamp, sizeof(stamp), "%s%12.6lf ", ansi[8], seconds);
    snprintf(thread, sizeof(thread), "%2.2u ", 1u);
  }
  int indent = (OvTrIndent > 0) ? OvTrIndent : 0;
  int n = snprintf(buf, size, "%s%s%s%*.*s", stamp, thread, ansi[OV_ANSI_RESET], indent, indent, "");
  if (n < 0)
  {
    buf[0] = 0;
    return 0;
  }
  return ((size_t)n < size) ? (size_t)n : size - 1;
}

// One trace line: leader and text handed to OvPrint as one piece, so that the
// log is written (and re-opened) once per line.
static void ovTrVPrint(const char *fmt, va_list ap)
{
  static char line[4096];
  size_t used = ovTrLeaderText(line, sizeof(line));
  vsnprintf(line + used, sizeof(line) - used, fmt, ap);
  OvPrint("%s", line);
}

static void ovTrPrint(const char *fmt, ...) __attribute__((format(gnu_printf, 1, 2)));
static void ovTrPrint(const char *fmt, ...)
{
  va_list ap;
  va_start(ap, fmt);
  ovTrVPrint(fmt, ap);
  va_end(ap);
}

static void ovTrUp()
{
  if (OvTrIndent > 0)
  {
    OvTrIndent--;
  }
}

// Screen output off around a trace line while the trace goes to the log only.
static int ovTrScreenOff()
{
  int previous = OvScreenState(2);
  if (OvTrLogOnly)
  {
    OvScreenState(1);
  }
  return previous;
}

static void ovTrScreenRestore(int previous)
{
  OvScreenState(previous);
}

// Picks the trace argument off the vector, or reads the environment variable;
// returns the trace text after the dash, or NULL when there is none.
static const char *ovTrInitText(int *argc, char ***argv, const char *envname)
{
  char **av = *argv;

  if (*argc >= 2 && av[1] != NULL && strlen(av[1]) >= 3 && av[1][0] == '-' &&
      isdigit((unsigned char)av[1][1]) && isdigit((unsigned char)av[1][2]))
  {
    const char *text = av[1] + 1;
    av[1] = av[0];                      // the program name stays in front
    *argv = av + 1;
    *argc -= 1;
    return text;
  }
  const char *env = (envname != NULL) ? getenv(envname) : NULL;
  if (env == NULL || env[0] == 0)       // an empty variable means no trace
  {
    return NULL;
  }
  for (int i = 1; i < *argc; i++)
  {
    if (av[i] != NULL && strncmp(av[i], "-l", 2) == 0)
    {
      return NULL;                      // the command line names its own log
    }
  }
  return env;
}

void OvTraceInitMain(int *argc, char ***argv, const char *envname, const char *logbase)
{
  const char *text = ovTrInitText(argc, argv, envname);
  BOOL        noLog = FALSE;

  if (text == NULL)
  {
    return;
  }
  OvTrLevel = (ULONG)strtoul(text, NULL, 10);
  for (const char *s = text; *s; s++)
  {
    switch (*s)
    {
      case 's':
        OvTrLogOnly = FALSE;
        break;
      case 'r':
        OvSetLogReOpen(TRUE);
        break;
      case 'd':
        OvTrSlowDown = (ULONG)strtoul(s + 1, NULL, 10);
        if (OvTrSlowDown == 0)
        {
          OvTrSlowDown = 100;
        }
        break;
      case 't':
        OvTrTstamp = TRUE;
        break;
      case 'l':
        noLog = TRUE;
        break;
      default:
        break;
    }
  }
  if (!noLog)
  {
    char name[OV_LOGNAME_SIZE];
    snprintf(name, sizeof(name), "%s-%u", (logbase != NULL) ? logbase : "trace", (unsigned)OvTrLevel);
    // Quiet: a trace log that cannot be opened leaves screen and hooks.
    (void)OvAppendToLogFile(name, FALSE);
  }
}

BOOL OvTrFnEnabled(const char *name)
{
  if ((OvTrLevel & 1) != 0)
  {
    return TRUE;
  }
  if (strncasecmp(name, "ovw", 3) == 0)
  {
    return FALSE;
  }
  for (const char *prefix : ovTrSkipPrefix)
  {
    if (strncasecmp(name, prefix, 9) == 0)
    {
      return FALSE;
    }
  }
  return TRUE;
}

void OvTraceSetStamp(BOOL flag)
{
  OvTrTstamp = flag;
}

void OvTraceLeader()
{
  char lead[256];
  ovTrLeaderText(lead, sizeof(lead));
  OvPrint("%s", lead);
}

void OvTraceEnter(const char *name)
{
  ovTrPrint("%sEnter func%s : %s%s%s\n", ansi[5], ansi[OV_ANSI_RESET], ansi[3], name, ansi[OV_ANSI_RESET]);
  OvTrIndent++;
}

void OvTraceReturn(const char *name, ULONG value)
{
  ovTrUp();
  // The space flag of the classic format has no effect on %X; the digits are the same.
  ovTrPrint("%sRet%s:%s%8.8X %s%s%s\n", ansi[5], ansi[OV_ANSI_RESET], ansi[value != 0 ? 12 : 10],
            (unsigned)value, ansi[3], name, ansi[OV_ANSI_RESET]);
}

void OvTraceRetn64(const char *name, ULN64 value)
{
  ovTrUp();
  ovTrPrint("%sRet%s:0x%llX %s%s%s\n", ansi[5], ansi[OV_ANSI_RESET], (unsigned long long)value,
            ansi[3], name, ansi[OV_ANSI_RESET]);
}

void OvTraceRetPtr(const char *name, const void *value)
{
  ovTrUp();
  ovTrPrint("%sRet%s:0x%p %s%s%s\n", ansi[5], ansi[OV_ANSI_RESET], value, ansi[3], name, ansi[OV_ANSI_RESET]);
}

void OvTraceRetBool(const char *name, BOOL value)
{
  ovTrUp();
  ovTrPrint("%sRet%s:%s%s %s%s%s\n", ansi[5], ansi[OV_ANSI_RESET], ansi[value ? 10 : 12],
            value ? "True    " : "False   ", ansi[3], name, ansi[OV_ANSI_RESET]);
}

void OvTraceRetVoid(const char *name)
{
  ovTrUp();
  ovTrPrint("%sReturn void%s: %s%s%s\n", ansi[5], ansi[OV_ANSI_RESET], ansi[3], name, ansi[OV_ANSI_RESET]);
}

void OvTraceRetDouble(const char *name, double value)
{
  ovTrUp();
  ovTrPrint("%sRet%s:%s%8.2lf %s%s%s\n", ansi[5], ansi[OV_ANSI_RESET], ansi[10], value, ansi[3], name,
            ansi[OV_ANSI_RESET]);
}

// ENTER(): reached only with a level other than 0.
void ovTrFnEntry(const char *name)
{
  if (ov_tr_busy)
  {
    return;
  }
  ov_tr_busy = TRUE;
  if (OvTrLevel >= 10)
  {
    if (OvTrFnEnabled(name))
    {
      int screen = ovTrScreenOff();
      OvTraceEnter(name);
      ovTrScreenRestore(screen);
    }
  }
  else
  {
    ovDesktopTopLine(name, 0);
    ovTrWait(OvTrSlowDown);
  }
  ov_tr_busy = FALSE;
}

// TRACES(): reached only when the level reaches the line's threshold.
BOOL ovTrLineWanted(const char *name)
{
  return !ov_tr_busy && OvTrLevel >= 10 && OvTrFnEnabled(name);
}

void ovTrLine(const char *fmt, ...)
{
  va_list ap;
  ov_tr_busy = TRUE;
  int screen = ovTrScreenOff();
  va_start(ap, fmt);
  ovTrVPrint(fmt, ap);
  va_end(ap);
  ovTrScreenRestore(screen);
  ov_tr_busy = FALSE;
}

// The return forms: reached only at level 10 and above.
static BOOL ovTrRetBegin(const char *name, int *screen)
{
  if (ov_tr_busy || !OvTrFnEnabled(name))
  {
    return FALSE;
  }
  ov_tr_busy = TRUE;
  *screen    = ovTrScreenOff();
  return TRUE;
}

static void ovTrRetEnd(int screen)
{
  ovTrScreenRestore(screen);
  ov_tr_busy = FALSE;
}

void ovTrFnRetU32(const char *name, ULONG value)
{
  int screen;
  if (ovTrRetBegin(name, &screen))
  {
    OvTraceReturn(name, value);
    ovTrRetEnd(screen);
  }
}

void ovTrFnRetU64(const char *name, ULN64 value)
{
  int screen;
  if (ovTrRetBegin(name, &screen))
  {
    OvTraceRetn64(name, value);
    ovTrRetEnd(screen);
  }
}

void ovTrFnRetPtr(const char *name, const void *value)
{
  int screen;
  if (ovTrRetBegin(name, &screen))
  {
    OvTraceRetPtr(name, value);
    ovTrRetEnd(screen);
  }
}

void ovTrFnRetBool(const char *name, BOOL value)
{
  int screen;
  if (ovTrRetBegin(name, &screen))
  {
    OvTraceRetBool(name, value);
    ovTrRetEnd(screen);
  }
}

void ovTrFnRetVoid(const char *name)
{
  int screen;
  if (ovTrRetBegin(name, &screen))
  {
    OvTraceRetVoid(name);
    ovTrRetEnd(screen);
  }
}

void ovTrFnRetDouble(const char *name, double value)
{
  int screen;
  if (ovTrRetBegin(name, &screen))
  {
    OvTraceRetDouble(name, value);
    ovTrRetEnd(screen);
  }
}
