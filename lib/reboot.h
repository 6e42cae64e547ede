// Forced system reboot.
#pragma once

#include <sys/types.h>

#include "lib/ovtypes.h"

// Returns only when the reboot did not happen: FALSE.
BOOL OvReboot(BOOL flush);

// The system calls OvReboot makes, replaceable so that tests never reboot.
struct OVREBOOTSEAM
{
  int  (*kill)(pid_t pid, int signo);
  void (*sync)();
  void (*sleepms)(ULONG ms);
};
extern OVREBOOTSEAM ovRebootSeam;
