// Unmounting and mounting the partitions of a disk from the menu, so that
// the disk can be opened for writing.  Each partition is named from the
// mount table (mount: the fstab) and handed to umount or mount as its own
// argument: no shell sees a device name, and a failure is reported per
// partition instead of being lost in one command line.
#include "ui/menu_codes.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "command/command.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "partition/diskinfo.h"
#include "lib/hostfiles.h"
#include "store/anchor.h"
#include "ui/stdproc.h"

extern char **environ;

// TRUE when device is a partition of disk: the disk's name followed by a
// number, with a 'p' between them when the disk's name ends in a digit
// (sda1, sda10, nvme0n1p1, mmcblk0p2).
BOOL qrnIsPartitionOf(const char *device, const char *disk)
{
  size_t len = strlen(disk);

  if ((len == 0) || (strncmp(device, disk, len) != 0))
  {
    return FALSE;
  }
  const char *rest = device + len;
  if (isdigit((unsigned char)disk[len - 1]))
  {
    if (*rest != 'p')
    {
      return FALSE;
    }
    rest++;
  }
  if (*rest == 0)
  {
    return FALSE;
  }
  for (; *rest != 0; rest++)
  {
    if (!isdigit((unsigned char)*rest))
    {
      return FALSE;
    }
  }
  return TRUE;
}

// The partitions of disk named in a host table (first field of each line).
static std::vector<std::string> mmPartitions(const char *table, const char *disk)
{
  std::vector<std::string> found;
  char  fname[512];
  char  line[1024];
  FILE *fp = fopen(ovLinuxHostFile(table, fname, sizeof(fname)), "r");

  if (fp == nullptr)
  {
    return found;
  }
  while (fgets(line, sizeof(line), fp) != nullptr)
  {
    char device[OV_LX_NAME_SIZE];
    if ((line[0] == '#') || (sscanf(line, "%127s", device) != 1))
    {
      continue;
    }
    if (strncmp(device, "/dev/root", 9) == 0)
    {
      char resolved[OV_LX_NAME_SIZE];
      if (OvLinuxRootDevice(device, resolved))
      {
        snprintf(device, sizeof(device), "%s", resolved);
      }
    }
    if (qrnIsPartitionOf(device, disk))
    {
      BOOL known = FALSE;
      for (const std::string &s : found)
      {
        known = known || (s == device);
      }
      if (!known)
      {
        found.push_back(device);
      }
    }
  }
  fclose(fp);
  return found;
}

// Runs program with the device as its one argument: its exit code, or -1
// when it could not be started.
static int mmRun(const char *program, const std::string &device)
{
  pid_t pid;
  int   status = 0;
  char *argv[] = {(char *)program, (char *)device.c_str(), nullptr};

  if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0)
  {
    return -1;
  }
  while (waitpid(pid, &status, 0) < 0)
  {
    if (errno != EINTR)
    {
      return -1;
    }
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

static ULONG mmDiskName(ULONG n, char *name, size_t size)
{
  const QRNDISKINFO *d = qrnGetDiskInfo((USHORT)n);
  const char        *s;

  if (d == nullptr)
  {
    return FALSE;
  }
  for (s = d->unixdev; *s == ' '; s++)
  {
  }
  snprintf(name, size, "%.*s", (int)strnlen(s, sizeof(d->unixdev) - (size_t)(s - d->unixdev)), s);
  for (size_t i = strlen(name); (i > 0) && (name[i - 1] == ' '); i--)
  {
    name[i - 1] = 0;
  }
  return name[0] != 0;
}

BOOL qrnMountPartitions(const char *disk, BOOL mount)
{
  const char *program = mount ? "mount" : "umount";
  BOOL        ok      = TRUE;

  ENTER();
  for (const std::string &p : mmPartitions(mount ? "/etc/fstab" : "/proc/mounts", disk))
  {
    int code = mmRun(program, p);
    if (code < 0)
    {
      OvPrint("\n%s %s failed, the program could not be started\n", program, p.c_str());
      ok = FALSE;
    }
    else if (code != 0)
    {
      OvPrint("\n%s %s failed, exit code %d\n", program, p.c_str(), code);
      ok = FALSE;
    }
  }
  if (!mount)
  {
    for (const std::string &p : mmPartitions("/proc/mounts", disk))
    {
      OvPrint("\nPartition %s of %s is still mounted, the disk is not opened for writing\n", p.c_str(), disk);
      ok = FALSE;
    }
  }
  BRETURN(ok);
}

ULONG qrnMenuUnmountDisk(OVWHANDLE hwnd, ULONG n, BOOL mount)
{
  char cmd[QRN_CMD_SIZE];
  char disk[64];

  ENTER();
  if (!mmDiskName(n, disk, sizeof(disk)))
  {
    RETURN(0);
  }
  (void)qrnMenuRun(hwnd, 'R', "close");
  BOOL ok = qrnMountPartitions(disk, mount);
  if (!mount && !ok)
  {
    RETURN(rc_cmd_failed);
  }
  if (mount)
  {
    OvPrint("(auto) MOUNT volumes for disk: %u = '%s%s%s', and open for Read access\n", n, ansi[10], disk,
            ansi[OV_ANSI_RESET]);
  }
  else
  {
    OvPrint("UNMOUNT volumes from disk: %u = '%s%s%s', and open for Read/Write access\n", n, ansi[10], disk,
            ansi[OV_ANSI_RESET]);
  }
  snprintf(cmd, sizeof(cmd), "disk %u", n);
  RETURN(qrnMenuRun(hwnd, 'R', cmd));
}
