// Host file layer: system calls wrapped so that failures come back as
// result codes, wildcard matching of names and the attribute text.
#include "lib/files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "lib/abort.h"
#include "lib/paths.h"
#include "lib/strings.h"
#include "lib/trace.h"

// Bound weakly: a program linked without the question layer cannot ask,
// and then an existing file is never replaced on a prompt.
BOOL OvConfirm(ULONG helpid, const char *fmt, ...) __attribute__((weak));

struct OV_ERRNO_RC
{
  int   err;
  ULONG rc;
};

// Anything not listed is a general failure.
static const OV_ERRNO_RC ov_errno_rc[] =
{
  { 0,            rc_ok               },
  { ENOENT,       rc_file_not_found   },
  { ENXIO,        RC_BAD_DIR_COMPONENT},
  { ENODEV,       RC_BAD_DIR_COMPONENT},
  { ENOTDIR,      RC_BAD_DIR_COMPONENT},
  { EISDIR,       RC_BAD_DIR_COMPONENT},
  { EBADF,        rc_invalid_handle   },
  { ENOMEM,       rc_alloc_error      },
  { EACCES,       rc_access_denied    },
  { EEXIST,       80                  },
  { EINVAL,       87                  },
  { ENOSYS,       87                  },
  { ENFILE,       rc_too_many_files   },
  { EMFILE,       rc_too_many_files   },
  { EFBIG,        rc_write_fault      },
  { ENOSPC,       112                 },
  { ENAMETOOLONG, RC_BAD_FILENAME     },
};

ULONG ovRcFromErrnoValue(int err)
{
  for (const OV_ERRNO_RC &e : ov_errno_rc)
  {
    if (e.err == err)
    {
      return e.rc;
    }
  }
  return rc_gen_failure;
}

ULONG OvRcFromErrno()
{
  int err = errno;                          // before tracing can change it
  ENTER();
  ULONG rc = ovRcFromErrnoValue(err);
  TRACES(70, "errno %d (%s) gives rc %u\n", err, strerror(err), rc);
  RETURN(rc);
}

BOOL OvFileExists(const char *path)
{
  ENTER();
  TRACES(30, "path: '%s'\n", path ? path : "(null)");
  BOOL exists = FALSE;
  if (path != nullptr)
  {
    // non-blocking: opening a FIFO would wait for a writer
    int fd = open(path, O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (fd >= 0)
    {
      struct stat st;
      exists = TRUE;                        // an unreadable status keeps TRUE
      if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode))
      {
        exists = FALSE;
      }
      close(fd);
    }
  }
  BRETURN(exists);
}

ULONG OvCreateEmptyFile(const char *path, BOOL prompt)
{
  ENTER();
  TRACES(30, "path: '%s' prompt: %d\n", path, prompt);
  ULONG rc = rc_ok;
  if (prompt && OvFileExists(path))
  {
    if (OvConfirm == nullptr ||
        !OvConfirm(0, "File '%s' exists, replace ? [Y/N] : ", path))
    {
      rc = rc_aborted;
    }
  }
  if (rc == rc_ok)
  {
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY, 0666);
    if (fd < 0)
    {
      rc = RC_LIB_ACCESS_DENIED;
    }
    else
    {
      close(fd);
    }
  }
  RETURN(rc);
}

ULONG OvFileOpenReadOnly(const char *path, OVFHANDLE *handle)
{
  ENTER();
  TRACES(30, "path: '%s'\n", path);
  ULONG rc = rc_ok;
  int fd = open(path, O_RDONLY | O_NOCTTY);
  if (fd < 0)
  {
    rc = OvRcFromErrno();
    *handle = 0;
  }
  else
  {
    *handle = (OVFHANDLE)fd;
  }
  RETURN(rc);
}

ULONG OvFileOpenForWrite(const char *path, BOOL append, OVFHANDLE *handle)
{
  ENTER();
  TRACES(30, "path: '%s' append: %d\n", path, append);
  ULONG rc = rc_ok;
  int flags = O_WRONLY | O_CREAT | O_NOCTTY | (append ? 0 : O_TRUNC);
  int fd = open(path, flags, 0666);
  if (fd < 0)
  {
    rc = OvRcFromErrno();
    *handle = 0;
  }
  else
  {
    *handle = (OVFHANDLE)fd;
    if (append && lseek(fd, 0, SEEK_END) < 0)
    {
      rc = OvRcFromErrno();                 // the handle stays valid
    }
  }
  RETURN(rc);
}

ULONG OvClose(OVFHANDLE handle)
{
  ENTER();
  ULONG rc = rc_ok;
  if (close((int)handle) != 0)
  {
    rc = OvRcFromErrno();
  }
  RETURN(rc);
}

BOOL OvFileSize(const char *path, ULN64 *size)
{
  ENTER();
  BOOL found = FALSE;
  int fd = open(path, O_RDONLY | O_NOCTTY);
  if (fd >= 0)
  {
    found = TRUE;
    if (size != nullptr)
    {
      off_t end = lseek(fd, 0, SEEK_END);
      *size = (end < 0) ? 0 : (ULN64)end;
    }
    close(fd);
  }
  BRETURN(found);
}

ULONG OvHandle2FileSize(OVFHANDLE handle, ULN64 *size)
{
  ENTER();
  ULONG rc = rc_ok;
  if (size != nullptr)
  {
    off_t end = lseek((int)handle, 0, SEEK_END);
    if (end < 0)
    {
      rc = OvRcFromErrno();
    }
    else
    {
      *size = (ULN64)end;
    }
  }
  RETURN(rc);
}

ULONG OvFileSeek(OVFHANDLE handle, LLONG offset, int origin)
{
  ENTER();
  TRACES(70, "handle %u offset %lld origin %d\n", handle, (long long)offset, origin);
  ULONG rc = rc_ok;
  if (lseek((int)handle, (off_t)offset, origin) < 0)
  {
    rc = OvRcFromErrno();
  }
  RETURN(rc);
}

LLONG OvFilePosition(OVFHANDLE handle)
{
  ENTER();
  LLONG pos = (LLONG)lseek((int)handle, 0, SEEK_CUR);
  RETN64((ULN64)pos);
}

ULONG OvSetFileSize(OVFHANDLE handle, ULN64 size)
{
  ENTER();
  TRACES(30, "handle %u size %llu\n", handle, (unsigned long long)size);
  ULONG rc = rc_ok;
  if (size > OV_MAX_SETFILESIZE)
  {
    rc = rc_invalid_data;
  }
  else if (ftruncate((int)handle, (off_t)size) != 0)
  {
    rc = OvRcFromErrno();
  }
  RETURN(rc);
}

int OvStrWcnt(const char *pattern)
{
  int count = 0;
  if (pattern != nullptr)
  {
    for (const char *p = pattern; *p; p++)
    {
      if (*p != '*' && *p != '?')
      {
        count++;
      }
    }
  }
  return count;
}

constexpr size_t OV_WILD_SEGMENT = 512;    // literal run after a "*"

int OvStrWcmp(const char *name, const char *pattern)
{
  const char *n = name;
  const char *p = pattern;

  while (*p)
  {
    if (*p == '*')
    {
      while (*p == '*' || *p == '?')       // the run of wildcards
      {
        if (*p == '?')
        {
          if (*n == 0)
          {
            return -1;
          }
          n++;
        }
        p++;
      }
      if (*p == 0)
      {
        return 0;                           // trailing "*" takes the rest
      }
      char   seg[OV_WILD_SEGMENT];
      size_t len = 0;
      while (p[len] && p[len] != '*' && p[len] != '?' && len < OV_WILD_SEGMENT - 1)
      {
        seg[len] = p[len];
        len++;
      }
      seg[len] = 0;
      const char *hit = strstr(n, seg);     // first occurrence, no backtracking
      if (hit == nullptr)
      {
        return -1;
      }
      n = hit + len;
      p += len;
    }
    else if (*p == '?')
    {
      if (*n == 0)
      {
        return -1;
      }
      n++;
      p++;
    }
    else
    {
      if (*n != *p)
      {
        return -1;
      }
      n++;
      p++;
    }
  }
  return (*n == 0) ? 0 : -1;
}

int OvStrWicmp(const char *name, const char *pattern)
{
  char uname[1024];
  char upattern[512];
  OvCopy(uname, name, sizeof(uname));
  OvCopy(upattern, pattern, sizeof(upattern));
  return OvStrWcmp(OvStrToUpper(uname), OvStrToUpper(upattern));
}

void ovFileAttr2String(ULONG attr, char *text)
{
  text[0] = (attr & OV_FA_ARCHIVE)   ? 'A' : '-';
  text[1] = (attr & OV_FA_DIRECTORY) ? 'D' : '-';
  text[2] = (attr & OV_FA_HIDDEN)    ? 'H' : '-';
  text[3] = (attr & OV_FA_READONLY)  ? 'R' : '-';
  text[4] = (attr & OV_FA_SYSTEM)    ? 'S' : '-';
  text[5] = 0;
}

BOOL OvIsCharDevice(const char *name)
{
  struct stat st;

  return ((stat(name, &st) == 0) && S_ISCHR(st.st_mode)) ? TRUE : FALSE;
}

char *OvOutputFname(char *name, const char *defext)
{
  if (!OvIsCharDevice(name))
  {
    (void)OvFnameExtension(name, defext);
  }
  return name;
}

int OvOpenOutput(const char *name, int flags)
{
  int fd = open(name, O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | flags, 0666);

  if (fd >= 0)
  {
    int now = fcntl(fd, F_GETFL);

    // Non-blocking only for the open: writes to a FIFO with a reader wait as usual.
    if ((now == -1) || (fcntl(fd, F_SETFL, now & ~O_NONBLOCK) == -1))
    {
      int err = errno;
      close(fd);
      errno = err;
      return -1;
    }
  }
  return fd;
}

FILE *OvOpenOutputFile(const char *name, const char *mode)
{
  BOOL  append = (strchr(mode, 'a') != nullptr);
  int   fd     = OvOpenOutput(name, append ? O_APPEND : O_TRUNC);
  FILE *fp;

  if (fd < 0)
  {
    return nullptr;
  }
  if ((fp = fdopen(fd, mode)) == nullptr)
  {
    int err = errno;
    close(fd);
    errno = err;
  }
  return fp;
}

FILE *OvCreateResultFile(const char *name)
{
  struct stat st;
  FILE       *fp = nullptr;
  int         fd = open(name, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  int         err;

  if (fd < 0)
  {
    return nullptr;
  }
  if ((fstat(fd, &st) != 0) || !S_ISREG(st.st_mode))
  {
    err = EINVAL;
  }
  else if ((fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) == -1) || (ftruncate(fd, 0) != 0))
  {
    err = errno;
  }
  else if ((fp = fdopen(fd, "w")) != nullptr)
  {
    return fp;
  }
  else
  {
    err = errno;
  }
  close(fd);
  errno = err;
  return nullptr;
}
