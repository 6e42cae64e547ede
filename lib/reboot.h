// Forced system reboot.
#pragma once

#include <sys/types.h>

#include "lib/ovtypes.h"

// Returns only when the reboot did not happen: FALSE.
BOOL OvReboot(BOOL flush);

// Prints "\nAutomatic reboot " and closes the log with a last line.
void ovRebootAnnounce();

// The system calls OvReboot makes, replaceable so that tests never reboot.
#ifdef _WIN32
// The shutdown entry point of NTDLL; NULL with *libraryFound telling why.
typedef long (*OVNTSHUTDOWN)(int action);
struct OVREBOOTSEAM
{
  OVNTSHUTDOWN (*lookup)(BOOL *libraryFound);
  void         (*release)();
};
#else
struct OVREBOOTSEAM
{
  int  (*kill)(pid_t pid, int signo);
  void (*sync)();
  void (*sleepms)(ULONG ms);
};
#endif
extern OVREBOOTSEAM ovRebootSeam;
