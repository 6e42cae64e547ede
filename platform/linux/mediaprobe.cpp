// Linux disk probing for the media map: the whole-disk device names of the
// kernel's disk families, always in the same order, so that a machine's
// disks get the same ids from run to run.
#include "store/mediamap.h"

#include "lib/trace.h"
#include "platform/linux/linuxhost.h"

#include <cstdio>
#include <cstring>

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
  }
}

// Only whole disks: partition nodes (nvme0n1p1, sda1, mmcblk0p1) never
// enter the map this way.
void qrnUxProbeMedia(ULONG maxDisks)
{
  static const char *letterFamilies[] = {"/dev/hd%c", "/dev/sd%c", "/dev/vd%c", "/dev/xvd%c"};
  char               name[32];

  ENTER();
  TRACES(30, "maxDisks: %u\n", maxDisks);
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
