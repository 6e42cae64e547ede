// Path search and path names: where the library finds the files a user
// names without a directory, directory trees, clean absolute directory
// names for the file dialogs and the directory walk, and short names for
// filesystems that need them.
#include "lib/paths.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include "lib/args.h"
#include "lib/memory.h"
#include "lib/print.h"
#include "lib/trace.h"

constexpr ULONG OV_RC_FILE_EXISTS = 80;

// Copies at most OV_PATH_SIZE - 1 characters, turning backslashes into "/".
static void ovCopyPath(char *out, const char *in)
{
  size_t i = 0;
  for (; in[i] && i < OV_PATH_SIZE - 1; i++)
  {
    out[i] = (in[i] == '\\') ? '/' : in[i];
  }
  out[i] = 0;
}

// Appends text to a path buffer without passing its end; FALSE when cut.
static BOOL ovAppendPath(char *path, const char *text)
{
  size_t have = strlen(path);
  size_t add  = strlen(text);
  BOOL   fits = (have + add < OV_PATH_SIZE);
  if (!fits)
  {
    add = OV_PATH_SIZE - 1 - have;
  }
  memcpy(path + have, text, add);
  path[have + add] = 0;
  return fits;
}

// Opens dir + fname for reading; on success the name goes to fullname
// (when given) and the stream is returned.
static FILE *ovTryOpen(const char *dir, const char *fname, char *fullname)
{
  char  name[OV_PATH_SIZE];
  FILE *fp = nullptr;

  name[0] = 0;
  if (ovAppendPath(name, dir) && ovAppendPath(name, fname))
  {
#ifndef _WIN32
    struct stat st;

    // Opening a FIFO for reading waits for a writer: opened without waiting,
    // the caller sees what it is and refuses it.
    if ((stat(name, &st) == 0) && S_ISFIFO(st.st_mode))
    {
      int fd = open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);

      fp = (fd >= 0) ? fdopen(fd, "r") : nullptr;
      if ((fp == nullptr) && (fd >= 0))
      {
        close(fd);
      }
    }
    else
#endif
    {
      fp = fopen(name, "r");
    }
    TRACES(70, "tried '%s': %s\n", name, fp ? "opened" : "no");
    if (fp != nullptr && fullname != nullptr)
    {
      strcpy(fullname, name);
    }
  }
  return fp;
}

char *OvFindByPath(const char *fname, const char *envvar, char *fullname)
{
  ENTER();
  TRACES(30, "file: '%s' along: '%s'\n", fname, envvar);
  char       *found = nullptr;
  const char *value = getenv(envvar);

  if (value != nullptr)
  {
    size_t len  = strlen(value);
    char  *list = (char *)OvAllocMemory(len + 1, 1);
    if (list != nullptr)
    {
      memcpy(list, value, len + 1);
      char *element = list;
      while (found == nullptr && element != nullptr)
      {
        char *next = strchr(element, ':');
        if (next != nullptr)
        {
          *next++ = 0;
        }
        char dir[OV_PATH_SIZE];
        dir[0] = 0;
        ovAppendPath(dir, element);        // an empty element means the root
        if (ovAppendPath(dir, "/"))
        {
          FILE *fp = ovTryOpen(dir, fname, fullname);
          if (fp != nullptr)
          {
            fclose(fp);
            found = fullname;
          }
        }
        element = next;
      }
      OvFreeMemory(list);
    }
  }
  RETPTR(found);
}

BOOL ovUsableSystemPath(char *path, size_t size)
{
  static const char wine[]   = "unix\\";
  static const char prefix[] = "\\\\?\\";
  size_t            len      = strlen(path);

  if (strncasecmp(path, wine, sizeof(wine) - 1) != 0)
  {
    return TRUE;
  }
  if (len + sizeof(prefix) > size)
  {
    return FALSE;
  }
  memmove(path + sizeof(prefix) - 1, path, len + 1);
  memcpy(path, prefix, sizeof(prefix) - 1);
  return TRUE;
}

char *ovExeDirectory(char *dir)
{
  char exe[OV_PATH_SIZE];
  char real[OV_PATH_SIZE];

  // The real program, wherever it was started from: a bare argument 0 names
  // no directory at all, and the application replaces it by its own name.
  ovCopyPath(exe, ovExeRealPath(real, sizeof(real)) ? real : OvaGetArgv(OVA_SEL_FIRST, 0));
  char *slash = strrchr(exe, '/');
  if (slash != nullptr)
  {
    slash[1] = 0;
    strcpy(dir, exe);
  }
  else
  {
    strcpy(dir, "/");
  }
  return dir;
}

FILE *OvFindAndOpenFile(const char *fname, const char *pathdesc, char *fullname)
{
  ENTER();
  TRACES(30, "file: '%s' for: %s\n", fname, pathdesc ? pathdesc : "");
  char  name[OV_PATH_SIZE];
  char  dir[OV_PATH_SIZE];
  FILE *fp;

  ovCopyPath(name, fname);
  fp = ovTryOpen("", name, fullname);

  if (fp == nullptr)
  {
    OVA_OPTION *opt = OvaGetOption(OVA_SEL_FIRST, OVA_OPT_DIR);
    if (opt != nullptr && opt->type == OVA_STRING && opt->value.string != nullptr &&
        opt->value.string[0] != 0)
    {
      ovCopyPath(dir, opt->value.string);
      if (dir[strlen(dir) - 1] != '/')
      {
        ovAppendPath(dir, "/");
      }
      fp = ovTryOpen(dir, name, fullname);
    }
  }
  if (fp == nullptr)
  {
    fp = ovTryOpen(ovExeDirectory(dir), name, fullname);
  }
  if (fp == nullptr)
  {
    char found[OV_PATH_SIZE];
    if (OvFindByPath(name, "PATH", found) != nullptr)
    {
      fp = ovTryOpen("", found, fullname);
    }
  }
  RETPTR(fp);
}

static ULONG ovMakePathCopy(char *path)
{
  struct stat st;
  ULONG       rc = rc_ok;

  int         status = stat(path, &st);
  BOOL        toobig = (status != 0 && (errno == EFBIG || errno == EOVERFLOW));

  if (status == 0 || toobig)
  {
    if (toobig || !S_ISDIR(st.st_mode))
    {
      OvPrint("\nCannot create directory, a file '%s' exists  ", path);
      rc = OV_RC_FILE_EXISTS;
    }
    return rc;
  }
  char *slash = strrchr(path, '/');
  if (slash != nullptr && slash != path)   // the root always exists
  {
    *slash = 0;
    rc = ovMakePathCopy(path);
    *slash = '/';
    if (rc != rc_ok)
    {
      return rc;
    }
  }
  if (mkdir(path, 0777) != 0)
  {
    rc = rc_invalid_path;
  }
  return rc;
}

ULONG OvMakePath(const char *path)
{
  ENTER();
  TRACES(30, "path: '%s'\n", path);
  char copy[OV_PATH_SIZE];

  ovCopyPath(copy, path);
  // A trailing "/" would make the last step create the same directory twice.
  size_t len = strlen(copy);
  while (len > 1 && copy[len - 1] == '/')
  {
    copy[--len] = 0;
  }
  ULONG rc = ovMakePathCopy(copy);
  RETURN(rc);
}

// Characters of a component after position s, up to a "/", backslash or end.
static size_t ovRestOfComponent(const char *s)
{
  size_t n = 0;
  while (s[n] && s[n] != '/' && s[n] != '\\')
  {
    n++;
  }
  return n;
}

ULONG OvMake8dot3(const char *longname, char *shortname)
{
  ENTER();
  TRACES(30, "long: '%s'\n", longname);
  char        in[OV_PATH_SIZE];
  char        out[OV_PATH_SIZE * 2];        // each component grows by 3 at most
  char       *o         = out;
  ULONG       n         = 0;
  ULONG       h         = 0;
  BOOL        shortened = FALSE;

  strncpy(in, longname, OV_PATH_SIZE - 1);
  in[OV_PATH_SIZE - 1] = 0;
  for (const char *s = in; ; s++)
  {
    char c = *s;
    if (c == 0 || c == '/' || c == '\\')
    {
      if (n >= 9 && h != 0)
      {
        o += sprintf(o, ".%03X", (unsigned)((h & 0xFFF) ^ (h >> 24)));
      }
      if (c == 0)
      {
        break;
      }
      *o++ = c;
      n = 0;
      h = 0;
      continue;
    }
    if (c == ':')                           // a drive ends nothing to shorten
    {
      *o++ = c;
      n = 0;
      h = 0;
      continue;
    }
    h = 2 * h + (BYTE)c;
    if (n < 8)
    {
      if (c != '.')
      {
        *o++ = c;
        n++;
      }
      else if (ovRestOfComponent(s + 1) <= 3)
      {
        *o++ = '.';
        n = 4;
      }
      else
      {
        *o++ = '_';
        n++;
      }
    }
    else if (n == 8 && c == '.' && ovRestOfComponent(s + 1) <= 3)
    {
      *o++ = '.';
      n = 4;
    }
    else
    {
      // keep the first five, let the last three characters seen slide in
      o[-3] = o[-2];
      o[-2] = o[-1];
      o[-1] = (c == '.') ? '_' : c;
      n++;
      shortened = TRUE;
    }
  }
  *o = 0;
  for (char *p = out; *p; p++)
  {
    switch (*p)
    {
      case ' ':                     *p = '_'; break;
      case '*': case '?':           *p = '-'; break;
      case '&': case '=': case '+': *p = '!'; break;
      default:                                break;
    }
  }
  strncpy(shortname, out, OV_PATH_SIZE - 1);
  shortname[OV_PATH_SIZE - 1] = 0;
  ULONG rc = shortened ? (ULONG)strlen(shortname) : 0;
  TRACES(30, "short: '%s'\n", shortname);
  RETURN(rc);
}

// The Windows build has its own forms, on KERNEL32's full path names.
#ifndef _WIN32
// Resolves "." and ".." component by component; the result starts with "/"
// and has no empty components.  Purely textual: names need not exist.
static void ovCleanAbsolute(const char *path, char *clean)
{
  char  work[OV_PATH_SIZE];
  char *comp[OV_PATH_SIZE / 2 + 1];
  int   count = 0;

  strcpy(work, path);
  for (char *tok = strtok(work, "/"); tok != nullptr; tok = strtok(nullptr, "/"))
  {
    if (strcmp(tok, ".") == 0)
    {
      continue;
    }
    if (strcmp(tok, "..") == 0)
    {
      if (count > 0)
      {
        count--;
      }
      continue;
    }
    comp[count++] = tok;
  }
  clean[0] = 0;
  if (count == 0)
  {
    strcpy(clean, "/");
  }
  for (int i = 0; i < count; i++)
  {
    ovAppendPath(clean, "/");
    ovAppendPath(clean, comp[i]);
  }
}

ULONG OvTrueNameDir(const char *path, BOOL strip, char *truename)
{
  ENTER();
  TRACES(30, "path: '%s' strip: %d\n", path, strip);
  char   name[OV_PATH_SIZE];
  char   full[OV_PATH_SIZE];
  char   clean[OV_PATH_SIZE];
  ULONG  rc;

  ovCopyPath(name, (path == nullptr || path[0] == 0) ? "." : path);
  size_t len = strlen(name);
  if (len > 2 && name[len - 1] == '/' && !(len == 3 && name[1] == ':'))
  {
    name[len - 1] = 0;
  }
  if (name[0] == '/')
  {
    strcpy(full, name);
  }
  else
  {
    if (getcwd(full, sizeof(full)) == nullptr)
    {
      strcpy(full, "/");
    }
    if (strcmp(name, ".") == 0 || strncmp(name, "./", 2) == 0)
    {
      ovAppendPath(full, name + 1);
    }
    else
    {
      ovAppendPath(full, "/");
      ovAppendPath(full, name);
    }
  }
  ovCleanAbsolute(full, clean);

  struct stat st;
  if (stat(clean, &st) != 0)
  {
    rc = (errno == EFBIG || errno == EOVERFLOW) ? OV_RC_FILE_EXISTS : rc_file_not_found;
  }
  else
  {
    rc = S_ISREG(st.st_mode) ? OV_RC_FILE_EXISTS : rc_ok;
  }
  if (strip && rc == OV_RC_FILE_EXISTS)
  {
    char *slash = strrchr(clean, '/');
    slash[1] = 0;                           // the clean name always has one
  }
  if (truename != nullptr)
  {
    strcpy(truename, clean);
    len = strlen(truename);
    if ((strip || rc == rc_ok) && truename[len - 1] != '/')
    {
      ovAppendPath(truename, "/");
    }
  }
  TRACES(30, "true name: '%s'\n", clean);
  RETURN(rc);
}

char *OvGetCwd(char *buf, size_t size)
{
  if (getcwd(buf, size) == nullptr)
  {
    buf[0] = 0;
  }
  size_t len = strlen(buf);
  if ((len == 0 || buf[len - 1] != '/') && len + 1 < size)
  {
    buf[len]     = '/';
    buf[len + 1] = 0;
  }
  return buf;
}
#endif

const char *OvGetBaseName(const char *path)
{
  const char *p = strrchr(path, '/');
  if (p == nullptr)
  {
    p = strrchr(path, ':');
  }
  return (p != nullptr) ? p + 1 : path;
}

char *OvGetBaseName(char *path)
{
  return const_cast<char *>(OvGetBaseName(static_cast<const char *>(path)));
}

char *OvStripBaseName(char *path)
{
  char *p = strrchr(path, '/');
  if (p == nullptr)
  {
    return nullptr;
  }
  *p = 0;
  return p + 1;
}

// Position of an extension dot (after the last "/", at most three
// characters following), or NULL.
static char *ovExtensionDot(char *fname)
{
  char *dot   = strrchr(fname, '.');
  char *slash = strrchr(fname, '/');
  if (dot == nullptr || (slash != nullptr && dot < slash) || strlen(dot + 1) > 3)
  {
    return nullptr;
  }
  return dot;
}

char *OvFnameExtension(char *fname, const char *defext)
{
  if (ovExtensionDot(fname) == nullptr)
  {
    ovAppendPath(fname, ".");
    ovAppendPath(fname, defext);
  }
  return fname;
}

char *OvStripExtension(char *fname)
{
  char *dot = ovExtensionDot(fname);
  if (dot != nullptr)
  {
    *dot = 0;
  }
  return fname;
}
