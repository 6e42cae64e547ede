// Terminal requests do not exist on Windows; the console has its own body.
#pragma once
#define TIOCGWINSZ 0x5413
struct winsize { unsigned short ws_row, ws_col, ws_xpixel, ws_ypixel; };
#ifdef __cplusplus
extern "C"
#endif
int ioctl(int fd, unsigned long request, ...);
