// IBM Boot Manager names: the 16-byte menu entries of primaries in the
// Boot Manager's data sectors, and the name a logical carries in its EBR.
//
// Menu entry (data sectors, 3 sectors from Boot Manager start + 3):
//   0x00  1  (disk number - 1) | status byte of the table entry
//   0x01  3  begin CHS of the table entry
//   0x04  1  1 named (on the menu), 0 not
//   0x05  9  name, 8 characters and a terminator; unnamed: start as %8.8x
// EBR of a logical:
//   0x18A 1  1 named
//   0x18B 9  name and terminator; unnamed: the partition's start as %8.8x
//   0x194 9  base of the next EBR as %8.8x and terminator, zeros at the end
#include "fdisk/fdskedit.h"
#include "fdisk/fdisk.h"

#include "lib/abort.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "partition/diskinfo.h"
#include "partition/iterate.h"
#include "partition/luks_cs_bmgr_display.h"
#include "partition/partarg.h"
#include "partition/ptentry.h"
#include "partition/sdutil.h"
#include "store/anchor.h"

#include <cstdio>
#include <cstring>

namespace
{
constexpr ULONG BM_NAME_LEN   = 8;
constexpr ULONG BM_MENU_SECTS = 3;             // data sectors after the boot area
constexpr ULONG BM_MENU_AT    = 3;
constexpr ULONG EBR_BM_FLAG   = 394;
constexpr ULONG EBR_BM_NAME   = 395;
constexpr ULONG EBR_BM_NEXT   = 404;
constexpr ULONG BMI_FLAG      = 4;
constexpr ULONG BMI_NAME      = 5;

// Blank-padded and cut to the 8 characters the menu shows.
void bmPadName(const char *name, char *out)
{
  snprintf(out, BM_NAME_LEN + 1, "%-8.8s", name);
}

// Writes an unnamed entry's placeholder: the start sector in hex.
void bmStartText(BYTE *at, ULN64 start)
{
  char text[BM_NAME_LEN + 8];

  snprintf(text, sizeof(text), "%8.8x", (unsigned)start);
  memcpy(at, text, BM_NAME_LEN);
  at[BM_NAME_LEN] = 0;
}
}

ULONG qrnFdskSetPriBm(QRNPARTINFO *p, const char *name, BOOL confirmed)
{
  QRNCBINFO    cbi;
  QRNDISKINFO *d;
  USHORT       current;
  ULONG        rc;

  ENTER();
  if (qrna->bmgrDisk == 0)
  {
    if ((name != nullptr) && (name[0] != 0))
    {
      OvPrint("There is no bootmanager menu to set the name in ...\nThe specified name '%s' will be ignored.\n",
              name);
    }
    RETURN(rc_ok);
  }
  d = qrnGetDiskInfo(qrna->bmgrDisk);
  if ((d == nullptr) || (d->bmgrPsn == QRNT_NO_LIMIT))
  {
    RETURN(rc_ok);
  }
  current = qrnParseDiskSpec(".", nullptr);
  qrnPrepareCbInfo(&cbi);
  cbi.Confirmed = confirmed;
  cbi.disknr    = qrna->bmgrDisk;
  cbi.partInfo  = p;
  cbi.sn        = d->bmgrPsn + BM_MENU_AT;
  cbi.nr        = BM_MENU_SECTS;
  if (name == nullptr)
  {
    cbi.Option = 1;
    cbi.Flag   = 1;
  }
  else if (name[0] == 0)
  {
    cbi.Option = 1;
  }
  else
  {
    bmPadName(name, cbi.string);
  }
  rc = qrnExecOnSectors(qrnFdskPriBmName, &cbi);
  if ((current != 0) && (current != qrnParseDiskSpec(".", nullptr)))
  {
    (void)qrnSelectDisk(current, FALSE, FALSE);
  }
  RETURN(rc);
}

ULONG qrnFdskPriBmName(BYTE *sectors, ULONG phase, QRNCBINFO *cbi)
{
  QRNPARTINFO *p = cbi->partInfo;
  ULONG        index;
  BYTE        *e;

  ENTER();
  if ((p == nullptr) || !qrnFdskGetBmiIndex(p->disknr, &p->partent, sectors, &index))
  {
    OvPrint("Required existing/free entry not found in BMGR info!\n%s",
            (cbi->Option && cbi->Flag) ? "Partition deleted, but some BMGR info is remaining\n"
                                       : "BMGR info for this partition is not created/updated\n");
    RETURN(rc_ok);
  }
  e = sectors + index * QRN_BMI_ENTRY_SIZE;
  switch (phase)
  {
    case QRN_PHASE_CHECK:
      if (!qrna->batch && !cbi->Confirmed)
      {
        char current[BM_NAME_LEN + 1];

        memcpy(current, e + BMI_NAME, BM_NAME_LEN);
        current[BM_NAME_LEN] = 0;
        if (!OvConfirm(5061, "%s '%s' for partition %02u (%s) ? [Y/N] : ",
                       !cbi->Option ? "Set as BM-name" : (cbi->Flag ? "Delete BM-info" : "Remove BM-name"),
                       cbi->Option ? current : cbi->string, p->id, p->drive))
        {
          RETURN(rc_cmd_failed);
        }
      }
      RETURN(rc_ok);

    case QRN_PHASE_WORK:
      if (cbi->Flag)
      {
        memset(e, 0, QRN_BMI_ENTRY_SIZE);
      }
      else
      {
        const BYTE *raw = (const BYTE *)&p->partent;

        e[0] = (BYTE)((p->disknr - 1) | p->partent.Status);
        memcpy(e + 1, raw + 1, 3);
        if (cbi->Option)
        {
          e[BMI_FLAG] = 0;
          bmStartText(e + BMI_NAME, p->basePsn);
        }
        else
        {
          e[BMI_FLAG] = 1;
          memcpy(e + BMI_NAME, cbi->string, BM_NAME_LEN);
          e[BMI_NAME + BM_NAME_LEN] = 0;
        }
      }
      RETURN(rc_pending);

    case QRN_PHASE_AFTER:
      qrnFdskSingleAutoShow(p->disknr);
      RETURN(rc_ok);
  }
  RETURN(rc_cmd_failed);
}

ULONG qrnFdskSetLogBm(QRNPARTINFO *p, const char *name, BOOL confirmed)
{
  QRNCBINFO cbi;

  ENTER();
  if ((name != nullptr) && (name[0] != 0) && (qrna->bmgrDisk == 0))
  {
    OvPrint("WARNING: There is currently no active BMGR menu ...\n");
  }
  qrnPrepareCbInfo(&cbi);
  cbi.Confirmed = confirmed;
  cbi.disknr    = p->disknr;
  if ((name != nullptr) && (name[0] != 0))
  {
    bmPadName(name, cbi.string);
  }
  else
  {
    cbi.Option = 1;
  }
  RETURN(qrnExecOnBootRec(p, p->disknr, qrnFdskLogBmName, &cbi));
}

ULONG qrnFdskLogBmName(QRNPARTINFO *p, BYTE *sector, ULONG phase, QRNCBINFO *cbi)
{
  S_PARTENTRY *e;

  ENTER();
  if ((p->partnr >= QRN_PT_ENTRIES) || (p->tablenr == QRN_TABLE_GPT) || (p->tablenr == QRN_TABLE_APPLE))
  {
    RETURN(rc_cmd_failed);
  }
  e = (S_PARTENTRY *)(sector + QRN_PT_TABLE + p->partnr * sizeof(S_PARTENTRY));
  switch (phase)
  {
    case QRN_PHASE_CHECK:
      if (!qrna->batch && !cbi->Confirmed &&
          !OvConfirm(5066, "%s '%8.8s' for partition %02u (%s) ? [Y/N] : ",
                     cbi->Option ? "Remove BM-name" : "Set as BM-name",
                     cbi->Option ? (const char *)sector + EBR_BM_NAME : cbi->string, p->id, p->drive))
      {
        RETURN(rc_cmd_failed);
      }
      RETURN(rc_ok);

    case QRN_PHASE_WORK:
    {
      const QRNPARTINFO *own  = p->ebrLink;
      const QRNPARTINFO *next = (own != nullptr) ? own->ebrLink : nullptr;

      if (cbi->Option)
      {
        sector[EBR_BM_FLAG] = 0;
        bmStartText(sector + EBR_BM_NAME, p->basePsn);
        e->Status = 0;
      }
      else
      {
        sector[EBR_BM_FLAG] = 1;
        memcpy(sector + EBR_BM_NAME, cbi->string, BM_NAME_LEN);
        sector[EBR_BM_NAME + BM_NAME_LEN] = 0;
        e->Status = 0x80;
      }
      if (next != nullptr)
      {
        bmStartText(sector + EBR_BM_NEXT, next->basePsn);
      }
      else
      {
        memset(sector + EBR_BM_NEXT, 0, BM_NAME_LEN + 1);
      }
      RETURN(rc_pending);
    }

    case QRN_PHASE_AFTER:
      qrnFdskSingleAutoShow(p->disknr);
      RETURN(rc_ok);
  }
  RETURN(rc_cmd_failed);
}
