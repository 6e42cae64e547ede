// Delete, type and status callbacks of the MBR-style partition tables.
// Each edits only the sector buffer the iterator hands in; the model is
// re-read after a write that succeeded, never before it.
#include "fdisk/fdskedit.h"
#include "fdisk/fdisk.h"
#include "fdisk/fdsklvm.h"

#include "lib/abort.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "lib/args.h"
#include "lib/optvalue.h"
#include "partition/diskinfo.h"
#include "partition/iterate.h"
#include "partition/partarg.h"
#include "partition/parttype.h"
#include "partition/ptentry.h"
#include "store/anchor.h"
#include "store/sizefmt.h"

#include <cstdio>
#include <cstring>

namespace
{
// The table entry of p in its table sector; NULL for a slot that no MBR
// or EBR table has (GPT and Apple map records).
S_PARTENTRY *fdskEntry(const QRNPARTINFO *p, BYTE *sector, ULONG slot)
{
  // The slot range is tested before the pointer is formed, so a bad partnr cannot reach past the
  // table. The callbacks look the entry up ahead of their switch, so a NULL fails every phase with
  // rc_cmd_failed.
  if ((sector == nullptr) || (slot >= QRN_PT_ENTRIES) || (p->tablenr == QRN_TABLE_GPT) ||
      (p->tablenr == QRN_TABLE_APPLE))
  {
    return nullptr;
  }
  return (S_PARTENTRY *)(sector + QRN_PT_TABLE + slot * sizeof(S_PARTENTRY));
}

// Asks question (printf format with one %s for the partition text) unless
// batch mode or an earlier answer confirmed the edit.
BOOL fdskAsk(const QRNPARTINFO *p, const QRNCBINFO *cbi, ULONG helpid, const char *tail)
{
  char text[1024];

  if (qrna->batch || cbi->Confirmed)
  {
    return TRUE;
  }
  qrnFdskPartQuestion(p, text, sizeof(text));
  return OvConfirm(helpid, "%s%s", text, tail);
}

const char *fdskTrim(char *text)
{
  size_t n = strlen(text);

  // Works in place and returns the same pointer, so a padded description can go straight into a
  // format call. The n > 0 test ends the loop on a text of blanks, which becomes empty.
  while ((n > 0) && (text[n - 1] == ' '))
  {
    text[--n] = 0;
  }
  return text;
}
}

void qrnFdskPartQuestion(const QRNPARTINFO *p, char *text, size_t size)
{
  // Starts empty so that the %s below has a terminated string whatever the formatter leaves. A
  // sector size of 0 in the model counts as 512 bytes.
  char sizeText[256] = "";

  (void)qrntrSz64Bps(sizeText, "Partition size: ", p->sectors, (p->bpsector != 0) ? p->bpsector : 512, "\n\n");
  snprintf(text, size, "Partition %hu disk %hu, %s %s\nLabel '%s' by %s\n%s", p->id, p->disknr,
           p->primary ? "primary" : "logical", p->fsform, p->label, p->creatr, sizeText);
}

ULONG qrnFdskDelete(QRNPARTINFO *p, BYTE *sector, ULONG phase, QRNCBINFO *cbi)
{
  S_PARTENTRY *e = fdskEntry(p, sector, p->partnr);

  ENTER();
  if (e == nullptr)
  {
    RETURN(rc_cmd_failed);
  }
  switch (phase)
  {
    // A refusal is reported as rc_cmd_failed, while rc_ok lets the iterator go on to the work
    // phase.
    case QRN_PHASE_CHECK:
      RETURN(fdskAsk(p, cbi, 5071, "Delete this partition ? [Y/N] : ") ? rc_ok : rc_cmd_failed);

    case QRN_PHASE_WORK:
      if (cbi->Option)
      {
        memset(e, 0, sizeof(*e));
      }
      else
      {
        // Type 0 marks the slot as unused, but the start and size fields keep their values in the
        // sector.
        e->Status        = 0;
        e->PartitionType = 0;
      }
      RETURN(rc_pending);

    case QRN_PHASE_AFTER:
    {
      USHORT disk    = p->disknr;               // p dies at the re-read
      BOOL   lvm     = (p->lvminfo != 0);
      BOOL   primary = (p->primary != 0) && (p->pitype == QRN_PI_PARTITION);
      ULONG  rc      = rc_ok;

      // The Boot Manager call still needs p, so it has to come before the re-read. Its NULL name
      // deletes the menu entry, and TRUE skips a second question because the delete was already
      // confirmed.
      if (primary)
      {
        (void)qrnFdskSetPriBm(p, nullptr, TRUE);
        (void)qrnReadDiskInfo(0);
        if (!lvm)
        {
          // A failure of the chain clean-up becomes the result of the delete, although the entry
          // itself is already written.
          rc = qrnCleanupExtChain(disk, TRUE);
        }
        else if (OvaOptionNum(OVA_SEL_CURRENT, 'L', "delete", 1) != 0)
        {
          QRNDISKINFO *d = qrnGetDiskInfo(disk);
          QRNCBINFO    lvm;

          qrnPrepareCbInfo(&lvm);
          lvm.disknr    = disk;
          lvm.Confirmed = 1;
          // The callback gets one sector, the last of the first track: with 63 sectors per track
          // that is sector 62. The disk is looked up after the re-read and may be gone, in which
          // case nothing is executed.
          lvm.sn        = (d != nullptr) ? d->geosect - 1 : 0;
          lvm.nr        = 1;
          if (d != nullptr)
          {
            (void)qrnExecOnSectors(qrnFdskLvmSetInfo, &lvm);
          }
        }
      }
      else
      {
        (void)qrnReadDiskInfo(0);
        rc = qrnCleanupExtChain(disk, TRUE);
      }
      OvPrint("\nPartition deleted, partition-table %s", cbi->Option ? "entry set to all zero's\n"
                                                                   : "type-byte set to zero\n");
      // Takes the saved disk number, since p may not be used any more at this point.
      qrnFdskSingleAutoShow(disk);
      RETURN(rc);
    }
  }
  RETURN(rc_cmd_failed);
}

ULONG qrnFdskSetType(QRNPARTINFO *p, BYTE *sector, ULONG phase, QRNCBINFO *cbi)
{
  S_PARTENTRY *e = fdskEntry(p, sector, p->partnr);
  char         descr[QRN_PTYPE_TEXT_LEN + 8] = "";
  char         tail[256];

  ENTER();
  if (e == nullptr)
  {
    RETURN(rc_cmd_failed);
  }
  switch (phase)
  {
    case QRN_PHASE_CHECK:
      // The partition and its range go into cbi before the parse, because the parser is handed cbi
      // along with the string. The resulting ntype stays there for the two later phases, so the
      // type that was asked about is the type written.
      cbi->partInfo = p;
      cbi->sn       = p->basePsn;
      cbi->nr       = p->sectors;
      cbi->ntype    = qrnParsePartType(cbi->string, cbi);
      // No question is asked for an edit that will not happen. A typeSel of 0 matches any current
      // type.
      if ((cbi->typeSel != 0) && (cbi->typeSel != e->PartitionType))
      {
        RETURN(rc_ok);                          // phase 1 reports the mismatch
      }
      (void)qrnPartTypeDescription(cbi->ntype, descr);
      snprintf(tail, sizeof(tail), "Change the type for this partition to %2.2x = %s ? [Y/N] : ", cbi->ntype,
               fdskTrim(descr));
      RETURN(fdskAsk(p, cbi, 5081, tail) ? rc_ok : rc_cmd_failed);

    case QRN_PHASE_WORK:
      if ((cbi->typeSel != 0) && (cbi->typeSel != e->PartitionType))
      {
        if (cbi->verbose)
        {
          OvPrint("Partition does not match selection criteria\n");
        }
        // Returning rc_ok instead of rc_pending requests no write. With typeSel 0x07 and an entry
        // of type 0x0B the sector stays as it is.
        RETURN(rc_ok);
      }
      e->PartitionType = cbi->ntype;
      RETURN(rc_pending);

    case QRN_PHASE_AFTER:
      // There is no re-read in this callback, so p is still valid and its type and description are
      // brought up to date by hand.
      p->partent.PartitionType = cbi->ntype;
      (void)qrnPartTypeDescription(cbi->ntype, p->descr);
      qrnFdskSingleAutoShow(p->disknr);
      RETURN(rc_ok);
  }
  RETURN(rc_cmd_failed);
}

ULONG qrnFdskSetStatus(QRNPARTINFO *p, BYTE *sector, ULONG phase, QRNCBINFO *cbi)
{
  S_PARTENTRY *own = fdskEntry(p, sector, p->partnr);
  BOOL         multi;
  BOOL         makeVisible;
  char         tail[128];

  ENTER();
  if (own == nullptr)
  {
    RETURN(rc_cmd_failed);
  }
  // Here partInfo serves as a yes/no switch and is not followed as a pointer.
  multi       = (cbi->partInfo != nullptr);
  // Settled before the loop below changes any type byte, so the decision holds for the whole
  // table. It applies to making startable, not to clearing that flag or to hiding.
  makeVisible = !cbi->Option && cbi->Flag && !cbi->clearFlag && qrnPartTypeHidable(own->PartitionType);
  switch (phase)
  {
    case QRN_PHASE_CHECK:
      if (p->primary && !cbi->clearFlag && !cbi->Option && qrnPartTypeHidable(own->PartitionType))
      {
        OvPrint(multi ? "Multiple accessible primaries will be allowed.\n"
                      : "Other primaries on same disk will be hidden.\n");
      }
      if (cbi->Option && !p->primary)
      {
        OvPrint("Hiding a logical partition might not be supported\nby the operating system(s) you are using.\n");
      }
      if ((own->PartitionType & 0x10) && makeVisible)
      {
        OvPrint("Making this partition startable, will make it visible too.\n");
      }
      // Flag is looked at first and then picks between the startable texts; Option matters for the
      // wording only when Flag is off.
      snprintf(tail, sizeof(tail), "Make this partition %s ? [Y/N] : ",
               cbi->Flag ? (cbi->clearFlag ? "not-startable" : "startable") : (cbi->Option ? "hidden" : "visible"));
      RETURN(fdskAsk(p, cbi, 5086, tail) ? rc_ok : rc_cmd_failed);

    case QRN_PHASE_WORK:
      // The whole table is walked because setting one entry can change its neighbours: a table
      // should carry one active flag, and other primaries may have to be hidden.
      for (ULONG i = 0; i < QRN_PT_ENTRIES; i++)
      {
        S_PARTENTRY *e    = fdskEntry(p, sector, i);
        BOOL         mine = (e == own);

        if (cbi->Flag)
        {
          if (cbi->clearFlag)
          {
            if (mine)
            {
              // Clearing touches bit 7 of the chosen entry and leaves the flags of the other slots
              // alone.
              e->Status &= 0x7F;
            }
          }
          else if (mine)
          {
            e->Status |= 0x80;
          }
          else
          {
            // Making one entry startable takes the flag from the others, so 0x80 in another slot
            // becomes 0x00.
            e->Status &= 0x7F;
          }
        }
        // Empty slots are skipped, since setting 0x10 on type 0 would make an unused slot look
        // used.
        if ((!cbi->Flag || makeVisible) && (e->PartitionType != 0))
        {
          if (mine)
          {
            // Bit 0x10 is the hidden mark: 0x07 becomes 0x17 when hidden and 0x07 again when made
            // visible.
            e->PartitionType = cbi->Option ? (BYTE)(e->PartitionType | 0x10) : (BYTE)(e->PartitionType & ~0x10);
          }
          else if (!cbi->Option && !multi && p->primary && qrnPartTypeHidable(e->PartitionType))
          {
            // The p->primary test keeps this away from EBR tables, where the other used entry can
            // be the link to the next logical.
            e->PartitionType |= 0x10;
          }
        }
      }
      RETURN(rc_pending);

    case QRN_PHASE_AFTER:
      qrnFdskSingleAutoShow(p->disknr);
      RETURN(rc_ok);
  }
  RETURN(rc_cmd_failed);
}
