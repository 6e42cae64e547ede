// The POSIX calls the shared code uses that the mingw-w64 C runtime lacks,
// declared for the Windows build only (it is included ahead of every source
// there).  Flags without a Windows meaning are 0; calls without a Windows
// counterpart fail with ENOSYS, so a caller reports them instead of
// believing they worked.
#pragma once
// Our own layer: the shared code's warning flags are not for it.
#pragma GCC system_header

#include <sys/types.h>
#include <sys/stat.h>
#include <direct.h>
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <io.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#define O_NOCTTY    0
#define O_NONBLOCK  0
#define O_NOFOLLOW  0
#define O_LARGEFILE 0
#define O_CLOEXEC   _O_NOINHERIT

#define F_GETFL 3
#define F_SETFL 4

#ifndef S_IWGRP
#define S_IWGRP 0
#define S_IWOTH 0
#define S_IRGRP 0
#define S_IROTH 0
#endif
#ifndef S_ISLNK
#define S_ISLNK(m)  0
#endif
#ifndef S_ISSOCK
#define S_ISSOCK(m) 0
#endif
#ifndef S_ISBLK
#define S_ISBLK(m)  0
#endif

#ifndef SIGHUP
#define SIGHUP  1
#endif
#ifndef SIGQUIT
#define SIGQUIT 3
#endif
#ifndef SIGKILL
#define SIGKILL 9
#endif
#ifndef SIGPIPE
#define SIGPIPE 13
#endif
#ifndef ELOOP
#define ELOOP 114
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef int  qrn_uid_t;
typedef long suseconds_t;

int       fcntl(int fd, int cmd, ...);
qrn_uid_t geteuid(void);
qrn_uid_t getuid(void);
ssize_t   readlink(const char *path, char *buf, size_t size);
void      sync(void);
int       kill(pid_t pid, int sig);
ssize_t   pread(int fd, void *buf, size_t count, off_t offset);
ssize_t   pwrite(int fd, const void *buf, size_t count, off_t offset);
// The same on a descriptor used for positioned transfers only: its file
// pointer is left wherever the transfer ends, which saves two seeks.
ssize_t   qrn_pread_at(int fd, void *buf, size_t count, off_t offset);
ssize_t   qrn_pwrite_at(int fd, const void *buf, size_t count, off_t offset);
void     *memmem(const void *hay, size_t hayLen, const void *needle, size_t needleLen);
char     *realpath(const char *path, char *resolved);
char     *strcasestr(const char *hay, const char *needle);
int       pipe2(int fds[2], int flags);

// The runtime's own answers EINVAL for a handle without write access;
// this one gives EACCES, as Windows does, and takes 64-bit sizes.
int       qrn_ftruncate(int fd, off_t size);
#undef ftruncate
#define ftruncate qrn_ftruncate

struct timeval;
int utimes(const char *path, const struct timeval times[2]);

// rename is defined in our layer and takes the runtime's place: the
// runtime's refuses a target that exists, POSIX replaces it, and a kept
// partial image must not leave an older one under its name.  (A macro
// would not do: <cstdio> undefines it.)

// File names go to the system as UTF-16 (lib/widename.h), so
// that a UTF-8 name outside ASCII keeps its characters.  open, fopen,
// rename and remove are defined in our layer in the runtime's place (the
// headers do not import them); the calls the headers import or define
// inline are sent to our forms by name.
int   qrn_stat64(const char *path, struct _stat64 *st);
int   qrn_access(const char *path, int mode);
int   qrn_unlink(const char *path);
int   qrn_mkdir(const char *path);
int   qrn_chdir(const char *path);
char *qrn_getcwd(char *buf, int size);
// The runtime's truncate takes a 32-bit size.
int   qrn_truncate(const char *path, off_t size);
#define _stat64(p, s)  qrn_stat64(p, s)
#undef access
#define access(p, m)   qrn_access(p, m)
#define unlink(p)      qrn_unlink(p)
#define _mkdir(p)      qrn_mkdir(p)
#define chdir(p)       qrn_chdir(p)
#define getcwd(b, n)   qrn_getcwd(b, n)
#undef truncate
#define truncate(p, n) qrn_truncate(p, n)
int   qrn_mkstemp(char *pattern);
#define mkstemp(t)     qrn_mkstemp(t)
// The runtime's isatty is true for every character device, NUL among them.
int   qrn_isatty(int fd);
#undef isatty
#define isatty(fd)     qrn_isatty(fd)

// A directory listing of our own: the runtime's gives names in the code
// page, and no longer ones than 259 bytes, less than a UTF-8 name needs.
typedef struct QRN_DIR QRN_DIR;
struct qrn_dirent
{
  char d_name[1024];
};
QRN_DIR           *qrn_opendir(const char *path);
struct qrn_dirent *qrn_readdir(QRN_DIR *dir);
int                qrn_closedir(QRN_DIR *dir);
#define DIR         QRN_DIR
#define dirent      qrn_dirent
#define opendir(p)  qrn_opendir(p)
#define readdir(d)  qrn_readdir(d)
#define closedir(d) qrn_closedir(d)

typedef int sigset_t_qrn;
struct sigaction
{
  void        (*sa_handler)(int);
  sigset_t_qrn sa_mask;
  int          sa_flags;
};
int sigaction(int sig, const struct sigaction *act, struct sigaction *old);
int sigemptyset(sigset_t_qrn *set);

#ifdef __cplusplus
}

// Symbolic links have no stat of their own here.
inline int lstat(const char *path, struct stat *st) { return stat(path, st); }
// Windows folders have no permission bits.
inline int mkdir(const char *path, int) { return _mkdir(path); }
inline int fchmod(int fd, int) { return (_get_osfhandle(fd) == -1) ? (errno = EBADF, -1) : 0; }
#endif
