// Building the whole disk and partition model in one pass: every disk's
// tables, then numbering, LVM matching, drive letters, the Boot Manager,
// the checks of partitions against each other and the freespace areas.
#include "partition/readdisks.h"
#include "partition/sellists.h"

#include "lib/abort.h"
#include "lib/args.h"
#include "lib/memory.h"
#include "lib/optvalue.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "lib/volume.h"
#include "partition/addpart.h"
#include "partition/bootsec_display.h"
#include "partition/diskinfo.h"
#include "partition/freespace.h"
#include "partition/identify.h"
#include "partition/luks_cs_bmgr_display.h"
#include "partition/iterate.h"
#include "partition/lvmmatch.h"
#include "partition/ntletters.h"
#include "partition/partwarn.h"
#include "partition/readchain.h"
#include "partition/cbinfo.h"
#include "store/anchor.h"
#include "store/blockdev.h"
#include "store/diskcalls.h"
#include "store/devaccess.h"
#include "store/mediamap.h"
#include "store/rctext.h"
#include "store/geometry.h"
#include "store/sectorio.h"
#include "store/store.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

constexpr ULONG QRN_KERNEL_PARTS = 256;       // GPT arrays hold 128 entries, chains rarely more

// Limits the named message in qrnShowAdminHint to the first call of a run; the plain text is still
// printed on every call.
static BOOL rdHintShown = FALSE;

// Labels, names and descriptions in the records come from the disks; made
// fit for the terminal once here, every listing, map, query and warning
// shows them safely.  The LVM and GPT/Apple name fields need not be
// terminated, so the whole field is treated.
static void rdSafePartTexts(QRNPARTINFO *p)
{
  qrnDiskTextInPlace(p->label, sizeof(p->label));
  qrnDiskTextInPlace(p->creatr, sizeof(p->creatr));
  qrnDiskTextInPlace(p->fsform, sizeof(p->fsform));
  qrnDiskTextInPlace(p->blabel, sizeof(p->blabel));
  qrnDiskTextInPlace(p->bmname, sizeof(p->bmname));
  qrnDiskTextInPlace(p->lvmvolume, sizeof(p->lvmvolume));
  qrnDiskTextInPlace(p->lvmpart, sizeof(p->lvmpart));
  qrnDiskTextInPlace(p->descr, sizeof(p->descr));
}

// Runs as the last step on the records, because earlier steps compare the raw texts, such as the
// "I13X" label test in rdBootManager. Partition records sit at PID minus 1, while disk records are
// indexed by the disk number itself, so slot 0 of qrnDiskInfo stays unused.
static void rdSafeTexts()
{
  for (USHORT pid = 1; pid <= qrnNrPart; pid++)
  {
    rdSafePartTexts(&qrnPartInfo[pid - 1]);
  }
  for (USHORT disk = 1; (qrnDiskInfo != nullptr) && (disk <= qrnDisks); disk++)
  {
    QRNDISKINFO *d = &qrnDiskInfo[disk];

    qrnDiskTextInPlace(d->lvmname, sizeof(d->lvmname));
    qrnDiskTextInPlace(d->label, sizeof(d->label));
    qrnDiskTextInPlace(d->creatr, sizeof(d->creatr));
    qrnDiskTextInPlace(d->fsform, sizeof(d->fsform));
    qrnDiskTextInPlace(d->pdescr, sizeof(d->pdescr));
  }
}

void qrnShowAdminHint(const char *lead)
{
  char *text = (char *)OvAllocMemory(1, 1024);

  ENTER();
  if (text == nullptr)
  {
    OvPrint("\nOut of memory!\n");
    VRETURN();
  }
  snprintf(text, 1024, "%s%s%s", lead,
           "         there is no working driver for the main harddisk,\n"
           "         or no access to that disk is permitted.\n\n"
           "         (Or there really are no disks/partitions present :-)\n",
           "\n   Unix: Your userid must be a member of the 'disk' group, you\n"
           "         must login as 'root', or use a 'su' or 'sudo' command.\n\n");
  if (!rdHintShown)
  {
    rdHintShown = TRUE;
    (void)OvNamedMessage(TRUE, 0, " Info: Admin required hint ", "%s", text);
  }
  OvPrint("%s", text);
  OvFreeMemory(text);
  VRETURN();
}

// Program switch -d- (no physical disks mapped).
static BOOL rdNoPhysDisks()
{
  // Both tests are needed: without the option the first one fails and physical disks count as
  // wanted; only a given option with a negative value yields TRUE.
  return (OvaGetOption(OVA_SEL_FIRST, 'd') != nullptr) && !OvaOptionYes(OVA_SEL_FIRST, 'd');
}

// The code of a long option name, 0 when it is not registered.
static ULONG rdLongOption(const char *name)
{
  for (ULONG code = 123; code <= 202; code++)
  {
    const char *n = OvaOptionLongName(code, nullptr);

    if ((n != nullptr) && (strcmp(n, name) == 0))
    {
      return code;
    }
  }
  return 0;
}

// Keeps the one-line reason for finding no disks from being repeated at each re-read; the longer
// admin hint does not depend on it.
static BOOL rdNoDisksSaid = FALSE;

// Drops the old model and allocates an empty one for the disks found now. Pointers into the old
// records must not be used after this call. If either allocation fails, both arrays are released
// again; with zero disks they stay allocated and QRN_RC_NO_DISKS is returned.
static ULONG rdAllocDiskInfo(USHORT verbose)
{
  qrnFreeDiskInfo();
  qrnDisks    = qrnGetDiskCount(verbose != 0);
  qrnPartInfo = qrnAllocPartRecords();
  // One record more than there are disks, so that a disk number can serve as the index: two disks
  // need slots 0, 1 and 2.
  qrnDiskInfo = (QRNDISKINFO *)OvAllocMemory((size_t)qrnDisks + 1, sizeof(QRNDISKINFO));
  if ((qrnPartInfo == nullptr) || (qrnDiskInfo == nullptr))
  {
    qrnFreeDiskInfo();
    return rc_alloc_error;
  }
  if (qrnDisks == 0)
  {
    // Every re-read of the disks comes here: once per run is enough, and
    // the line names what the probe found rather than guessing at rights.
    const char *reason = rdNoPhysDisks() ? nullptr : qrnProbeNoDisksReason();

    // The general hint about rights is shown only when physical disks are wanted and the probe has
    // no reason to offer. Otherwise one line is printed, once per run: the probe's reason, or the
    // note about -d-.
    if (!rdNoPhysDisks() && (reason == nullptr))
    {
      qrnShowAdminHint("WARNING: No partitionable disks found at all!\n\n"
                       "         Either there are no disks, you have insufficient rights, or\n");
    }
    else if (!rdNoDisksSaid)
    {
      rdNoDisksSaid = TRUE;
      if (reason != nullptr)
      {
        OvPrint("%s\n", reason);
      }
      else
      {
        OvPrint("INFO: No disks or images: physical disks are ignored (-d-); work on an image with "
                "'attach -i:FILE' or 'im FILE'\n\n");
      }
    }
    return QRN_RC_NO_DISKS;
  }
  return rc_ok;
}

// Tells which partition types qrnCalculateDriveLetters gives a letter. The other types are passed
// over without using one up.
static BOOL rdStdType(BYTE t)
{
  switch (t)
  {
    case 0x01: case 0x04: case 0x06: case 0x07: case 0x0B: case 0x0C: case 0x0E: case 0x27: case 0xBC:
      return TRUE;
    default:
      return FALSE;
  }
}

// Hands out letters by rule, without asking the system. The first pass takes the primaries of all
// disks, the second the rest, each in record order, so the records must be sorted already. With a
// primary and a logical on disk 1 and a primary on disk 2, the primaries get C: and D: and the
// logical E:. Letters stop after Z:, and partitions left out keep the "--" set by qrnReadDiskInfo.
void qrnCalculateDriveLetters()
{
  char letter = 'C';

  ENTER();
  for (int pass = 0; pass < 2; pass++)
  {
    for (USHORT i = 0; (i < qrnNrPart) && (letter <= 'Z'); i++)
    {
      QRNPARTINFO *p = &qrnPartInfo[i];

      if ((p->primary != 0) == (pass == 0) && rdStdType(p->partent.PartitionType))
      {
        snprintf(p->drive, sizeof(p->drive), "%c:", letter++);
      }
    }
  }
  VRETURN();
}

// Finds which partition each system letter belongs to by comparing the checksum of the volume's
// first sector with the one stored in the partition record. It opens every volume in store 0, so
// that store must be free, and it relies on "--" in the drive field meaning that no letter has
// been matched yet.
void qrnCorrelateDriveVolumes()
{
  char   letters[64];
  char   drive[4];
  char   fsname[40];
  BYTE  *buf;
  ULN64  freeS;
  ULN64  totalS;
  USHORT bps;
  ULONG  done;

  ENTER();
  if (OvFsVolumes(0, letters) == 0)
  {
    VRETURN();
  }
  buf = (BYTE *)OvAllocMemory(1, 4096);
  for (ULONG n = 0; (buf != nullptr) && (letters[n] != 0); n++)
  {
    if (!isalpha((unsigned char)letters[n]))
    {
      continue;
    }
    snprintf(drive, sizeof(drive), "%c:", letters[n]);
    // Set before the first access to the volume and taken back at the end of the same round,
    // whether or not the volume could be queried or opened. The skip of non-letters above comes
    // before it, so the two calls stay paired.
    OvFsAutoFailCriticalErrors(TRUE);
    if (OvFsSpace(drive, &freeS, &totalS, &bps) == rc_ok)
    {
      (void)OvFsType(drive, fsname, nullptr);
      // The appended blank makes the search in skipFs respect the end of a name: "FAT " is not
      // found in a list holding "FAT32 ". The name is put in upper case afterwards, so list
      // entries match only in upper case.
      strcat(fsname, " ");
      for (char *c = fsname; *c != 0; c++)
      {
        *c = (char)toupper((unsigned char)*c);
      }
      if (!((strlen(qrna->skipFs) > 1) && (strstr(qrna->skipFs, fsname) != nullptr)) &&
          (qrntOpenVolume(0, drive, fsname, FALSE) == rc_ok))
      {
        if (qrntPsnReadCount(0, sti[0].BasePsn, 1, &done, buf) == rc_ok)
        {
          ULONG sum = qrnCheckSum(buf);

          for (USHORT i = 0; i < qrnNrPart; i++)
          {
            QRNPARTINFO *p = &qrnPartInfo[i];

            // Several partitions can match one letter, since copies share a boot sector, and
            // several letters can match one partition. The first letter is stored as "C:"; a
            // second one, say E, replaces the colon and gives "CE" with the multi-letter flag.
            // Partitions flagged as having no boot record are left out, as their checksum
            // identifies nothing.
            if ((p->checksum == sum) && ((p->flags & QRN_PF_NO_BOOTREC) == 0))
            {
              if (strcmp(p->drive, "--") == 0)
              {
                strcpy(p->drive, drive);
              }
              else
              {
                p->drive[1] = letters[n];
                p->flags |= QRN_PH_MULTI_LETTER;
              }
            }
          }
        }
        (void)qrntClose(0);
      }
    }
    OvFsAutoFailCriticalErrors(FALSE);
  }
  OvFreeMemory(buf);
  VRETURN();
}

// Brings LVM data into the records that have any. Only mode 1 touches the drive field; the check
// for full names and the boot menu label are done in every mode. It has to follow the letter
// assignment, because it combines the letter found there with the LVM one.
void qrnMergeLvmDriveInfo(ULONG mode)
{
  ENTER();
  for (USHORT i = 0; i < qrnNrPart; i++)
  {
    QRNPARTINFO *p = &qrnPartInfo[i];

    if (!p->lvminfo)
    {
      continue;
    }
    // The name fields hold 20 bytes, so a nonzero byte at index 19 means the name fills the field
    // and has no terminator.
    if ((p->lvmvolume[19] != 0) || (p->lvmpart[19] != 0))
    {
      p->flags |= QRN_PH_LVM_NAME_FULL;
    }
    // Where the two letters differ, both are shown, the LVM one in lower case. "C:" with LVM
    // letter D becomes "Cd", and "C:" without an LVM letter becomes "C-". An unmatched "--" with
    // LVM letter E becomes "-e", or "e2" for the second partition of a linked volume. Equal
    // letters leave the field alone.
    if ((mode == 1) && (toupper((unsigned char)p->drive[0]) != toupper((unsigned char)p->lvmletter)))
    {
      char lvm = (p->lvmletter != 0) ? (char)tolower((unsigned char)p->lvmletter) : '-';

      if (isalpha((unsigned char)p->drive[0]))
      {
        p->drive[1] = lvm;
      }
      else
      {
        if (p->drive[0] == 0)
        {
          strcpy(p->drive, "-");
        }
        if ((p->lvmLinks >= 2) && (p->lvmLinkIndex >= 2))
        {
          p->drive[0] = lvm;
          p->drive[1] = (char)('0' + p->lvmLinkIndex);
        }
        else
        {
          p->drive[1] = lvm;
        }
      }
      p->drive[2] = 0;
    }
    if (p->lvmonmenu)
    {
      // Copies the full 20 bytes whether or not the source is terminated, hence the explicit
      // terminator at index 20. The volume name is taken when lvmsnv is nonzero, else the
      // partition name.
      memcpy(p->blabel, (p->lvmsnv != 0) ? p->lvmvolume : p->lvmpart, 20);
      p->blabel[20] = 0;
    }
  }
  VRETURN();
}

// The IBM Boot Manager: the chosen one on disk 1 (else the last one found),
// its I13X status and the names of its menu.
static ULONG rdBootManager()
{
  QRNPARTINFO *chosen = nullptr;
  ULONG        rc     = rc_ok;

  qrna->bmgrDisk   = 0;
  qrna->i13xStatus = 0;
  for (USHORT i = 0; i < qrnNrPart; i++)
  {
    QRNPARTINFO *p = &qrnPartInfo[i];
    QRNDISKINFO *d = qrnGetDiskInfo(p->disknr);

    if (!p->primary || (p->partent.PartitionType != 0x0A) || (d == nullptr))
    {
      continue;
    }
    d->bmgrPsn = p->basePsn;
    // Once one on disk 1 is chosen it stays chosen, and further ones are flagged as extra unless
    // they are on disk 1 or 2. Until then each later find replaces the earlier one, so of disks 2
    // and 3, met in that order, disk 3 is chosen.
    if (qrna->bmgrDisk == 1)
    {
      if ((p->disknr != 1) && (p->disknr != 2))
      {
        p->flags |= QRN_PF_BMGR_EXTRA;
      }
    }
    else
    {
      qrna->bmgrDisk = p->disknr;
      chosen         = p;
    }
  }
  if (chosen != nullptr)
  {
    BYTE *menu;
    ULONG done;

    if (strncasecmp(chosen->label, "I13X", 4) == 0)
    {
      qrna->i13xStatus = (strncasecmp(chosen->label, "I13Xopt", 7) == 0) ? 1 : 2;
    }
    if ((qrna->bmgrDisk != 1) && (qrna->bmgrDisk != 2))
    {
      chosen->flags |= QRN_PF_BMGR_DISK;
    }
    else if ((chosen->partent.Status & 0x80) == 0)
    {
      chosen->flags |= QRN_PF_BMGR_INACTIVE;
    }
    // Store 0 is left open on the returns from here on; qrnReadDiskInfo closes it right after the
    // call.
    rc = qrntOpenDisk(0, chosen->disknr, FALSE, FALSE);
    if (rc != rc_ok)
    {
      return rc;
    }
    menu = (BYTE *)OvAllocMemory(3, qrntGetSectorSize(0));
    if (menu == nullptr)
    {
      return rc_alloc_error;
    }
    rc = qrntPsnReadCount(0, chosen->basePsn + 3, 3, &done, menu);
    // Menu names are taken from these sectors only when no LVM was found. With LVM, blabel has
    // been filled by qrnMergeLvmDriveInfo and must not be overwritten.
    if ((rc == rc_ok) && !qrna->lvmPresent)
    {
      for (USHORT i = 0; i < qrnNrPart; i++)
      {
        QRNPARTINFO *p = &qrnPartInfo[i];
        ULONG        idx;

        if (!p->primary || (p->disknr != chosen->disknr))
        {
          continue;
        }
        // Entries are 16 bytes long and must lie wholly in the three sectors read. With 512-byte
        // sectors the buffer has 1536 bytes, so index 95 is the last accepted one, as (95 + 1) *
        // 16 = 1536.
        if (qrnFdskGetBmiIndex(p->disknr, &p->partent, menu, &idx) && ((idx + 1) * 16 <= 3UL * qrntGetSectorSize(0)))
        {
          const BYTE *e = menu + idx * 16;

          // The name takes bytes 5 to 12 of the entry, and byte 13 must be zero. A name starting
          // with '-' is kept in bmname but does not become the label.
          if ((e[4] == 1) && (e[13] == 0))
          {
            memcpy(p->bmname, e + 5, 8);
            p->bmname[8] = 0;
            if (p->bmname[0] != '-')
            {
              strcpy(p->blabel, p->bmname);
            }
          }
        }
      }
    }
    if (rc == rc_ok)
    {
      rc = qrntPsnReadCount(0, chosen->basePsn + 1, 1, &done, menu);
      if (rc == rc_ok)
      {
        // The value is a low-byte-first word: bytes 0x1C and 0x02 give 540, and 540 / 18 stores
        // 30.
        qrna->bmgrTimeout = (USHORT)((menu[6] | (menu[7] << 8)) / 18);
      }
    }
    OvFreeMemory(menu);
  }
  return rc;
}

// Walks the partitions of each disk in record order, flags those that conflict with the disk, the
// extended container or their predecessor, and creates the freespace areas between them. It
// depends on sorted records with final PIDs, and on drive letters and LVM data being in place. The
// active-partition check spans all disks, so its verdict is given after the loop.
static void rdAdditionalDiskInfo()
{
  QRNPARTINFO *remembered  = nullptr;
  BOOL         airboot12   = FALSE;
  ULONG        activeTotal = 0;
  BOOL         laterActive = FALSE;

  for (USHORT disk = 1; disk <= qrnDisks; disk++)
  {
    QRNDISKINFO *d       = &qrnDiskInfo[disk];
    ULN64        extFirst = (d->ebrHead != nullptr) ? d->ebrHead->basePsn : 0;
    ULN64        extLast  = (d->ebrHead != nullptr) ? d->ebrHead->lastPsn : 0;
    ULN64        prev     = 0;
    ULONG        active   = 0;
    ULONG        activeBefore = activeTotal;

    d->parts = 0;
    d->primaries = 0;
    d->firstpart = 0;
    d->lastpart  = 0;
    for (USHORT i = 0; i < qrnNrPart; i++)
    {
      QRNPARTINFO *p = &qrnPartInfo[i];
      ULN64        start;

      if (p->disknr != disk)
      {
        continue;
      }
      d->parts++;
      if (d->firstpart == 0)
      {
        d->firstpart = p->id;
      }
      d->lastpart = p->id;
      d->lastUsed = p->lastPsn;
      // A logical counts as active when the link leading to it sits in the MBR and has a nonzero
      // status, which is the entry of the extended container. An active primary followed by such a
      // container therefore counts as two, and the second partition met gets the flag.
      if ((p->primary && ((p->partent.Status & 0x80) != 0)) ||
          ((p->ebrLink != nullptr) && (p->ebrLink->tablenr == 0) && (p->ebrLink->partent.Status != 0)))
      {
        activeTotal++;
        if (++active > 1)
        {
          p->flags |= QRN_PF_MULTI_ACTIVE;
        }
      }
      // Only 0x00 and 0x80 are proper status values; any of the lower seven bits marks the entry
      // as bad.
      if ((p->partent.Status & 0x7F) != 0)
      {
        p->flags |= QRN_PH_BAD_STATUS;
      }
      // Sectors count from 0, so the last one on the disk is sectors - 1 and a partition ending at
      // d->sectors is already outside.
      if (p->lastPsn >= d->sectors)
      {
        p->flags |= QRN_PF_BEYOND_DISK;
      }
      if (p->ebrLink != nullptr)
      {
        QRNPARTINFO *e = p->ebrLink;
        ULN64        s = e->basePsn;
        ULN64        l = e->lastPsn;

        snprintf(e->drive, sizeof(e->drive), "%s", p->drive);
        if (l >= d->sectors)
        {
          p->flags |= QRN_PF_EBR_BEYOND_DSK;
        }
        if (p->basePsn < s)
        {
          p->flags |= QRN_PF_LOG_BEFORE_EBR;
        }
        if (l < p->lastPsn)
        {
          p->flags |= QRN_PF_LOG_BEYOND_EBR;
        }
        if (s < extFirst)
        {
          p->flags |= QRN_PF_EBR_BEFORE_EXT;
        }
        if (l > extLast)
        {
          p->flags |= QRN_PF_EBR_BEYOND_EXT;
        }
        // For a logical the used area begins at its EBR, so the sectors between EBR and logical
        // are not reported as free.
        start = s;
      }
      else
      {
        d->primaries++;
        if ((d->ebrHead != nullptr) && (p->basePsn >= extFirst) && (p->basePsn < extLast))
        {
          p->flags |= QRN_PH_PRI_IN_EXT;
        }
        start = p->basePsn;
      }
      // prev is the last sector of the partition before, or 0 when there is none yet. With prev
      // 4095 and start 6144 the area 4096 to 6143 is free; for a first partition at 63 it is 0 to
      // 62. When start equals prev + 1 the two adjoin and neither branch applies. A start of 0 is
      // flagged separately, because the initial prev of 0 would otherwise pass for an overlap.
      if (prev + 1 < start)
      {
        qrnAddFreeSpaceInfo(p, disk, (prev == 0) ? 0 : prev + 1, start - 1);
      }
      else if (prev >= start)
      {
        if (start != 0)
        {
          p->flags |= QRN_PF_OVERLAP;
        }
        else
        {
          p->flags |= QRN_PH_AT_PSN0;
        }
      }
      prev = p->lastPsn;
      // With LVM, an active or menu-listed type 0x07 partition holding HPFS or JFS must carry its
      // own drive letter in byte 37 of the boot sector, coded from 0x80 for C: letter D must
      // appear as 0x81. A missing LVM letter and a differing one get separate flags.
      if (qrna->lvmPresent && ((p->primary && ((p->partent.Status & 0x80) != 0)) || (p->blabel[0] != 0)) &&
          (p->partent.PartitionType == 0x07) && (p->bootsec != nullptr) &&
          ((memcmp(p->bootsec + 54, "HPFS", 4) == 0) || (memcmp(p->bootsec + 54, "JFS", 3) == 0)))
      {
        if (!p->lvminfo || (p->lvmletter == 0))
        {
          p->flags |= QRN_PH_BOOT_NO_LETTER;
        }
        else if (p->bootsec[37] != (BYTE)(toupper((unsigned char)p->lvmletter) - 'C' + 0x80))
        {
          p->flags |= QRN_PH_BOOT_LETTER;
        }
      }
    }
    // Covers the tail behind the last partition. On a disk without partitions prev is still 0 and
    // the whole disk becomes one free area.
    if (prev + 1 < d->sectors)
    {
      qrnAddFreeSpaceInfo(nullptr, disk, (prev == 0) ? 0 : prev + 1, d->sectors - 1);
    }
    if (((disk == 1) || (disk == 2)) && d->AirBootPresent)
    {
      airboot12 = TRUE;
    }
    // Remembers the first partition of the first disk that has partitions, as long as no active
    // one has been seen. It later carries the warning for the missing active partition.
    if ((activeTotal == 0) && (remembered == nullptr) && (d->firstpart != 0))
    {
      remembered = &qrnPartInfo[d->firstpart - 1];
    }
    if ((remembered != nullptr) && (activeBefore == 0) && (activeTotal != 0) && (remembered->disknr != disk))
    {
      laterActive = TRUE;
    }
  }
  if ((remembered != nullptr) && (remembered->tablenr != QRN_TABLE_GPT) && (remembered->tablenr != QRN_TABLE_APPLE) &&
      !airboot12)
  {
    // If disk 1 has partitions but none active and disk 2 has an active one, the first partition
    // of disk 1 gets the later-disk flag; with none active anywhere it gets the no-active flag.
    // GPT and Apple tables and a disk 1 or 2 with AirBootPresent are exempt.
    remembered->flags |= laterActive ? QRN_PF_ACT_LATER_DISK : (activeTotal == 0) ? QRN_PF_NO_ACTIVE : 0;
  }
}

// Numbers the non-primaries of each disk after its primaries: with two primaries the first logical
// becomes 3. It needs the primaries count from rdAdditionalDiskInfo and records grouped by disk,
// as the counter restarts whenever the disk number changes.
static void rdSetRelDiskPart()
{
  USHORT disk    = 0;
  USHORT counter = 0;

  for (USHORT i = 0; i < qrnNrPart; i++)
  {
    QRNPARTINFO *p = &qrnPartInfo[i];

    if (p->disknr != disk)
    {
      disk    = p->disknr;
      counter = (USHORT)(qrnDiskInfo[disk].primaries + 1);
    }
    if (!p->primary)
    {
      p->diskpart = counter++;
    }
  }
}

// After a write to the disk: the kernel gets the partitions as the table
// now has them, or it keeps the old ones and a mkfs on a partition device
// writes into the old geometry.  Tables the kernel numbers otherwise
// (Apple maps) are left to it.
static void rdTellKernel(USHORT disk, int fd)
{
  QRNKERNELPART parts[QRN_KERNEL_PARTS];
  ULONG         count = 0;

  for (USHORT i = 0; i < qrnNrPart; i++)
  {
    const QRNPARTINFO *p   = &qrnPartInfo[i];
    ULN64              bps = (p->bpsector != 0) ? p->bpsector : 512;
    ULONG              number;

    if ((p->disknr != disk) || (p->pitype != QRN_PI_PARTITION))
    {
      continue;
    }
    // Leaves before the kernel call, so partitions gathered so far are discarded and the kernel
    // keeps what it has.
    if (p->tablenr == QRN_TABLE_APPLE)
    {
      return;
    }
    // MBR and GPT entries are numbered by slot, from 1. Logicals follow the four MBR slots: the
    // one from the first EBR, table 1, becomes 5, whatever the number of primaries.
    number = ((p->tablenr == 0) || (p->tablenr == QRN_TABLE_GPT)) ? (ULONG)p->partnr + 1 : 4 + (ULONG)p->tablenr;
    if (count < QRN_KERNEL_PARTS)
    {
      parts[count++] = {number, p->basePsn * bps, p->sectors * bps};
    }
  }
  // The extended container keeps a node of its own, as the kernel's scan
  // makes it: its first 1 KiB (one sector when larger), so that nothing
  // formats it as a volume.
  const QRNDISKINFO *d = ((disk != 0) && (disk <= qrnDisks)) ? &qrnDiskInfo[disk] : nullptr;
  const QRNPARTINFO *e = (d != nullptr) ? d->ebrHead : nullptr;

  if ((e != nullptr) && (e->partnr < 4) && (e->sectors != 0) && (count < QRN_KERNEL_PARTS))
  {
    ULN64 bps  = (e->bpsector != 0) ? e->bpsector : ((d->bpsector != 0) ? d->bpsector : 512);
    ULN64 node = (bps > 1024) ? bps : 1024;

    // With 512-byte sectors the node is 1024 bytes, with 4096-byte sectors 4096. The minimum keeps
    // it inside a container smaller than that, for instance 512 bytes for one of a single sector.
    parts[count++] = {(ULONG)e->partnr + 1, e->basePsn * bps, std::min<ULN64>(node, e->sectors * bps)};
  }
  (void)qrnUxTellKernelPartitions(fd, parts, count);
}

// Rebuilds the model from the tables up. Each step uses results of those before it: the sort fixes
// the PIDs, LVM matching and letters need the sorted records, and the checks need the letters.
// With verbose 0 errors are only returned; a disk number shows the details of that disk and 0xFFFF
// those of all disks. The default store is switched to 0 for the duration and restored on both
// exits.
ULONG qrnReadDiskInfo(USHORT verbose)
{
  ULONG prevStore = qrntGetDefaultStore();
  ULONG rc;

  ENTER();
  TRACES(30, "verbose %hx\n", verbose);
  OvCancelAbort();
  (void)qrntSetDefaultStore(0);
  qrnOs2FsSeen = FALSE;
  rc = rdAllocDiskInfo(verbose);
  if (rc == rc_ok)
  {
    qrna->mbrI13x       = 0;
    qrna->winCandidates = 0;
    for (USHORT disk = 1; disk <= qrnDisks; disk++)
    {
      QRNDISKINFO *d = &qrnDiskInfo[disk];
      ULONG        orc;

      snprintf(d->unixdev, sizeof(d->unixdev), "%-12.12s", qrnDid2DeviceName(disk));
      d->disknr = disk;
      if (OvFsIsRemovable(qrnDid2DeviceName(disk)))
      {
        d->removable = 1;
      }
      orc = qrntOpenDisk(0, disk, (verbose == disk) || (verbose == 0xFFFF), FALSE);
      if ((verbose == disk) || (verbose == 0xFFFF))
      {
        (void)qrnTellOnce(qrnGeoToldKey(disk));
      }
      (void)qrnReadPartInfo(disk);      // a store that did not open fails the first read
      // Must come after the tables were read and while store 0 is still open, since its file
      // handle is passed on. The records are not sorted yet, which is why rdTellKernel selects
      // them by disk number and not by PID.
      if ((orc == rc_ok) && (sti[0].Type == QRNST_PHYSDISK) && (sti[0].physDisk != nullptr) &&
          qrntTakeDeviceWritten(qrntPhysDiskPath(sti[0].physDisk)))
      {
        rdTellKernel(disk, sti[0].physDisk->fd);
      }
      else if ((orc == rc_ok) && (sti[0].Type == QRNST_RAWDISK) && qrntTakeDeviceWritten(sti[0].Name))
      {
        rdTellKernel(disk, (int)sti[0].FileHandle);
      }
      // Done after the read attempt, so that these texts stand in the disk record whatever the
      // read left there. The reason is put in lvmname, where listings of the disk can show it.
      if (orc != rc_ok)
      {
        d->accessError = 1;
        strcpy(d->pstyle, "UNK");
        if (orc == rc_access_denied)
        {
          strcpy(d->lvmname, "no access, locked");
        }
        else if (orc == rc_not_ready)
        {
          strcpy(d->lvmname, "not ready removable");
        }
        else
        {
          snprintf(d->lvmname, sizeof(d->lvmname), "access error:%3.3u!", orc % 1000);
        }
      }
      (void)qrntClose(0);
    }
    // Sorting moves whole records, so addresses of single records taken before it no longer fit.
    // Afterwards the PID equals the index plus 1, which lookups such as qrnPartInfo[firstpart - 1]
    // rely on.
    qsort(qrnPartInfo, qrnNrPart, sizeof(QRNPARTINFO), qrnComparePartInfo);
    for (USHORT i = 0; i < qrnNrPart; i++)
    {
      QRNPARTINFO *p = &qrnPartInfo[i];

      p->id = (USHORT)(i + 1);
      // Marks a partition without a letter while the letters are worked out; a mark still there
      // afterwards is turned into an empty string below.
      strcpy(p->drive, "--");
      if (p->ebrLink != nullptr)
      {
        p->ebrLink->id = (USHORT)(i + 1);
      }
    }
    // The EBR records carry the PID of the logical that their sector holds;
    // the logical's ebrLink is the record of the link that led to it.
    qrna->lvmPresent = 0;
    qrnLvmBootSerial = 0;
    {
      QRNCBINFO *cbi = (QRNCBINFO *)OvAllocMemory(1, sizeof(QRNCBINFO));

      // Without memory the LVM matching is skipped and the rest of the model is still built. A
      // failure of the matching itself stays in rc but does not stop the later steps either.
      if (cbi != nullptr)
      {
        cbi->disknr  = 0xFFFF;
        cbi->Option  = 1;
        cbi->Flag    = 0;
        cbi->allBbr  = 1;
        cbi->noWrite = 1;
        rc = qrnIteratePlvm(qrnPartLvmMatch, cbi);
        OvFreeMemory(cbi);
      }
    }
    {
      // Without -L the letters come from the mounted volumes and LVM ones are merged in mode 1.
      // With -L the volumes are not queried and a number given with it becomes the merge mode;
      // with -L- the volumes are queried and nothing is merged. A positive "std" option replaces
      // the volume query by the calculated letters in all these cases.
      ULONG       stdCode = rdLongOption("std");
      OVA_OPTION *lopt    = OvaGetOption(OVA_SEL_CURRENT, 'L');
      BOOL        correlate = TRUE;
      ULONG       mergeMode = 1;

      if (lopt != nullptr)
      {
        if (OvaOptionYes(OVA_SEL_CURRENT, 'L'))
        {
          correlate = FALSE;
          mergeMode = (lopt->type == OVA_NUMBER) ? (ULONG)lopt->value.number : 1;
        }
        else
        {
          mergeMode = 0;
        }
      }
      if ((stdCode != 0) && OvaOptionYes(OVA_SEL_CURRENT, stdCode))
      {
        qrnCalculateDriveLetters();
      }
      else if (correlate)
      {
        qrnCorrelateDriveVolumes();
      }
      if (mergeMode != 0)
      {
        qrnMergeLvmDriveInfo(mergeMode);
      }
    }
    for (USHORT i = 0; i < qrnNrPart; i++)
    {
      QRNPARTINFO *p = &qrnPartInfo[i];

      if (strcmp(p->drive, "--") == 0)
      {
        p->drive[0] = 0;
      }
      else if (isalpha((unsigned char)p->drive[0]) && OvFsIsRemovable(p->drive))
      {
        qrnDiskInfo[p->disknr].removable = 1;
      }
      // LVM information and signature are expected to agree with the type: 0x35 with information
      // but no signature is flagged, and so is any other type that has both.
      if (p->partent.PartitionType == 0x35)
      {
        if (p->lvminfo && !p->lvmsig)
        {
          p->flags |= QRN_PH_LVM35_NOSIG;
        }
      }
      else if (p->lvminfo && p->lvmsig)
      {
        p->flags |= QRN_PH_LVM_DLAT_SIG;
      }
      if (p->unixnr > 63)
      {
        p->flags |= QRN_PH_UNIX_ABOVE_63;
      }
      if ((p->tablenr != QRN_TABLE_GPT) && (p->tablenr != QRN_TABLE_APPLE) &&
          (p->partent.BootSectorOffset < p->geosect))
      {
        p->flags |= QRN_PH_IN_DLAT_TRACK;
      }
    }
#if defined(_WIN32)
    (void)qrnMergeDosDeviceMapping();          // the letters Windows really gives them
#endif
    {
      ULONG brc = rdBootManager();

      // Only a failure replaces rc, so an earlier LVM error is not lost when the Boot Manager step
      // succeeds.
      if (brc != rc_ok)
      {
        rc = brc;
      }
      (void)qrntClose(0);
    }
    for (USHORT i = 0; i < qrnNrPart; i++)
    {
      QRNPARTINFO *p = &qrnPartInfo[i];
      ULN64        freeS;
      ULN64        totalS;
      USHORT       bps;

      p->osFree = 0;
      if (((p->flags & QRN_PF_NO_BOOTREC) == 0) && (p->drive[0] != 0))
      {
        OvFsAutoFailCriticalErrors(TRUE);
        if (OvFsSpace(p->drive, &freeS, &totalS, &bps) == rc_ok)
        {
          p->osFree = freeS;
        }
        OvFsAutoFailCriticalErrors(FALSE);
      }
    }
    // The order matters: this call counts the primaries for rdSetRelDiskPart and creates the
    // freespace areas that the typing and the search for a following area work on.
    rdAdditionalDiskInfo();
    rdSetRelDiskPart();
    qrnSetFreeSpaceType();
    for (USHORT i = 0; i < qrnNrPart; i++)
    {
      QRNPARTINFO *p = &qrnPartInfo[i];
      QRNPARTINFO *f = qrnGetFreeAfter(p->id);

      if (f != nullptr)
      {
        p->freeAfter  = f;
        // The size the partition could grow to: 1000 sectors followed by 500 free ones give 1500.
        // Without a free area behind it the field is not set here.
        p->expandSize = f->sectors + p->sectors;
      }
    }
  }
  if (qrnPartInfo != nullptr)
  {
    rdSafeTexts();
  }
  qrnSelistsRebuild();                    // also after a failed allocation: no stale lists
  (void)qrntClose(0);
  // on every path: each store's open partition is looked up in the new records
  qrntUpdateStoreInfo(verbose != 0);
  if (rc != rc_ok)
  {
    if (verbose == 0)
    {
      (void)qrntRestoreDefaultStore(prevStore);
      RETURN(rc);
    }
    // No disks at all was said where it was found, with what to do about it.
    if (rc != QRN_RC_NO_DISKS)
    {
      OvPrint("Error %u in ReadDiskInfo\n", rc);
      qrnExplainRC(rc);
    }
  }
  (void)qrntRestoreDefaultStore(prevStore);
  // Zero disks were already reported in rdAllocDiskInfo, so this hint is kept for disks that exist
  // but show no partitions.
  if ((verbose != 0) && (qrnNrPart == 0) && (qrnDisks != 0) && !rdNoPhysDisks())
  {
    qrnShowAdminHint("WARNING: No disk partitions found, disks seem to be empty!\n\n"
                     "         The first sector (MBR) might be invalid or cleared, or\n");
  }
  RETURN(rc);
}


// The store reads the disks again when the media map changed.
static const bool qrnReadDisksRegistered = [] {
  // The initializer of the constant runs at program start and stores the function pointer, so the
  // store code can start a re-read without calling this module by name. The bool only gives the
  // lambda something to initialize.
  qrntDisks.readDiskInfo = qrnReadDiskInfo;
  return true;
}();
