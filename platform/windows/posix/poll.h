// Descriptor polling is not offered to the Windows build; the console input
// has its own body there.
#pragma once
#define POLLIN  0x001
#define POLLOUT 0x004
#define POLLERR 0x008
#define POLLHUP 0x010
struct pollfd { int fd; short events; short revents; };
typedef unsigned long nfds_t;
#ifdef __cplusplus
extern "C"
#endif
int poll(struct pollfd *fds, nfds_t count, int timeout);
