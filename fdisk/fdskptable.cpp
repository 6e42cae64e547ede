// Listing, clearing and single-entry edits of partition tables.  The GPT
// edits change a copy of the entry; the disk's array takes it only with
// the write, so a declined or refused edit never rides along later.
#include "fdisk/fdskptable.h"
#include "fdisk/fdisk.h"
#include "fdisk/fdskedit.h"

#include "lib/abort.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "lib/strings.h"
#include "partition/diskinfo.h"
#include "partition/gpt_read.h"
#include "partition/gpt_write.h"
#include "partition/iterate.h"
#include "partition/partdisp.h"
#include "partition/ptentry.h"
#include "partition/snlist.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/sectorio.h"
#include "partition/bootsec_display.h"
#include "store/sizefmt.h"
#include "store/snline.h"
#include "store/store.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
// A copy of the entry cbi names, with its slot; empty when there is none.
std::vector<BYTE> ptGptEntryCopy(QRNCBINFO *cbi)
{
  BYTE *hdr   = nullptr;
  BYTE *entry = qrnGptDiskGetEntry(cbi, &hdr, nullptr);
  ULONG size  = 0;

  // The slot size comes from the GPT header, not from the struct. A slot smaller than S_GPTENTRY
  // is refused because the callers cast the copy to that type and set fields in it.
  if ((entry == nullptr) || !qrnGptArrayShape(hdr, nullptr, &size) || (size < sizeof(S_GPTENTRY)))
  {
    return {};
  }
  // Takes the slot at its full size, so bytes behind the known fields go back unchanged;
  // qrnGptWriteEntry gets a bare pointer and no length.
  return std::vector<BYTE>(entry, entry + size);
}
}

// Prints in the work phase only; other phases, or a null p, give rc_ok so that a walk over the
// areas is not stopped by them.
ULONG qrnFdskListPinfo(QRNPARTINFO *p, BYTE *, ULONG phase, QRNCBINFO *cbi)
{
  char size[128] = "";

  ENTER();
  if ((phase != QRN_PHASE_WORK) || (p == nullptr))
  {
    RETURN(rc_ok);
  }
  (void)qrntrSz64XiB(size, "", p->sectors, (p->bpsector != 0) ? p->bpsector : 512, "");
  OvPrint("\n%s %s ID : %-2hu disk:%2u size: 0x%8.8X = %s", cbi->string,
          (p->pitype == QRN_PI_FREESPACE) ? "FREE" : (p->pitype == QRN_PI_EBR) ? " EBR" : "PART", p->id, p->disknr,
          (unsigned)p->sectors, size);
  // Free space has no table entry of its own, so the entry number, table offset and entry display
  // are left out for it.
  if (p->pitype == QRN_PI_FREESPACE)
  {
    OvPrint("\n Freespace   type : 0x%2.2hx = %s%s%s\n", (USHORT)p->partent.PartitionType, "", p->descr, "");
  }
  else
  {
    OvPrint(" Ptable-entry: %u\n", p->partnr);
    qrnGeoDispTransPsn("Part-table offset :", p->geohead, p->geosect, p->partPsn);
  }
  qrnGeoDispTransPsn(" Area base sector :", p->geohead, p->geosect, p->basePsn);
  qrnGeoDispTransPsn(" Area last sector :", p->geohead, p->geosect, p->lastPsn);
  if (p->pitype != QRN_PI_FREESPACE)
  {
    // The boot sector replaces the table entry display only for a real partition whose boot sector
    // is loaded; an EBR always shows its entry.
    if (cbi->bootRec && (p->pitype == QRN_PI_PARTITION) && (p->bootsec != nullptr))
    {
      OvPrint("\n");
      (void)qrnBootSector(p->bootsec);
    }
    else
    {
      qrnShowPartEntry(" Partition-table  : ", 0, FALSE, p->geohead, p->geosect, p->partPsn, &p->partent);
    }
  }
  (void)qrnAdd2List(p->basePsn, 0);
  RETURN(rc_ok);
}

// Works on the buffer only and does no disk write itself: the work phase answers rc_pending for a
// changed buffer, and the after phase requests the display.
ULONG qrnFdskClearSect(BYTE *sectors, ULONG phase, QRNCBINFO *cbi)
{
  ENTER();
  switch (phase)
  {
    case QRN_PHASE_CHECK:
      if (!qrna->batch && !cbi->Confirmed &&
          !OvConfirm(5101, "About to clear sector at SN: 0x0%llx\n\nClear information in all %s sectors  on disk %u ? "
                           "[Y/N] : ", (unsigned long long)cbi->sn, cbi->string, cbi->disknr))
      {
        RETURN(rc_cmd_failed);
      }
      // Remembered in cbi, so one answer covers every later check made with the same cbi.
      cbi->Confirmed = 1;
      RETURN(rc_ok);

    case QRN_PHASE_WORK:
      memset(sectors, 0, qrntGetSectorSize(qrntGetDefaultStore()));
      RETURN(rc_pending);

    case QRN_PHASE_AFTER:
      // Only a request: qrnFdskAutoShowEnd runs the display when the command ends with rc_ok, and
      // drops the request otherwise.
      fdsk->autoShowPending = 1;
      RETURN(rc_ok);
  }
  RETURN(rc_cmd_failed);
}

ULONG qrnFdskClearBoot(QRNPARTINFO *p, BYTE *sector, ULONG phase, QRNCBINFO *cbi)
{
  ENTER();
  switch (phase)
  {
    case QRN_PHASE_CHECK:
      // Confirmed is read but not set here, so a yes for one partition does not carry over to the
      // next; each gets a question with its own description.
      if (!qrna->batch && !cbi->Confirmed)
      {
        char text[1024];

        qrnFdskPartQuestion(p, text, sizeof(text));
        if (!OvConfirm(5096, "%sClear the bootrecord ? [Y/N] : ", text))
        {
          RETURN(rc_cmd_failed);
        }
      }
      RETURN(rc_ok);

    case QRN_PHASE_WORK:
      memset(sector, 0, 512);
      RETURN(rc_pending);

    case QRN_PHASE_AFTER:
      fdsk->autoShowPending = 1;
      RETURN(rc_ok);
  }
  RETURN(rc_cmd_failed);
}

ULONG qrnFdskGptSetName(QRNCBINFO *cbi)
{
  std::vector<BYTE> copy = ptGptEntryCopy(cbi);
  S_GPTENTRY       *e;
  char              name[QRN_GPT_NAMELEN];

  ENTER();
  if (copy.empty())
  {
    RETURN(rc_invalid_data);
  }
  e = (S_GPTENTRY *)copy.data();
  // Copies a fixed length whatever the length of the name, so pname must be a buffer of at least
  // that many readable bytes.
  memcpy(name, cbi->pname, sizeof(name) - 1);                // 35 characters and the terminator
  name[sizeof(name) - 1] = 0;
  // Cleared first so that no tail of a longer old name can stay behind the terminator: "OS" over
  // "BACKUP" could otherwise leave "KUP" in the field.
  memset(e->PartitionName, 0, sizeof(e->PartitionName));
  (void)OvAscii2Unic(name, e->PartitionName, QRN_GPT_NAMELEN);
  // Tested before the question, so nobody is asked to confirm a rename that cannot be written.
  if (!qrntCheckWriteAccess(qrntGetDefaultStore(), FALSE))
  {
    RETURN(RC_READ_ONLY_OBJECT);
  }
  if (!qrna->batch &&
      !OvConfirm(5111, "GPT: update entry for partition %u on disk %u\nto new name: '%s' ? [Y/N] : ",
                 (unsigned)cbi->nr, cbi->disknr, name))
  {
    // Declining just drops the copy; the disk's own array was never touched.
    RETURN(rc_no_change);
  }
  RETURN(qrnGptWriteEntry(cbi->disknr, cbi->entry, copy.data()));
}

// Rewrites one MBR-style entry in the sector buffer. The check phase accepts without a question,
// so any confirmation is up to the caller.
ULONG qrnFdskTruncateMbr(QRNPARTINFO *p, BYTE *sector, ULONG phase, QRNCBINFO *cbi)
{
  S_PARTENTRY *e;

  ENTER();
  if ((p == nullptr) || (phase == QRN_PHASE_CHECK))
  {
    RETURN(rc_ok);
  }
  // Keeps the entry pointer below inside the table; GPT and Apple entries do not live in this kind
  // of sector at all.
  if ((p->partnr >= QRN_PT_ENTRIES) || (p->tablenr == QRN_TABLE_GPT) || (p->tablenr == QRN_TABLE_APPLE))
  {
    RETURN(rc_cmd_failed);
  }
  // In the standard MBR layout, with the table at byte 446 and 16 bytes per entry, partnr 2 gives
  // offset 478.
  e = (S_PARTENTRY *)(sector + QRN_PT_TABLE + p->partnr * sizeof(S_PARTENTRY));
  switch (phase)
  {
    case QRN_PHASE_WORK:
      qrnX10("Resize part-table : ", cbi->thisSn, nullptr, "  ");
      OvPrint("Using entry %u for a type %2.2x partition\n", p->partnr, cbi->ntype);
      (void)qrnFillPtableEntry(p, cbi, e);
      RETURN(rc_pending);

    case QRN_PHASE_AFTER:
      // only a written entry reaches the model
      p->partent = *e;
      RETURN(rc_ok);
  }
  RETURN(rc_cmd_failed);
}

ULONG qrnFdskResizeGptEntry(QRNCBINFO *cbi)
{
  std::vector<BYTE> copy = ptGptEntryCopy(cbi);

  ENTER();
  // A zero size is refused because the end computed below would fall before the start.
  if (copy.empty() || (cbi->newSize == nullptr) || (*cbi->newSize == 0))
  {
    RETURN(rc_invalid_data);
  }
  ((S_GPTENTRY *)copy.data())->EndingLBA = cbi->sn + *cbi->newSize - 1;
  // EndingLBA is inclusive, hence the minus one: sn 2048 with a new size of 1000 ends at 3047. The
  // start field is not changed, so cbi->sn must be the partition's first sector.
  RETURN(qrnGptWriteEntry(cbi->disknr, cbi->entry, copy.data()));
}
