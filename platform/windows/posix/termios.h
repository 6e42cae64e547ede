// Terminal modes do not exist on Windows; the calls fail, so the callers
// keep the console as it is.
#pragma once
typedef unsigned int tcflag_t;
typedef unsigned char cc_t;
#define NCCS 32
struct termios { tcflag_t c_iflag, c_oflag, c_cflag, c_lflag; cc_t c_cc[NCCS]; };
#define ECHO   0x0008
#define ICANON 0x0002
#define ISIG   0x0001
#define IEXTEN 0x8000
#define IXON   0x0400
#define IXOFF  0x1000
#define NOFLSH 0x0080
#define ICRNL  0x0100
#define OPOST  0x0001
#define VMIN   6
#define VTIME  5
#define TCSANOW   0
#define TCSADRAIN 1
#define TCSAFLUSH 2
#ifdef __cplusplus
extern "C" {
#endif
int tcgetattr(int fd, struct termios *t);
int tcsetattr(int fd, int when, const struct termios *t);
#ifdef __cplusplus
}
#endif
