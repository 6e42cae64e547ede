// The disk form of the LVM callback: disk names, the forced DLAT geometry,
// the CRC check that also drops DLAT entries no partition owns any more,
// and the erase of signature sectors on partitions that left type 0x35.
// The partition form is handed to its own callback.
#include "fdisk/fdsklvm.h"
#include "fdisk/fdisk.h"

#include "lib/abort.h"
#include "lib/args.h"
#include "lib/checksum.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "partition/diskinfo.h"
#include "partition/identify.h"
#include "partition/iterate.h"
#include "partition/lvm_display.h"
#include "partition/lvmmatch.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/readdisplay.h"
#include "store/store.h"

#include <cstdio>
#include <cstring>

namespace
{
constexpr ULONG LD_DEFAULT_SERIAL = 0xC0DEED00;

// Prints the notice as a side effect, so the callers ask only after they have shown what would
// change.
BOOL ldReadOnly()
{
  if (OvaGetOption(OVA_SEL_CURRENT, 'R') == nullptr)
  {
    return FALSE;
  }
  OvPrint("LVM Read-only mode, no changes made!\n");
  return TRUE;
}

ULONG ldCrc(BYTE *sector, QRN_LE32 *crc)
{
  *crc = 0;
  return OvCalculateLvmCrc(sector, 512);
}

// The serial numbers a DLAT of the disk carries: the disk record's, else
// the defaults that the record then keeps once the sector is written.
ULONG ldSerial(ULONG held, USHORT disk)
{
  // Zero counts as no serial. Disk 2 without one gets 0xC0DEED02.
  return (held != 0) ? held : LD_DEFAULT_SERIAL + disk;
}

// The new disk name: the option's value, or with "-" (no value, where the
// windowed application prompts) the disk's current name.
void ldNewName(const QRNCBINFO *cbi, const QRNDISKINFO *d, char *name)
{
  // The buffer takes 21 bytes: up to 20 characters, zero-padded so that the 20-byte compare and
  // copy of the name field work, and a terminator.
  memset(name, 0, 21);
  if (strcmp(cbi->vname, "-") == 0)
  {
    memcpy(name, d->lvmname, 20);
  }
  else
  {
    memcpy(name, cbi->vname, strnlen(cbi->vname, 20));
  }
}

// TRUE when no question is needed (batch mode, or answered for this disk).
BOOL ldAsk(QRNCBINFO *cbi)
{
  // Batch mode also sets Confirmed, so code that looks at the flag alone sees the same answer.
  if (qrna->batch || cbi->Confirmed)
  {
    cbi->Confirmed = 1;
    return TRUE;
  }
  return FALSE;
}

// The check phase accepts a signature sector only if its partition serial leads to a known
// partition whose type is not 0x35; the work phase then overwrites it. A signature without a
// matching partition is left alone.
ULONG ldCompatibility(BYTE *sector, BYTE type, ULONG phase, QRNCBINFO *cbi)
{
  S_LVSIG     *sig = (S_LVSIG *)sector;
  QRNPARTINFO *p;
  USHORT       pid;

  // Handled before the type test, because the decision was made in the check phase and the erase
  // does not depend on the contents.
  if (phase == QRN_PHASE_WORK)
  {
    memset(sector, 0xF6, 512);
    OvPrint("Sector CLEARED to : 0xF6 pattern, forcing a Compatibility Volume.\n");
    return rc_pending;
  }
  if ((type != 'L') && (type != 'V'))
  {
    return rc_cmd_failed;
  }
  pid = qrnLvmSnP2PartId(cbi->disknr, sig->PartitionSerial);
  p   = (pid != 0) ? qrnGetPartInfo(pid) : nullptr;
  if ((p == nullptr) || (p->partent.PartitionType == 0x35))
  {
    return rc_cmd_failed;
  }
  if (ldReadOnly())
  {
    return rc_cmd_failed;
  }
  if (!ldAsk(cbi))
  {
    if (!OvConfirm(5110, "Erase all LVM BBR (signature) sectors for non LVM (0x35) type partitions on disk %hu  ? "
                         "[Y/N] : ", cbi->disknr))
    {
      return rc_cmd_failed;
    }
    cbi->Confirmed = 1;
  }
  OvPrint("\nLVMsign on disk %u : 0x%8.8x,  BBR sector on non LVM type 0x%2.2hx partition %hu.\n", cbi->disknr,
          (unsigned)cbi->sn, (USHORT)p->partent.PartitionType, p->id);
  return rc_ok;
}

// Compares the DLAT geometry with that of the disk record and changes nothing itself; ldApply
// stores the new values. rc_cmd_failed also covers the case where both already agree.
ULONG ldGeometry(S_LVINF *inf, const QRNDISKINFO *d, QRNCBINFO *cbi)
{
  OvPrint("LVM-DLAT   disk %u : 0x%8.8X Cyl:%6u H:%3u S:%-3u => ", cbi->disknr, (unsigned)cbi->sn,
          (unsigned)inf->Cylinders, (unsigned)inf->Heads, (unsigned)inf->Sectors);
  if ((inf->Cylinders == d->geocyls) && (inf->Heads == d->geohead) && (inf->Sectors == d->geosect))
  {
    OvPrint("OK, no change needed.\n");
    return rc_cmd_failed;
  }
  OvPrint("Cyl:%6u H:%3u S:%-3u\n", (unsigned)d->geocyls, (unsigned)d->geohead, (unsigned)d->geosect);
  if (ldReadOnly())
  {
    return rc_cmd_failed;
  }
  // The answer is kept in Confirmed, so one yes also covers later sectors handled with the same
  // block.
  if (!ldAsk(cbi) &&
      !(cbi->Confirmed = OvConfirm(5103, "Force LVM geometry for disk %hu to the current Quarn logical geometry:\n\n"
                                         "  L-Geo  Cyl :%6u H:%3u S:%-3u  ? [Y/N] : ", cbi->disknr,
                                   (unsigned)d->geocyls, (unsigned)d->geohead, (unsigned)d->geosect)))
  {
    return rc_cmd_failed;
  }
  return rc_ok;
}

// Decides whether the sector needs the new name. Both DLAT and signature sectors carry a disk
// name, but in different records, so the field is chosen by type.
ULONG ldDiskName(BYTE *sector, BYTE type, const QRNDISKINFO *d, QRNCBINFO *cbi)
{
  char  name[21];
  char *field;
  BOOL  same;

  if ((type != 'l') && (type != 'L') && (type != 'V'))
  {
    OvPrint("LVM-????   disk %u : No LVM sector yet!    0x%8.8X     Set name not possible\n", cbi->disknr,
            (unsigned)cbi->sn);
    return rc_cmd_failed;
  }
  ldNewName(cbi, d, name);
  field = (type == 'l') ? ((S_LVINF *)sector)->DiskName : ((S_LVSIG *)sector)->DiskName;
  OvPrint("LVM-%s disk %u : %-*.*s at 0x%8.8X  => %s\n", (type == 'l') ? "DLAT  " : "BBR   ", cbi->disknr, 20, 20,
          field, (unsigned)cbi->sn, name);
  same = (memcmp(field, name, 20) == 0);
  if (same && (type == 'l'))
  {
    // ldApply writes the serials along with the name, so a DLAT with the right name but other
    // serials still counts as different.
    const S_LVINF *inf = (const S_LVINF *)sector;

    same = (inf->DiskSerial == ldSerial(d->lvmsnd, cbi->disknr)) &&
           (inf->BootDiskSerial == ldSerial(d->lvmsnb, cbi->disknr));
  }
  // The DLAT at the end of the first track, sector 62 with 63 sectors per track, goes on even when
  // nothing differs.
  if (same && (cbi->sn != (ULN64)d->geosect - 1))
  {
    return rc_cmd_failed;
  }
  if (ldReadOnly())
  {
    return rc_cmd_failed;
  }
  if (!ldAsk(cbi) &&
      !(cbi->Confirmed = OvConfirm(5104, "Update LVM disk name for disk %hu to:\n\n  '%s'  ? [Y/N] : ", cbi->disknr,
                                   name)))
  {
    return rc_cmd_failed;
  }
  return rc_ok;
}

// DLAT entries whose start is no partition's of the disk any more.
void ldObsoleteEntries(S_LVINF *inf, QRNCBINFO *cbi, BOOL readOnly)
{
  for (ULONG i = 0; i < 4; i++)
  {
    S_LVPART *e = &inf->Entry[i];

    // Size 0 marks a free entry, which has no owner to look for.
    if ((e->Size == 0) || (qrnFdskDlatEntry2Part(e, cbi->disknr) != nullptr))
    {
      continue;
    }
    if (readOnly)
    {
      OvPrint("LVM-info   disk %u : obsolete DLAT entry %u (LVM 'corrupt' errors!)\n", cbi->disknr, (unsigned)i);
      continue;
    }
    // Displays the sector first, so the user sees the entry in its surroundings before being asked
    // to remove it.
    BYTE shown = 'l';

    (void)qrnReadAnDisplay(qrntPsn2LSN(qrntGetDefaultStore(), cbi->sn), 0, &shown);
    if (!ldAsk(cbi))
    {
      char entry[64];

      snprintf(entry, sizeof(entry), "Partition 1st PSN : 0x%8.8X = %-10u", (unsigned)e->Start, (unsigned)e->Size);
      if (!OvConfirm(5105, "Obsolete entry %u found in LVM DLAT info sector 0x%8.8X on disk %hu. This may cause "
                           "'corrupted partition table' messages from the LVM program!\n\n%s\n\nRemove this DLAT "
                           "entry ? [Y/N] : ", (unsigned)i, (unsigned)cbi->sn, cbi->disknr, entry))
      {
        continue;
      }
      cbi->Confirmed = 1;
    }
    // Clears the entry in memory only. The renewed CRC then differs from the stored one, and that
    // difference makes ldCrcCheck go on to have the sector written.
    memset(e, 0, sizeof(*e));
    inf->Crc = ldCrc((BYTE *)inf, &inf->Crc);
    OvPrint("LVM-info   disk %u : Removed obsolete entry from : 0x%8.8X\n", cbi->disknr, (unsigned)cbi->sn);
  }
}

// Expects the correct CRC to be in the sector already and the value found on disk in stored;
// qrnFdskLvmSetInfo prepares both.
ULONG ldCrcCheck(BYTE *sector, BYTE type, ULONG stored, QRNCBINFO *cbi)
{
  QRN_LE32   *crc  = (type == 'l') ? &((S_LVINF *)sector)->Crc : &((S_LVSIG *)sector)->Crc;
  const char *name = (type == 'l') ? ((S_LVINF *)sector)->DiskName : ((S_LVSIG *)sector)->DiskName;
  // The option is read directly here, because ldReadOnly would print its notice before any finding
  // is shown.
  BOOL        readOnly = (OvaGetOption(OVA_SEL_CURRENT, 'R') != nullptr);

  if (type == 'l')
  {
    ldObsoleteEntries((S_LVINF *)sector, cbi, readOnly);
  }
  // Compared after the obsolete entries are handled, since a removal changes the CRC. A yes given
  // for a removal also answers the CRC question below.
  BOOL ok = (stored == *crc);

  OvPrint("LVM-%s disk %u : %-*.*s at 0x%8.8x, CRC: 0x%s%8.8x%s =", (type == 'l') ? "DLAT  " : "BBR   ", cbi->disknr,
          20, 20, name, (unsigned)cbi->sn, ok ? ansi[10] : ansi[12], (unsigned)stored, ansi[OV_ANSI_RESET]);
  if (ok)
  {
    OvPrint("  OK\n");
    return rc_cmd_failed;
  }
  OvPrint("> 0x%8.8x\nCRC corrected now : ", (unsigned)*crc);
  if (ldReadOnly())
  {
    return rc_cmd_failed;
  }
  if (!ldAsk(cbi) &&
      !(cbi->Confirmed = OvConfirm(5106, "Update CRC/sequence values for disk %hu ? [Y/N] : ", cbi->disknr)))
  {
    OvPrint("\n");
    return rc_cmd_failed;
  }
  OvPrint("\n");
  return rc_ok;
}

// Makes the accepted changes and seals the sector last, so the CRC covers them. With neither a
// name nor count 1, the CRC is the only thing renewed.
ULONG ldApply(BYTE *sector, BYTE type, QRNDISKINFO *d, QRNCBINFO *cbi)
{
  if (type == 'l')
  {
    S_LVINF *inf = (S_LVINF *)sector;

    if (cbi->vname[0] != 0)
    {
      char name[21];

      ldNewName(cbi, d, name);
      memcpy(inf->DiskName, name, 20);
      inf->DiskSerial     = ldSerial(d->lvmsnd, cbi->disknr);
      inf->BootDiskSerial = ldSerial(d->lvmsnb, cbi->disknr);
    }
    // Geometry exists only in the DLAT, so the signature branch has no counterpart to this.
    if (cbi->count == 1)
    {
      inf->Cylinders = d->geocyls;
      inf->Heads     = d->geohead;
      inf->Sectors   = d->geosect;
    }
    inf->Crc = ldCrc(sector, &inf->Crc);
  }
  else
  {
    S_LVSIG *sig = (S_LVSIG *)sector;

    if (cbi->vname[0] != 0)
    {
      char name[21];

      ldNewName(cbi, d, name);
      memcpy(sig->DiskName, name, 20);
    }
    sig->Crc = ldCrc(sector, &sig->Crc);
  }
  return rc_pending;
}

// The disk record follows only what reached the disk.
void ldRemember(const BYTE *sector, BYTE type, QRNDISKINFO *d, const QRNCBINFO *cbi)
{
  // Runs that set no name leave the disk record alone.
  if (cbi->vname[0] == 0)
  {
    return;
  }
  if (type == 'l')
  {
    const S_LVINF *inf = (const S_LVINF *)sector;

    memcpy(d->lvmname, inf->DiskName, 20);
    d->lvmsnd = inf->DiskSerial;
    d->lvmsnb = inf->BootDiskSerial;
  }
  else
  {
    // The signature sector updates only the name here; the disk serials are taken from a DLAT.
    memcpy(d->lvmname, ((const S_LVSIG *)sector)->DiskName, 20);
  }
  // A full 20-character name fills the field without a terminator, so one is added in the record.
  d->lvmname[20] = 0;
}
}

// Runs one phase for one sector: the check phase decides, the work phase edits, and the last phase
// updates the disk record. A block with partInfo set goes to the partition form before anything
// else is looked at.
ULONG qrnFdskLvmSetInfo(BYTE *sector, ULONG phase, QRNCBINFO *cbi)
{
  QRNDISKINFO *d;
  BYTE         type;

  ENTER();
  if (cbi->partInfo != nullptr)
  {
    RETURN(qrnFdskLvmSetPartInfo(sector, phase, cbi));
  }
  d = qrnGetDiskInfo(cbi->disknr);
  if (d == nullptr)
  {
    RETURN(rc_cmd_failed);
  }
  type = qrnIdentifySector(qrntPsn2LSN(qrntGetDefaultStore(), cbi->sn), 0, sector);
  if (cbi->allBbr)                             // after phase 1 the sector is no LVM sector any more
  {
    RETURN((phase == QRN_PHASE_AFTER) ? rc_ok : ldCompatibility(sector, type, phase, cbi));
  }
  // The check phase lets other sectors through, because a name request has to report that no LVM
  // sector exists yet.
  if ((type != 'l') && (type != 'L') && (type != 'V') && (phase != QRN_PHASE_CHECK))
  {
    RETURN(rc_cmd_failed);
  }
  switch (phase)
  {
    case QRN_PHASE_CHECK:
    {
      if ((type != 'l') && (type != 'L') && (type != 'V'))
      {
        if (cbi->vname[0] != 0)
        {
          (void)ldDiskName(sector, type, d, cbi);
        }
        RETURN(rc_cmd_failed);
      }
      QRN_LE32 *crc    = (type == 'l') ? &((S_LVINF *)sector)->Crc : &((S_LVSIG *)sector)->Crc;
      // The stored value has to be saved before the field is overwritten with the computed CRC;
      // ldCrcCheck needs both to tell a damaged sector from a good one.
      ULONG     stored = *crc;

      *crc = ldCrc(sector, crc);
      // A name request takes precedence and the geometry is not compared. If the check passes,
      // ldApply still sets the geometry when count is 1.
      if (cbi->vname[0] != 0)
      {
        RETURN(ldDiskName(sector, type, d, cbi));
      }
      if (cbi->count == 1)
      {
        RETURN((type == 'l') ? ldGeometry((S_LVINF *)sector, d, cbi) : rc_cmd_failed);
      }
      RETURN(ldCrcCheck(sector, type, stored, cbi));
    }

    case QRN_PHASE_WORK:
      RETURN(ldApply(sector, type, d, cbi));

    case QRN_PHASE_AFTER:
      ldRemember(sector, type, d, cbi);
      RETURN(rc_ok);
  }
  RETURN(rc_cmd_failed);
}
