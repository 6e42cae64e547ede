// Linux bodies of the volume queries: the mount table, the filesystem
// table for the kernel's /dev/root alias, and the block-device attributes
// under /sys/block.  A volume is named by its device path.
#include "lib/volume.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "lib/memory.h"
#include "lib/print.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "lib/window/ovwindow.h"
#include "lib/window/selist.h"
#include "lib/window/selsort.h"
#include "platform/linux/linuxhost.h"

// Answers the volume queries from text the kernel keeps: /proc/mounts for filesystem types and
// mount state, /sys for the removable flag, model names, loop files and the link from partition to
// disk. Only the size is asked of the device itself. Table and attribute names pass through
// ovLinuxHostFile, so a root prefix can move them. Where the mount table says /dev/root,
// OvLinuxRootDevice puts in the device /etc/fstab gives for "/", kept in a static cache. OvFsShow
// joins type, removable flag and size into one printed line, and OvFsDrivemap calls it for the
// mounted devices.
static constexpr int OV_LX_LINE_SIZE  = 512;     // lines are read 511 characters at a time
// After the cut no field can be longer than the 127 characters the scans allow, and what lies
// behind it is lost. With "/dev/sda1" and a mount path of 120 characters, the path keeps 117 and
// type and options come out empty.
static constexpr int OV_LX_FIELDS_CUT = 127;     // a line is cut here before it is split
static constexpr int OV_LX_TYPE_SIZE  = 32;      // every caller's type text
static constexpr int OV_LX_LEAD_SIZE  = 64;      // lead and kind text of OvFsShow
// The kind texts appended in OvFsShow are 14 characters long, so 49 + 14 and the closing zero fill
// the 64 bytes of OV_LX_LEAD_SIZE exactly. A longer kind text needs a larger buffer.
static constexpr int OV_LX_LEAD_KEEP  = 50;      // 49 characters of lead, room for the kind

static char ovLxRootCache[OV_LX_NAME_SIZE];      // resolved once per run

static FILE *ovLxOpen(const char *name)
{
  char fname[512];
  return fopen(ovLinuxHostFile(name, fname, sizeof(fname)), "r");
}

void ovLinuxForgetRootDevice()
{
  ovLxRootCache[0] = 0;
}

// TRUE only when the alias was replaced; otherwise device receives name as it is. name may be a
// whole mount table line, as only its start is compared, and it may be the same buffer as device.
BOOL OvLinuxRootDevice(const char *name, char *device)
{
  ENTER();
  if (strncmp(name, "/dev/root", 9) == 0)
  {
    // An empty cache means not resolved yet. If fstab has no entry for "/", it stays empty and the
    // file is read again on the next call.
    if (ovLxRootCache[0] == 0)
    {
      FILE *fp = ovLxOpen("/etc/fstab");
      if (fp != nullptr)
      {
        char line[OV_LX_LINE_SIZE];
        while (fgets(line, sizeof(line), fp) != nullptr)
        {
          char dev[OV_LX_NAME_SIZE], mount[OV_LX_NAME_SIZE];
          // The last entry for "/" wins; comments are not told apart.
          if (sscanf(line, "%127s %127s", dev, mount) == 2 && strcmp(mount, "/") == 0)
          {
            strcpy(ovLxRootCache, dev);
          }
        }
        fclose(fp);
      }
    }
    if (ovLxRootCache[0] != 0)
    {
      strcpy(device, ovLxRootCache);
      TRACES(70, "/dev/root is '%s'\n", device);
      BRETURN(TRUE);
    }
  }
  if (name != device)
  {
    // Skipped when both are one buffer, which then already holds the answer. The size limit also
    // shortens a long line passed as name.
    OvCopy(device, name, OV_LX_NAME_SIZE);
  }
  BRETURN(FALSE);
}

void OvFsSetCritErrHandler(BOOL flag)
{
  ENTER();
  TRACES(30, "flag: %d\n", flag);                 // Linux asks the user nothing
  VRETURN();
}

ULONG OvFsVolumes(ULONG kinds, char *out)
{
  ENTER();
  (void)kinds;
  if (out != nullptr)
  {
    out[0] = 0;                                   // no drive letters here
  }
  RETURN(0);
}

// label needs 12 bytes, for the 11 characters and the zero.
char *OvFsVolumeLabel(const char *drive, char *label)
{
  ENTER();
  (void)drive;
  strcpy(label, "-not-ready-");
  RETPTR(label);
}

ULONG OvFsEjectRemovable(const char *drive)
{
  ENTER();
  (void)drive;
  RETURN(0);
}

// Takes the first mount table line for the drive. "/dev/sda1 /home ext4 rw,relatime 0 0" gives
// type "ext4" and details "RW /home". details may be null.
BOOL OvFsType(const char *drive, char *fsname, char *details)
{
  char  match[OV_LX_NAME_SIZE + 1];
  char  line[OV_LX_LINE_SIZE];
  BOOL  found = FALSE;
  FILE *fp;

  ENTER();
  // Set before the table is opened, so a caller that ignores the result still finds "none" and
  // empty details.
  strcpy(fsname, "none");
  if (details != nullptr)
  {
    details[0] = 0;
  }
  fp = ovLxOpen("/proc/mounts");
  if (fp == nullptr)
  {
    BRETURN(FALSE);
  }
  // The blank at the end makes the whole device field count; without it /dev/sda1 would also match
  // the line of /dev/sda10.
  snprintf(match, sizeof(match), "%.127s ", drive);
  size_t mlen = strlen(match);
  while (!found && fgets(line, sizeof(line), fp) != nullptr)
  {
    if (strncasecmp(line, match, mlen) == 0)
    {
      found = TRUE;
    }
    else if (strncmp(line, "/dev/root", 9) == 0)
    {
      char resolved[OV_LX_NAME_SIZE + 1];
      OvLinuxRootDevice(line, resolved);
      // resolved is either the fstab device or a copy of the line itself, so it is cut at the
      // first blank. Then one blank is put back to compare like match does.
      resolved[strcspn(resolved, " \t\n")] = 0;
      strcat(resolved, " ");
      found = (strncasecmp(resolved, match, mlen) == 0);
    }
    if (found)
    {
      char mount[OV_LX_NAME_SIZE] = "", type[OV_LX_TYPE_SIZE] = "", opts[OV_LX_NAME_SIZE] = "";
      line[OV_LX_FIELDS_CUT] = 0;
      sscanf(line, "%*s %127s %31s %127s", mount, type, opts);
      strcpy(fsname, type);
      if (details != nullptr)
      {
        // Keeps only the leading "rw" or "ro" of the mount options.
        opts[2] = 0;
        OvStrToUpper(opts);
        // details must hold two letters, a blank, up to 127 characters of mount path and the zero.
        sprintf(details, "%s %s", opts, mount);
      }
    }
  }
  fclose(fp);
  TRACES(70, "'%s': type '%s'\n", drive, fsname);
  BRETURN(found);
}

// The whole disk a block device number belongs to: a partition's parent
// from sysfs, the number itself for a disk (or when sysfs does not say).
static dev_t ovLxWholeDisk(dev_t dev)
{
  char name[128];
  char fname[512];

  snprintf(name, sizeof(name), "/sys/dev/block/%u:%u/partition", major(dev), minor(dev));
  // Only a partition has this file in sysfs, so a whole disk skips the lookup and keeps its
  // number.
  if (access(ovLinuxHostFile(name, fname, sizeof(fname)), F_OK) == 0)
  {
    unsigned maj = 0, min = 0;
    // The numbered name is a link into the device tree, where a partition's folder lies inside
    // that of its disk. For 8:1 the ".." step reaches the folder of sda, whose dev file reads 8:0.
    snprintf(name, sizeof(name), "/sys/dev/block/%u:%u/../dev", major(dev), minor(dev));
    FILE *fp = fopen(ovLinuxHostFile(name, fname, sizeof(fname)), "r");
    if (fp != nullptr)
    {
      if (fscanf(fp, "%u:%u", &maj, &min) == 2)
      {
        dev = makedev(maj, min);
      }
      fclose(fp);
    }
  }
  return dev;
}

// TRUE when the mount table shows the block device target, or for a whole
// disk any partition of it, mounted.
static BOOL ovLxBlockMounted(dev_t target, char *mounted, char *mountPoint)
{
  char  line[OV_LX_LINE_SIZE];
  BOOL  found = FALSE;
  FILE *fp    = ovLxOpen("/proc/mounts");

  if (fp == nullptr)
  {
    return FALSE;
  }
  // For disk 8:0 a mount of 8:1 counts, since the parent of 8:1 is 8:0. For partition 8:1 only a
  // mount of 8:1 itself counts, not one of its neighbour 8:2.
  BOOL whole = (ovLxWholeDisk(target) == target);
  while (!found && fgets(line, sizeof(line), fp) != nullptr)
  {
    char dev[OV_LX_NAME_SIZE] = "", mount[OV_LX_NAME_SIZE] = "";
    struct stat ms;

    line[OV_LX_FIELDS_CUT] = 0;
    // Lines such as proc or tmpfs have no device path and are passed over.
    if (strncmp(line, "/dev/", 5) != 0 || sscanf(line, "%127s %127s", dev, mount) != 2)
    {
      continue;
    }
    OvLinuxRootDevice(dev, dev);
    // Compared by device number and not by name, so a mount listed under another name or link of
    // the same device is still found.
    if (stat(dev, &ms) == 0 && S_ISBLK(ms.st_mode) &&
        ((ms.st_rdev == target) || (whole && ovLxWholeDisk(ms.st_rdev) == target)))
    {
      OvCopy(mounted, dev, OV_LX_NAME_SIZE);
      OvCopy(mountPoint, mount, OV_LX_NAME_SIZE);
      found = TRUE;
    }
  }
  fclose(fp);
  return found;
}

// A regular file is written under a mounted filesystem when a loop device
// shows it (the whole file or, with an offset, a partition inside it) and
// that loop device or one of its partitions is mounted: the kernel's cache
// of the mount writes over what was written to the file.  Every loop device
// over the file counts, whatever part of it the write is for.
static BOOL ovLxFileMounted(const struct stat *file, char *mounted, char *mountPoint)
{
  char  fname[512];
  BOOL  found = FALSE;
  DIR  *dir   = opendir(ovLinuxHostFile("/sys/block", fname, sizeof(fname)));

  if (dir == nullptr)
  {
    return FALSE;
  }
  // found is tested before readdir, so the first mounted loop device ends the search with its
  // names in the output texts.
  for (struct dirent *de; !found && (de = readdir(dir)) != nullptr;)
  {
    char        name[OV_LX_NAME_SIZE + 64];
    char        backing[OV_LX_LINE_SIZE] = "";
    unsigned    maj = 0, min = 0;
    struct stat bs;
    FILE       *fp;

    // A longer name would be shortened by the %.32s below and could then name a different device.
    if ((strncmp(de->d_name, "loop", 4) != 0) || (strlen(de->d_name) > 32))
    {
      continue;
    }
    snprintf(name, sizeof(name), "/sys/block/%.32s/loop/backing_file", de->d_name);
    if ((fp = fopen(ovLinuxHostFile(name, fname, sizeof(fname)), "r")) == nullptr)
    {
      continue;                                   // a loop device without a file
    }
    if (fgets(backing, sizeof(backing), fp) == nullptr)
    {
      backing[0] = 0;
    }
    fclose(fp);
    backing[strcspn(backing, "\n")] = 0;
    // Device and inode number identify the file, so another path or a hard link to it counts as
    // the same file.
    if ((backing[0] == 0) || (stat(backing, &bs) != 0) || (bs.st_dev != file->st_dev) ||
        (bs.st_ino != file->st_ino))
    {
      continue;
    }
    snprintf(name, sizeof(name), "/sys/block/%.32s/dev", de->d_name);
    if ((fp = fopen(ovLinuxHostFile(name, fname, sizeof(fname)), "r")) == nullptr)
    {
      continue;
    }
    BOOL numbered = (fscanf(fp, "%u:%u", &maj, &min) == 2);
    fclose(fp);
    if (numbered)
    {
      // The loop device's own number goes in, not a partition's, so ovLxBlockMounted treats it as
      // a whole disk and also finds its mounted partitions.
      found = ovLxBlockMounted(makedev(maj, min), mounted, mountPoint);
    }
  }
  closedir(dir);
  return found;
}

// Block devices are looked up directly and regular files through the loop devices over them. FALSE
// also covers a path that stat cannot reach and a mount table that cannot be read, so it does not
// prove that nothing is mounted. Both texts are empty then.
BOOL OvFsDeviceMounted(const char *device, char *mounted, char *mountPoint)
{
  struct stat st;
  BOOL        found = FALSE;

  ENTER();
  mounted[0]    = 0;
  mountPoint[0] = 0;
  if (stat(device, &st) == 0)
  {
    if (S_ISBLK(st.st_mode))
    {
      found = ovLxBlockMounted(st.st_rdev, mounted, mountPoint);
    }
    else if (S_ISREG(st.st_mode))
    {
      found = ovLxFileMounted(&st, mounted, mountPoint);
    }
  }
  TRACES(70, "'%s': mounted %d '%s' on '%s'\n", device, found, mounted, mountPoint);
  BRETURN(found);
}

// Returns rc_invalid_drive when the device cannot be opened, for instance without the right to
// read it. If only the size is refused, the result is 0 with a total of 0. Free space is not
// determined and stays 0; bps is the 512-byte unit BLKGETSIZE counts in, whatever the sector size
// of the device.
ULONG OvFsSpace(const char *drive, ULN64 *freeSects, ULN64 *totalSects, USHORT *bps)
{
  char          device[OV_LX_NAME_SIZE];
  unsigned long blocks = 0;
  int           fd;

  ENTER();
  *freeSects  = 0;
  *totalSects = 0;
  *bps        = 512;
  OvLinuxRootDevice(drive, device);
  fd = open(device, O_RDONLY | O_LARGEFILE | O_CLOEXEC);
  if (fd < 0)
  {
    RETURN(rc_invalid_drive);
  }
  // Counts of 2 TiB and more do not fit the 32 bits the answer is kept in:
  // they count as refused rather than wrap to a wrong size.
  if (ioctl(fd, BLKGETSIZE, &blocks) == 0 && blocks <= 0xFFFFFFFFUL)
  {
    *totalSects = blocks;
  }
  close(fd);
  TRACES(70, "'%s': %llu blocks\n", device, (unsigned long long)*totalSects);
  RETURN(0);
}

// "/sys/block/<disk>/<leaf>" for a device path into fname; FALSE without a "/".
static BOOL ovLxSysBlockFile(const char *path, const char *leaf, char *fname, size_t size)
{
  char device[OV_LX_NAME_SIZE];
  char name[OV_LX_NAME_SIZE + 64];

  OvLinuxRootDevice(path, device);
  size_t n = strlen(device);
  // Trailing blanks would otherwise become part of the sysfs name, and the file would not be
  // found.
  while (n > 0 && device[n - 1] == ' ')
  {
    device[--n] = 0;
  }
  const char *last = strrchr(device, '/');
  if (last == nullptr)
  {
    return FALSE;
  }
  // last still begins with its slash, so "/dev/sda" and "removable" make
  // "/sys/block/sda/removable". Partitions have no folder directly under /sys/block, so the caller
  // has to pass the whole disk.
  snprintf(name, sizeof(name), "/sys/block%s/%s", last, leaf);
  ovLinuxHostFile(name, fname, size);
  return TRUE;
}

// The attribute holds 1 or 0. A missing file or a path without a slash reads as not removable.
BOOL OvFsIsRemovable(const char *device)
{
  char fname[512];
  char line[OV_LX_LINE_SIZE];
  BOOL removable = FALSE;

  ENTER();
  OvFsAutoFailCriticalErrors(TRUE);
  if (ovLxSysBlockFile(device, "removable", fname, sizeof(fname)))
  {
    FILE *fp = fopen(fname, "r");
    if (fp != nullptr)
    {
      removable = (fgets(line, sizeof(line), fp) != nullptr && line[0] == '1');
      fclose(fp);
    }
  }
  OvFsAutoFailCriticalErrors(FALSE);
  BRETURN(removable);
}

// out is written only when the result is TRUE, so a caller that wants a default must set it first.
// A model of blanks only and a maxlen below 2 both give FALSE.
BOOL OvDiskModelname(ULONG disknr, const char *device, ULONG maxlen, char *out)
{
  char fname[512];
  char line[OV_LX_LINE_SIZE];
  BOOL found = FALSE;

  ENTER();
  (void)disknr;
  OvFsAutoFailCriticalErrors(TRUE);
  if (ovLxSysBlockFile(device, "device/model", fname, sizeof(fname)))
  {
    FILE *fp = fopen(fname, "r");
    if (fp != nullptr)
    {
      if (fgets(line, sizeof(line), fp) != nullptr)
      {
        size_t n = strcspn(line, "\r\n");
        // Model names can be padded with blanks at the end; they are taken off so that an
        // all-blank name counts as none.
        while (n > 0 && line[n - 1] == ' ')
        {
          n--;
        }
        line[n] = 0;
        if (n > 0 && maxlen > 1)
        {
          OvCopy(out, line, (int)maxlen);
          found = TRUE;
        }
      }
      fclose(fp);
    }
  }
  OvFsAutoFailCriticalErrors(FALSE);
  BRETURN(found);
}

ULONG OvFsShow(const char *lead, const char *device)
{
  char   leadText[OV_LX_LEAD_SIZE];
  char   disk[OV_LX_NAME_SIZE];
  char   type[OV_LX_TYPE_SIZE];
  char   details[OV_LX_NAME_SIZE + 8];
  ULN64  freeSects = 0, total = 0;
  USHORT bps = 512;
  ULONG  rc;
  BOOL   found;

  ENTER();
  OvFsAutoFailCriticalErrors(TRUE);
  OvCopy(leadText, lead, OV_LX_LEAD_KEEP);
  OvCopy(disk, device, sizeof(disk));
  // Index 8 is the first character after "/dev/sda". In /dev/sda1 it is a digit and is cut off;
  // /dev/nvme0n1 has a letter there and stays whole.
  if (strlen(disk) > 8 && isdigit((unsigned char)disk[8]))
  {
    disk[8] = 0;                                  // /dev/sda1 is on /dev/sda
  }
  found = OvFsType(device, type, details);
  // A partition that the mount table does not list is not shown as mounted.
  strcat(leadText, OvFsIsRemovable(disk) ? "Removable dev." : found ? "Mounted device" : "Unmounted dev.");

  size_t n = strlen(type);
  while (n > 0 && type[n - 1] == ' ')
  {
    type[--n] = 0;
  }
  if (strcmp(type, "UNKNOWN") != 0)
  {
    // A device that is not mounted has the type "none" here, so it is shown as NONE and its size
    // is still read.
    OvStrToUpper(type);
    rc = OvFsSpace(device, &freeSects, &total, &bps);
  }
  else
  {
    rc = rc_invalid_drive;
  }
  if (rc == 0)
  {
    char   shown[OV_LX_NAME_SIZE];
    // For example 2,097,152 blocks of 512 bytes are 1024.0 MiB.
    double mib = (total != 0) ? ((double)total * bps / 1048576.0) : 0.0;

    OvLinuxRootDevice(device, shown);
    OvPrint("%-18.18s: %s%-15.15s%s Size% 9.1lf MiB, fs: %s%-8.8s%s  %s%s\n", leadText,
            ansi[10], shown, ansi[OV_ANSI_RESET], mib, ansi[13], type, ansi[14], details,
            ansi[OV_ANSI_RESET]);
  }
  else
  {
    OvPrint("%-18.18s: %s%-15.15s%s is not accessible, fs: %s%s%s\n", leadText, ansi[10],
            device, ansi[OV_ANSI_RESET], ansi[13], found ? type : "-", ansi[OV_ANSI_RESET]);
  }
  OvFsAutoFailCriticalErrors(FALSE);
  RETURN(rc);
}

// spec is passed on as the lead text of each line, not used as a filter. A device mounted in two
// places is printed twice, and the result is 0 even when the mount table cannot be read.
ULONG OvFsDrivemap(const char *spec, ULONG options)
{
  char  line[OV_LX_LINE_SIZE];
  FILE *fp;

  ENTER();
  (void)options;
  fp = ovLxOpen("/proc/mounts");
  if (fp != nullptr)
  {
    while (fgets(line, sizeof(line), fp) != nullptr)
    {
      char *blank = strchr(line, ' ');
      if (strncasecmp(line, "/dev/", 5) == 0 && blank != nullptr)
      {
        *blank = 0;
        (void)OvFsShow(spec, line);
      }
    }
    fclose(fp);
  }
  RETURN(0);
}

static constexpr int OV_LX_ITEM_TEXT = 512;

// Reads the mount table twice, first to count the device lines and size the list, then to fill it.
OVSELIST *OvFsDriveSelist(ULONG kinds, ULONG second)
{
  OVSELIST *list = nullptr;
  char      line[OV_LX_LINE_SIZE];
  FILE     *fp;

  ENTER();
  (void)kinds;
  (void)second;
  fp = ovLxOpen("/proc/mounts");
  if (fp != nullptr)
  {
    ULONG n = 0;
    while (fgets(line, sizeof(line), fp) != nullptr)
    {
      n += (strncasecmp(line, "/dev/", 5) == 0);
    }
    if (OvSelCreate(n, n, n, 0xFFFF, FALSE, nullptr, &list) == 0)
    {
      list->astatus = OVSEL_OWNS_ALL;
      list->miscInfo = (char *)OvAllocMemory(1, 128);
      if (list->miscInfo != nullptr)
      {
        strcpy(list->miscInfo, "mounted device to be used (from /proc/mount)");
      }
      rewind(fp);
      // The mount table can grow between the two readings; the test against n keeps the items
      // within the size the list was created with.
      while (list->count < n && fgets(line, sizeof(line), fp) != nullptr)
      {
        if (strncasecmp(line, "/dev/", 5) != 0)
        {
          continue;
        }
        OVSELITEM *item = (OVSELITEM *)OvAllocMemory(1, sizeof(OVSELITEM));
        char      *text = (char *)OvAllocMemory(1, OV_LX_ITEM_TEXT);
        char      *desc = (char *)OvAllocMemory(1, OV_LX_ITEM_TEXT);
        if (item == nullptr || text == nullptr || desc == nullptr)
        {
          OvFreeMemory(item);                     // left out; the list keeps what it has
          OvFreeMemory(text);
          OvFreeMemory(desc);
          continue;
        }
        char dev[OV_LX_NAME_SIZE] = "", mount[OV_LX_NAME_SIZE] = "";
        char type[OV_LX_TYPE_SIZE] = "", opts[OV_LX_NAME_SIZE] = "";
        line[OV_LX_FIELDS_CUT] = 0;
        sscanf(line, "%127s %127s %31s %127s", dev, mount, type, opts);
        OvLinuxRootDevice(dev, dev);
        opts[2] = 0;
        OvStrToUpper(opts);
        snprintf(text, OV_LX_ITEM_TEXT, "%-20s %s", dev, type);
        snprintf(desc, OV_LX_ITEM_TEXT, "%-8.8s %-20.20s mounted %s at: %-35s", type, dev, opts,
                 mount);
        item->value  = 100 + list->count;
        item->helpid = 1;
        item->index  = 0;
        item->text   = text;
        item->desc   = desc;
        // count goes up only after a complete item is stored, so a line left out for want of
        // memory leaves no gap and the values run on from 100.
        list->items[list->count++] = item;
      }
    }
    fclose(fp);
  }
  // list is still null here when the mount table could not be opened, so ovSelFinishVolumeList is
  // also called without a list.
  RETPTR(ovSelFinishVolumeList(list));
}
