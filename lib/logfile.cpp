// The log file behind OvPrint: naming, opening, rotation at a size limit.
//
// The log is closed and re-opened after every text by default, so that a
// crash of the program or the machine loses nothing already printed.  The
// write path runs at the end of OvPrint and is therefore never traced.
#include "lib/logfile.h"
#include "lib/fileowner.h"
#include "lib/args.h"
#include "lib/files.h"
#include "lib/nametext.h"
#include "lib/paths.h"
#include "lib/print.h"
#include "lib/trace.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FILE *log_handle  = NULL;
char  log_fname[OV_LOGNAME_SIZE] = "logfile";
BOOL  log_7bit    = FALSE;
BOOL  log_reopen  = TRUE;
ULONG log_maxsize = 0;
ULONG log_retain  = 0;
ULONG log_seq_num = 0;
ULONG log_written = 50;
int   logfile_act = OV_LOG_ACTIVE;

static BOOL log_reopen_failed = FALSE;    // the re-open error is shown once per run
static BOOL log_checked = FALSE;          // every open of this log checks the file opened
static BOOL log_refused = FALSE;          // the last checked open found a file it must not use

// Bounded copy that always terminates.
static void ovLogCopy(char *dest, const char *src, size_t size)
{
  size_t len = strlen(src);
  if (len >= size)
  {
    len = size - 1;
  }
  memcpy(dest, src, len);
  dest[len] = 0;
}

// Bounded append that always terminates.
static void ovLogAppend(char *dest, const char *src, size_t size)
{
  size_t len = strlen(dest);
  ovLogCopy(dest + len, src, size - len);
}

// The dot of a log name's extension (at most three characters after the last
// "." behind the last "/"), or a numbered extension "l" plus digits of any
// length, as rotation makes them; NULL when there is none.  Local, because
// the write path must call nothing that traces.
static char *ovLogExtensionDot(char *name)
{
  char *dot   = strrchr(name, '.');
  char *slash = strrchr(name, '/');
  if (dot == NULL || (slash != NULL && dot < slash))
  {
    return NULL;
  }
  size_t after = strlen(dot + 1);
  if (after <= 3 || (dot[1] == 'l' && strspn(dot + 2, "0123456789") == after - 1))
  {
    return dot;
  }
  return NULL;
}

// The -dir program switch, NULL when not given or given without a text.
static const char *ovLogDirSwitch()
{
  OVA_OPTION *opt = OvaGetOption(OVA_SEL_FIRST, OVA_OPT_DIR);
  if (opt != NULL && opt->type == OVA_STRING)
  {
    return opt->value.string;
  }
  return NULL;
}

// The open messages wait until the program switches are parsed.
static BOOL ovLogSwitchesParsed()
{
  return OvaGetArgc(OVA_SEL_FIRST) > 0;
}

// The command that opens the log was given -7- (keep 8-bit text).
static BOOL ovLogEightBitAsked()
{
  OVA_OPTION *opt = OvaGetOption(OVA_SEL_CURRENT, '7');
  return opt != NULL && opt->type == OVA_NUMBER && opt->value.number == 0;
}

// Non-blocking, so that a FIFO planted under a log name cannot stop the run.
static BOOL ovLogFileExists(const char *name)
{
  int fd = open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0)
  {
    close(fd);
    return TRUE;
  }
  return FALSE;
}

// Opens the log for appending.  A checked log is opened without following a
// final symbolic link, and the descriptor, not the name, is then judged:
// a link swapped in between the test and the open cannot redirect it.
static FILE *ovLogOpenAppend(const char *name)
{
  struct stat st;
  FILE       *fp;
  int         fd;

  if (!log_checked)
  {
    return OvOpenOutputFile(name, "ab");
  }
  log_refused = FALSE;
  fd = open(name, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0)
  {
    log_refused = (errno == ELOOP) || (errno == ENXIO);
    return NULL;
  }
  if ((fstat(fd, &st) != 0) || !S_ISREG(st.st_mode) || (st.st_nlink != 1) ||
      (st.st_uid != geteuid()) || OvWritableByOthers(fd, &st))
  {
    log_refused = TRUE;
    close(fd);
    return NULL;
  }
  fp = fdopen(fd, "ab");
  if (fp == NULL)
  {
    close(fd);
  }
  return fp;
}

BOOL OvAutoNumberedFname(const char *name, const char *defext, char *out)
{
  ENTER();
  BOOL   exists = FALSE;
  size_t len    = strlen(name);

  if (len > 0 && name[len - 1] == '^')
  {
    int base = (int)len - 1;
    for (ULONG i = 1; i <= 1000; i++)
    {
      snprintf(out, OV_LOGNAME_SIZE, "%*.*s%03u.%s", base, base, name, (unsigned)(i % 1000), defext);
      if (!ovLogFileExists(out))
      {
        BRETURN(FALSE);
      }
    }
    exists = TRUE;                        // all taken: the last one tried, number 000
  }
  else
  {
    ovLogCopy(out, name, OV_LOGNAME_SIZE);
    OvOutputFname(out, defext);
    exists = ovLogFileExists(out);
  }
  TRACES(70, "Auto numbered name: '%s' exists: %s\n", out, exists ? "yes" : "no");
  BRETURN(exists);
}

// Makes a log name absolute: "/..." and "X:..." are whole; "./x" lands in the
// working directory, other names starting with "." are appended to it as they
// are, the rest goes into the -dir folder or the working directory.
// Windows names its folders with '\\': the name shown and used has that
// one separator throughout, not the '/' a typed name was read with.
static void ovLogPlatformSeparators(char *name)
{
#if defined(_WIN32)
  for (char *s = name; *s != 0; s++)
  {
    if (*s == '/')
    {
      *s = '\\';
    }
  }
#else
  (void)name;
#endif
}

static void ovLogAbsoluteName(const char *name, char *out)
{
  char        cwd[OV_LOGNAME_SIZE];
  const char *dir;

  if (name[0] == '/' || (name[0] != 0 && name[1] == ':'))
  {
    ovLogCopy(out, name, OV_LOGNAME_SIZE);
    ovLogPlatformSeparators(out);
    return;
  }
  if (getcwd(cwd, sizeof(cwd) - 1) == NULL)
  {
    strcpy(cwd, ".");
  }
  if (name[0] == '.' && name[1] == '/')
  {
    name += 2;
    dir   = cwd;
  }
  else if (name[0] == '.')
  {
    dir = cwd;
  }
  else
  {
    dir = ovLogDirSwitch();
    if (dir == NULL || dir[0] == 0)       // -dir without a value: working directory
    {
      dir = cwd;
    }
  }
  size_t dlen = strlen(dir);
  ovLogCopy(out, dir, OV_LOGNAME_SIZE);
  if (dlen == 0 || ((dir[dlen - 1] != '/') && (dir[dlen - 1] != '\\')))
  {
    ovLogAppend(out, "/", OV_LOGNAME_SIZE);
  }
  ovLogAppend(out, name, OV_LOGNAME_SIZE);
  ovLogPlatformSeparators(out);
}

static void ovLogClose(BOOL verbose, const char *closingName)
{
  if (log_handle != NULL)
  {
    if (verbose)
    {
      OvPrint("\nClosing logfile   : '%s'\n", OvShown(closingName));
    }
    fclose(log_handle);
    log_handle = NULL;
  }
}

// Opens a fully resolved name for appending, closing the current log first.
static BOOL ovLogOpen(const char *fullname, BOOL existed, BOOL verbose, const char *closingName)
{
  ovLogClose(verbose, closingName);
  ovLogCopy(log_fname, fullname, OV_LOGNAME_SIZE);
  log_handle = ovLogOpenAppend(log_fname);
  if (log_handle != NULL || !verbose)
  {
    logfile_act = OV_LOG_ACTIVE;
  }
  if (verbose)
  {
    if (log_handle != NULL)
    {
      if (ovLogEightBitAsked())
      {
        log_7bit = TRUE;
      }
      if (ovLogSwitchesParsed())
      {
        OvPrint("%s log  : '%s' (%s-bit ASCII)\n", existed ? "Appending to" : "Creating new",
                OvShown(log_fname), log_7bit ? "8" : "7");
      }
    }
    else if (log_checked && log_refused)
    {
      OvPrint("Log file ignored  : '%s' is not a regular file of this user with a single link,"
              " or others may write it\n", OvShown(log_fname));
    }
    else
    {
      OvPrint("Error opening log : '%s'\n", OvShown(log_fname));
    }
  }
  return log_handle != NULL;
}

static BOOL ovLogAppendTo(const char *name, BOOL verbose, BOOL checked)
{
  char given[OV_LOGNAME_SIZE];
  char previous[OV_LOGNAME_SIZE];
  char full[OV_LOGNAME_SIZE];
  char resolved[OV_LOGNAME_SIZE];
  BOOL existed;

  ovLogCopy(previous, log_fname, sizeof(previous));
  if (name == NULL || name[0] == 0)
  {
    ovLogClose(verbose, previous);
    log_checked = FALSE;
    return FALSE;
  }
  ovLogCopy(given, name, sizeof(given));
  for (char *s = given; *s; s++)
  {
    if (*s == '\\')
    {
      *s = '/';
    }
  }
  TRACES(70, "Log name: '%s' verbose: %d\n", given, verbose);
  if (strcmp(given, ".") == 0)
  {
    ovLogCopy(resolved, previous, sizeof(resolved));
    existed = TRUE;
    checked = checked || log_checked;     // the same log keeps its checks
  }
  else
  {
    // The directory comes first, so that numbering and the existence test
    // look at the folder the log is actually written to.
    ovLogAbsoluteName(given, full);
    existed = OvAutoNumberedFname(full, "log", resolved);
  }
  log_checked = checked;
  return ovLogOpen(resolved, existed, verbose, previous);
}

BOOL OvAppendToLogFile(const char *name, BOOL verbose)
{
  ENTER();
  BRETURN(ovLogAppendTo(name, verbose, FALSE));
}

BOOL OvAppendToCheckedLogFile(const char *name, BOOL verbose)
{
  ENTER();
  BRETURN(ovLogAppendTo(name, verbose, TRUE));
}

void OvCloseReopenLogFile()
{
  if (log_handle == NULL)
  {
    return;
  }
  fclose(log_handle);
  log_handle = ovLogOpenAppend(log_fname);
  if (log_handle == NULL && !log_reopen_failed)
  {
    log_reopen_failed = TRUE;
    OvPrint("\nError re-opening  : '%s'\n", log_fname);
  }
}

void OvSetLogReOpen(BOOL flag)
{
  log_reopen = flag;
}

FILE *OvQueryLogFile(BOOL *ascii7, BOOL *reopen)
{
  if (ascii7 != NULL)
  {
    *ascii7 = (log_7bit == FALSE);
  }
  if (reopen != NULL)
  {
    *reopen = log_reopen;
  }
  return log_handle;
}

char *OvQueryLogName()
{
  return (log_handle != NULL) ? log_fname : NULL;
}

char *OvBuildLogName(ULONG number, ULONG retain, char *out)
{
  char  *dot;
  size_t len;

  ovLogCopy(out, log_fname, OV_LOGNAME_SIZE);
  dot = ovLogExtensionDot(out);
  if (dot != NULL)
  {
    *dot = 0;
  }
  len = strlen(out);
  if (number == 0)
  {
    snprintf(out + len, OV_LOGNAME_SIZE - len, ".log");
  }
  else
  {
    if (retain < 100 && number >= 100)
    {
      number %= 100;
    }
    snprintf(out + len, OV_LOGNAME_SIZE - len, ".l%02u", (unsigned)number);
  }
  return out;
}

int OvLogfileState(int state)
{
  if (state != OV_LOG_QUERY)
  {
    logfile_act = state;
  }
  return logfile_act;
}

void OvSetLogMaxSize(ULONG bytes)
{
  log_maxsize = bytes;
}

void OvSetLogRetain(ULONG count)
{
  log_retain  = count;
  log_seq_num = 0;
}

// Closes the full log and opens the next one of the cycle, deleting the
// oldest when the retain count is reached.
static void ovLogRotate(ULONG length)
{
  char next[OV_LOGNAME_SIZE];
  char closing[OV_LOGNAME_SIZE];

  log_written = length + 150;             // counts the header lines of the new file
  fputs("\nClosing logfile at size limit\n", log_handle);
  fclose(log_handle);
  log_handle = NULL;
  ovLogCopy(closing, log_fname, sizeof(closing));

  if (log_retain == 0)
  {
    OvBuildLogName(0, 0, next);
  }
  else
  {
    if (log_seq_num + 1 >= log_retain)
    {
      char oldest[OV_LOGNAME_SIZE];
      OvBuildLogName(log_seq_num - log_retain + 1, log_retain, oldest);
      remove(oldest);                     // a failure here only keeps one more file
    }
    log_seq_num++;
    OvBuildLogName(log_seq_num, log_retain, next);
  }
  if (ovLogOpen(next, ovLogFileExists(next), FALSE, closing))
  {
    fprintf(log_handle, "Start logfile nr %u : '%s'\n", (unsigned)log_seq_num, log_fname);
  }
}

void ovLogWriteText(const char *text, ULONG length)
{
  if (log_handle == NULL || logfile_act != OV_LOG_ACTIVE)
  {
    return;
  }
  if (log_maxsize > length && log_written > log_maxsize - length)
  {
    ovLogRotate(length);
    if (log_handle == NULL)
    {
      return;
    }
  }
  else
  {
    log_written += length;
  }
  fwrite(text, 1, length, log_handle);
  if (log_reopen)
  {
    OvCloseReopenLogFile();
  }
  else
  {
    fflush(log_handle);
  }
}
