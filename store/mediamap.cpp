// The media map of disk ids 1..24: adding and removing ids, the listing,
// the id conversions and the disk counts.
#include "store/mediamap.h"

#include "lib/args.h"
#include "lib/optvalue.h"
#include "lib/print.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "store/devaccess.h"
#include "store/anchor.h"
#include "store/diskcalls.h"
#include "store/imgdisk.h"
#include "store/memdisk.h"
#include "store/geometry.h"
#include "store/imagecalls.h"
#include "store/store.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Keeps a dense table of disk ids, each entry naming a medium by its type letter and a number
// within that type, and translates between the two. Adding appends an entry; deleting releases the
// medium behind it, moves later entries down and adjusts the stores that refer to them. Physical
// disks are counted on adding, memory and image disks by the code that creates them. The disk
// count is the sum of those three counters, so it can briefly differ from the number of mapped
// ids.
QRNMEDIAENTRY pMediaMap[QRNM_ENTRIES];
USHORT        pMediaMapped  = 0;
USHORT        qrnPhysDisks  = 0;
USHORT        qrnMemDisks   = 0;
USHORT        qrnImageDisks = 0;

// Whether anything was written into the map since it was last cleared: the
// start-up clear of a map nothing wrote yet would only fault in its
// zero pages.
static BOOL   mmWritten     = FALSE;

ULONG qrnInitMediaMap(ULONG maxDisks)
{
  ENTER();
  TRACES(30, "maxDisks: %u\n", maxDisks);
  if (mmWritten)
  {
    memset(pMediaMap, 0, sizeof(pMediaMap));
    mmWritten = FALSE;
  }
  if (maxDisks != 0)
  {
    // Set before probing, since the probe may add entries that a later call has to clear.
    mmWritten = TRUE;
    qrnUxProbeMedia(maxDisks);
  }
  if (pMediaMapped != 0)
  {
    (void)qrntReadDiskInfo((USHORT)0);
    (void)qrntSelectDisk(1, FALSE, FALSE);
  }
  RETURN(rc_ok);
}

// Having a file status is not enough: the path must also open for reading. The descriptor is
// closed at once, so nothing stays open after the test.
BOOL qrnUxDeviceExists(const char *path, BOOL report)
{
  struct stat st;
  int         fd;

  ENTER();
  if (stat(path, &st) != 0)
  {
    struct stat64 st64;

    // a size beyond the 32-bit status record is still a device
    if ((errno != EOVERFLOW) || (stat64(path, &st64) != 0))
    {
      BRETURN(FALSE);
    }
  }
  // O_LARGEFILE lets a 32-bit build open a device whose size does not fit its normal file offset.
  fd = open(path, O_RDONLY | O_LARGEFILE);
  if (fd >= 0)
  {
    close(fd);
    BRETURN(TRUE);
  }
  if (report)
  {
    OvPrint("\nOpen of existing disk device '%s' failed : %s\n", path, strerror(errno));
    OvPrint("You may need root rights to access it (su/sudo).\n");
  }
  BRETURN(FALSE);
}

// A loop device's number, -1 for any other name: loops are numbered
// apart, the 8th character of their name would give every one the same.
static int mmapLoopNumber(const char *device)
{
  int n = 0;

  if ((device == NULL) || (strncmp(device, "/dev/loop", 9) != 0) || (device[9] == 0))
  {
    return -1;
  }
  for (const char *digits = device + 9; *digits != 0; digits++)
  {
    // The limit is tested before the next digit is added, so n cannot overflow: six digits such as
    // 999999 still pass, a seventh gives -1. A partition name such as /dev/loop0p1 fails at the
    // 'p'.
    if (!isdigit((BYTE)*digits) || (n > 99999))
    {
      return -1;
    }
    n = n * 10 + (*digits - '0');
  }
  return n;
}

int qrnUxDevice2DiskNr(const char *device)
{
  int n;

  // Loop names come first because their number may have several digits: /dev/loop12 gives 12.
  if ((n = mmapLoopNumber(device)) >= 0)
  {
    return n;
  }
  if ((device == NULL) || (strlen(device) < 8))
  {
    return 23;
  }
  // The length test above makes index 7 valid. For /dev/hdb the 'b' gives 2, and the 'h' family
  // adds 12, making 14. A character below 96, such as a digit, gives a negative number, which the
  // caller's modulo accepts.
  n = (BYTE)device[7] - 96;
  switch (device[5])
  {
    case 's': break;
    case 'h': n += 12; break;
    default:  n += 20; break;
  }
  return n;
}

// The id is the new value of pMediaMapped. Memory and image disks pass their slot number as
// disknr, which is how removal finds their slot again. Both refusals come before any state
// changes.
ULONG qrnAddMediaMapping(BYTE type, USHORT disknr, ULONG value, const char *device,
                         const char *descr, BOOL show)
{
  QRNMEDIAENTRY *e;
  char           letter = (char)type;
  int            n      = disknr;
  USHORT         id;
  size_t         dlen   = (device != NULL) ? strlen(device) : 0;

  ENTER();
  TRACES(30, "type '%c' disknr %hu value %u device '%s'\n", type, disknr, value, (device != NULL) ? device : "");
  if (pMediaMapped >= QRNM_MAX_IDS)
  {
    RETURN(rc_not_found);
  }
  // A physical name of 32 characters or more is refused, while for other types a long name falls
  // through to the made-up one below.
  if ((type == QRNM_PHYS) && (dlen >= sizeof(e->device) / 2))
  {
    // a made-up /dev/sdX name in its place would select another device
    OvPrint("\nDevice name too long for the media map: '%s'\n", device);
    RETURN(rc_value_error);
  }
  id        = ++pMediaMapped;
  e         = &pMediaMap[id];
  mmWritten = TRUE;
  memset(e, 0, sizeof(*e));
  if (type == QRNM_PHYS)
  {
    // The -D option can replace the 's' in made-up physical names; the other types use their type
    // letter, so memory slot 1 becomes /dev/Mda.
    const char *sw = OvaOptionStr(OVA_SEL_FIRST, 'D', NULL, "s");

    letter = ((sw != NULL) && (sw[0] != 0)) ? sw[0] : 's';
    qrnPhysDisks++;
    if (n == 0)
    {
      n = qrnUxDevice2DiskNr(device);
    }
  }
  e->type   = type;
  // Adding 24 and taking the modulo again keeps a negative n in range: -28 gives -4 and then 20. A
  // positive 33 gives 9. The descriptions below still show n itself.
  e->disknr = (USHORT)(((n % QRNM_REAL_DISKS) + QRNM_REAL_DISKS) % QRNM_REAL_DISKS);
  e->value  = value;
  if ((dlen >= 1) && (dlen <= 31))
  {
    strcpy(e->device, device);
  }
#if defined(_WIN32)
  else if (type != QRNM_PHYS)
  {
    // No device file stands for an image or memory disk on Windows: it goes
    // by the name the listings give it ("Iraw D1"), not by a Linux one.
    snprintf(e->device, sizeof(e->device), "%s D%hu", qrnMediaTypeDescr(type), id);
  }
#endif
  else
  {
    snprintf(e->device, sizeof(e->device), "/dev/%cd%c", letter, (char)(e->disknr + 96));
  }
  if ((descr != NULL) && (descr[0] != 0) && (strlen(descr) <= 127))
  {
    strcpy(e->descr, descr);
  }
  else if ((type == QRNM_PHYS) && (mmapLoopNumber(device) >= 0))
  {
    snprintf(e->descr, sizeof(e->descr), "Loop device %2d ", n);
  }
  else
  {
    snprintf(e->descr, sizeof(e->descr), "Physical disk %2hu %s", (USHORT)n, "");
  }
  if (show)
  {
    qrnShowMediaMap(id, id);
  }
  qrnResetForcedGeo(id);
  RETURN(rc_ok);
}

// Stores bound to the removed id are closed; stores on later ids follow
// their disk to its new id, so none reads another medium afterwards.
static void mmapRenumberStores(USHORT diskId)
{
  ULONG s;

  for (s = 0; s < QRNT_STORES; s++)
  {
    QRNSTOREINFO *si    = &sti[s];
    // The type range limits the match to stores that read a disk or image, so a store of another
    // kind is not closed just because its DiskId happens to match.
    BOOL          bound = (si->Type >= QRNST_PHYSDISK) && (si->Type <= QRNST_VDIDISK) && (si->DiskId == diskId);

    // The default store is also closed when only its Fsi.disknr names the removed disk.
    if (bound || ((s == qrntGetDefaultStore()) && (si->Fsi.disknr == diskId)))
    {
      (void)qrntClose(s);
      continue;
    }
    // With id 2 removed, a store on disk 4 now refers to disk 3, the id that its entry moves to.
    if (si->DiskId > diskId)
    {
      si->DiskId--;
    }
    if (si->Fsi.disknr > diskId)
    {
      si->Fsi.disknr--;
    }
  }
}

// The order matters: stores are closed while the entry and its medium still exist, then the medium
// is released, and the tables close the gap last. Any id above diskId that a caller still holds is
// one too high afterwards.
ULONG qrnDelMediaMapping(USHORT diskId, BOOL show)
{
  QRNMEDIAENTRY *e;
  USHORT         slot;

  ENTER();
  TRACES(30, "diskId %hu\n", diskId);
  if ((diskId < 1) || (diskId > pMediaMapped))
  {
    RETURN(rc_not_found);
  }
  e = &pMediaMap[diskId];
  if (show)
  {
    OvPrint("\nRemoving partitionable media mapping for:\n");
    qrnShowMediaMap(diskId, diskId);
  }
  mmapRenumberStores(diskId);
  slot = e->disknr;
  switch (e->type)
  {
    case QRNM_IVDI:
    case QRNM_IRAW:
    case QRNM_IIMZ:
      // The handle test keeps a slot that is already free from being closed or counted down a
      // second time.
      if ((slot >= 1) && (slot <= 23) && (qrnidisk[slot].handle != 0))
      {
        if (qrnidisk[slot].access != NULL)
        {
          if (e->type == QRNM_IVDI)
          {
            (void)qrntVdiFree(&qrnidisk[slot].access);
          }
          else
          {
            (void)qrntImzFree(&qrnidisk[slot].access);
          }
        }
        // The access data has been freed by now, while the file was still open. The zero handle
        // then offers the slot to the next attach.
        close((int)qrnidisk[slot].handle);
        qrnidisk[slot].handle = 0;
        qrnidisk[slot].access = NULL;
        if (qrnImageDisks > 0)
        {
          qrnImageDisks--;
        }
      }
      break;

    // The memory-disk code lowers its own counter, so none is touched here.
    case QRNM_MEM:
      (void)qrnRemoveMemoryDisk(slot);
      break;

    case QRNM_PHYS:
      if (qrnPhysDisks > 0)
      {
        qrnPhysDisks--;
      }
      break;

    default:
      break;
  }
  // later disks move down one id, and their forced geometries with them
  memmove(&pMediaMap[diskId], &pMediaMap[diskId + 1], (size_t)(pMediaMapped - diskId) * sizeof(QRNMEDIAENTRY));
  // The move leaves the last entry behind as a duplicate. With 5 ids and id 2 removed, entries 3
  // to 5 move to 2 to 4, and entry 5 is cleared here.
  memset(&pMediaMap[pMediaMapped], 0, sizeof(QRNMEDIAENTRY));
  memmove(&dskGeoInfo[diskId], &dskGeoInfo[diskId + 1], (size_t)(QRNT_GEOINFO_IDS - 1 - diskId) * sizeof(QRNGEOINFO));
  memset(&dskGeoInfo[QRNT_GEOINFO_IDS - 1], 0, sizeof(QRNGEOINFO));
  // Lowered last, because the sizes and positions above are worked out from the old count.
  pMediaMapped--;
  RETURN(rc_ok);
}

// With nothing mapped, last becomes 0 and only the headings are printed.
void qrnShowMediaMap(USHORT first, USHORT last)
{
  USHORT id;
  int    margin = (int)qrnGetDisplayMargin();

  ENTER();
  if (first == 0)
  {
    first = 1;
  }
  if ((last == 0) || (last > pMediaMapped))
  {
    last = pMediaMapped;
  }
  OvPrint("\nDisk  Quarn  Disk   Image filename or\n");
  OvPrint(" id   type    nr    (Unix) device, and optional partitionable media description\n");
  OvPrint("====  =====  ====   ===========================================================\n");
  for (id = first; id <= last; id++)
  {
    QRNMEDIAENTRY *e = &pMediaMap[id];
    int            len;

    (void)OvStrip(e->descr, e->descr, ' ', ' ');
    // Measured after the strip, which trims the description in the map entry itself.
    len = (int)strlen(e->descr);
    OvPrint(" %2hu   %s    %2hu    ", id, qrnMediaTypeDescr((BYTE)e->type), e->disknr);
    if (e->type == QRNM_PHYS)
    {
      OvPrint("%-16s  %s\n", e->device, e->descr);
    }
    else if (len > margin - 19)
    {
      int tail = (margin > 34) ? margin - 34 : 0;

      if (tail > len)
      {
        tail = len;
      }
      OvPrint("%12.12s..%s\n", e->descr, e->descr + len - tail);
    }
    else if (e->value != 0)
    {
      OvPrint("%s (%u file%s)\n", e->descr, e->value, (e->value == 1) ? "" : "s");
    }
    else
    {
      OvPrint("%s\n", e->descr);
    }
  }
  OvPrint("\n");
  VRETURN();
}

// Each text is four characters wide, padded where needed, so that the listing's columns line up.
const char *qrnMediaTypeDescr(BYTE mediaType)
{
  switch (mediaType)
  {
    case QRNM_IVDI: return "Vbox";
    case QRNM_IRAW: return "Iraw";
    case QRNM_MEM:  return "Mem ";
    case QRNM_IIMZ: return "IMZ ";
    default:        return "Phys";
  }
}

BYTE qrnDid2DiskType(USHORT diskId)
{
  return ((diskId == 0) || (diskId > pMediaMapped)) ? 0 : (BYTE)pMediaMap[diskId].type;
}

// A result of 0 does not prove that the id is unmapped, since the modulo can store 0 for a mapped
// disk as well.
USHORT qrnDid2RealDiskNr(USHORT diskId)
{
  return ((diskId == 0) || (diskId > pMediaMapped)) ? 0 : pMediaMap[diskId].disknr;
}

// The pointer leads into the map itself, so its text can change when an id is removed; copy it to
// keep it. An unmapped id gets the name of entry 0.
const char *qrnDid2DeviceName(USHORT diskId)
{
  return pMediaMap[(diskId > pMediaMapped) ? 0 : diskId].device;
}

// Both type and number must match, because memory slot 1 and image slot 1 can exist together.
// Physical numbers are stored modulo 24, so two disks can share one, and the lowest id is then
// returned.
USHORT qrnRealDiskNr2Did(BYTE mediaType, USHORT disknr)
{
  USHORT id;

  for (id = 1; id <= pMediaMapped; id++)
  {
    if ((pMediaMap[id].type == mediaType) && (pMediaMap[id].disknr == disknr))
    {
      return id;
    }
  }
  return 0;
}

USHORT qrnCountPhysicalDisks() { return qrnPhysDisks; }
USHORT qrnGetPhysicalDisks()   { return qrnPhysDisks; }
USHORT qrnGetPmImageDisks()    { return qrnImageDisks; }

USHORT qrnGetDiskCount(BOOL verbose)
{
  // A memory disk is already counted before it is mapped, while an image disk is counted only
  // afterwards; callers that predict the next id allow for this.
  USHORT total = (USHORT)(qrnPhysDisks + qrnMemDisks + qrnImageDisks);

  ENTER();
  if (verbose)
  {
    OvPrint("Number of disks   : %s%hu%s", ansi[11], total, ansi[OV_ANSI_RESET]);
    if ((qrnMemDisks != 0) || (qrnImageDisks != 0))
    {
      OvPrint(", with %s%hu%s physical, %s%hu%s in-memory and %s%hu%s images",
              ansi[10], qrnPhysDisks, ansi[OV_ANSI_RESET], ansi[13], qrnMemDisks, ansi[OV_ANSI_RESET],
              ansi[14], qrnImageDisks, ansi[OV_ANSI_RESET]);
    }
    OvPrint("\n");
  }
  RETURN(total);
}
