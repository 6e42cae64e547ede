// Windows volume information on drive letters: listing, filesystem name,
// label, space, removability, the summary line and the drive pick list.
#include "lib/volume.h"

#include "lib/abort.h"
#include "lib/memory.h"
#include "lib/print.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "lib/window/selist.h"
#include "lib/window/selsort.h"

#include "lib/winseam.h"

#include <winioctl.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

constexpr ULONG OV_FS_WITH_AB      = 0x001;
constexpr ULONG OV_FS_WITH_NETWORK = 0x002;
constexpr ULONG OV_FS_WITH_OPTICAL = 0x004;
constexpr ULONG OV_FS_REMOVABLE    = 0x100;

constexpr size_t OV_FS_NAME_SIZE   = 32;
constexpr size_t OV_FS_ITEM_TEXT   = 64;
constexpr size_t OV_FS_ITEM_DESC   = 512;
constexpr size_t OV_FS_TITLE_SIZE  = 64;
constexpr ULONG  OV_FS_VALUE_BASE  = 35;        // letter code + 35: A: is 100
constexpr DWORD  OV_FS_BUS_1394    = 4;
constexpr DWORD  OV_FS_BUS_USB     = 7;

static const char *vlNotReady = "-not-ready-";

static void vlRoot(const char *drive, char *root)
{
  snprintf(root, 4, "%c:\\", drive[0]);
}

static BOOL vlIsNetworkName(const char *fs)
{
  return (strncasecmp(fs, "LAN", 3) == 0) || (strncasecmp(fs, "NDFS3", 5) == 0) ||
         (strncasecmp(fs, "REMOT", 5) == 0);
}

static BOOL vlIsOpticalName(const char *fs)
{
  return (strncasecmp(fs, "CD", 2) == 0) || (strncasecmp(fs, "UDF", 3) == 0);
}

static double vlMiB(ULN64 sectors, USHORT bps)
{
  return (double)sectors * (double)(bps != 0 ? bps : 512) / 1048576.0;
}

ULONG OvFsVolumes(ULONG kinds, char *out)
{
  ULONG n     = 0;
  DWORD mask;
  char  fs[OV_FS_NAME_SIZE];

  ENTER();
  *out = '\0';
  OvFsAutoFailCriticalErrors(TRUE);
  mask = ovWinSeam->getLogicalDrives();
  for (char letter = (kinds & OV_FS_WITH_AB) ? 'A' : 'C'; letter <= 'Z'; letter++)
  {
    const char drive[3] = {letter, ':', '\0'};

    if ((mask & (1UL << (letter - 'A'))) == 0 || !OvFsType(drive, fs, nullptr))
    {
      continue;
    }
    BOOL removable = OvFsIsRemovable(drive);
    if (vlIsNetworkName(fs))
    {
      if ((kinds & OV_FS_WITH_NETWORK) == 0)
      {
        continue;
      }
    }
    else if (vlIsOpticalName(fs))
    {
      removable = TRUE;
      if ((kinds & OV_FS_WITH_OPTICAL) == 0)
      {
        continue;
      }
    }
    if ((kinds & OV_FS_REMOVABLE) && !removable)
    {
      continue;
    }
    out[n++] = letter;
    out[n]   = '\0';
  }
  OvFsAutoFailCriticalErrors(FALSE);
  TRACES(30, "kinds %x: '%s'\n", kinds, out);
  RETURN(n);
}

BOOL OvFsDeviceMounted(const char *device, char *mounted, char *mountPoint)
{
  ENTER();
  (void)device;
  mounted[0]    = 0;                  // volume locking answers this here
  mountPoint[0] = 0;
  BRETURN(FALSE);
}

BOOL OvFsType(const char *drive, char *fsname, char *details)
{
  char  root[4];
  DWORD maxComponent = 0, flags = 0;
  BOOL  found        = TRUE;

  strcpy(fsname, "none");
  if (details != nullptr)
  {
    *details = '\0';
  }
  vlRoot(drive, root);
  if (!ovWinSeam->getVolumeInformationA(root, nullptr, 0, nullptr, &maxComponent, &flags, fsname,
                                        OV_FS_NAME_SIZE))
  {
    strcpy(fsname, "none");                      // a failed call may have left part of a name
    switch (ovWinSeam->getDriveTypeA(root))
    {
      case DRIVE_RAMDISK: strcpy(fsname, "RAMDISK"); break;
      case DRIVE_CDROM:   strcpy(fsname, "CDROM  "); break;
      case DRIVE_REMOTE:  strcpy(fsname, "REMOTE "); break;
      default:            found = FALSE;            break;
    }
  }
  fsname[OV_FS_NAME_SIZE - 1] = '\0';
  return found;
}

char *OvFsVolumeLabel(const char *drive, char *label)
{
  char root[4];

  vlRoot(drive, root);
  if (!ovWinSeam->getVolumeInformationA(root, label, OV_FS_NAME_SIZE, nullptr, nullptr, nullptr,
                                        nullptr, 0))
  {
    strcpy(label, vlNotReady);
  }
  label[OV_FS_NAME_SIZE - 1] = '\0';
  return label;
}

ULONG OvFsSpace(const char *drive, ULN64 *freeSects, ULN64 *totalSects, USHORT *bps)
{
  char  root[4];
  DWORD perCluster = 0, bytes = 0, freeClusters = 0, totalClusters = 0;

  *freeSects  = 0;
  *totalSects = 0;
  *bps        = 512;
  vlRoot(drive, root);
  if (!ovWinSeam->getDiskFreeSpaceA(root, &perCluster, &bytes, &freeClusters, &totalClusters))
  {
    return rc_invalid_drive;
  }
  *freeSects  = (ULN64)perCluster * freeClusters;
  *totalSects = (ULN64)perCluster * totalClusters;
  *bps        = (USHORT)bytes;
  return 0;
}

BOOL OvFsIsRemovable(const char *device)
{
  char   root[4];
  char   name[64];
  BOOL   removable = FALSE;
  HANDLE h;

  ENTER();
  OvFsAutoFailCriticalErrors(TRUE);
  vlRoot(device, root);
  if (ovWinSeam->getDriveTypeA(root) == DRIVE_REMOVABLE)
  {
    removable = TRUE;
  }
  else
  {
    // only a disk number, a disk's device name or a drive letter names a
    // device: any other text (an image disk's "/dev/Ida") opens nothing
    name[0] = 0;
    if (strncmp(device, "\\\\.\\", 4) == 0)
    {
      snprintf(name, sizeof(name), "%s", device);
    }
    else if (isdigit((unsigned char)device[0]))
    {
      snprintf(name, sizeof(name), "\\\\.\\PHYSICALDRIVE%u", (unsigned)strtoul(device, nullptr, 10));
    }
    else if (isalpha((unsigned char)device[0]))
    {
      snprintf(name, sizeof(name), "\\\\.\\%c:", device[0]);
    }
    h = (name[0] == 0) ? INVALID_HANDLE_VALUE
                       : ovWinSeam->createFileA(name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                               0, nullptr);
    if (h != INVALID_HANDLE_VALUE)
    {
      STORAGE_PROPERTY_QUERY     query;
      STORAGE_DEVICE_DESCRIPTOR  desc;
      DWORD                      got = 0;

      memset(&query, 0, sizeof(query));
      memset(&desc, 0, sizeof(desc));
      desc.Size = sizeof(desc);
      if (ovWinSeam->deviceIoControl(h, IOCTL_STORAGE_QUERY_PROPERTY, &query, sizeof(query), &desc,
                                     sizeof(desc), &got, nullptr))
      {
        removable = desc.RemovableMedia || (desc.BusType == OV_FS_BUS_USB) ||
                    (desc.BusType == OV_FS_BUS_1394);
      }
      ovWinSeam->closeHandle(h);
    }
  }
  OvFsAutoFailCriticalErrors(FALSE);
  TRACES(30, "'%s' removable %d\n", device, removable);
  RETURN(removable);
}

ULONG OvFsShow(const char *lead, const char *device)
{
  char   label[80];
  char   fs[OV_FS_NAME_SIZE], details[OV_FS_NAME_SIZE];
  ULN64  freeSects = 0, totalSects = 0;
  USHORT bps       = 512;
  BOOL   found     = FALSE;
  ULONG  rc        = rc_invalid_drive;

  ENTER();
  OvFsAutoFailCriticalErrors(TRUE);
  snprintf(label, sizeof(label), "%s%s", lead, OvFsIsRemovable(device) ? "RemovableDrive"
                                                                        : "Volume info on");
  if ((device[0] >= 'A') && (device[0] <= 'Z'))
  {
    found = OvFsType(device, fs, details);
    OvStrip(fs, fs, 0, ' ');
    if (strcmp(fs, "UNKNOWN") != 0)
    {
      OvStrToUpper(fs);
      rc = OvFsSpace(device, &freeSects, &totalSects, &bps);
    }
  }
  if (rc == 0)
  {
    OvPrint("%-18.18s: %s%c:%s Free% 9.1lf MiB of% 9.1lf MiB, fs: %s%-8.8s%s  %s%s\n", label,
            ansi[10], device[0], ansi[OV_ANSI_RESET], vlMiB(freeSects, bps),
            vlMiB(totalSects, bps), ansi[13], fs, ansi[14], details, ansi[OV_ANSI_RESET]);
  }
  else
  {
    OvPrint("%-18.18s: %s%s%s           Not ready, no size info, fs: %s%s%s\n", label, ansi[10],
            device, ansi[OV_ANSI_RESET], ansi[13], found ? fs : "-", ansi[OV_ANSI_RESET]);
  }
  OvFsAutoFailCriticalErrors(FALSE);
  RETURN(rc);
}

ULONG OvFsDrivemap(const char *lead, ULONG options)
{
  char letters[27];
  ULONG n;

  ENTER();
  n = OvFsVolumes(options, letters);
  for (ULONG i = 0; (i < n) && !OvAbort(); i++)
  {
    const char drive[3] = {letters[i], ':', '\0'};

    OvFsShow(lead, drive);
  }
  RETURN(0);
}

// The short and long line of one drive of the pick list.
static void vlDriveItem(const char *drive, ULONG probe, char *text, char *desc)
{
  char   fs[OV_FS_NAME_SIZE], details[OV_FS_NAME_SIZE], label[OV_FS_NAME_SIZE];
  ULN64  freeSects = 0, totalSects = 0;
  USHORT bps       = 512;
  BOOL   ready;

  if ((probe == 0) && ((drive[0] == 'A') || (drive[0] == 'B')))
  {
    snprintf(text, OV_FS_ITEM_TEXT, "%s             FAT", drive);
    snprintf(desc, OV_FS_ITEM_DESC, "Diskette drive %s   Status not determined yet.", drive);
    return;
  }
  OvFsAutoFailCriticalErrors(TRUE);
  OvFsType(drive, fs, details);
  OvFsVolumeLabel(drive, label);
  ready = (strcmp(label, vlNotReady) != 0);
  if (ready && (strcmp(fs, "UNKNOWN") != 0))
  {
    ready = (OvFsSpace(drive, &freeSects, &totalSects, &bps) == 0);
  }
  OvFsAutoFailCriticalErrors(FALSE);
  if (ready)
  {
    snprintf(text, OV_FS_ITEM_TEXT, "%s %-11.11s %-8.8s %9.1lf MiB", drive, label, fs,
             vlMiB(totalSects, bps));
    snprintf(desc, OV_FS_ITEM_DESC, "Drive %s %-11.11s %-8.8s Free: %9.1lf MiB  %s", drive, label,
             fs, vlMiB(freeSects, bps), details);
  }
  else
  {
    snprintf(text, OV_FS_ITEM_TEXT, "%s %-11.11s %-8.8s", drive, label, fs);
    snprintf(desc, OV_FS_ITEM_DESC, "Drive %s   Removable not ready or unknown filesystem", drive);
  }
}

OVSELIST *OvFsDriveSelist(ULONG kinds, ULONG probe)
{
  OVSELIST *list = nullptr;
  char      letters[27];
  ULONG     n;

  ENTER();
  n = OvFsVolumes(kinds, letters);
  if ((n != 0) && (OvSelCreate(n, n, n, 0xFFFF, FALSE, nullptr, &list) == 0))
  {
    list->astatus  = OVSEL_OWNS_ALL;
    list->miscInfo = (char *)OvAllocMemory(1, OV_FS_TITLE_SIZE);
    if (list->miscInfo != nullptr)
    {
      snprintf(list->miscInfo, OV_FS_TITLE_SIZE, "%svolume (driveletter) to be used",
               (kinds & OV_FS_REMOVABLE) ? "removable " : "");
    }
    for (ULONG i = 0; i < n; i++)
    {
      const char drive[3] = {letters[i], ':', '\0'};
      OVSELITEM *item     = (OVSELITEM *)OvAllocMemory(1, sizeof(OVSELITEM));
      char      *text     = (char *)OvAllocMemory(1, OV_FS_ITEM_TEXT);
      char      *desc     = (char *)OvAllocMemory(1, OV_FS_ITEM_DESC);

      if ((item == nullptr) || (text == nullptr) || (desc == nullptr))
      {
        OvFreeMemory(item);                      // left out: the list never holds a hole
        OvFreeMemory(text);
        OvFreeMemory(desc);
        continue;
      }
      vlDriveItem(drive, probe, text, desc);
      item->value    = (ULONG)letters[i] + OV_FS_VALUE_BASE;
      item->helpid   = 1;
      item->userdata = i + 1;
      item->index    = 1;
      item->text     = text;
      item->desc     = desc;
      list->items[list->count++] = item;
    }
  }
  RETPTR(ovSelFinishVolumeList(list));
}

ULONG OvFsEjectRemovable(const char *)
{
  return 0;
}

BOOL OvDiskModelname(ULONG, const char *, ULONG, char *)
{
  return FALSE;
}

// Critical errors are failed around each drive query instead
// (OvFsAutoFailCriticalErrors), so there is no handler to install.
void OvFsSetCritErrHandler(BOOL flag)
{
  TRACES(30, "flag %d\n", flag);
}
