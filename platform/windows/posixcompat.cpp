// Bodies of the POSIX calls declared in posix/qrnposix.h for the Windows
// build.  Positioned reads and writes go through the file handle with an
// explicit offset; a synchronous handle moves its position to the end of
// such a transfer, so the position is put back: POSIX promises that it
// stays (not atomic against another thread seeking the same descriptor).
#include <windows.h>
#include <winternl.h>

#include <emmintrin.h>
#include <x86intrin.h>

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <sys/time.h>
#include <sys/utime.h>

#include <poll.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <termios.h>

#include <new>

#include "lib/widename.h"

// Every file the program opens, read or write, is in binary mode unless its
// caller asks for text: sector data, images and recovered files must keep
// their bytes.  The runtime starts in text mode, and the toolchain's
// binmode.o sets a variable the runtime no longer reads (its _fmode is
// behind __p__fmode, and this runtime has no _set_fmode), so the default
// is set here, before any static
// constructor of the program can open a file.  The standard streams were
// set up before this and stay in text mode for the console.
__attribute__((constructor(101))) static void qrnBinaryFiles()
{
  _fmode = _O_BINARY;
}

static int qrnNotOffered()
{
  errno = ENOSYS;
  return -1;
}

static int qrnErrnoFromWin(DWORD err)
{
  switch (err)
  {
    case ERROR_ACCESS_DENIED:      return EACCES;
    case ERROR_INVALID_HANDLE:     return EBADF;
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL:          return ENOSPC;
    case ERROR_WRITE_PROTECT:      return EROFS;
    case ERROR_NEGATIVE_SEEK:
    case ERROR_INVALID_PARAMETER:  return EINVAL;
    default:                       return EIO;
  }
}

// The descriptor's handle for a transfer or size at a byte offset;
// INVALID_HANDLE_VALUE with errno set when either is unusable.
static HANDLE qrnHandleAt(int fd, off_t offset)
{
  HANDLE h = (HANDLE)_get_osfhandle(fd);

  if (h == INVALID_HANDLE_VALUE)
  {
    errno = EBADF;
  }
  else if (offset < 0)
  {
    errno = EINVAL;
    h     = INVALID_HANDLE_VALUE;
  }
  return h;
}

// The system's own transfer at an offset.  ReadFile with an OVERLAPPED
// offset queues a completion for the handle's port, which under wine is a
// round trip to its server for every run read, whatever the handle is.
extern "C" NTSTATUS NTAPI NtReadFile(HANDLE, HANDLE, PIO_APC_ROUTINE, PVOID, PIO_STATUS_BLOCK, PVOID, ULONG,
                                     PLARGE_INTEGER, PULONG);
extern "C" NTSTATUS NTAPI NtWriteFile(HANDLE, HANDLE, PIO_APC_ROUTINE, PVOID, PIO_STATUS_BLOCK, PVOID, ULONG,
                                      PLARGE_INTEGER, PULONG);

static ssize_t qrnTransferAt(HANDLE h, void *buf, DWORD count, off_t offset, BOOL write)
{
  constexpr NTSTATUS endOfFile = (NTSTATUS)0xC0000011;
  IO_STATUS_BLOCK    io       = {};
  LARGE_INTEGER      at;

  at.QuadPart     = offset;
  NTSTATUS status = write ? NtWriteFile(h, NULL, NULL, NULL, &io, buf, count, &at, NULL)
                          : NtReadFile(h, NULL, NULL, NULL, &io, buf, count, &at, NULL);
  if (status == (NTSTATUS)STATUS_PENDING)                // a handle opened for overlapped work
  {
    (void)WaitForSingleObject(h, INFINITE);
    status = io.Status;
  }
  if (!write && (status == endOfFile))
  {
    return 0;                                // at or past the end: a short read, as POSIX has it
  }
  if (status < 0)
  {
    errno = qrnErrnoFromWin(RtlNtStatusToDosError(status));
    return -1;
  }
  return (ssize_t)io.Information;
}

// A synchronous handle moves its file pointer past a transfer made at an
// offset; POSIX leaves it where it was, so pread and pwrite keep it (a
// writer that appends and patches its header relies on that).  A handle
// used for nothing but positioned transfers (a store's) skips the two
// seeks and the completion: under wine each is a round trip to its server.
static ssize_t qrnPositioned(int fd, void *buf, size_t count, off_t offset, BOOL write, BOOL keepPointer)
{
  HANDLE     h = qrnHandleAt(fd, offset);
  OVERLAPPED ov = {};
  DWORD      done = 0;
  DWORD      chunk = (count > 0x40000000u) ? 0x40000000u : (DWORD)count;
  BOOL       ok;

  if (h == INVALID_HANDLE_VALUE)
  {
    return -1;
  }
  if (!keepPointer)
  {
    return qrnTransferAt(h, buf, chunk, offset, write);
  }
  LARGE_INTEGER zero = {}, kept;
  if (keepPointer && !SetFilePointerEx(h, zero, &kept, FILE_CURRENT))
  {
    errno = qrnErrnoFromWin(GetLastError());
    return -1;
  }
  ov.Offset     = (DWORD)((ULONGLONG)offset & 0xFFFFFFFFu);
  ov.OffsetHigh = (DWORD)((ULONGLONG)offset >> 32);
  ok = write ? WriteFile(h, buf, chunk, &done, &ov) : ReadFile(h, buf, chunk, &done, &ov);
  DWORD err = ok ? 0 : GetLastError();
  if (keepPointer)
  {
    SetFilePointerEx(h, kept, nullptr, FILE_BEGIN);
  }
  if (!ok)
  {
    if (!write && (err == ERROR_HANDLE_EOF))
    {
      return 0;                              // at or past the end: a short read, as POSIX has it
    }
    errno = qrnErrnoFromWin(err);
    return -1;
  }
  return (ssize_t)done;
}

extern "C" {

ssize_t pread(int fd, void *buf, size_t count, off_t offset)
{
  return qrnPositioned(fd, buf, count, offset, FALSE, TRUE);
}

ssize_t pwrite(int fd, const void *buf, size_t count, off_t offset)
{
  return qrnPositioned(fd, const_cast<void *>(buf), count, offset, TRUE, TRUE);
}

ssize_t qrn_pread_at(int fd, void *buf, size_t count, off_t offset)
{
  return qrnPositioned(fd, buf, count, offset, FALSE, FALSE);
}

ssize_t qrn_pwrite_at(int fd, const void *buf, size_t count, off_t offset)
{
  return qrnPositioned(fd, const_cast<void *>(buf), count, offset, TRUE, FALSE);
}

int qrn_ftruncate(int fd, off_t size)
{
  HANDLE        h = qrnHandleAt(fd, size);
  LARGE_INTEGER zero = {}, kept, at;

  if (h == INVALID_HANDLE_VALUE)
  {
    return -1;
  }
  at.QuadPart = size;
  // A write of nothing checks the handle's write access first: wine's
  // size change answers "invalid parameter" where Windows denies access.
  DWORD none;
  if (!WriteFile(h, "", 0, &none, nullptr))
  {
    errno = qrnErrnoFromWin(GetLastError());
    return -1;
  }
  if (!SetFilePointerEx(h, zero, &kept, FILE_CURRENT) || !SetFilePointerEx(h, at, nullptr, FILE_BEGIN))
  {
    errno = qrnErrnoFromWin(GetLastError());
    return -1;
  }
  BOOL  ok  = SetEndOfFile(h);
  DWORD err = ok ? 0 : GetLastError();
  SetFilePointerEx(h, kept, nullptr, FILE_BEGIN);
  if (!ok)
  {
    errno = qrnErrnoFromWin(err);
    return -1;
  }
  return 0;
}

int fcntl(int fd, int cmd, ...)
{
  if (_get_osfhandle(fd) == -1)
  {
    errno = EBADF;
    return -1;
  }
  return ((cmd == F_GETFL) || (cmd == F_SETFL)) ? 0 : qrnNotOffered();
}

qrn_uid_t geteuid(void) { return 0; }
qrn_uid_t getuid(void)  { return 0; }

ssize_t readlink(const char *, char *, size_t) { return qrnNotOffered(); }

void sync(void) {}

int kill(pid_t, int) { return qrnNotOffered(); }

// The runtime's memchr looks at one byte at a time; the searches of find
// run it over every sector, so this one compares sixteen at once (every
// x86-64 processor has SSE2) and takes the runtime's place.
void *memchr(const void *buf, int value, size_t count)
{
  const unsigned char *p  = static_cast<const unsigned char *>(buf);
  const unsigned char  ch = (unsigned char)value;
  const __m128i        wanted = _mm_set1_epi8((char)ch);

  for (; count >= 16; p += 16, count -= 16)
  {
    int hits = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)), wanted));

    if (hits != 0)
    {
      return const_cast<unsigned char *>(p + __builtin_ctz((unsigned)hits));
    }
  }
  for (; count > 0; p++, count--)
  {
    if (*p == ch)
    {
      return const_cast<unsigned char *>(p);
    }
  }
  return nullptr;
}

void *memmem(const void *hay, size_t hayLen, const void *needle, size_t needleLen)
{
  const char *h    = static_cast<const char *>(hay);
  const char *end  = h + hayLen;
  const char  lead = *static_cast<const char *>(needle);

  if (needleLen == 0)
  {
    return const_cast<void *>(hay);
  }
  while ((needleLen <= (size_t)(end - h)) &&
         ((h = static_cast<const char *>(memchr(h, lead, (size_t)(end - h) - needleLen + 1))) != nullptr))
  {
    if (memcmp(h, needle, needleLen) == 0)
    {
      return const_cast<char *>(h);
    }
    h++;
  }
  return nullptr;
}

char *strcasestr(const char *hay, const char *needle)
{
  size_t n = strlen(needle);

  for (; *hay != '\0'; hay++)
  {
    if (_strnicmp(hay, needle, n) == 0)
    {
      return const_cast<char *>(hay);
    }
  }
  return (n == 0) ? const_cast<char *>(hay) : nullptr;
}

int pipe2(int fds[2], int flags)
{
  return _pipe(fds, 65536, _O_BINARY | (flags & _O_NOINHERIT));
}

char *realpath(const char *path, char *resolved)
{
  wchar_t    *full = _wfullpath(nullptr, qrnWideName(path).c_str(), 0);
  struct stat st;
  char       *out = nullptr;

  if (full == nullptr)
  {
    return nullptr;
  }
  size_t size = resolved ? MAX_PATH : (wcslen(full) * 3 + 1);
  char  *text = resolved ? resolved : static_cast<char *>(malloc(size));

  if (text == nullptr)
  {
    errno = ENOMEM;
  }
  else if (!qrnUtf8Path(full, text, size))
  {
    errno = ENAMETOOLONG;
  }
  else if (stat(text, &st) == 0)
  {
    out = text;
  }
  // errno from stat, as for a missing POSIX path
  if ((out == nullptr) && (resolved == nullptr))
  {
    free(text);
  }
  free(full);
  return out;
}

static int qrnNameError(DWORD err)
{
  return (err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND) ? ENOENT : qrnErrnoFromWin(err);
}

extern "C" int rename(const char *from, const char *to)
{
  if (!MoveFileExW(qrnWideName(from).c_str(), qrnWideName(to).c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED))
  {
    errno = qrnNameError(GetLastError());
    return -1;
  }
  return 0;
}

extern "C" int remove(const char *path)
{
  return _wremove(qrnWideName(path).c_str());
}

extern "C" int open(const char *path, int flags, ...)
{
  int mode = 0;

  if ((flags & _O_CREAT) != 0)
  {
    va_list args;

    va_start(args, flags);
    mode = va_arg(args, int);
    va_end(args);
  }
  return _wopen(qrnWideName(path).c_str(), flags, mode);
}

extern "C" FILE *fopen(const char *path, const char *mode)
{
  return _wfopen(qrnWideName(path).c_str(), qrnWideName(mode).c_str());
}

int qrn_stat64(const char *path, struct _stat64 *st)
{
  return _wstat64(qrnWideName(path).c_str(), st);
}

// A terminal is a console.  The runtime's answer was yes for input from
// NUL too: such a run polled a console it did not have at every check for
// Esc (under wine a round trip to the console server each, most of a long
// scan's time) and took NUL for a terminal to ask its questions at.  The
// answer is kept per handle, since printing asks it for every line.
int qrn_isatty(int fd)
{
  struct Known
  {
    HANDLE handle;
    int    console;
  };
  static thread_local Known known[8] = {};
  HANDLE h = (HANDLE)_get_osfhandle(fd);
  DWORD  mode = 0;

  if (h == INVALID_HANDLE_VALUE)
  {
    return 0;
  }
  if ((fd >= 0) && (fd < 8) && (known[fd].handle == h))
  {
    return known[fd].console;
  }
  int console = GetConsoleMode(h, &mode) ? 1 : 0;
  if ((fd >= 0) && (fd < 8))
  {
    known[fd] = {h, console};
  }
  return console;
}

int qrn_access(const char *path, int mode)
{
  return _waccess(qrnWideName(path).c_str(), mode & ~X_OK);   // the runtime refuses X_OK
}

int qrn_unlink(const char *path)
{
  return _wunlink(qrnWideName(path).c_str());
}

int qrn_mkdir(const char *path)
{
  return _wmkdir(qrnWideName(path).c_str());
}

int qrn_chdir(const char *path)
{
  return _wchdir(qrnWideName(path).c_str());
}

char *qrn_getcwd(char *buf, int size)
{
  wchar_t *here = _wgetcwd(nullptr, 0);
  bool     fits;

  if (here == nullptr)
  {
    return nullptr;
  }
  if (buf == nullptr)
  {
    errno = EINVAL;
    fits  = false;
  }
  else if (!(fits = qrnUtf8Path(here, buf, (size > 0) ? (size_t)size : 0)))
  {
    errno = ERANGE;
  }
  free(here);
  return fits ? buf : nullptr;
}

int qrn_truncate(const char *path, off_t size)
{
  int fd = _wopen(qrnWideName(path).c_str(), _O_WRONLY | _O_BINARY);

  if (fd < 0)
  {
    return -1;
  }
  int rc  = qrn_ftruncate(fd, size);
  int err = errno;
  _close(fd);
  errno = err;
  return rc;
}

int qrn_mkstemp(char *pattern)
{
  static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  size_t            len = strlen(pattern);

  if ((len < 6) || (strcmp(pattern + len - 6, "XXXXXX") != 0))
  {
    errno = EINVAL;
    return -1;
  }
  for (unsigned tries = 0; tries < 100; tries++)
  {
    ULONGLONG v = __rdtsc() ^ ((ULONGLONG)GetCurrentProcessId() << 40) ^ (tries * 0x9E3779B97F4A7C15ULL);

    for (size_t i = len - 6; i < len; i++, v /= 62)
    {
      pattern[i] = letters[v % 62];
    }
    int fd = _wopen(qrnWideName(pattern).c_str(), _O_RDWR | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    if ((fd >= 0) || (errno != EEXIST))
    {
      return fd;
    }
  }
  errno = EEXIST;
  return -1;
}

struct QRN_DIR
{
  HANDLE            find;
  bool              pending;                 // data holds an entry not yet returned
  WIN32_FIND_DATAW  data;
  struct qrn_dirent entry;
};

QRN_DIR *qrn_opendir(const char *path)
{
  std::wstring dir  = qrnWideName(path);
  std::wstring spec = dir;

  if (spec.empty())
  {
    errno = ENOENT;
    return nullptr;
  }
  if ((spec.back() != L'\\') && (spec.back() != L'/') && (spec.back() != L':'))
  {
    spec += L'\\';
  }
  spec += L'*';
  QRN_DIR *d = new (std::nothrow) QRN_DIR;
  if (d == nullptr)
  {
    errno = ENOMEM;
    return nullptr;
  }
  d->find    = FindFirstFileW(spec.c_str(), &d->data);
  d->pending = (d->find != INVALID_HANDLE_VALUE);
  if (!d->pending)
  {
    DWORD err   = GetLastError();
    DWORD attrs = GetFileAttributesW(dir.c_str());

    // A folder without entries (a drive's empty root) lists nothing.
    if ((err != ERROR_FILE_NOT_FOUND) || (attrs == INVALID_FILE_ATTRIBUTES) || !(attrs & FILE_ATTRIBUTE_DIRECTORY))
    {
      delete d;
      errno = ((attrs != INVALID_FILE_ATTRIBUTES) && !(attrs & FILE_ATTRIBUTE_DIRECTORY)) ? ENOTDIR : qrnNameError(err);
      return nullptr;
    }
  }
  return d;
}

struct qrn_dirent *qrn_readdir(QRN_DIR *d)
{
  while (d->find != INVALID_HANDLE_VALUE)
  {
    if (!d->pending && !FindNextFileW(d->find, &d->data))
    {
      return nullptr;
    }
    d->pending = false;
    if (qrnUtf8Name(d->data.cFileName, d->entry.d_name, sizeof(d->entry.d_name)))
    {
      return &d->entry;
    }
  }
  return nullptr;
}

int qrn_closedir(QRN_DIR *d)
{
  if ((d->find != INVALID_HANDLE_VALUE) && !FindClose(d->find))
  {
    delete d;
    errno = EBADF;
    return -1;
  }
  delete d;
  return 0;
}

int utimes(const char *path, const struct timeval times[2])
{
  struct __utimbuf64 ut;

  ut.actime  = times[0].tv_sec;
  ut.modtime = times[1].tv_sec;
  return _wutime64(qrnWideName(path).c_str(), &ut);
}

int sigaction(int sig, const struct sigaction *act, struct sigaction *old)
{
  void (*prev)(int) = SIG_DFL;

  if (act != nullptr)
  {
    prev = signal(sig, act->sa_handler);
    if (prev == SIG_ERR)
    {
      errno = EINVAL;
      return -1;
    }
  }
  if (old != nullptr)
  {
    *old = {};
    old->sa_handler = prev;
  }
  return 0;
}

int sigemptyset(sigset_t_qrn *set)
{
  *set = 0;
  return 0;
}

int   poll(struct pollfd *, nfds_t, int) { return qrnNotOffered(); }
int   select(int, fd_set *, fd_set *, fd_set *, struct timeval *) { return qrnNotOffered(); }
pid_t waitpid(pid_t, int *, int) { return qrnNotOffered(); }
pid_t fork(void) { return qrnNotOffered(); }
int   ioctl(int, unsigned long, ...) { return qrnNotOffered(); }
int   tcgetattr(int, struct termios *) { return qrnNotOffered(); }
int   tcsetattr(int, int, const struct termios *) { return qrnNotOffered(); }

int posix_spawnp(pid_t *, const char *, const posix_spawn_file_actions_t *,
                 const posix_spawnattr_t *, char *const[], char *const[])
{
  return ENOSYS;
}

int uname(struct utsname *u)
{
  *u = {};
  strcpy(u->sysname, "Windows");
  strcpy(u->machine, "x86_64");
  return 0;
}

} // extern "C"
