// CHS, extended-type and alignment repairs of MBR-style tables.
//
// Sector/cylinder field of a table entry (16 bits, little endian):
//   bits 0-5  sector 1..63
//   bits 6-7  cylinder bits 8-9
//   bits 8-15 cylinder bits 0-7
#include "fdisk/fdskfix.h"
#include "fdisk/fdisk.h"

#include "lib/abort.h"
#include "lib/args.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "partition/extcontainer.h"
#include "partition/iterate.h"
#include "partition/parttype.h"
#include "partition/ptentry.h"
#include "partition/selectdisk.h"
#include "partition/snnumber.h"
#include "store/anchor.h"
#include "store/cmdtext.h"
#include "store/geometry.h"
#include "store/modecalls.h"
#include "store/sectorio.h"
#include "store/sizefmt.h"
#include "store/store.h"

#include <cstdio>
#include <cstring>

namespace
{
// The cylinder has ten bits in a table entry, eight in the high byte and two above the sector, so
// 1023 is the largest value it can hold.
constexpr ULONG CHS_MAX_CYL = 1023;

// The padded form gives the names equal width for the report lines; the plain form is for the
// running text of a question.
const char *chsStyleName(ULONG style, BOOL padded)
{
  switch (style)
  {
    case QRN_CHS_POWERQUEST: return "PowerQuest";
    case QRN_CHS_MICROSOFT:  return padded ? "MicroSoft " : "MicroSoft";
    default:                 return padded ? "IBM/Quarn " : "IBM/Quarn";
  }
}

BOOL fixIsContainer(BYTE type)
{
  return qrnIsExtendedType(type);
}
}

BOOL qrnFixChsI13Changed(const char *label, BOOL update, ULN64 psn, QRN_LE16 *secCyl, BYTE *head)
{
  ULONG  store = qrntGetDefaultStore();
  ULONG  style = qrnGetChsStyle('c', OVA_SEL_CURRENT, (label == nullptr) || (qrna->batch != 0));
  ULONG  c     = 0;
  ULONG  h     = 0;
  ULONG  s     = 0;
  USHORT field = *secCyl;
  ULONG  sc    = field & 0x3F;
  // Bits 6-7 move up by two to become cylinder bits 8-9. For a field of 0x2C7F the sector is 63
  // and the cylinder is 0x2C + 0x100 = 300.
  ULONG  cc    = (ULONG)(field >> 8) | ((ULONG)(field & 0xC0) << 2);
  ULONG  hc    = *head;

  ENTER();
  (void)qrntPsn2Chs(store, psn, &c, &h, &s);
  if ((cc == c) && (hc == h) && (sc == s))
  {
    BRETURN(FALSE);
  }
  // A cylinder above 1023 cannot be stored, so the entry gets a fixed marker that depends on the
  // style. The cylinder is 1023 in each style; head and sector differ.
  if (c > CHS_MAX_CYL)
  {
    ULONG wh = h;
    ULONG ws = s;

    switch (style)
    {
      // This style keeps the head and sector computed from the LBA.
      case QRN_CHS_POWERQUEST:                                      break;
      // Together with cylinder 1023 this fills the three bytes with 0xFF.
      case QRN_CHS_MICROSOFT:  wh = 255; ws = 63;                   break;
      // Uses the last head and sector of the geometry: 255 heads and 63 sectors give 1023/254/63.
      default:                 wh = qrntGeoHeads(store) - 1; ws = qrntGeoSectors(store); break;
    }
    // The marker of the current style is already in place, so the entry counts as correct even
    // though it differs from the real CHS. Without this test every entry past cylinder 1023 would
    // be reported on each run.
    if ((cc == CHS_MAX_CYL) && (hc == wh) && (sc == ws))
    {
      BRETURN(FALSE);
    }
    // 0xFFC0 is cylinder 1023 with the sector bits clear, so sector 63 gives 0xFFFF. A sector
    // above 63 does not fit in six bits and also becomes 0xFFFF.
    if (update)
    {
      *secCyl = (USHORT)((ws > 63) ? 0xFFFF : (ws | 0xFFC0));
      *head   = (BYTE)wh;
    }
    if (label != nullptr)
    {
      qrnX10(label, psn, nullptr, " set to: ");
      OvPrint("%sCHS:%7u %3u %-3u%s  style : %s\n", "", CHS_MAX_CYL, wh, ws, "", chsStyleName(style, TRUE));
    }
    // The mismatch is reported whether or not the fields were rewritten, so a call without update
    // works as a pure check.
    BRETURN(TRUE);
  }
  // Packs the fields the way they were unpacked above: cylinder 300 and sector 63 give 0x2C00 +
  // 0x40 + 0x3F = 0x2C7F.
  if (update)
  {
    *secCyl = (USHORT)((s > 63) ? 0xFFFF : (s | ((c << 8) & 0xFF00) | ((c >> 2) & 0xC0)));
    *head   = (BYTE)h;
  }
  if (label != nullptr)
  {
    qrnX10(label, psn, nullptr, " set to: ");
    OvPrint("%sCHS:%7u %3u %-3u%s  match LBA/geometry\n", "", c, h, s, "");
  }
  BRETURN(TRUE);
}

BOOL qrnFixChsEntry(S_PARTENTRY *e, ULN64 tablePsn, ULN64 ebrBase)
{
  ULN64 begin;
  BOOL  changed;

  if (e->PartitionType == 0)
  {
    return FALSE;
  }
  begin = (ULN64)(ULONG)e->BootSectorOffset;
  // Start offsets have two different bases. A container entry counts from the start of the
  // extended chain, or from sector 0 in the MBR; any other entry counts from its own table. With
  // ebrBase 1000 and a table at 5000, a link offset of 8000 means sector 9000 and a data offset of
  // 63 means sector 5063.
  if (fixIsContainer(e->PartitionType))
  {
    begin += (tablePsn != 0) ? ebrBase : 0;
  }
  else
  {
    begin += tablePsn;
  }
  changed = qrnFixChsI13Changed("CHS for BEGIN PSN : ", TRUE, begin, &e->FirstSecCyl, &e->FirstHead);
  // The end is the last sector that belongs to the partition: begin 63 with 100 sectors ends at
  // 162. This call stands on its own instead of being joined to the first by ||, which would skip
  // it once the begin was found wrong.
  if (qrnFixChsI13Changed("CHS for  END  PSN : ", TRUE, begin + (ULONG)e->NumberOfSectors - 1, &e->LastSecCyl,
                          &e->LastHead))
  {
    changed = TRUE;
  }
  return changed;
}

ULONG qrnFdskFixChs(BYTE *sector, ULONG phase, QRNCBINFO *cbi)
{
  ENTER();
  switch (phase)
  {
    case QRN_PHASE_CHECK:
      if (!cbi->Confirmed)
      {
        ULONG style = qrnGetChsStyle('c', OVA_SEL_CURRENT, qrna->batch != 0);

        if (!qrna->batch &&
            !OvConfirm(5102, "Update partition-table CHS fields to use %s CHS style and match LBA/geometry values "
                             "starting at %cBR at sector 0x0%llx on disk %u ? [Y/N] : ",
                       chsStyleName(style, FALSE), (cbi->thisSn == 0) ? 'M' : 'E', (unsigned long long)cbi->thisSn,
                       cbi->disknr))
        {
          RETURN(rc_cmd_failed);
        }
        OvPrint("\n");
        // The answer is kept in cbi, so further tables handled with the same block are not asked
        // about again.
        cbi->Confirmed = 1;
      }
      RETURN(rc_ok);

    case QRN_PHASE_WORK:
    {
      ULN64 ebrBase = (cbi->thisSn != 0) ? qrnEbrBase() : 0;
      BOOL  changed = FALSE;

      // The loop does not stop at the first wrong entry, because each call also repairs the entry
      // it looks at.
      for (ULONG i = 0; i < QRN_PT_ENTRIES; i++)
      {
        if (qrnFixChsEntry((S_PARTENTRY *)(sector + QRN_PT_TABLE + i * sizeof(S_PARTENTRY)), cbi->thisSn, ebrBase))
        {
          changed = TRUE;
        }
      }
      OvPrint("%cBR sector at PSN : 0x%8.8x ", (cbi->thisSn == 0) ? 'M' : 'E', (unsigned)cbi->thisSn);
      if (changed)
      {
        OvPrint("had incorrect CHS values, and is updated\n\n");
        // Asks for the write only when an entry was changed; a table that was correct returns
        // rc_ok and is not rewritten.
        RETURN(rc_pending);
      }
      OvPrint("was correct, no update needed\n");
      RETURN(rc_ok);
    }

    case QRN_PHASE_AFTER:
      RETURN(rc_ok);
  }
  RETURN(rc_cmd_failed);
}

ULONG qrnFixExtType(USHORT disk, BYTE oldType, BYTE newType)
{
  QRNDISKINFO *d = qrnGetDiskInfo(disk);
  ULONG        rc = rc_ok;
  ULONG        hops = 0;
  char         descr[QRN_PTYPE_TEXT_LEN + 8];
  char         ndescr[QRN_PTYPE_TEXT_LEN + 8];

  ENTER();
  if (d == nullptr)
  {
    RETURN(rc_ok);
  }
  ULONG sel = qrnSelectDisk(disk, FALSE, FALSE);
  // The disk info is fetched again after the select instead of trusting the earlier pointer. A
  // disk without a chain returns the result of the select, so that case ends with rc_ok and a
  // message.
  if ((sel != rc_ok) || ((d = qrnGetDiskInfo(disk)) == nullptr) || (d->ebrHead == nullptr))
  {
    OvPrint("Cannot locate an extended partition on disk %u\n", disk);
    RETURN(sel);
  }
  (void)qrnPartTypeDescription(newType, ndescr);
  // The hop count ends the walk even if the links form a loop.
  for (QRNPARTINFO *e = d->ebrHead; (e != nullptr) && (hops <= QRN_PART_SLOTS) && !OvAbort(); e = e->ebrLink, hops++)
  {
    ULONG store = qrntGetDefaultStore();
    BYTE  type  = e->partent.PartitionType;

    if ((oldType != 0) && (oldType != type))
    {
      OvPrint("Partition-type does not match criteria, no change\n");
    }
    else
    {
      (void)qrnPartTypeDescription(type, descr);
      OvPrint("\nPart-table at PSN : 0x%8.8X, type 0x%2.2x = %s ", (unsigned)e->partPsn, type, descr);
      if (type == newType)
      {
        OvPrint("OK : no change needed\n");
      }
      else
      {
        BYTE  buf[4096];
        ULONG bps = qrntGetSectorSize(store);

        OvPrint("change to %2.2x = %s\n", newType, ndescr);
        if ((bps > sizeof(buf)) || (e->partnr >= QRN_PT_ENTRIES) ||
            ((rc = qrntPsnReadCount(store, e->partPsn, 1, nullptr, buf)) != rc_ok))
        {
          OvPrint("Error reading MBR/EBR sector at %llX, Cyl:%u\n", (unsigned long long)e->partPsn,
                  qrntPsn2Cyl(store, e->partPsn));
          // When the sector size or slot test stopped the read, rc can still be rc_ok, so
          // rc_invalid_data stands in for it.
          RETURN((rc != rc_ok) ? rc : rc_invalid_data);
        }
        // The type is byte 4 of a table entry. The change is made in the buffer ahead of the
        // question, and declining simply drops the buffer.
        buf[QRN_PT_TABLE + e->partnr * sizeof(S_PARTENTRY) + 4] = newType;
        if (!qrna->batch && !OvConfirm(5091, "Extended container for partition %hu\n\nChange type to %2.2x = %s ? [Y/N] : ",
                                       e->id, newType, ndescr))
        {
          OvPrint("Update MBR/EBR skipped, no changes made\n");
          // Declining one container is no error; the walk goes on to the next.
          rc = rc_ok;
        }
        else if (!qrntCheckWriteAccess(store, FALSE))
        {
          RETURN(RC_READ_ONLY_OBJECT);
        }
        else
        {
          OvPrint("Update %cBR sector : ", (e->partPsn != 0) ? 'E' : 'M');
          rc = qrntPsnWriteCount(store, e->partPsn, 1, nullptr, buf);
          OvPrint((rc == rc_ok) ? "finished\n" : "failed\n");
          if (rc == rc_ok)
          {
            // The model follows the disk only after a write that succeeded, so a failed one leaves
            // the old type on display.
            e->partent.PartitionType = newType;
            (void)qrnPartTypeDescription(newType, e->descr);
          }
        }
      }
    }
    // Type 0x0F goes to the first container alone unless option 'a' is given. The walk ends here
    // even if that container needed no change.
    if ((newType == 0x0F) && (OvaGetOption(OVA_SEL_CURRENT, 'a') == nullptr))
    {
      break;
    }
  }
  RETURN(rc);
}

ULONG qrnAlignPartContainer(QRNPARTINFO *p)
{
  ULN64  target;
  USHORT pid  = p->id;
  USHORT disk = p->disknr;
  BYTE   type = p->partent.PartitionType;
  ULN64  size;
  char   cmd[QRN_CMD_SIZE];
  ULONG  rc;

  ENTER();
  if (p->primary)
  {
    OvPrint("Specified partition, PID: %hu, is NOT a logical partition\n", pid);
    RETURN(rc_not_found);
  }
  // The EBR belongs exactly one track before the data: a base of 16128 with 63 sectors per track
  // gives 16065.
  target = p->basePsn - p->geosect;
  if (p->diskpart > 1)
  {
    const QRNPARTINFO *prev = qrnGetPartInfo((USHORT)(pid - 1));

    if (prev == nullptr)
    {
      RETURN(rc_ok);
    }
    // The previous partition must end before the target: with target 16065 an end at 16064 fits
    // and one at 16065 does not.
    if (prev->lastPsn >= target)
    {
      OvPrint("No room between partitions %hu en %hu for proper alignment\n", prev->id, pid);
      RETURN(rc_invalid_data);
    }
  }
  if (p->partPsn == target)
  {
    OvPrint("Container for logical partition %hu is already aligned\n", pid);
    RETURN(rc_ok);
  }
  if (!qrna->batch &&
      !OvConfirm(5023, "Recreate logical partition %hu on disk %hu to align its extended container (EBR) to track "
                       "boundaries ? [Y/N] : ", pid, disk))
  {
    RETURN(rc_ok);
  }
  // The new area starts at the EBR, so its track is added to the size: 2000 data sectors with 63
  // per track ask for 2063.
  size = p->sectors + p->geosect;

  // The delete clears the entry before the create looks for room: without
  // these copies a failing create would lose the partition's start and size.
  ULONG store = qrntGetDefaultStore();
  // Sector 0, the table sector of p and that of its ebrLink are saved. Without a link the third is
  // sector 0 again, which is then restored twice with the same content.
  ULN64 keepPsn[3] = {0, p->partPsn, (p->ebrLink != nullptr) ? p->ebrLink->partPsn : 0};
  BYTE  keep[3][512];
  ULONG kept = 0;

  // The copies are 512 bytes each. With another sector size nothing is saved, kept stays 0 and a
  // failing create has nothing to put back.
  if (qrntGetSectorSize(store) == sizeof(keep[0]))
  {
    for (kept = 0; kept < 3; kept++)
    {
      // A failed read leaves kept below 3, which marks the set as incomplete.
      if (qrntPsnReadCount(store, keepPsn[kept], 1, nullptr, keep[kept]) != rc_ok)
      {
        break;
      }
    }
  }
  // The delete of a lone logical takes its container with it: the create
  // puts the new one back in the MBR slot the old one had.
  const QRNDISKINFO *d     = qrnGetDiskInfo(disk);
  USHORT             xslot = ((d != nullptr) && (d->ebrHead != nullptr)) ? d->ebrHead->partnr : 3;

  // From here on p is not used any more; pid, disk, type, start and size were copied while it was
  // valid.
  snprintf(cmd, sizeof(cmd), "delete -B %hu", pid);
  rc = qrntMultiCommand(cmd, 0, TRUE, FALSE, TRUE);
  if (rc != rc_ok)
  {
    OvPrint("Delete of the partition failed unexpectedly!\n");
    RETURN(rc);
  }
  snprintf(cmd, sizeof(cmd), "cr -B log 0x%2.2hhx -d:%hu -a:0x%llx,s -s:0x%llx,s -X:%hu", type, disk,
           (unsigned long long)target, (unsigned long long)size, xslot);
  rc = qrntMultiCommand(cmd, 0, TRUE, FALSE, TRUE);
  if (rc != rc_ok)
  {
    // An incomplete set is not written back at all: back starts as an error, so the loop below
    // does not run and the message says failed.
    ULONG back = (kept == 3) ? rc_ok : rc_invalid_data;

    (void)qrnSelectDisk(disk, FALSE, FALSE);
    // The store is looked up again after the select, as the commands in between may have changed
    // the selection.
    store = qrntGetDefaultStore();
    for (ULONG i = 0; (i < kept) && (back == rc_ok); i++)
    {
      back = qrntPsnWriteCount(store, keepPsn[i], 1, nullptr, keep[i]);
    }
    OvPrint("Re-create of partition %hu failed (result %u), restoring its table sectors %s\n", pid, rc,
            (back == rc_ok) ? "finished" : "failed");
    (void)qrnReadDiskInfo(0);
  }
  // A failed create is returned as such even when the restore worked, so the caller knows the
  // alignment did not happen.
  RETURN(rc);
}

ULONG qrnAlignDiskContainer(USHORT disk)
{
  QRNDISKINFO *d = qrnGetDiskInfo(disk);
  ULONG        rc;

  ENTER();
  if (d == nullptr)
  {
    RETURN(rc_ok);
  }
  rc = qrnSelectDisk(disk, FALSE, FALSE);
  d  = qrnGetDiskInfo(disk);
  if ((rc != rc_ok) || (d == nullptr) || (d->ebrHead == nullptr))
  {
    OvPrint("Cannot locate an extended partition on disk %u\n", disk);
    RETURN(rc);
  }
  // Only the head of the chain is handled. An id of 0 names no partition, so that case does
  // nothing and returns rc_ok.
  QRNPARTINFO *p = (d->ebrHead->id != 0) ? qrnGetPartInfo(d->ebrHead->id) : nullptr;
  RETURN((p != nullptr) ? qrnAlignPartContainer(p) : rc_ok);
}
