// Opening and closing the media of a store: disks of the media map
// (physical disks through the host's block-device interface, memory disks
// and image disks), device or volume paths, and image files.
#include "store/devaccess.h"

#include "lib/args.h"
#include "lib/files.h"
#include "lib/memory.h"
#include "lib/optvalue.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "lib/volume.h"
#include "store/anchor.h"
#include "store/sectorviews.h"
#include "store/imgdisk.h"
#include "store/memdisk.h"
#include "store/geometry.h"
#include "store/imagecalls.h"
#include "store/mediamap.h"
#include "store/sectorio.h"
#include "store/sizefmt.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

void (*qrntBlockQuery)(int fd, QRNBLKINFO *info) = qrnUxQueryBlockDevice;

// Device path of each PhysDisk entry.  Handles are shared by path: several
// devices can derive one real disk number, and a store must never read
// another device through a borrowed descriptor.
static char devPhysPath[QRNT_PHYSDISKS][64];

static constexpr ULONG DEV_MADEUP_HEADS = 255;
static constexpr ULONG DEV_MADEUP_SECS  = 63;

const char *qrntPhysDiskPath(const QRNPHYSDISK *entry)
{
  ptrdiff_t i = entry - PhysDisk;

  return ((i >= 0) && (i < (ptrdiff_t)QRNT_PHYSDISKS) && (entry->useCount != 0)) ? devPhysPath[i] : "";
}

// Block devices written since their table was last read back.
static char devWritten[QRNT_PHYSDISKS][sizeof(sti[0].Name)];

void qrntMarkDeviceWritten(int fd, const char *path)
{
  struct stat st;
  int         free_ = -1;

  if ((path == NULL) || (path[0] == 0) || (fstat(fd, &st) != 0) || !S_ISBLK(st.st_mode))
  {
    return;
  }
  for (int i = 0; i < (int)QRNT_PHYSDISKS; i++)
  {
    if (strcmp(devWritten[i], path) == 0)
    {
      return;
    }
    if ((free_ < 0) && (devWritten[i][0] == 0))
    {
      free_ = i;
    }
  }
  if (free_ >= 0)
  {
    snprintf(devWritten[free_], sizeof(devWritten[0]), "%s", path);
  }
}

BOOL qrntTakeDeviceWritten(const char *path)
{
  for (int i = 0; (path != NULL) && (path[0] != 0) && (i < (int)QRNT_PHYSDISKS); i++)
  {
    if (strcmp(devWritten[i], path) == 0)
    {
      devWritten[i][0] = 0;
      return TRUE;
    }
  }
  return FALSE;
}

static BOOL devStandardBps(ULONG bps)
{
  return (bps == 512) || (bps == 1024) || (bps == 2048) || (bps == 4096);
}

static void devBpsWarning(USHORT diskId, ULONG reported)
{
  OvPrint("\n Disk %2hu  WARNING : Reported bytes/sector value %s%lu%s is non-standard\n"
          "                    and can cause interpretation and other problems.\n"
          "                    Standard sectorsize 512 bytes will be used instead!\n"
          "                    Use the 'geo -bps:%lu' command to set this to the\n"
          "                    detected value if you are sure it is correct.\n",
          diskId, ansi[12], (unsigned long)reported, ansi[OV_ANSI_RESET], (unsigned long)reported);
}

static ULONG devCyls(ULN64 sectors, ULONG heads, ULONG secs)
{
  ULN64 c = sectors / ((ULN64)heads * secs);

  return (c > 0xFFFFFFFFULL) ? 0xFFFFFFFFU : (ULONG)c;
}

// The PhysDisk entry for a device: the one already open on that path, else
// the entry of its real disk number when free, else any free entry.
static QRNPHYSDISK *devPickEntry(USHORT real, const char *device)
{
  ULONG i;

  for (i = 0; i < QRNT_PHYSDISKS; i++)
  {
    if ((PhysDisk[i].useCount != 0) && (strcmp(devPhysPath[i], device) == 0))
    {
      return &PhysDisk[i];
    }
  }
  if ((real < QRNT_PHYSDISKS) && (PhysDisk[real].useCount == 0))
  {
    return &PhysDisk[real];
  }
  for (i = 0; i < QRNT_PHYSDISKS; i++)
  {
    if (PhysDisk[i].useCount == 0)
    {
      return &PhysDisk[i];
    }
  }
  return NULL;                            // 24 ids never fill 25 entries
}

// Linux form of the physical-disk open: the device, its sector size, its
// geometry and its size.
static ULONG devOpenPhysical(QRNSTOREINFO *si, USHORT diskId, USHORT real, const char *device, BOOL verbose)
{
  QRNPHYSDISK *entry = devPickEntry(real, device);
  QRNBLKINFO   info;
  ULONG        bps;
  int          fd;

  ENTER();
  if (entry == NULL)
  {
    RETURN(rc_no_device);
  }
  si->physDisk = entry;
  if (entry->useCount == 0)
  {
    fd = qrnUxOpenDevice(device, TRUE);
    if (fd < 0)
    {
      if (verbose)
      {
        OvPrint("Read-write access : error '%s'!\n", strerror(errno));
      }
      fd = qrnUxOpenDevice(device, FALSE);
      if (fd < 0)
      {
        ULONG rc = OvRcFromErrno();

        entry->fd    = -1;
        si->physDisk = NULL;
        RETURN(rc);
      }
      if (verbose)
      {
        OvPrint("Read-only access  : disk %hu, writing not possible!\n", diskId);
      }
      si->ReadOnly = 1;
    }
    entry->fd = fd;
    snprintf(devPhysPath[entry - PhysDisk], sizeof(devPhysPath[0]), "%s", device);
  }
  qrntBlockQuery(entry->fd, &info);
  if (info.readOnly && !si->ReadOnly)
  {
    // opened for writing all the same, each write would fail with a general error
    if (verbose)
    {
      OvPrint("Read-only access  : disk %hu, the device is read-only, writing not possible!\n", diskId);
    }
    si->ReadOnly = 1;
  }

  bps = 512;
  if (info.bpsKnown && devStandardBps(info.bps))
  {
    bps = info.bps;
  }
  else if (verbose)
  {
    devBpsWarning(diskId, info.bpsKnown ? info.bps : 0);
  }
  si->Bpsector = (USHORT)bps;

  // A device without a usable geometry gets a made-up one over its real
  // size; the fixed default would cover only its first 7.8 GiB.
  if (info.geoKnown && (info.heads != 0) && (info.secs != 0))
  {
    si->GeoHeads = info.heads;
    si->GeoSecs  = info.secs;
    si->GeoCyls  = info.cyls;
  }
  else
  {
    si->GeoHeads = DEV_MADEUP_HEADS;
    si->GeoSecs  = DEV_MADEUP_SECS;
  }
  if (info.endOffset > 0)
  {
    si->Sectors = info.endOffset / bps;
    si->GeoCyls = devCyls(si->Sectors, si->GeoHeads, si->GeoSecs);
  }
  else if (info.blocksKnown)
  {
    si->Sectors = info.blocks512 / (bps / 512);
    if (!info.geoKnown || (info.heads == 0) || (info.secs == 0))
    {
      si->GeoCyls = devCyls(si->Sectors, si->GeoHeads, si->GeoSecs);
    }
    if (si->Sectors == 0)                 // fewer blocks than one sector
    {
      ULN64 g     = (ULN64)si->GeoCyls * si->GeoHeads * si->GeoSecs;
      ULN64 track = (ULN64)si->GeoHeads * si->GeoSecs;

      si->Sectors = info.blocks512;
      if (si->Sectors > g + track - 1)
      {
        si->GeoCyls = devCyls(si->Sectors, si->GeoHeads, si->GeoSecs);
        if (verbose)
        {
          OvPrint("\n Disk %2hu  Warning : Geo size 0x0%llx smaller than size in sectors 0x0%llx,\n"
                  "                    Cylinder count recalculated and set to %lu.",
                  diskId, (unsigned long long)g, (unsigned long long)si->Sectors, (unsigned long)si->GeoCyls);
        }
      }
    }
  }
  qrntGeo2Sys(si);
  RETURN(rc_ok);
}

static constexpr ULONG DEV_MEDIA_FIXED = 12;

static const char *devMediaText(ULONG type)
{
  switch (type)
  {
    case 1:  return "1.2 MB 5.25\" diskette";
    case 2:  return "1.44 MB 3.5\" diskette";
    case 3:  return "2.88 MB 3.5\" diskette";
    case 5:  return "720 KB  3.5\" diskette";
    case 11: return "Removable media CD/DVD";
    case 12: return "Fixed disk (partition)";
    default: return "120 MB 3.5\" / unknown";
  }
}

// A partition of a fixed disk answers its whole disk's geometry: its
// filesystem's total bounds it, also when the open was quiet, or reads,
// writes and wipes would be let past the volume's end.
static void devFitFixedPartition(QRNSTOREINFO *si, ULN64 total)
{
  ULN64 cyl = (ULN64)si->GeoHeads * si->GeoSecs;

  if ((total == 0) || (cyl == 0) || (si->Sectors <= total))
  {
    return;
  }
  if (si->Sectors - total >= cyl)
  {
    si->GeoCyls = devCyls(total - 1, si->GeoHeads, si->GeoSecs) + 1;
    si->Sectors = (ULN64)si->GeoCyls * cyl;
  }
  else
  {
    si->Sectors -= si->GeoSecs;
  }
}

// Shared steps of a disk open after the medium is bound: size, use count,
// geometry calculation and forcing, and the read of sector 0.
static ULONG devCompleteDiskOpen(ULONG store, USHORT diskId, USHORT real, QRNGEOINFO *geo,
                                 BOOL verbose, BOOL reset)
{
  QRNSTOREINFO *si = &sti[store];
  QRNGEOINFO    calc;
  BYTE         *buf;
  ULONG         rc;

  ENTER();
  if (((si->Sectors == 0) || (si->Sectors == QRNT_NO_LIMIT)) && (si->GeoCyls != 0) && !qrntSizeFromMedium(si))
  {
    // 64-bit: a 32-bit product would wrap on disks beyond 2 TiB
    si->Sectors = (ULN64)si->GeoCyls * si->GeoHeads * si->GeoSecs;
  }
  si->DiskId = diskId;
  if (si->physDisk != NULL)
  {
    si->physDisk->useCount++;
  }
  if (geo == NULL)
  {
    geo = &calc;
    memset(geo, 0, sizeof(*geo));
  }
  if (qrna->geoCalc && (qrntCalculateGeometry(store, verbose, geo) == rc_ok))
  {
    BOOL noneForced = (geo->forcedCyls == 0) && (geo->forcedHeads == 0) &&
                      (geo->forcedSecs == 0) && (geo->forcedBps == 0);

    if ((geo->forcedBy[0] != 0) && (!reset || noneForced))
    {
      // a geometry command forced it: keep it
    }
    else if ((geo->calcCyls == si->GeoCyls) && (geo->calcHeads == si->GeoHeads) &&
             (geo->calcSecs == si->GeoSecs) && (geo->calcBps == si->Bpsector))
    {
      qrnResetForcedGeo(diskId);
    }
    else
    {
      geo->forcedCyls  = geo->calcCyls;
      geo->forcedHeads = geo->calcHeads;
      geo->forcedSecs  = geo->calcSecs;
      geo->forcedBps   = geo->calcBps;
      geo->forcedBy[0] = 0;
    }
  }
  else if (reset)
  {
    qrnResetForcedGeo(diskId);
  }
  (void)qrntDiskGeometry(store, 0, geo->forcedCyls, geo->forcedHeads, geo->forcedSecs, geo->forcedBps,
                         FALSE, verbose);
  if ((qrna->warnLevel > 1) && (si->GeoSecs > 63))
  {
    OvPrint("\n Disk %2hu  WARNING : Sectors/track value %s%hu%s is non-standard and can\n"
            "                    cause CHS related interpretation problems.\n",
            diskId, ansi[12], (USHORT)si->GeoSecs, ansi[OV_ANSI_RESET]);
  }
  buf = (BYTE *)OvAllocMemory(1, qrntGetSectorSize(store));
  if (buf == NULL)
  {
    RETURN(rc_alloc_error);
  }
  rc = qrntPsnReadCount(store, 0, 1, NULL, buf);
  si->Fsi.mbrRc = rc;
  if (verbose)
  {
    if (rc != rc_ok)
    {
      OvPrint("IGNORE disk %hu PD%hu : MBR read failed, Reserved (USB) DUMMY, locked or BAD-sectors\n",
              diskId, real);
    }
    else if (OvaOptionYes(OVA_SEL_CURRENT, 'm'))
    {
      if ((si->Type == QRNST_PHYSDISK) && (qrna->warnLevel > 1))
      {
        OvPrint(" BIOS Int13 limit : ");
        if (si->GeoCyls < 1024)
        {
          OvPrint("none, no limit for this disk\n");
        }
        else
        {
          qrnSizeXiB("1024, I13X support needed beyond :", si->GeoHeads * 1024 * si->GeoSecs - 1,
                     qrntGetSectorSize(store), "\n");
        }
      }
      (void)qrntMbrEbrIdentifyDisplay(buf, " MBR crc");
    }
  }
  OvFreeMemory(buf);
  RETURN(rc);
}

// Opens an image file or volume path read-write, else read-only (noted in
// the store).  A folder, FIFO, socket or character device is no medium: it
// is refused at once, saying what it is; the descriptor, or -1 with errno set.
static int devOpenMedium(QRNSTOREINFO *si, const char *path, const char *lead, BOOL verbose)
{
  int fd = qrnUxOpenDevice(path, TRUE);

  if ((fd < 0) && (errno != EISDIR) && (errno != ENODEV))
  {
    fd = qrnUxOpenDevice(path, FALSE);
    if (fd >= 0)
    {
      if (verbose)
      {
        OvPrint("Read-only access  : %s, writing not possible!\n", path);
      }
      si->ReadOnly = 1;
    }
  }
  if ((fd < 0) && ((errno == EISDIR) || (errno == ENODEV)))
  {
    int err = errno;

    OvPrint("%s: '%s' is %s\n", lead, path,
            (err == EISDIR) ? "a directory" : "not a regular file or block device");
    qrna->explainRc = 0;                   // the line says it all; a path text would only mislead
    errno = err;
  }
  return fd;
}

ULONG qrntOpenDisk(ULONG store, USHORT diskId, BOOL verbose, BOOL reset)
{
  QRNSTOREINFO *si;
  BYTE          type;
  USHORT        real;
  const char   *device;
  QRNGEOINFO   *geo;
  ULONG         rc = rc_ok;

  ENTER();
  TRACES(30, "store %u diskId %hu verbose %d reset %d\n", store, diskId, verbose, reset);
  if (store >= QRNT_STORES)
  {
    RETURN(rc_value_error);
  }
  si     = &sti[store];
  type   = qrnDid2DiskType(diskId);
  real   = qrnDid2RealDiskNr(diskId);
  device = qrnDid2DeviceName(diskId);
  geo    = qrnGetDiskGeoInfo(diskId);
  if ((si->Type != QRNST_UNUSED) && (si->DiskId == diskId) && (diskId != 0) && !reset)
  {
    RETURN(rc_ok);
  }
  (void)qrntClose(store);
  switch (type)
  {
    case QRNM_IVDI:
    case QRNM_IRAW:
    case QRNM_IIMZ:
    {
      ULONG handle = 0;

      si->Fsi.object = QRNOBJ_DISK;
      si->Type       = (type == QRNM_IVDI) ? QRNST_VDIDISK : (type == QRNM_IRAW) ? QRNST_RAWDISK : QRNST_IMZDISK;
      si->IgnoreLock = 1;
      si->Bpsector   = 512;
      rc = qrnGetImageDiskInfo(real, si->Name, &handle, &si->ImageInfo, &si->GeoCyls, &si->GeoHeads, &si->GeoSecs);
      si->FileHandle  = handle;
      si->RegularFile = FALSE;
      if (rc == rc_ok)
      {
        struct stat st;

        // the medium's own unit (a 4 KiB-sector device, an image made of
        // one): read in 512-byte sectors its table and volumes lie elsewhere
        if (devStandardBps(qrnidisk[real].bps))
        {
          si->Bpsector = qrnidisk[real].bps;
        }
        // a RAW file is measured at each open: it may have been enlarged
        // or cut since it was attached
        si->RegularFile = (type == QRNM_IRAW) && (fstat((int)handle, &st) == 0) && S_ISREG(st.st_mode);
        si->Sectors     = si->RegularFile ? (ULN64)st.st_size / si->Bpsector : qrnidisk[real].sectors;
      }
      if ((si->GeoHeads == 0) || (si->GeoSecs == 0))
      {
        si->GeoHeads = DEV_MADEUP_HEADS;    // never divide by a crafted header's zero
        si->GeoSecs  = DEV_MADEUP_SECS;
      }
      if (type == QRNM_IIMZ)
      {
        si->ReadOnly = 1;
      }
      qrntGeo2Sys(si);
      break;
    }

    case QRNM_MEM:
      si->Fsi.object = QRNOBJ_DISK;
      si->Type       = QRNST_MEMDISK;
      si->IgnoreLock = 1;
      rc = qrnGetMdiskGeometry(real, &si->Sectors, &si->GeoCyls, &si->GeoHeads, &si->GeoSecs, &si->Bpsector);
      qrntGeo2Sys(si);
      break;

    case QRNM_PHYS:
      si->Fsi.object = QRNOBJ_DISK;
      si->Type       = QRNST_PHYSDISK;
      rc = devOpenPhysical(si, diskId, real, device, verbose);
      break;

    default:
      qrntInitSingleStore(store);
      RETURN(rc_no_device);
  }
  if (rc != rc_ok)
  {
    qrntInitSingleStore(store);
    RETURN(rc);
  }
  rc = devCompleteDiskOpen(store, diskId, real, geo, verbose, reset);
  RETURN(rc);
}

ULONG qrntOpenVolume(ULONG store, const char *path, char *fsname, BOOL verbose)
{
  QRNSTOREINFO *si;
  QRNBLKINFO    info;
  ULN64         freeSects  = 0;
  ULN64         totalSects = 0;
  USHORT        spaceBps   = 0;
  ULONG         rc;
  int           fd;

  ENTER();
  TRACES(30, "store %u path '%s'\n", store, path);
  if (store >= QRNT_STORES)
  {
    RETURN(rc_value_error);
  }
  si = &sti[store];
  (void)qrntClose(store);
  const char *medium = path;
#if defined(_WIN32)
  // a drive text names its volume's device; the text stays the store's name
  char device[8];

  if (isalpha((unsigned char)path[0]) && (path[1] == ':') &&
      ((path[2] == 0) || ((path[2] == '\\') && (path[3] == 0))))
  {
    snprintf(device, sizeof(device), "\\\\.\\%c:", path[0]);
    medium = device;
  }
#endif
  fd = devOpenMedium(si, medium, "Not a volume      ", verbose);
  if (fd < 0)
  {
    rc = OvRcFromErrno();
    RETURN((rc != rc_ok) ? rc : rc_no_device);
  }
  OvFsAutoFailCriticalErrors(TRUE);
  if (!OvFsType(path, fsname, NULL))
  {
    strcpy(fsname, "none");
  }
  OvFsAutoFailCriticalErrors(FALSE);
  si->Sectors  = 0;
  si->Bpsector = 0;
  si->GeoCyls  = 0;

  memset(&info, 0, sizeof(info));
  qrntBlockQuery(fd, &info);
  if (info.geoKnown)
  {
    si->GeoHeads = info.heads;
    si->GeoSecs  = info.secs;
    si->GeoCyls  = info.cyls;
  }
  if (verbose && info.mediaKnown)
  {
    OvPrint("Volume mediumtype : %hu = %s\n", (USHORT)info.mediaType, devMediaText(info.mediaType));
  }
  (void)OvFsSpace(path, &freeSects, &totalSects, &spaceBps);
  si->FileHandle = (ULONG)fd;
  si->Type       = QRNST_DEVICE;
  si->Fsi.object = QRNOBJ_VOLUME;
  si->Bpsector   = (spaceBps != 0) ? spaceBps : 512;
  if (info.mediaKnown && !info.endOffset && info.bpsKnown && devStandardBps(info.bps))
  {
    si->Bpsector = (USHORT)info.bps;       // the device's own unit before the filesystem's
  }

  if (info.blockDevice && (info.endOffset > 0))
  {
    // a block device has its own sector size and size: a partition is not
    // the whole disk its geometry describes
    if (info.bpsKnown && devStandardBps(info.bps))
    {
      si->Bpsector = (USHORT)info.bps;
    }
    else if (verbose)
    {
      devBpsWarning(0, info.bpsKnown ? info.bps : 0);
    }
    si->Sectors = info.endOffset / si->Bpsector;
    if (!info.geoKnown || (si->GeoHeads == 0) || (si->GeoSecs == 0))
    {
      si->GeoHeads = 32768 / si->Bpsector;
      si->GeoSecs  = 32;
    }
    si->GeoCyls = (si->Sectors != 0)
                  ? devCyls(si->Sectors - 1, si->GeoHeads, si->GeoSecs) + 1 : 1;
  }
  else if (!info.blockDevice)
  {
    // a regular file named as a volume is as large as the file
    si->Bpsector = 512;
    si->Sectors  = info.endOffset / 512;
    si->GeoHeads = 32768 / 512;
    si->GeoSecs  = 32;
    si->GeoCyls  = (si->Sectors != 0) ? devCyls(si->Sectors - 1, si->GeoHeads, si->GeoSecs) + 1 : 0;
  }
  else if ((si->GeoCyls == 0) || (si->GeoHeads == 0) || (si->GeoSecs == 0))
  {
    if (si->Sectors == 0)
    {
      si->Sectors = totalSects;
    }
    si->GeoHeads = 32768 / si->Bpsector;
    si->GeoSecs  = 32;
    si->GeoCyls  = (si->Sectors != 0) ? devCyls(si->Sectors - 1, si->GeoHeads, si->GeoSecs) + 1 : 64000;
  }
  if ((si->Sectors == 0) && info.blockDevice)
  {
    si->Sectors = (ULN64)si->GeoCyls * si->GeoHeads * si->GeoSecs;
  }
  if (info.mediaKnown && (info.mediaType == DEV_MEDIA_FIXED))
  {
    devFitFixedPartition(si, totalSects);
  }
  snprintf(si->Name, sizeof(si->Name), "%s", path);
  qrntGeo2Sys(si);
  (void)qrntDiskGeometry(store, 0, 0, 0, 0, 0, FALSE, verbose);
  (void)qrntLogicalLimits(store, 0, (si->Sectors != 0) ? si->Sectors - 1 : 0);
  RETURN(rc_ok);
}

ULONG qrntOpenImageFile(ULONG store, const char *path, BOOL append, BOOL forceRaw, BOOL verbose, ULONG *files)
{
  QRNSTOREINFO *si;
  ULN64         sectors = 0;
  ULN64         first   = 0;
  ULONG         heads   = DEV_MADEUP_HEADS;
  ULONG         secs    = DEV_MADEUP_SECS;
  ULONG         bps     = 512;
  BOOL          isRaw   = TRUE;
  ULONG         rc      = rc_ok;
  ULONG         count   = 1;
  int           fd;

  ENTER();
  TRACES(30, "store %u path '%s' append %d raw %d\n", store, path, append, forceRaw);
  if (store >= QRNT_STORES)
  {
    RETURN(rc_value_error);
  }
  si = &sti[store];
  (void)qrntClose(store);
  fd = devOpenMedium(si, path, "Not an image file ", TRUE);
  if (fd < 0)
  {
    RETURN(OvRcFromErrno());
  }
  snprintf(si->Name, sizeof(si->Name), "%s", path);
  si->FileHandle = (ULONG)fd;

  if (!forceRaw)
  {
    ULN64 vsectors = 0;
    ULONG vblock   = 0;
    ULONG vbps     = 0;
    ULN64 total    = 0;
    ULONG bufSize  = 0;
    char  kind     = 0;

    if (qrntVdiInfo(path, (ULONG)fd, NULL, NULL, NULL, NULL, NULL, &vsectors, &vblock, &vbps))
    {
      // a VDI opened by itself is a RAW file with the VDI's geometry; its
      // virtual disk is read by attaching it as an image disk
      isRaw       = FALSE;
      si->Type    = QRNST_RAWFILE;
      bps         = vbps;
      if (!devStandardBps(bps))
      {
        if ((bps != 0) && verbose)
        {
          devBpsWarning(0, bps);
        }
        bps = 512;
      }
      secs  = 32;
      heads = vblock / (bps * 32);
      if ((vbps == 0) || (heads == 0))
      {
        heads = DEV_MADEUP_HEADS;         // never divide by a crafted header's zero
        secs  = DEV_MADEUP_SECS;
        bps   = 512;
      }
      sectors = vsectors;
      // the file's own size: a close must not cut a static VDI to its
      // virtual size nor blow a dynamic one up to it
      (void)OvHandle2FileSize((ULONG)fd, &si->ByteSize);
      (void)OvFileSeek((ULONG)fd, 0, SEEK_SET);
    }
    else if (qrntImzInfo(path, (ULONG)fd, 1, &total, &count, &first, &sectors, &bufSize, &bps, &kind))
    {
      // the count comes in the default store's sectors, the image is read in its own
      ULONG counted = qrntGetSectorSize(qrntGetDefaultStore());

      isRaw    = FALSE;
      si->Type = QRNST_IMZFILE;
      if (bps == 0)
      {
        bps = 512;
      }
      else if (!devStandardBps(bps))
      {
        if (verbose)
        {
          devBpsWarning(0, bps);
        }
        bps = 512;
      }
      counted = (counted != 0) ? counted : 512;
      if (counted != bps)
      {
        sectors = sectors * counted / bps;
      }
      secs  = bufSize / bps;
      heads = (secs == 32) ? 64 : 255;
      if (secs == 0)
      {
        heads = DEV_MADEUP_HEADS;
        secs  = DEV_MADEUP_SECS;
        bps   = 512;
      }
      si->ByteSize = total;
      rc = qrntImzInit((ULONG)fd, path, verbose, &si->ImageInfo);
      if (rc == rc_pending)               // the index says: read it as RAW
      {
        rc    = rc_ok;
        isRaw = TRUE;
        count = 1;
      }
    }
  }
  if (isRaw)
  {
    ULN64      size = 0;
    QRNBLKINFO info;

    si->Type = QRNST_RAWFILE;
    heads    = DEV_MADEUP_HEADS;
    secs     = DEV_MADEUP_SECS;
    bps      = 512;
    first    = 0;
    (void)OvHandle2FileSize((ULONG)fd, &size);
    si->ByteSize = size;
    // a device names its logical sector size; a file has none but 512
    qrntBlockQuery(fd, &info);
    if (info.blockDevice && info.bpsKnown && devStandardBps(info.bps))
    {
      bps = info.bps;
    }
    else if (info.blockDevice && verbose)
    {
      devBpsWarning(0, info.bpsKnown ? info.bps : 0);
    }
    sectors = (size + bps - 1) / bps;
    (void)OvFileSeek((ULONG)fd, 0, SEEK_SET);
  }
  if (files != NULL)
  {
    *files = count;
  }
  if (verbose)
  {
    qrnSz64Bps("Size opened image : ", sectors, (USHORT)bps, "");
    qrnUllDot20(", total file size : ", si->ByteSize, " bytes\n");
  }
  si->Bpsector   = (USHORT)bps;
  si->GeoHeads   = heads;
  si->GeoSecs    = secs;
  si->GeoCyls    = (sectors != 0) ? devCyls(sectors - 1, heads, secs) + 1 : 0;
  si->DiskId     = 0;
  si->Fsi.object = QRNOBJ_IMAGE;
  si->Sectors    = sectors;
  qrntGeo2Sys(si);
  if (!append)
  {
    qrna->fsInfo->flags |= QRNFSI_FIXED_SIZE;
  }
  (void)qrntDiskGeometry(store, 0, 0, 0, 0, 0, FALSE, verbose);
  (void)qrntLogicalLimits(store, first, (sectors != 0) ? first + sectors - 1 : first);
  RETURN(rc);
}

ULONG qrntClose(ULONG store)
{
  QRNSTOREINFO *si;
  ULONG         rc = rc_ok;

  ENTER();
  if (store >= QRNT_STORES)
  {
    RETURN(rc_value_error);
  }
  si = &sti[store];
  if (si->LockCnt != 0)
  {
    si->LockCnt = 1;
    (void)qrntLocking(store, FALSE, FALSE);
  }
  switch (si->Type)
  {
    case QRNST_RAWFILE:
      if (si->FileHandle != 0)
      {
        struct stat st;

        // a 64-bit size call: images beyond 128 MiB must keep their growth
        if (!(qrna->fsInfo->flags & QRNFSI_FIXED_SIZE) && !si->ReadOnly &&
            (fstat((int)si->FileHandle, &st) == 0) && ((ULN64)st.st_size != si->ByteSize) &&
            (ftruncate((int)si->FileHandle, (off_t)si->ByteSize) != 0))
        {
          rc = OvRcFromErrno();
        }
        close((int)si->FileHandle);
      }
      break;

    case QRNST_IMZFILE:
      if (si->FileHandle != 0)
      {
        rc = qrntImzFree(&si->ImageInfo);
        close((int)si->FileHandle);
      }
      break;

    case QRNST_DEVICE:
      if ((si->FileHandle != 0) && ((int)si->FileHandle >= 0))
      {
        close((int)si->FileHandle);
      }
      break;

    case QRNST_PHYSDISK:
      if (si->physDisk != NULL)
      {
        QRNPHYSDISK *entry = si->physDisk;

        if (si->Fsi.partid != 0)
        {
          qrna->autoPid = si->Fsi.partid;
        }
        if (entry->useCount <= 1)
        {
          if ((entry->fd != -1) && (close(entry->fd) != 0))
          {
            rc = OvRcFromErrno();
          }
          entry->useCount = 0;
          entry->fd       = -1;
          devPhysPath[entry - PhysDisk][0] = 0;
        }
        else
        {
          entry->useCount--;
        }
        si->physDisk = NULL;
      }
      break;

    default:                              // memory and image disks keep their own handles
      break;
  }
  qrntInitSingleStore(store);
  RETURN(rc);
}

ULONG qrntLocking(ULONG store, BOOL lock, BOOL ignore)
{
  ENTER();
  TRACES(30, "store %u lock %d ignore %d\n", store, lock, ignore);
  if (store < QRNT_STORES)
  {
    sti[store].LockCnt = lock ? 1 : 0;
  }
  RETURN(rc_ok);
}

ULONG qrntSeekSector(QRNSTOREINFO *si, int fd, ULN64 sector)
{
  ULN64 bps = (si->Bpsector != 0) ? si->Bpsector : 512;

  ENTER();
  if (sector > (ULN64)INT64_MAX / bps)
  {
    RETURN(rc_seek);
  }
  if (lseek(fd, (off_t)(sector * bps), SEEK_SET) < 0)
  {
    RETURN(OvRcFromErrno());
  }
  RETURN(rc_ok);
}

ULONG qrntGetVfHandle(ULONG store, BOOL take)
{
  ULONG handle;

  if (store >= QRNT_STORES)
  {
    return 0;
  }
  handle = sti[store].FileHandle;
  if (take)
  {
    sti[store].FileHandle = 0;
  }
  return handle;
}

void *qrntGetAccessInfo(ULONG store, BOOL take)
{
  void *info;

  if (store >= QRNT_STORES)
  {
    return NULL;
  }
  info = sti[store].ImageInfo;
  if (take)
  {
    sti[store].ImageInfo = NULL;
  }
  return info;
}
