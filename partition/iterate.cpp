// The sector runners with their three-phase callback protocol, and the
// iterators over partition records, primary entries, EBR chains, freespace
// areas, OS/2 LVM sectors and save-file sections.
#include "partition/iterate.h"

#include "lib/abort.h"
#include "lib/memory.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "partition/diskinfo.h"
#include "partition/identify.h"
#include "partition/newmbr.h"
#include "partition/selectdisk.h"
#include "store/geometry.h"
#include "store/readdisplay.h"
#include "store/sectorio.h"
#include "store/store.h"

#include <cstdio>
#include <cstring>

// The write a phase-1 answer of 217 asks for: 0 when phase 2 may run
// (written, or noWrite), 250 for refused write access, or the write error.
static ULONG itWriteBack(ULONG store, ULN64 psn, ULONG nr, BYTE *buf, QRNCBINFO *cbi)
{
  ULONG done;

  // Answers rc_ok without writing, so the callback's last phase also runs in a dry run and must
  // not take the sector as changed on disk.
  if (cbi->noWrite)
  {
    return rc_ok;
  }
  // Confirmed stands in for the access check; otherwise a refusal becomes rc_no_change, the same
  // code a skipping callback produces.
  if (!cbi->Confirmed && !qrntCheckWriteAccess(store, FALSE))
  {
    return rc_no_change;
  }
  return qrntPsnWriteCount(store, psn, nr, &done, buf);
}

static const char *itOutcome(ULONG rc)
{
  return (rc == rc_ok) ? " finished" : ((rc == rc_st_mismatch) || (rc == rc_no_change)) ? ", no changes made" : " failed";
}

// *refused tells a write-access refusal from a sector the callback skipped:
// both end as 250, but only the skip may count as done for an iterator.
static ULONG itExecOnBootRec(QRNPARTINFO *p, USHORT disk, QRN_PART_FUNC func, QRNCBINFO *cbi, BOOL *refused)
{
  ULONG  store;
  USHORT bps;
  BYTE  *buf;
  BYTE   type;
  ULN64  psn;
  ULONG  done;
  char   line[128];
  ULONG  rc;

  ENTER();
  if ((func == nullptr) || (cbi == nullptr) || (p == nullptr))
  {
    RETURN(rc_ok);
  }
  // Both 0 and 0xFFFF mean no disk filter. The iterators pass 0 because they have already chosen
  // the record.
  if ((disk != 0) && (disk != 0xFFFF) && (disk != p->disknr))
  {
    OvPrint("Partition %hu is not located on disk %hu\n", p->id, disk);
    RETURN(rc_not_found);
  }
  // Must come before the default store is fetched, since the sector size and the PSNs used below
  // belong to this record's disk.
  rc = qrnSelectDisk(p->disknr, FALSE, FALSE);
  if (rc != rc_ok)
  {
    RETURN(rc);
  }
  store = qrntGetDefaultStore();
  bps   = qrntGetSectorSize(store);
  // At least 512 bytes, as identification and the signature code reach up to offset 511 whatever
  // the sector size.
  buf   = (BYTE *)OvAllocMemory(1, (bps < 512) ? 512 : bps);
  if (buf == nullptr)
  {
    RETURN(rc_alloc_error);
  }
  // basePsn is the partition's own first sector, partPsn the sector whose table describes the
  // partition.
  psn = cbi->bootRec ? p->basePsn : p->partPsn;
  cbi->thisSn = psn;
  strcpy(line, "Skipped BR");
  // A new EBR is built in the fresh buffer without reading the disk, so old sector contents cannot
  // leak into it. PSN 0 is excluded and is still read.
  if ((psn != 0) && cbi->newEbr)
  {
    OvPrint("Create new EBR at : 0x%llx  on disk %hu\n", (unsigned long long)psn, p->disknr);
    buf[510] = 0x55;
    buf[511] = 0xAA;
  }
  else
  {
    rc = qrntPsnReadCount(store, psn, 1, &done, buf);
    // On a read error the callback is not called at all, and the error goes back unchanged, which
    // ends an iterator's walk.
    if (rc != rc_ok)
    {
      strcat(line, " after read-error, function");
      if (cbi->verbose)
      {
        OvPrint("%s%s\n\n", line, itOutcome(rc));
      }
      OvFreeMemory(buf);
      RETURN(rc);
    }
  }
  type = qrnIdentifySector(qrntPsn2LSN(store, psn), 0, buf);
  // Applies just to PSN 0 when the sector is not an MBR yet. The changes stay in the buffer until
  // the callback answers rc_pending and the write is allowed.
  if ((type != 'r') && (psn == 0) && (cbi->mbrCode != 0))
  {
    // An Apple driver descriptor sector keeps its contents and merely gains the signature at 510.
    if (type == 'A')
    {
      if ((buf[510] != 0x55) || (buf[511] != 0xAA))
      {
        OvPrint("Create new MBR on : disk %u\n", p->disknr);
        OvPrint("MBR bootcode used : ");
        OvPrint("None, keeping MAC driver-descriptions intact\n");
      }
    }
    else
    {
      OvPrint("Create new MBR on : disk %u\n", p->disknr);
      OvPrint("MBR bootcode used : ");
      // Code 1 is the one value with a template here; with other non-zero values the old contents
      // stay and just the signature is set.
      if (cbi->mbrCode == 1)
      {
        OvPrint("Quarn I13X capable, English messages\n");
        memset(buf, 0, bps);
        // Copies 445 bytes, offsets 0 to 444, so the partition table at 446 stays zero from the
        // memset and the new MBR starts with no partitions.
        memcpy(buf, qrnFdskMbrTemplate, 445);
      }
    }
    buf[510] = 0x55;
    buf[511] = 0xAA;
    // Without this the type test below would still see the old type and reject the sector just
    // prepared.
    type = 'r';
  }
  // Plain boot sectors ('b') pass only when a partition's own boot record was asked for; anyType
  // lets everything through.
  if (!cbi->anyType && (type != 'r') && (type != 'e') && (type != 0x80 + 'n') && !((type == 'b') && cbi->bootRec))
  {
    if (cbi->verbose)
    {
      OvPrint("Sector at : 0x0%llx is not a %s Boot Record\n", (unsigned long long)psn,
              cbi->bootRec ? "Partition" : "Master or Extended");
    }
    rc = rc_st_mismatch;
  }
  else
  {
    rc = func(p, buf, QRN_PHASE_CHECK, cbi);
    // Any refusal in the check phase becomes rc_no_change, so a specific error code from the
    // callback is lost here.
    if (rc != rc_ok)
    {
      rc = rc_no_change;
    }
    else
    {
      strcpy(line, "Process BR");
      // Only rc_pending leads to a write. With rc_ok or an error the buffer is dropped, whatever
      // the callback changed in it.
      rc = func(p, buf, QRN_PHASE_WORK, cbi);
      if (rc == rc_pending)
      {
        rc = itWriteBack(store, psn, 1, buf, cbi);
        if (rc == rc_ok)
        {
          rc = func(p, buf, QRN_PHASE_AFTER, cbi);
        }
        else if (rc == rc_no_change)
        {
          *refused = TRUE;
        }
      }
    }
  }
  // Set for skipped and failed records too, but not on the early returns above.
  nav.xtra = psn;
  if (cbi->verbose)
  {
    OvPrint("%s%s\n\n", line, itOutcome(rc));
  }
  OvFreeMemory(buf);
  RETURN(rc);
}

// Drops the refused flag, so outside callers see rc_no_change both for a skip and for refused
// write access.
ULONG qrnExecOnBootRec(QRNPARTINFO *p, USHORT disk, QRN_PART_FUNC func, QRNCBINFO *cbi)
{
  BOOL refused = FALSE;

  return itExecOnBootRec(p, disk, func, cbi, &refused);
}

// One record for an iterator: a skipped sector counts as done (0), a
// refused write stays 250 and ends the walk, since every later sector would
// meet the same refusal.
static ULONG itRecord(QRNPARTINFO *p, QRN_PART_FUNC func, QRNCBINFO *cbi, BOOL *refused)
{
  ULONG rc;

  *refused = FALSE;
  // The reset above is needed because itExecOnBootRec sets the flag but does not clear it.
  rc       = itExecOnBootRec(p, 0, func, cbi, refused);
  // A sector of the wrong type (rc_st_mismatch) counts as skipped as well, so one odd sector does
  // not end the walk.
  if (!*refused && ((rc == rc_no_change) || (rc == rc_st_mismatch)))
  {
    rc = rc_ok;
  }
  return rc;
}

// Reads cbi->nr sectors from cbi->sn into one buffer and runs the phases once for the whole block,
// not per sector. A write covers the same range again. With disknr 0 the current default store is
// used.
ULONG qrnExecOnSectors(QRN_SECT_FUNC func, QRNCBINFO *cbi)
{
  ULONG  store;
  USHORT bps;
  BYTE  *buf;
  ULONG  done;
  ULONG  rc;

  ENTER();
  if ((func == nullptr) || (cbi == nullptr))
  {
    RETURN(rc_ok);
  }
  if (cbi->disknr != 0)
  {
    rc = qrnSelectDisk(cbi->disknr, FALSE, FALSE);
    if (rc != rc_ok)
    {
      RETURN(rc);
    }
  }
  // The casts to ULONG below would cut a larger count: 0x100000001 would turn into 1.
  if (cbi->nr > 0xFFFFFFFFULL)
  {
    RETURN(rc_value_error);                  // one buffer, a 32-bit sector count
  }
  store = qrntGetDefaultStore();
  bps   = qrntGetSectorSize(store);
  // A count of 0 still gets a buffer of one sector, so the callback has memory to look at.
  buf   = (BYTE *)OvAllocMemory((cbi->nr != 0) ? (ULONG)cbi->nr : 1, (bps < 512) ? 512 : bps);
  if (buf == nullptr)
  {
    RETURN(rc_alloc_error);
  }
  rc = qrntPsnReadCount(store, cbi->sn, (ULONG)cbi->nr, &done, buf);
  // This one code counts as done without calling the callback; other read errors are returned to
  // the caller.
  if (rc == rc_psn_limit)
  {
    if (cbi->verbose)
    {
      OvPrint("Process sector skipped on read-error at 0x0%llx\n\n", (unsigned long long)cbi->sn);
    }
    OvFreeMemory(buf);
    RETURN(rc_ok);
  }
  if (rc != rc_ok)
  {
    OvFreeMemory(buf);
    RETURN(rc);
  }
  cbi->thisSn = cbi->sn;
  if (cbi->verbose)
  {
    OvPrint("Preparing work on %llu sectors starting at 0x0%llx on disk %u\n", (unsigned long long)cbi->nr,
            (unsigned long long)cbi->sn,
            cbi->disknr);
  }
  // Ends with rc_no_change, the code a refused write gives as well, so callers cannot tell the two
  // apart.
  if (func(buf, QRN_PHASE_CHECK, cbi) != rc_ok)
  {
    if (cbi->verbose)
    {
      OvPrint("Skipped sectors, no changes made\n\n");
    }
    OvFreeMemory(buf);
    RETURN(rc_no_change);
  }
  rc = func(buf, QRN_PHASE_WORK, cbi);
  if (rc == rc_pending)
  {
    rc = itWriteBack(store, cbi->sn, (ULONG)cbi->nr, buf, cbi);
    if (rc == rc_ok)
    {
      rc = func(buf, QRN_PHASE_AFTER, cbi);
    }
  }
  if (cbi->verbose)
  {
    OvPrint("Process sectors%s\n\n", itOutcome(rc));
  }
  OvFreeMemory(buf);
  RETURN(rc);
}

// The wildcards are 0xFFFF for the disk and 0 for the type. Unlike in itExecOnBootRec, disk 0 is
// no wildcard here.
static BOOL itSelected(const QRNPARTINFO *p, USHORT sel, BYTE type)
{
  return ((sel == 0xFFFF) || (p->disknr == sel)) && ((type == 0) || (p->partent.PartitionType == type));
}

ULONG qrnIteratePart(QRN_PART_FUNC func, QRNCBINFO *cbi)
{
  USHORT sel;
  USHORT parts;
  BOOL   refused = FALSE;
  ULONG  rc      = rc_ok;

  ENTER();
  if ((func == nullptr) || (cbi == nullptr))
  {
    RETURN(rc_ok);
  }
  // Kept aside because cbi->disknr is overwritten with each record's disk for the callback, while
  // the filter needs the original selection. It is restored after the loop.
  sel   = cbi->disknr;
  parts = qrnPartitions();
  for (USHORT pid = 1; (pid <= parts) && ((rc == rc_ok) || (rc == rc_no_change)); pid++)
  {
    QRNPARTINFO *p = qrnGetPartInfo(pid);

    if ((p == nullptr) || !itSelected(p, sel, cbi->typeSel))
    {
      continue;
    }
    cbi->disknr = p->disknr;
    // With Related set, the linked EBR record is handled before the partition itself.
    if ((p->ebrLink != nullptr) && cbi->Related)
    {
      rc = itExecOnBootRec(p->ebrLink, 0, func, cbi, &refused);
      // A skipped EBR does not hold back the partition behind it; a refused write or a real error,
      // a type mismatch included, ends the walk.
      if (refused || ((rc != rc_ok) && (rc != rc_no_change)))
      {
        break;
      }
    }
    rc = itRecord(p, func, cbi, &refused);
    if (refused)
    {
      break;
    }
  }
  cbi->disknr = sel;
  RETURN(rc);
}

// Visits the primary partitions and, with Related set, the head of the EBR chain once per disk, at
// the first selected logical partition met there.
ULONG qrnIteratePmbr(QRN_PART_FUNC func, QRNCBINFO *cbi)
{
  USHORT sel;
  USHORT parts;
  USHORT prevDisk = 0;
  BOOL   related  = FALSE;
  BOOL   refused  = FALSE;
  ULONG  rc       = rc_ok;

  ENTER();
  if ((func == nullptr) || (cbi == nullptr))
  {
    RETURN(rc_ok);
  }
  sel   = cbi->disknr;
  parts = qrnPartitions();
  for (USHORT n = 0; (n < parts) && ((rc == rc_ok) || (rc == rc_no_change)); n++)
  {
    // multi reverses the walk: with 5 partitions the ids run 5, 4, 3, 2, 1 instead of 1 to 5.
    USHORT       pid = cbi->multi ? (USHORT)(parts - n) : (USHORT)(n + 1);
    QRNPARTINFO *p   = qrnGetPartInfo(pid);

    if (p == nullptr)
    {
      continue;
    }
    // Re-arms the EBR visit whenever the disk changes. One visit per disk therefore depends on a
    // disk's partitions having consecutive ids.
    if (p->disknr != prevDisk)
    {
      related  = (cbi->Related != 0);
      prevDisk = p->disknr;
    }
    if (!itSelected(p, sel, cbi->typeSel))
    {
      continue;
    }
    if (p->primary)
    {
      // Called directly, not through itRecord: a skip stays rc_no_change and the walk goes on, but
      // a type mismatch ends it.
      rc = itExecOnBootRec(p, 0, func, cbi, &refused);
    }
    else if (related)
    {
      QRNDISKINFO *d = qrnGetDiskInfo(p->disknr);

      // Cleared before the call, so further logical partitions of this disk do not process the
      // chain head again.
      related = FALSE;
      if ((d != nullptr) && (d->ebrHead != nullptr))
      {
        rc = itExecOnBootRec(d->ebrHead, 0, func, cbi, &refused);
        if ((rc == rc_no_change) && !refused)
        {
          rc = rc_ok;
        }
      }
    }
    if (refused)
    {
      break;
    }
  }
  cbi->disknr = sel;
  RETURN(rc);
}

ULONG qrnIterateExtContainers(QRN_PART_FUNC func, QRNCBINFO *cbi)
{
  USHORT sel;
  USHORT disks;
  BOOL   refused = FALSE;
  ULONG  rc      = rc_ok;

  ENTER();
  if ((func == nullptr) || (cbi == nullptr))
  {
    RETURN(rc_ok);
  }
  sel   = cbi->disknr;
  disks = qrnPartitionableDisks();
  for (USHORT disk = 1; (disk <= disks) && !refused && ((rc == rc_ok) || (rc == rc_no_change)); disk++)
  {
    QRNDISKINFO *d = qrnGetDiskInfo(disk);
    ULONG        hops = 0;

    if ((d == nullptr) || ((sel != 0xFFFF) && (sel != disk)))
    {
      continue;
    }
    cbi->disknr = disk;
    rc = rc_ok;
    // The hop limit ends a chain that loops back on itself after at most QRN_PART_SLOTS + 2
    // records. Records passed over by the type filter count too.
    for (QRNPARTINFO *e = d->ebrHead; (e != nullptr) && (hops <= QRN_PART_SLOTS + 1); e = e->ebrLink, hops++)
    {
      if (OvAbort())
      {
        // A user abort leaves the chain as a success, not as an error.
        rc = rc_ok;
        break;
      }
      if ((cbi->typeSel != 0) && (e->partent.PartitionType != cbi->typeSel))
      {
        continue;
      }
      rc = itExecOnBootRec(e, 0, func, cbi, &refused);
      if ((rc == rc_no_change) && !refused)
      {
        rc = rc_ok;
      }
      if (rc != rc_ok)
      {
        break;
      }
    }
  }
  cbi->disknr = sel;
  RETURN(rc);
}

// Reads no sectors: the callback gets a null buffer and the work phase alone, with no check or
// write step around it. Any answer but rc_ok, a skip included, stops the walk.
ULONG qrnIterateFree(QRN_PART_FUNC func, QRNCBINFO *cbi)
{
  USHORT sel;
  USHORT disks;
  ULONG  rc = rc_ok;

  ENTER();
  if ((func == nullptr) || (cbi == nullptr))
  {
    RETURN(rc_ok);
  }
  sel   = cbi->disknr;
  disks = qrnPartitionableDisks();
  for (USHORT disk = 1; (disk <= disks) && (rc == rc_ok); disk++)
  {
    QRNDISKINFO *d = qrnGetDiskInfo(disk);

    if ((d == nullptr) || d->accessError || ((sel != 0xFFFF) && (sel != disk)))
    {
      continue;
    }
    for (QRNPARTINFO *f = d->freeHead; (f != nullptr) && (rc == rc_ok); f = f->next)
    {
      if ((cbi->typeSel != 0) && (f->partent.PartitionType != cbi->typeSel))
      {
        continue;
      }
      rc = func(f, nullptr, QRN_PHASE_WORK, cbi);
      // The EBR record linked to a freespace area follows the area itself, the reverse of
      // qrnIteratePart.
      if ((rc == rc_ok) && (f->ebrLink != nullptr) && cbi->Related)
      {
        rc = func(f->ebrLink, nullptr, QRN_PHASE_WORK, cbi);
      }
    }
  }
  RETURN(rc);
}

// One LVM sector through qrnExecOnSectors; a skip counts as done unless
// stopOnSkip asks otherwise.
static ULONG itLvmSector(QRN_SECT_FUNC func, QRNCBINFO *cbi, ULN64 psn)
{
  ULONG rc;

  // The disk is not set here; the caller must have put it in cbi->disknr, which qrnExecOnSectors
  // selects.
  cbi->sn = psn;
  cbi->nr = 1;
  rc = qrnExecOnSectors(func, cbi);
  if ((rc == rc_no_change) && !cbi->stopOnSkip)
  {
    rc = rc_ok;
  }
  return rc;
}

// Handles a partition's last sector. A failure is printed and not returned, so one unreadable
// sector does not stop the walk over the others.
static void itLvmSignature(QRN_SECT_FUNC func, QRNCBINFO *cbi, const QRNPARTINFO *p)
{
  ULONG rc;

  if ((p->partent.PartitionType != 0x35) && !cbi->allBbr)
  {
    return;
  }
  rc = itLvmSector(func, cbi, p->lastPsn);
  if ((rc != rc_ok) && (rc != rc_no_change))
  {
    OvPrint("\nDisk %hu, last sector 0x%llx (LVM BBR area) for partition %2.2hu can not be read!\n", p->disknr,
            (unsigned long long)p->lastPsn, p->id);
  }
}

// Flag and Related choose the sectors on each disk: Flag alone takes just the MBR and EBRs,
// Related takes those plus the LVM sectors, and neither takes the LVM sectors alone. Option adds
// the last sector of the partitions.
ULONG qrnIteratePlvm(QRN_SECT_FUNC func, QRNCBINFO *cbi)
{
  USHORT sel;
  USHORT disks;
  ULONG  rc = rc_ok;

  ENTER();
  if ((func == nullptr) || (cbi == nullptr))
  {
    RETURN(rc_ok);
  }
  sel   = cbi->disknr;
  disks = qrnPartitionableDisks();
  for (USHORT disk = 1; (disk <= disks) && ((rc == rc_ok) || (rc == rc_no_change)); disk++)
  {
    QRNDISKINFO *d = qrnGetDiskInfo(disk);
    ULONG        spt;
    BOOL         mbrStyle;

    if ((sel != 0xFFFF) && (sel != disk))
    {
      continue;
    }
    cbi->disknr = disk;
    cbi->nr     = 1;
    // Clears what the previous disk left. With stopOnSkip a skip ends one disk's work, and the
    // walk goes on with the next disk.
    rc          = rc_ok;
    if ((d == nullptr) || ((d->pstyle[0] != 'M') && (d->pstyle[0] != 'G')))
    {
      // Confirmed is dropped on leaving each disk, here and below, so a confirmation given for one
      // disk does not carry over to the next.
      cbi->Confirmed = 0;
      continue;
    }
    spt      = d->geosect;
    mbrStyle = (d->pstyle[0] == 'M');
    // These explanations appear just for runs that may write; otherwise an unsuitable geometry is
    // passed over silently further down.
    if ((cbi->Option || (cbi->count == 1)) && !cbi->noWrite)
    {
      if ((d->gptHdr != nullptr) && (d->gptArray != nullptr))
      {
        OvPrint("\nDisk %hu, is using the GPT partitioning style, incompatible with OS/2 LVM!\n\n", disk);
        cbi->Confirmed = 0;
        continue;
      }
      // The LVM sector is the last one of the track, PSN spt - 1. With 1 sector per track that
      // would be PSN 0, the MBR itself.
      if (spt < 2)
      {
        OvPrint("\nDisk %hu, with %hu sectors/track is incompatible with OS/2 LVM!\n"
                "There is no room for the LVM information sector(s)\n\n", disk, (USHORT)spt);
        cbi->Confirmed = 0;
        continue;
      }
    }
    if (d->accessError || (spt < 2))
    {
      cbi->Confirmed = 0;
      continue;
    }
    if (cbi->Flag || cbi->Related)
    {
      rc = itLvmSector(func, cbi, 0);
    }
    if (!(cbi->Flag && !cbi->Related))
    {
      if (mbrStyle && (rc == rc_ok))
      {
        // With 63 sectors per track this is PSN 62.
        rc = itLvmSector(func, cbi, spt - 1);
        if ((rc == rc_ok) && cbi->Option)
        {
          for (USHORT pid = 1; (pid <= qrnNrPart) && !OvAbort(); pid++)
          {
            QRNPARTINFO *p = qrnGetPartInfo(pid);

            if ((p != nullptr) && (p->disknr == disk) && p->primary)
            {
              itLvmSignature(func, cbi, p);
            }
          }
        }
      }
    }
    // Not reached after an error, nor after a skip when stopOnSkip is set.
    if (rc == rc_ok)
    {
      ULONG hops = 0;

      for (QRNPARTINFO *e = d->ebrHead; (e != nullptr) && (hops <= QRN_PART_SLOTS + 1); e = e->ebrLink, hops++)
      {
        if (OvAbort())
        {
          rc = rc_ok;
          break;
        }
        if (cbi->Flag || cbi->Related)
        {
          rc = itLvmSector(func, cbi, e->basePsn);
          if (rc != rc_ok)
          {
            break;
          }
          // Flag alone goes straight to the next EBR; the loop header still advances the link and
          // the hop count.
          if (cbi->Flag && !cbi->Related)
          {
            continue;
          }
        }
        // Same place in the track as for the MBR: an EBR at PSN 16065 with 63 sectors per track
        // has its LVM sector at 16127.
        rc = itLvmSector(func, cbi, e->basePsn + spt - 1);
        if (rc != rc_ok)
        {
          break;
        }
        // The EBR's id leads to the partition record whose last sector is wanted; id 0 has none to
        // look up.
        if (cbi->Option && (e->id != 0))
        {
          QRNPARTINFO *p = qrnGetPartInfo(e->id);

          if (p != nullptr)
          {
            itLvmSignature(func, cbi, p);
          }
        }
      }
    }
    cbi->Confirmed = 0;
  }
  cbi->disknr = sel;
  RETURN(rc);
}

// The single-partition counterpart of qrnIteratePlvm, with the same meaning of Flag, Related and
// Option. It starts from partPsn, the sector holding the partition's table entry.
ULONG qrnProcessPlvm(QRN_SECT_FUNC func, QRNCBINFO *cbi)
{
  QRNPARTINFO *p;
  ULONG        rc = rc_ok;

  ENTER();
  if ((func == nullptr) || (cbi == nullptr) || (cbi->partInfo == nullptr))
  {
    RETURN(rc_ok);
  }
  p = cbi->partInfo;
  if (p->geosect < 2)
  {
    OvPrint("\nDisk %hu with %hu sectors/track is NOT compatible with LVM!\n"
            "There is no room for the LVM information sector(s)\n\n", p->disknr, (USHORT)p->geosect);
    RETURN(rc_ok);
  }
  // Not restored on return: disknr, nr and sn keep the values of the last sector handled.
  cbi->disknr = p->disknr;
  cbi->nr     = 1;
  if (cbi->Flag || cbi->Related)
  {
    rc = itLvmSector(func, cbi, p->partPsn);
    if ((cbi->Flag && !cbi->Related) || (rc != rc_ok))
    {
      RETURN(rc);
    }
  }
  rc = itLvmSector(func, cbi, p->partPsn + p->geosect - 1);
  if (rc != rc_ok)
  {
    RETURN(rc);
  }
  if (cbi->Option && ((p->partent.PartitionType == 0x35) || cbi->allBbr))
  {
    // Here a failure on the last sector does reach the caller, unlike in itLvmSignature.
    rc = itLvmSector(func, cbi, p->lastPsn);
  }
  RETURN(rc);
}

ULONG qrnIteratePsaved(QRN_PSAVED_FUNC func, QRNCBINFO *cbi)
{
  FILE  *fp;
  USHORT bps = qrntGetSectorSize(qrntGetDefaultStore());
  ULONG  maxSects;
  BYTE  *descr;
  BYTE  *data;
  ULONG  rc = rc_ok;

  ENTER();
  if ((func == nullptr) || (cbi == nullptr) || (cbi->partInfo == nullptr))
  {
    RETURN(rc_ok);
  }
  // partInfo carries an open FILE pointer in this call, not a partition record. Reading starts at
  // its current position, and the file is left open for the caller.
  fp       = (FILE *)(void *)cbi->partInfo;
  // The sector size comes from the default store, not from the file, so the store must have the
  // sector size the file was saved with.
  maxSects = QRN_PSAVED_MAXDATA / bps;
  descr    = (BYTE *)OvAllocMemory(1, QRN_PSAVED_DESCR);
  data     = (BYTE *)OvAllocMemory(maxSects, bps);
  if ((descr == nullptr) || (data == nullptr))
  {
    OvFreeMemory(descr);
    OvFreeMemory(data);
    RETURN(rc_alloc_error);
  }
  // The end of the file, a short descriptor and an abort end the loop alike, and rc keeps the last
  // callback's answer.
  while (!OvAbort() && (fread(descr, QRN_PSAVED_DESCR, 1, fp) == 1))
  {
    // The sector count is little-endian at offset 4: bytes 00 08 00 00 give 2048.
    ULONG count = (ULONG)descr[4] | ((ULONG)descr[5] << 8) | ((ULONG)descr[6] << 16) | ((ULONG)descr[7] << 24);

    if (count > maxSects)
    {
      // the section's sectors cannot all be held: skip it whole, so the
      // next descriptor is read where it starts
      OvPrint("Section too large, reading %u sectors only\n", maxSects);
      if (fseeko(fp, (off_t)count * bps, SEEK_CUR) != 0)
      {
        break;
      }
      continue;
    }
    // A count of 0 reads nothing but still reaches the callback, with data holding whatever an
    // earlier section left.
    if ((count != 0) && (fread(data, bps, count, fp) != count))
    {
      break;
    }
    // An error here does not stop the loop; a later section's answer replaces it.
    rc = func(data, descr, cbi);
  }
  OvFreeMemory(descr);
  OvFreeMemory(data);
  RETURN(rc);
}

// Puts newRec where oldLink stands in the disk's chain; a null oldLink appends at the end.
// newRec->ebrLink is not touched, so the caller has to connect the rest of the chain.
BOOL qrnInsertInMemEbrChain(USHORT disk, QRNPARTINFO *oldLink, QRNPARTINFO *newRec, QRNPARTINFO **replaced)
{
  QRNDISKINFO  *d = qrnGetDiskInfo(disk);
  QRNPARTINFO **link;
  ULONG         hops = 0;

  ENTER();
  *replaced = nullptr;
  if (d == nullptr)
  {
    BRETURN(FALSE);
  }
  // Walks the link fields rather than the records, so replacing the chain head needs no special
  // case.
  for (link = &d->ebrHead; hops <= QRN_PART_SLOTS + 1; link = &(*link)->ebrLink, hops++)
  {
    // Has to come before the null test: when oldLink is null, the closing null link is the match.
    // *replaced is null then too, so the return value alone tells success.
    if (*link == oldLink)
    {
      *replaced = *link;
      *link     = newRec;
      BRETURN(TRUE);
    }
    if (*link == nullptr)
    {
      break;
    }
  }
  BRETURN(FALSE);
}
