// Rewriting a disk's extended chain from the in-memory EBR records after a
// create or delete, and the clean-up of ACTIVE flags that goes with it.
#include "fdisk/fdskedit.h"
#include "fdisk/fdisk.h"

#include "lib/abort.h"
#include "lib/args.h"
#include "lib/optvalue.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "partition/diskinfo.h"
#include "partition/iterate.h"
#include "partition/ptentry.h"
#include "store/anchor.h"
#include "store/sizefmt.h"

#include <cstring>

namespace
{
// Container types in the order a table is searched for its link entry.
const BYTE chainTypes[] = {0x05, 0x0F, 0x15, 0x85, 0x8F};
}

// Called for each record of the iteration, but acts only on EBR records: p->partPsn is the table
// that holds the link, and p->partent is the link entry it should contain. The work phase copies
// that entry into the sector.
ULONG qrnFdskWriteExtChain(QRNPARTINFO *p, BYTE *sector, ULONG phase, QRNCBINFO *cbi)
{
  ENTER();
  if (p->pitype != QRN_PI_EBR)
  {
    RETURN(rc_ok);
  }
  switch (phase)
  {
    case QRN_PHASE_CHECK:
      if (!qrna->batch && !cbi->Confirmed &&
          !OvConfirm(5046, "Cleanup partition-table information for disk %u, in table at 0x%0llx ? [Y/N] : ",
                     p->disknr, (unsigned long long)p->partPsn))
      {
        RETURN(rc_cmd_failed);
      }
      cbi->Confirmed = 1;                       // the whole chain is one answer
      RETURN(rc_ok);

    case QRN_PHASE_WORK:
    {
      ULONG index = QRN_PT_ENTRIES;
      BOOL  found = FALSE;
      S_PARTENTRY *e;

      for (BYTE type : chainTypes)
      {
        // The index is passed by address, so it is reset before each type to keep one search from
        // affecting the next.
        index = 0;
        if ((found = qrnFindPtableEntry(sector, type, &index)) != FALSE)
        {
          break;
        }
      }
      if (!found)
      {
        // With no container entry present, a free one (type 0) is needed. The index starts from
        // the X option for the MBR (sector 0, default 3) or the Y option for an EBR (default 1). A
        // full table gives rc_invalid_data.
        index = (ULONG)OvaOptionNum(OVA_SEL_CURRENT, (p->partPsn == 0) ? 'X' : 'Y', "cr", (p->partPsn == 0) ? 3 : 1);
        if (!qrnFindPtableEntry(sector, 0, &index))
        {
          RETURN(rc_invalid_data);
        }
      }
      e = (S_PARTENTRY *)(sector + QRN_PT_TABLE + index * sizeof(S_PARTENTRY));
      // An identical entry is left alone, so tables that are already right are not rewritten.
      if (memcmp(e, &p->partent, sizeof(*e)) == 0)
      {
        RETURN(rc_ok);
      }
      qrnX10("Write EBR link in :", p->partPsn, nullptr, "");
      OvPrint("   Using entry %u for a type 0x%2.2X partition\n", index, p->partent.PartitionType);
      memcpy(e, &p->partent, sizeof(*e));
      RETURN(rc_pending);
    }

    case QRN_PHASE_AFTER:
      fdsk->autoShowPending = 1;
      RETURN(rc_ok);
  }
  RETURN(rc_cmd_failed);
}

// The order matters: the in-memory chain is rebuilt first, then written to the tables, and only
// then are the ACTIVE flags cleaned. A failure in the first two steps ends the run before any flag
// is touched.
ULONG qrnCleanupExtChain(USHORT disk, BOOL confirmed)
{
  QRNCBINFO cbi;
  ULONG     rc;

  ENTER();
  qrnPrepareCbInfo(&cbi);
  cbi.disknr    = disk;
  cbi.Confirmed = confirmed;
  if (qrnFdskUpdateExtChain(disk) != rc_ok)
  {
    RETURN(rc_invalid_data);
  }
  rc = qrnIterateExtContainers(qrnFdskWriteExtChain, &cbi);
  if (rc == RC_READ_ONLY_OBJECT)
  {
    RETURN(rc);                          // nothing was written: no damaged chain to report
  }
  if ((rc != rc_ok) && (rc != rc_no_change))
  {
    OvPrint("Error updating on-disk ebrChain\n");
    RETURN(rc_invalid_data);
  }
  // The chain pass sets Confirmed after its first yes, so the caller's value is restored for the
  // second pass. The count restarts at 0 because qrnFdskCleanupAct uses it to count ACTIVE
  // primaries.
  cbi.Confirmed = confirmed;
  cbi.count     = 0;
  RETURN(qrnIteratePart(qrnFdskCleanupAct, &cbi));
}

ULONG qrnFdskCleanupAct(QRNPARTINFO *p, BYTE *sector, ULONG phase, QRNCBINFO *cbi)
{
  S_PARTENTRY *e;
  ULONG        rc = rc_ok;

  ENTER();
  if ((p->partnr >= QRN_PT_ENTRIES) || (p->tablenr == QRN_TABLE_GPT) || (p->tablenr == QRN_TABLE_APPLE) ||
      (p->pitype != QRN_PI_PARTITION))
  {
    // Records without an MBR table entry are skipped: rc_no_change in the check phase, rc_ok in
    // the others.
    RETURN((phase == QRN_PHASE_CHECK) ? rc_no_change : rc_ok);
  }
  e = (S_PARTENTRY *)(sector + QRN_PT_TABLE + p->partnr * sizeof(S_PARTENTRY));
  switch (phase)
  {
    case QRN_PHASE_CHECK:
      RETURN(rc_ok);

    case QRN_PHASE_WORK:
      if (e->Status == 0)
      {
        RETURN(rc_ok);
      }
      if (p->primary)
      {
        // The count lives in the shared record and runs across partitions. The first ACTIVE
        // primary keeps its flag; from the second on, any nonzero status is cleared.
        if (e->Status & 0x80)
        {
          cbi->count++;
        }
        if (cbi->count < 2)
        {
          if (e->Status != 0x80)
          {
            OvPrint("Fix status on Pid : %2.2hu, reset non standard status flag value 0x%2.2hx!\n", p->id,
                    (USHORT)e->Status);
            // Only the ACTIVE bit survives: 0x81 becomes 0x80 and 0x01 becomes 0.
            e->Status &= 0x80;
            rc = rc_pending;
          }
        }
        else
        {
          OvPrint("Fix status on Pid : %2.2hu, reset multiple ACTIVE partitions!\n", p->id);
          e->Status = 0;
          rc = rc_pending;
        }
      }
      else
      {
        OvPrint("Fix status on Pid : %2.2hu, reset ACTIVE flag for logical partition!\n", p->id);
        e->Status = 0;
        rc = rc_pending;
      }
      RETURN(rc);

    case QRN_PHASE_AFTER:
      qrnFdskSingleAutoShow(p->disknr);
      RETURN(rc_ok);
  }
  RETURN(rc_cmd_failed);
}
