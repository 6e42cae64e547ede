// The kernel identification as the shared code asks for it.
#pragma once
struct utsname { char sysname[65], nodename[65], release[65], version[65], machine[65]; };
#ifdef __cplusplus
extern "C"
#endif
int uname(struct utsname *u);
