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
#include "fdisk/fdskfix.h"

#include "lib/abort.h"
#include "lib/args.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "partition/diskinfo.h"
#include "partition/iterate.h"
#include "partition/luks_cs_bmgr_display.h"
#include "partition/partarg.h"
#include "partition/ptentry.h"
#include "partition/selectdisk.h"
#include "store/anchor.h"

#include <cstdio>
#include <cstring>

namespace
{
constexpr ULONG BM_NAME_LEN   = 8;
constexpr ULONG BM_MENU_SECTS = 3;             // data sectors after the boot area
constexpr ULONG BM_MENU_AT    = 3;
// In hex these are the 0x18A, 0x18B and 0x194 of the layout above. The name and its terminator
// take bytes 395 to 403, so the next-EBR text starts directly behind them and a longer name would
// run into it.
constexpr ULONG EBR_BM_FLAG   = 394;
constexpr ULONG EBR_BM_NAME   = 395;
constexpr ULONG EBR_BM_NEXT   = 404;
constexpr ULONG BMI_FLAG      = 4;
constexpr ULONG BMI_NAME      = 5;

// Blank-padded and cut to the 8 characters the menu shows.
void bmPadName(const char *name, char *out)
{
  // The caller's buffer needs 9 bytes. "DOS" becomes DOS plus five blanks, and "LINUXROOT" is cut
  // to "LINUXROO".
  snprintf(out, BM_NAME_LEN + 1, "%-8.8s", name);
}

// Writes an unnamed entry's placeholder: the start sector in hex.
void bmStartText(BYTE *at, ULN64 start)
{
  char text[BM_NAME_LEN + 8];

  // The cast keeps the low 32 bits, so the text is exactly 8 digits and the copy below takes all
  // of it: sector 0x800 gives "00000800". With the terminator, 9 bytes are written at the target.
  snprintf(text, sizeof(text), "%8.8x", (unsigned)start);
  memcpy(at, text, BM_NAME_LEN);
  at[BM_NAME_LEN] = 0;
}
}

// The name selects one of three requests, passed on in Option and Flag: nullptr wipes the whole
// menu entry (both set), an empty string keeps the entry but unnamed (Option alone), and other
// text becomes the name (neither set). qrnFdskPriBmName reads them in the same way, so the two
// must change together.
ULONG qrnFdskSetPriBm(QRNPARTINFO *p, const char *name, BOOL confirmed)
{
  QRNCBINFO    cbi;
  QRNDISKINFO *d;
  USHORT       current;
  ULONG        rc;

  ENTER();
  // Having no menu is not an error: the result is rc_ok, so a caller working on a partition can
  // carry on. The message appears only when a real name would be lost.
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
  // The work below is done on the Boot Manager's disk, which need not be the current one. The
  // current disk is remembered here and selected again afterwards if it has changed.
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

// Runs once per phase on the data sectors that qrnFdskSetPriBm asked for. The entry is looked up
// again each time, so nothing is carried over between phases. In the work phase rc_pending reports
// a changed buffer.
ULONG qrnFdskPriBmName(BYTE *sectors, ULONG phase, QRNCBINFO *cbi)
{
  QRNPARTINFO *p = cbi->partInfo;
  ULONG        index;
  BYTE        *e;

  ENTER();
  // When the menu has no matching or free entry, this prints a message and returns rc_ok, leaving
  // the sectors untouched. The message differs for a wipe, where old menu data stays behind.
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

        // The stored name is copied and terminated here, because the bytes on disk may lack a
        // terminator.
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

        // Disk number and status share one byte: disk 2 with status 0x80 gives 1 | 0x80 = 0x81.
        // The three bytes copied next are the begin CHS, which follows the status byte in the
        // table entry.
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

// Unlike the primary case, nullptr and an empty string mean the same here: remove the name. A
// missing Boot Manager menu only causes a warning, since the name is kept in the partition's own
// EBR and is written anyway.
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
  // The sector must hold an MBR-style table with p->partnr as a valid slot. GPT and Apple
  // partitions are refused, as the offset computed below would not point at their entries.
  if ((p->partnr >= QRN_PT_ENTRIES) || (p->tablenr == QRN_TABLE_GPT) || (p->tablenr == QRN_TABLE_APPLE))
  {
    RETURN(rc_cmd_failed);
  }
  e = (S_PARTENTRY *)(sector + QRN_PT_TABLE + p->partnr * sizeof(S_PARTENTRY));
  switch (phase)
  {
    case QRN_PHASE_CHECK:
      // The precision in %8.8s stops the read after 8 characters, so the name can be shown
      // straight from the sector even without a terminator.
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
      // The first link leads to the EBR record that belongs to this partition, the second to the
      // one after it in the chain. At the end of the chain there is no second record, and the
      // 9-byte field is zeroed instead.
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

namespace
{
// The Boot Manager boot area (9 sectors from its first sector).
constexpr ULONG BMB_SECTORS    = 9;
constexpr ULONG BMB_SPC        = 0x0D;
constexpr ULONG BMB_RESERVED   = 0x0E;
constexpr ULONG BMB_HIDDEN32   = 0x11;
constexpr ULONG BMB_DATA_CHS   = 0x4D;      // 16-bit cylinder/sector, head at 0x4C
constexpr ULONG BMB_DATA_HEAD  = 0x4C;
constexpr ULONG BMB_BOOT_CHS   = 0x51;      // 16-bit cylinder/sector, head at 0x54
constexpr ULONG BMB_BOOT_HEAD  = 0x54;
constexpr ULONG BMB_FSTEXT     = 0x36;
constexpr ULONG BMB_I13X_CHECK = 0xE0;
constexpr ULONG BMB_VERSION    = 0xE1;
// Offsets count from the first boot sector. 0x106B is 4203, which lies in the ninth 512-byte
// sector, so reading fewer than BMB_SECTORS would leave the marks outside the buffer.
constexpr ULONG BMB_MARK_LOW   = 0x1069;
constexpr ULONG BMB_MARK_HIGH  = 0x106B;
constexpr USHORT BMB_W2K_RESERVED = 30;

// TRUE in a member means that value needs changing, not that it is good.
struct BmTests
{
  BOOL reserved;                   // fewer than 30: CHKDSK of Windows 2000 may damage it
  BOOL bootChs;
  BOOL dataChs;
  BOOL i13x;
};

BmTests bmTest(BYTE *s, ULN64 start)
{
  BOOL wantI13x = (OvaGetOption(OVA_SEL_CURRENT, qrnFdskLongOption("I13X")) != nullptr);
  BmTests t;

  // The reserved count is a little-endian word, built from its two bytes. 29 is reported as too
  // low, 30 passes.
  t.reserved = ((USHORT)(s[BMB_RESERVED] | (s[BMB_RESERVED + 1] << 8)) < BMB_W2K_RESERVED);
  // With no label and FALSE, the CHS calls here only compare; the work phase repeats them with a
  // label and TRUE to store new values. The data area is checked against the sector after the boot
  // sector.
  t.bootChs  = qrnFixChsI13Changed(nullptr, FALSE, start, (QRN_LE16 *)(s + BMB_BOOT_CHS), s + BMB_BOOT_HEAD);
  t.dataChs  = qrnFixChsI13Changed(nullptr, FALSE, start + 1, (QRN_LE16 *)(s + BMB_DATA_CHS), s + BMB_DATA_HEAD);
  // The wanted state depends on the I13X option: with it a byte of 0xEB is wrong, without it
  // anything other than 0xEB is wrong. The same boot sector can therefore pass or fail depending
  // on the command line.
  t.i13x     = wantI13x ? (s[BMB_I13X_CHECK] == 0xEB) : (s[BMB_I13X_CHECK] != 0xEB);
  return t;
}
}

ULONG qrnFdskBmgrFixBootSec(USHORT disk, BOOL confirmed)
{
  QRNDISKINFO *d;
  QRNCBINFO    cbi;

  ENTER();
  // Disk 0 stands for whichever disk has the Boot Manager. If none is known it stays 0, and the
  // message then says "any disk"; a different disk from the Boot Manager's is reported by its
  // number.
  if (disk == 0)
  {
    disk = qrna->bmgrDisk;
  }
  d = qrnGetDiskInfo(disk);
  if ((d == nullptr) || (d->bmgrPsn == QRNT_NO_LIMIT) || (qrna->bmgrDisk == 0) || (disk != qrna->bmgrDisk))
  {
    OvPrint("There is no bootmanager present on ");
    if ((disk == 0) || (disk == qrna->bmgrDisk))
    {
      OvPrint("any disk\n");
    }
    else
    {
      OvPrint("disk %u\n", disk);
    }
    RETURN(rc_not_found);
  }
  qrnPrepareCbInfo(&cbi);
  cbi.disknr    = disk;
  cbi.Confirmed = confirmed;
  cbi.sn        = d->bmgrPsn;
  cbi.nr        = BMB_SECTORS;
  RETURN(qrnExecOnSectors(qrnFdskBmFixBootW2K, &cbi));
}

ULONG qrnFdskBmFixBootW2K(BYTE *s, ULONG phase, QRNCBINFO *cbi)
{
  // The tests run anew in every phase, so the work phase judges the buffer it is about to change
  // and not the result of the check phase.
  BmTests t = bmTest(s, cbi->sn);
  BOOL    wrong = t.reserved || t.bootChs || t.dataChs || t.i13x;

  ENTER();
  switch (phase)
  {
    case QRN_PHASE_CHECK:
    {
      char text[1024];

      snprintf(text, sizeof(text),
               "BMGR disk : %hu, W2K CHKDSK survival and CHS value check.\n\n"
               "Bootsector shows %2hu reserved sectors: %sW2K-proof      %s\n"
               "CHS values for BOOT are %svalid for BMGR location      %s\n"
               "CHS values for DATA are %svalid for BMGR location      %s\n"
               "I13X capable MBR code %srequired to boot > Cyl-1024    %s",
               cbi->disknr, (USHORT)(s[BMB_RESERVED] | (s[BMB_RESERVED + 1] << 8)), t.reserved ? "NOT " : "",
               t.reserved ? "fix!" : "    OK", t.bootChs ? "NOT " : "", t.bootChs ? "fix!" : "    OK",
               t.dataChs ? "NOT " : "", t.dataChs ? "fix!" : "    OK", (s[BMB_I13X_CHECK] == 0xEB) ? "NOT " : " is ",
               t.i13x ? "change?" : "OK?");
      // No question is asked when nothing is wrong, in batch mode or when already confirmed; the
      // report is still printed.
      if (!wrong || qrna->batch || cbi->Confirmed)
      {
        OvPrint("%s\n", text);
        RETURN(rc_ok);
      }
      RETURN(OvConfirm(5056, "%s\n\nUpdate the bootsector ? [Y/N] : ", text) ? rc_ok : rc_cmd_failed);
    }

    case QRN_PHASE_WORK:
      if (!wrong)
      {
        OvPrint("\nNo change needed ...\n");
        RETURN(rc_ok);
      }
      if (t.reserved)
      {
        s[BMB_SPC]              = 0;
        s[BMB_RESERVED]         = (BYTE)BMB_W2K_RESERVED;
        s[BMB_RESERVED + 1]     = 0;
        // These four bytes start at 0x11. The text set below fills exactly 8 bytes and has no
        // terminator.
        memset(s + BMB_HIDDEN32, 0, 4);
        memcpy(s + BMB_FSTEXT, "BMGR    ", 8);
      }
      if (t.bootChs)
      {
        (void)qrnFixChsI13Changed("CHS BM Bootsector : ", TRUE, cbi->sn, (QRN_LE16 *)(s + BMB_BOOT_CHS),
                                  s + BMB_BOOT_HEAD);
      }
      if (t.dataChs)
      {
        (void)qrnFixChsI13Changed("CHS BM Datasector : ", TRUE, cbi->sn + 1, (QRN_LE16 *)(s + BMB_DATA_CHS),
                                  s + BMB_DATA_HEAD);
      }
      if (t.i13x)
      {
        BOOL  wantI13x = (OvaGetOption(OVA_SEL_CURRENT, qrnFdskLongOption("I13X")) != nullptr);
        // An 'X' at one of two positions shows which code layout is present, and the patch starts
        // one byte behind it: 0x106B gives 0x106C, 0x1069 gives 0x106A. The higher mark is tried
        // first, and 0 means neither was found.
        ULONG patch    = (s[BMB_MARK_HIGH] == 'X') ? 0x106C : (s[BMB_MARK_LOW] == 'X') ? 0x106A : 0;

        if ((s[BMB_VERSION] == 0x38) && (patch != 0))
        {
          OvPrint(wantI13x ? "I13X-capable BMGR code, requires I13X capable MBR too!\n"
                           : "I13X-capable BMGR code, no I13X check (allow GRUB etc).\n");
          // The check byte and the two bytes at the patch position are set as a group for the
          // chosen variant. Both values written here satisfy the i13x test of bmTest for the same
          // option, so a second run finds nothing to change.
          s[BMB_I13X_CHECK] = wantI13x ? 0x74 : 0xEB;
          s[patch]          = wantI13x ? 0x75 : 0x90;
          s[patch + 1]      = wantI13x ? 0x4B : 0x90;
        }
        else
        {
          OvPrint("I13X-capable BMGR code not detected, fix not possible.\n");
        }
      }
      RETURN(rc_pending);

    case QRN_PHASE_AFTER:
      OvPrint("\nIBM BMGR bootsector CHS-consistent, W2K CHKDSK proof, and I13X capability set.\n");
      RETURN(rc_ok);
  }
  RETURN(rc_cmd_failed);
}
