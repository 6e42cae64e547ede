// The query command.  Every answer is one number so that a script or a
// batch file can test it as a result code; that is why values that grew
// past a 16-bit figure are cut, while GiB sizes, letters, flags and type
// bytes, which a caller compares as they are, are not.
#include "command/query.h"

#include "command/command.h"

#include "fs/ntfs/ntfs_mode.h"
#include "lib/dump.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "partition/diskinfo.h"
#include "partition/freespace.h"
#include "partition/partarg.h"
#include "partition/partlist.h"           // qrnShowPartQueryList
#include "store/anchor.h"
#include "store/store.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Printed for an unknown item; the nullptr ends the list.
const char *qrnQueryUsage[] = {
  "Usage: QUERY info-specifier [disk | freespace-id | partition-id | driveletter]",
  "",
  " Note: All values are ROUNDED DOWN to fit a 16-bit integer value!",
  " Without parameters, a compact partition list is shown (like 'part -C -m')",
  "",
  " PArts  = # partitions   FRee   = free exists    DIsks  = # disks present",
  " PValid = P# valid = 0   FValid = F# valid = 0   DValid = Disk-nr valid = 0",
  " PLet   = Drive-letter   FLog   = log possible   DLog   = # logical partitions",
  " PPrim  = is a primary   FPrim  = pri possible   DPrim  = # primary partitions",
  " PType  = part type      FType  = freesp type    DTotal = # partitions on disk",
  " PCyls  = # cylinders    FCyls  = # cylinders    DCyls  = # cylinders  on disk",
  " PHeads = # heads        FHeads = # heads        DHeads = # heads",
  " PSects = # sectors      FSects = # sectors      DSects = # sectors/track",
  " PKiB   = P-size in KiB  FKiB   = freesp in KiB  DKiB   = Cylinder size in KiB",
  " PMiB   = P-size in MiB  FMiB   = freesp in MiB  DMiB   = Disk size in MiB",
  " PGiB   = P-size in GiB  FGiB   = freesp in GiB  DGiB   = Disk size in GiB",
  " PDisk  = Disk-number    FDisk  = Disk-number    DFree  = # freespace areas",
  " PFirst = First cyl.     FFirst = First cyl.     DFMiB  = freespace disk in MiB",
  " PEnd   = Last  cyl.     FEnd   = Last  cyl.     DFGiB  = freespace disk in GiB",
  " P-clus = sect/cluster   FId    = freesp id      DBmgr  = IBM BootMgr present",
  " PName  = LVM present    Lvm    = LVM present    DNames = #parts with LVM info",
  " P0mft  = MFT fragments                          DX     = #parts without LVM",
  " POk    = Status 0=clean, 1=unknown 2=dirty      DY     = Large Floppy Format",
  " PInfo  = 1st FS-letter                          DSTyle = Partitioning style",
  " PBtini = BOOT.INI OK=0",
  "",
  " MKiB   Minimum  GKiB   Grabable  UKiB         XKiB   Maximum    EKiB   Maximum",
  " MMiB = size of  GMiB = freed on  UMiB = Used  XMiB = freespace  EMiB = expand",
  " MGiB   filesys  GGiB   resizing  UGiB   size  XGiB   (defrag)   EGiB   size",
  "",
  " Cyls   = # of cylinders, current geometry     Version = Quarn major version nr",
  " Heads  = # of heads,     current geometry     VMinor  = Quarn minor version nr",
  " Sects  = # of sectors,   current geometry",
  "",
  " Bmgr   = LVM On-BMGR-menu flag (PID/letter)   Inst    = LVM Installable flag",
  nullptr};

namespace
{
// The version the Version and VMinor items read; the store layer cannot
// see the program's version text, so its numbers are kept here too.
const char  *qryVersion    = "1.0";
// Also the upper limit of accepted numbers, so an explicit 999 cannot be told from no number at
// all. Functions that clip to the last object then answer for that one.
constexpr USHORT QRY_NONE  = 999;        // object number when none was given
constexpr ULN64  QRY_NO_PSN = ~0ULL;     // bmgrPsn of a disk without Boot Manager

// Decides what the printed line says after the value; the returned number does not depend on it.
enum QRYKIND : ULONG
{
  QRY_PLAIN = 0,          // no object: geometry, version, counts
  QRY_DISK,
  QRY_FREE,
  QRY_PART,
};

// Filled by the handler of the item. It starts as all zeros, so a handler that returns early
// leaves the answer 0, subject to the cut.
struct QRYANSWER
{
  ULN64   value;
  BOOL    raw;            // taken as it is, not cut to QRN_QUERY_CUT
  ULONG   kind;           // QRYKIND of the object the line names
  USHORT  number;         // disk number, FID or PID
  USHORT  disk;           // disk of a partition or freespace area
};

// Size of a sector count as if sectors were 512 bytes; GiB is never cut.
ULN64 qrySize(ULN64 sectors, char unit, QRYANSWER *a)
{
  // Shifts round down: 2097152 sectors are 1 GiB, 1024 MiB or 1048576 KiB. Any letter other than G
  // and K means MiB. G marks the answer raw itself, so callers need not do so.
  switch (toupper((unsigned char)unit))
  {
    case 'G': a->raw = TRUE; return sectors >> 21;
    case 'K': return sectors >> 1;
    default:  return sectors >> 11;
  }
}

// Rounds down to whole cylinders, and answers 0 for an unknown cylinder size instead of dividing
// by it.
ULN64 qryCyl(ULN64 sectors, ULONG cylsize)
{
  return (cylsize != 0) ? sectors / cylsize : 0;
}

// The format must take exactly one %hu. The command runs without echo or output; callers use
// either its result code or what it left behind in the program's state, so they must read that
// state after this call.
ULONG qryRun(const char *fmt, USHORT pid)
{
  char cmd[128];

  snprintf(cmd, sizeof(cmd), fmt, pid);
  return qrnMultiCommand(cmd, 0, FALSE, FALSE, FALSE);
}

// Counts over all partitions and filters by disk, since partition numbers run across disks.
USHORT qryLvmParts(USHORT disk)
{
  USHORT n = 0;

  for (USHORT pid = 1; pid <= qrnPartitions(); pid++)
  {
    QRNPARTINFO *p = qrnGetPartInfo(pid);

    if ((p != nullptr) && (p->disknr == disk) && (p->lvminfo != 0))
    {
      n++;
    }
  }
  return n;
}

// The partition a parameter that is not a plain number names (drive
// letter, relative number); NULL for none or for "all".
QRNPARTINFO *qrySpecPart(const char *arg)
{
  QRNPARTINFO *p   = nullptr;
  USHORT       pid = qrnParsePartSpec(arg, QRN_ALL_DISKS, &p);

  // A number beyond the last partition is treated like no match, so callers get either an existing
  // partition or NULL.
  if ((pid == 0) || (pid == QRN_ALL_PARTS) || (pid > qrnPartitions()))
  {
    return nullptr;
  }
  return qrnGetPartInfo(pid);
}

// Items on a disk. A number past the last disk, which includes QRY_NONE, is clipped to the last
// disk; the reported number is then the disk really used.
void qryDisk(const char *item, USHORT n, QRYANSWER *a)
{
  USHORT       disks = qrnPartitionableDisks();
  USHORT       dn    = (n < disks) ? n : disks;
  QRNDISKINFO *d     = (dn != 0) ? qrnGetDiskInfo(dn) : nullptr;
  char         c2    = (char)toupper((unsigned char)item[1]);
  // The third letter is read only when there is a second one, to stay inside the string.
  char         c3    = (c2 != 0) ? (char)toupper((unsigned char)item[2]) : 0;

  a->kind   = QRY_DISK;
  a->number = (d != nullptr) ? dn : n;
  // Validity is tested on the number as given, before clipping could hide a bad one. 0 means
  // valid, like a success code in a script.
  if (c2 == 'V')
  {
    a->raw    = TRUE;
    a->number = n;
    a->value  = ((n >= 1) && (n <= disks)) ? 0 : 1;
    return;
  }
  // strchr also finds the closing zero, so the empty second letter needs its own test. Letters not
  // in the list, as in "DIsks", answer the number of disks.
  if (!strchr("BCFGHKLMNPRSTXY", c2) || (c2 == 0))
  {
    a->kind  = QRY_PLAIN;
    a->value = disks;
    return;
  }
  if (d == nullptr)
  {
    return;
  }
  switch (c2)
  {
    case 'B': a->raw = TRUE; a->value = (d->bmgrPsn != QRY_NO_PSN) ? 1 : 0; break;
    case 'C': a->value = d->geocyls; break;
    case 'F':
      // The third letter separates DFMiB and DFGiB, sizes of the free space, from DFree, the
      // number of areas.
      if ((c3 == 'G') || (c3 == 'M') || (c3 == 'K'))
      {
        a->value = qrySize(d->frsects, c3, a);
      }
      else
      {
        a->value = d->frareas;
      }
      break;
    case 'G': a->value = qrySize(d->sectors, 'G', a); break;
    case 'H': a->value = d->geohead; break;
    // Half the sectors of a cylinder, rounded down: 16065 sectors give 8032 KiB.
    case 'K': a->value = d->cylsize >> 1; break;
    // The comparison keeps the difference from going below zero.
    case 'L': a->value = (d->parts > d->primaries) ? d->parts - d->primaries : 0; break;
    case 'M': a->value = qrySize(d->sectors, 'M', a); break;
    case 'N': a->value = qryLvmParts(dn); break;
    case 'P': a->value = d->primaries; break;
    case 'R': a->raw = TRUE; a->value = (d->removable != 0) ? 1 : 0; break;
    case 'S':
      // DSTyle answers the character code of the first style letter, with 'U' when none is set;
      // DSects answers sectors per track.
      if (c3 == 'T')
      {
        a->raw   = TRUE;
        a->value = (BYTE)((d->pstyle[0] != 0) ? d->pstyle[0] : 'U');
      }
      else
      {
        a->value = d->geosect;
      }
      break;
    case 'T': a->value = d->parts; break;
    case 'X': a->value = d->parts - qryLvmParts(dn); break;
    case 'Y': a->raw = TRUE; a->value = ((d->flags & QRN_DF_LARGEFLOP) != 0) ? 1 : 0; break;
  }
}

// Items on a partition, named by number or by a specification such as a drive letter. A number is
// clipped: with 5 partitions, 9 answers for partition 5.
void qryPart(const char *item, USHORT n, const char *arg, QRYANSWER *a)
{
  USHORT       parts = qrnPartitions();
  QRNPARTINFO *p;
  char         c2 = (char)toupper((unsigned char)item[1]);
  QRNDISKINFO *d;

  if (n != QRY_NONE)
  {
    p = (parts != 0) ? qrnGetPartInfo((n < parts) ? n : parts) : nullptr;
  }
  else
  {
    p = qrySpecPart(arg);
  }
  a->kind   = QRY_PART;
  a->number = (p != nullptr) ? p->id : n;
  a->disk   = (p != nullptr) ? p->disknr : 0;
  if (c2 == 'V')
  {
    a->raw   = TRUE;
    // Uses the unclipped number, or for a specification whether it led to a partition.
    a->value = ((n != QRY_NONE) ? (n <= parts) : (p != nullptr)) ? 0 : 1;
    return;
  }
  // The '-' and '0' belong to P-clus and P0mft. A letter outside the list, as in "PArts", answers
  // the number of partitions and names no object.
  if ((c2 == 0) || !strchr("-0BCDEFGHIKLMNOPRST", c2))
  {
    a->kind  = QRY_PLAIN;
    a->value = parts;
    return;
  }
  if (p == nullptr)
  {
    return;
  }
  d = qrnGetDiskInfo(p->disknr);
  switch (c2)
  {
    case '-': a->value = p->scluster; break;
    case '0':
      // The partition is opened first, so that the NTFS mode has its MFT data when the chunks are
      // counted. One chunk means no fragmentation, hence the minus one: 4 chunks answer 3.
      if (strncmp(p->fsform, "NTFS", 4) == 0)
      {
        ULONG chunks;

        (void)qryRun("part -q %hu", p->id);
        chunks   = qrnNtfsMftChunks();
        a->value = (chunks != 0) ? chunks - 1 : 0;
      }
      else
      {
        OvPrint("Query P0 only supported on NTFS!\n");
      }
      break;
    case 'B':
      if ((p->primary != 0) &&
          ((strncmp(p->fsform, "FAT", 3) == 0) || (strncmp(p->fsform, "NTFS", 4) == 0)))
      {
        char  fmt[40];
        ULONG rc;

        // The doubled percent sign survives this step as %hu, which qryRun then fills with the
        // partition number. The separator joins two commands in one text, so the boot file check
        // runs on the partition just opened.
        snprintf(fmt, sizeof(fmt), "part -q %%hu %cbootini", qrna->separator[0]);
        rc       = qryRun(fmt, p->id);
        a->raw   = TRUE;
        // The answer is the result code of the check, with rc_not_found counted as 0.
        a->value = (rc == rc_not_found) ? 0 : rc;
      }
      else
      {
        OvPrint("Query PB only supported on primary FAT/NTFS!\n");
      }
      break;
    case 'C': a->value = qryCyl(p->sectors, p->cylsize); break;
    case 'D': a->value = p->disknr; break;
    case 'E': a->value = qryCyl(p->lastPsn, p->cylsize); break;
    case 'F': a->value = qryCyl(p->basePsn, p->cylsize); break;
    case 'G': case 'K': case 'M': a->value = qrySize((ULONG)p->sectors, c2, a); break;
    case 'H': a->value = p->geohead; break;
    case 'I': a->raw = TRUE; a->value = (BYTE)toupper((unsigned char)p->fsform[0]); break;
    case 'L':
      a->raw   = TRUE;
      // Requires a letter followed by a colon; anything else in the drive field answers 0.
      a->value = (isalpha((unsigned char)p->drive[0]) && (p->drive[1] == ':')) ? (BYTE)p->drive[0] : 0;
      break;
    case 'N': a->raw = TRUE; a->value = (p->lvminfo != 0) ? 1 : 0; break;
    // The status is that of the filesystem opened last, so this partition has to be opened before
    // it is read.
    case 'O':
      (void)qryRun("part -q %hu", p->id);
      a->raw   = TRUE;
      a->value = qrna->DirtyStatus;
      break;
    case 'P': a->raw = TRUE; a->value = (p->primary != 0) ? 1 : 0; break;
    case 'R': a->raw = TRUE; a->value = ((d != nullptr) && (d->removable != 0)) ? 1 : 0; break;
    case 'S': a->value = p->geosect; break;
    case 'T': a->raw = TRUE; a->value = p->partent.PartitionType; break;
  }
}

// Area n: for n up to the number of partitions the one before that
// partition (FID n), above it the last area of disk n - partitions.
QRNPARTINFO *qryFreeArea(USHORT n)
{
  USHORT parts = qrnPartitions();

  // Example with 6 partitions: 6 asks for the area with FID 6, 8 for the last area of disk 2.
  if (n <= parts)
  {
    return qrnGetFreeInfo(n);
  }

  USHORT       disks = qrnPartitionableDisks();
  // Clipped to the last disk, so QRY_NONE ends up there when there are fewer partitions than that.
  USHORT       dn    = ((USHORT)(n - parts) < disks) ? (USHORT)(n - parts) : disks;
  QRNDISKINFO *d     = (dn != 0) ? qrnGetDiskInfo(dn) : nullptr;
  QRNPARTINFO *f     = (d != nullptr) ? d->freeHead : nullptr;

  // The hop limit ends the walk even if the list were linked into a circle.
  for (ULONG hops = 0; (f != nullptr) && (f->next != nullptr) && (hops < 2 * QRN_PART_SLOTS); hops++)
  {
    f = f->next;
  }
  return f;
}

// Items on a freespace area. The printed number is the id of the area found, which differs from
// the given one when that selected a disk.
void qryFree(const char *item, USHORT n, QRYANSWER *a)
{
  QRNPARTINFO *f  = qryFreeArea(n);
  char         c2 = (char)toupper((unsigned char)item[1]);
  BYTE         kind;

  a->kind   = QRY_FREE;
  a->number = (f != nullptr) ? f->id : n;
  a->disk   = (f != nullptr) ? f->disknr : 0;
  if (f == nullptr)
  {
    OvPrint("There is no freespace area with id %2.2hu\n", n);
    // Other items keep the answer 0 here, so a caller that must tell "no area" from a zero value
    // should ask FValid first.
    if (c2 == 'V')
    {
      a->raw   = TRUE;
      a->value = 1;
    }
    return;
  }
  kind = f->partent.PartitionType;
  switch (c2)
  {
    case 'C': a->value = qryCyl(f->sectors, f->cylsize); break;
    case 'D': a->value = f->disknr; break;
    case 'E': a->value = qryCyl(f->lastPsn, f->cylsize); break;
    case 'F': a->value = qryCyl(f->basePsn, f->cylsize); break;
    case 'G': case 'K': case 'M': a->value = qrySize((ULONG)f->sectors, c2, a); break;
    case 'H': a->value = f->geohead; break;
    case 'I': a->value = f->id; break;
    // Only the codes of MBR areas carry the primary and logical bits;
    // the track-0, partial-cylinder and GPT codes hold no new partition.
    case 'L': case 'P':
      a->raw   = TRUE;
      // The range test must come before the bit test, as a code outside the range could have the
      // same bit set with another meaning.
      a->value = ((kind >= QRN_FSP_WASTED) && (kind <= QRN_FSP_PL_END) &&
                  ((kind & ((c2 == 'L') ? QRN_FSP_LOG_BIT : QRN_FSP_PRI_BIT)) != 0)) ? 1 : 0;
      break;
    case 'S': a->value = f->geosect; break;
    case 'T': a->raw = TRUE; a->value = kind; break;
    // Raw 0 for FValid means the area exists, matching the 1 given above when it does not.
    default:  a->raw = TRUE; a->value = 0; break;   // FRee, FValid and the rest
  }
}

// E, G, M, U and X: figures of the filesystem after its allocation was
// analysed; a minimum the mode does not know is the partition's size.
void qryResize(const char *item, USHORT n, QRYANSWER *a)
{
  USHORT       parts = qrnPartitions();
  QRNPARTINFO *p     = (parts != 0) ? qrnGetPartInfo((n < parts) ? n : parts) : nullptr;
  char         c1    = (char)toupper((unsigned char)item[0]);
  ULN64        size, sectors = 0;

  a->kind   = QRY_PART;
  a->number = (p != nullptr) ? p->id : n;
  a->disk   = (p != nullptr) ? p->disknr : 0;
  if (p == nullptr)
  {
    return;
  }
  (void)qryRun("part -q -a %hu", p->id);
  size = (ULONG)p->sectors;
  // With the minimum set to the full size, the G item answers 0: nothing can be freed for certain.
  ULN64 minimum = (qrna->minSize != 0) ? (ULONG)qrna->minSize : size;
  ULN64 free    = (ULONG)qrna->freeSectors;

  switch (c1)
  {
    case 'E': sectors = (ULONG)qrna->maxSize; break;
    case 'M': sectors = minimum; break;
    // Example for 1000000 sectors, a minimum of 400000 and 500000 free: G has 600000 sectors, or
    // 292 MiB, and U has 500000, or 244 MiB. The comparisons here and for U prevent wrapping below
    // zero.
    case 'G': sectors = (size > minimum) ? size - minimum : 0; break;
    case 'X': sectors = free; break;
    case 'U': sectors = (size > free) ? size - free : 0; break;
  }
  // The second letter is the unit; a lone first letter answers in MiB.
  a->value = qrySize(sectors, item[1], a);
}

void qryLvmFlag(const char *item, const char *arg, QRYANSWER *a)
{
  QRNPARTINFO *p = qrySpecPart(arg);

  a->kind   = QRY_PART;
  a->raw    = TRUE;
  a->number = (p != nullptr) ? p->id : 0;
  a->disk   = (p != nullptr) ? p->disknr : 0;
  if (p != nullptr)
  {
    a->value = (toupper((unsigned char)item[0]) == 'B') ? p->lvmonmenu : p->lvminstal;
  }
}
}

// The first letter selects a handler, which fills the answer; cutting, printing and returning
// happen once at the end for all items. Without an item the partition list is shown and rc_ok
// returned.
ULONG qrnQueryValue(const char *item, const char *argument)
{
  const char *arg   = (argument != nullptr) ? argument : "";
  ULONG       nr    = (ULONG)(USHORT)strtoul(arg, nullptr, 10);
  // A drive letter such as "C:" converts to 0 and so becomes QRY_NONE, which makes qryPart parse
  // the text instead.
  USHORT      n     = ((nr >= 1) && (nr <= QRY_NONE)) ? (USHORT)nr : QRY_NONE;
  ULONG       store = qrntGetDefaultStore();
  QRYANSWER   a     = {0, FALSE, QRY_PLAIN, 0, 0};
  ULONG       value;

  ENTER();
  TRACES(30, "item '%s' argument '%s'", (item != nullptr) ? item : "", arg);
  if ((item == nullptr) || (item[0] == 0))
  {
    qrnShowPartQueryList(QRN_ALL_DISKS);
    RETURN(rc_ok);
  }
  switch (toupper((unsigned char)item[0]))
  {
    case 'C': a.value = sti[store].GeoCyls;  break;
    case 'H': a.value = sti[store].GeoHeads; break;
    case 'S': a.value = sti[store].GeoSecs;  break;
    case 'L': a.raw = TRUE; a.value = (qrna->lvmPresent != 0) ? 1 : 0; break;
    case 'V':
      // The text needs its dot, because the minor number starts right behind it: "1.0" answers 1
      // for Version and 0 for VMinor.
      a.value = (toupper((unsigned char)item[1]) == 'M') ? strtoul(strchr(qryVersion, '.') + 1, nullptr, 10)
                                                          : strtoul(qryVersion, nullptr, 10);
      break;
    case 'D': qryDisk(item, n, &a); break;
    case 'P': qryPart(item, n, arg, &a); break;
    case 'F': qryFree(item, n, &a); break;
    case 'B': case 'I': qryLvmFlag(item, arg, &a); break;
    case 'E': case 'G': case 'M': case 'U': case 'X': qryResize(item, n, &a); break;
    default:
      OvShowTxt((char **)qrnQueryUsage);
      OvPrint("\n");
      RETURN(QRN_QUERY_UNKNOWN);
  }
  // Larger values stop at QRN_QUERY_CUT rather than lose their high bits, unless the handler
  // marked them raw.
  value = (a.raw || (a.value <= QRN_QUERY_CUT)) ? (ULONG)a.value : QRN_QUERY_CUT;
  OvPrint("Value %s%11.11s%s : 0x%4.4hx = %s%4hu%s", ansi[14], item, ansi[OV_ANSI_RESET], (USHORT)value,
          ansi[11], (USHORT)value, ansi[OV_ANSI_RESET]);
  // Plain answers name no object. A disk shows its number alone; areas and partitions add the disk
  // they are on.
  if (a.kind != QRY_PLAIN)
  {
    OvPrint("  on %s %s%hu%s", (a.kind == QRY_DISK) ? "disk" : (a.kind == QRY_FREE) ? "freespace area" : "partition",
            ansi[10], a.number, ansi[OV_ANSI_RESET]);
    if (a.kind != QRY_DISK)
    {
      OvPrint(", disknumber: %s%hu%s", ansi[13], a.disk, ansi[OV_ANSI_RESET]);
    }
  }
  OvPrint("\n");
  RETURN(value);
}
