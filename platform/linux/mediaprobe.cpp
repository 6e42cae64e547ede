// Linux disk probing for the media map: the whole-disk device names of the
// kernel's disk families, always in the same order, so that a machine's
// disks get the same ids from run to run.
#include "store/mediamap.h"

#include "lib/trace.h"
#include "platform/linux/linuxhost.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// What the last probe met: candidate nodes that exist, and the reason the
// last of them that could not be opened gave.
static ULONG mpSeen    = 0;
static int   mpOpenErr = 0;

// One candidate name.  The host-root prefix (empty on a real run) only
// moves where the node is looked for: the real disk number comes from the
// name the kernel gives the disk, never from where a test put it.
static void mpTryDevice(const char *logical, ULONG maxDisks)
{
  char path[OV_LX_NAME_SIZE];

  if (qrnPhysDisks >= maxDisks)
  {
    return;
  }
  ovLinuxHostFile(logical, path, sizeof(path));
  if (qrnUxDeviceExists(path, FALSE))
  {
    TRACES(70, "probed '%s' as '%s'\n", logical, path);
    (void)qrnAddMediaMapping(QRNM_PHYS, (USHORT)qrnUxDevice2DiskNr(logical), 0, path, NULL, FALSE);
    mpSeen++;
  }
  else
  {
    struct stat64 st;

    if (stat64(path, &st) == 0)
    {
      int fd = open(path, O_RDONLY | O_LARGEFILE);

      mpSeen++;
      mpOpenErr = (fd < 0) ? errno : EIO;
      if (fd >= 0)
      {
        close(fd);
      }
    }
  }
}

const char *qrnProbeNoDisksReason()
{
  static char text[256];

  if (mpSeen == 0)
  {
    snprintf(text, sizeof(text), "INFO: No disks: this system has no disk devices (/dev/sd*, /dev/nvme*, /dev/vd* ...);"
             " work on an image with 'attach -i:FILE' or 'im FILE'\n");
  }
  else
  {
    snprintf(text, sizeof(text), "WARNING: No disks readable: %u disk device%s found, opening failed: %s%s\n",
             (unsigned)mpSeen, (mpSeen == 1) ? "" : "s", strerror(mpOpenErr),
             ((mpOpenErr == EACCES) || (mpOpenErr == EPERM)) && (geteuid() != 0)
               ? " (root or the 'disk' group may read them)" : "");
  }
  return text;
}

// Only whole disks: partition nodes (nvme0n1p1, sda1, mmcblk0p1) never
// enter the map this way.
void qrnUxProbeMedia(ULONG maxDisks)
{
  static const char *letterFamilies[] = {"/dev/hd%c", "/dev/sd%c", "/dev/vd%c", "/dev/xvd%c"};
  char               name[32];

  ENTER();
  TRACES(30, "maxDisks: %u\n", maxDisks);
  mpSeen    = 0;
  mpOpenErr = 0;
  strcpy(pMediaMap[0].device, "/dev/null");     // what an unmapped id names
  for (char ctl = '0'; ctl <= '9'; ctl++)
  {
    for (char ns = '0'; ns <= '9'; ns++)
    {
      snprintf(name, sizeof(name), "/dev/nvme%cn%c", ctl, ns);
      mpTryDevice(name, maxDisks);
      snprintf(name, sizeof(name), "/dev/ocznvme%cn%c", ctl, ns);
      mpTryDevice(name, maxDisks);
    }
  }
  for (const char *family : letterFamilies)
  {
    for (char letter = 'a'; letter <= 'z'; letter++)
    {
      snprintf(name, sizeof(name), family, letter);
      mpTryDevice(name, maxDisks);
    }
  }
  for (char digit = '0'; digit <= '9'; digit++)
  {
    snprintf(name, sizeof(name), "/dev/mmcblk%c", digit);
    mpTryDevice(name, maxDisks);
  }
  VRETURN();
}
