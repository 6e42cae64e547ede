// Child processes are waited for by handle on Windows; the POSIX wait is
// not offered and fails.
#pragma once
#include <sys/types.h>
#define WNOHANG 1
#define WIFEXITED(s)   (((s) & 0x7f) == 0)
#define WEXITSTATUS(s) (((s) >> 8) & 0xff)
#define WIFSIGNALED(s) (((s) & 0x7f) != 0)
#define WTERMSIG(s)    ((s) & 0x7f)
#ifdef __cplusplus
extern "C" {
#endif
pid_t waitpid(pid_t pid, int *status, int options);
pid_t fork(void);
#ifdef __cplusplus
}
#endif
