// Forced system reboot (Unix): ask process 1 to restart the system.
#include "lib/reboot.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <unistd.h>

#include "lib/print.h"
#include "lib/trace.h"

// Announces the reboot, optionally syncs the disks and waits a second, then sends SIGINT to
// process 1 and gives the system a minute to go down. The system calls go through ovRebootSeam,
// and when OvReboot returns at all, it asks for a manual reboot.
static void ovRebootSleep(ULONG ms)
{
  struct timespec ts;

  OvPrintFlush();
  ts.tv_sec  = ms / 1000;
  ts.tv_nsec = (long)(ms % 1000) * 1000000L;
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR)
  {
  }
}

static void ovRebootSync()
{
  sync();
}

OVREBOOTSEAM ovRebootSeam = {kill, ovRebootSync, ovRebootSleep};

BOOL OvReboot(BOOL flush)
{
  ENTER();
  ovRebootAnnounce();
  OvPrint("in progress ...\n");
  if (flush)
  {
    OvPrint("Flushing the filesystem, please wait ...\n");
    ovRebootSeam.sync();
    ovRebootSeam.sleepms(1000);
  }
  OvPrint("Attempt automatic system shutdown and reboot ...\n");
  int rc  = ovRebootSeam.kill(1, SIGINT);
  // errno is saved at once: the OvPrint calls below may change it before the EPERM test.
  int err = (rc != 0) ? errno : 0;
  if (rc != 0)
  {
    OvPrint("\nError in 'kill': %s\n", strerror(err));
  }
  if (err == EPERM)
  {
    OvPrint("\nYou need to have ROOT privileges for shutdown/reboot!\n");
  }
  else
  {
    ovRebootSeam.sleepms(60000);
  }
  OvPrint("\nReboot the system manually to complete the function.\n");
  BRETURN(FALSE);
}
