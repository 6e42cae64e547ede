// select() on descriptors is not offered to the Windows build.
#pragma once
#include <sys/time.h>
#ifndef FD_SETSIZE
#define FD_SETSIZE 64
// An unsigned long has 32 bits on Windows, so 64 descriptors take two words.
typedef struct qrn_fd_set { unsigned long bits[FD_SETSIZE / 32]; } fd_set;
#define FD_ZERO(s)     memset((s), 0, sizeof(*(s)))
// Descriptor 37 sets bit 5 of bits[1]; fd must stay within 0 to FD_SETSIZE - 1.
#define FD_SET(fd, s)  ((s)->bits[(fd) / 32] |= (1UL << ((fd) % 32)))
#define FD_CLR(fd, s)  ((s)->bits[(fd) / 32] &= ~(1UL << ((fd) % 32)))
#define FD_ISSET(fd, s) (((s)->bits[(fd) / 32] >> ((fd) % 32)) & 1UL)
#endif
#ifdef __cplusplus
extern "C"
#endif
int select(int nfds, fd_set *rd, fd_set *wr, fd_set *ex, struct timeval *timeout);
