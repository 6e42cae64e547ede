// Process spawning by the POSIX interface is not offered on Windows.
#pragma once
#include <sys/types.h>
typedef struct { int unused; } posix_spawn_file_actions_t;
typedef struct { int unused; } posix_spawnattr_t;
#ifdef __cplusplus
extern "C"
#endif
int posix_spawnp(pid_t *pid, const char *file, const posix_spawn_file_actions_t *actions,
                 const posix_spawnattr_t *attr, char *const argv[], char *const envp[]);
