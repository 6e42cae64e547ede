// The partition form of the LVM callback: the partition's DLAT entry (made,
// recovered from the signature sector or edited: names, drive letter,
// flags, serial numbers, size and start) and the partition's LVM signature
// sector, created with its reserved area on a volume that has none.
//
// The in-memory records follow a sector only after it was written: the
// values chosen are held here between the phases and committed in phase 2.
#include "fdisk/fdsklvm.h"

#include "lib/abort.h"
#include "lib/args.h"
#include "lib/checksum.h"
#include "lib/window/ovwindow.h"
#include "lib/optvalue.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "partition/diskinfo.h"
#include "partition/identify.h"
#include "partition/iterate.h"
#include "partition/lvm_display.h"
#include "partition/lvmmatch.h"
#include "partition/parttype.h"
#include "store/anchor.h"
#include "store/mediamap.h"
#include "store/geometry.h"
#include "store/sectorio.h"
#include "store/sizefmt.h"
#include "store/store.h"
#include "store/uicalls.h"

#include <cctype>
#include <cstdio>
#include <cstring>

// Holds the reason why a reserved area could not be made. lpSigCheck returns rc_cmd_failed both
// for that and for a sector it merely skips, so the cause is kept separately.
ULONG qrnFdskLvmAreaRc = rc_ok;

namespace
{
// Must equal the default in the disk form, or the two forms would give the same disk different
// serials.
constexpr ULONG LP_DEFAULT_SERIAL = 0xC0DEED00;

// Carries the decisions of the check phase to the later phases. There is a single instance,
// cleared at the start of each check, so the phases for one sector must finish before the check of
// the next begins.
struct LPSTATE
{
  BOOL        newDlat;                       // the DLAT was built in this call
  // The entry was filled from the signature sector.
  BOOL        recovered;
  // Index 0 to 3 of the DLAT entry being edited; 0 for a new DLAT.
  ULONG       entry;
  BOOL        newSig;                        // signature and area built in phase 0
  QRNDISKINFO disk;                          // the header values chosen, for phase 2
  BYTE        read[512];                     // the DLAT as read, its CRC made right
};
LPSTATE lp;

BOOL lpOpt(ULONG code)
{
  return OvaGetOption(OVA_SEL_CURRENT, code) != nullptr;
}

// A serial-number option's value; FALSE when not given.
BOOL lpSerial(const char *name, const char *label, ULONG *value)
{
  ULONG code = OvaLongOptionCode(name);

  // Code 0 means the option name is not known. In both failing cases value stays untouched.
  if ((code == 0) || !lpOpt(code))
  {
    return FALSE;
  }
  *value = (ULONG)OvaOptionNum(OVA_SEL_CURRENT, code, label, 0);
  return TRUE;
}

// A 20-byte name field as a terminated text.
const char *lpName(const char *field, char *out)
{
  // The field may use all 20 bytes without a terminator, so out needs room for 21.
  memcpy(out, field, 20);
  out[20] = 0;
  return out;
}

// Zero-fills first, so no rest of a longer old name remains and whole-sector compares are
// reliable. A 20-character name leaves no terminator.
void lpSetName(char *field, const char *name)
{
  memset(field, 0, 20);
  memcpy(field, name, strnlen(name, 20));
}

// Computed over the zero-padded field, so the same volume name gives the same serial on whichever
// partition it is set.
ULONG lpNameCrc(const char *name)
{
  char field[20];

  lpSetName(field, name);
  return OvCalculateLvmCrc(field, 20);
}

// Disk number in the top hex digit plus the start sector: disk 2 starting at 0x3F gives
// 0x2000003F. The sum is kept to 32 bits.
ULONG lpDefaultPartSerial(const QRNPARTINFO *p)
{
  return (ULONG)p->disknr * 0x10000000u + (ULONG)p->basePsn;
}

// DLAT and signature sectors keep their CRC at offset 8, unlike the feature sectors with theirs at
// 4. The field counts as zero in its own checksum.
void lpSeal(BYTE *sector)
{
  QRN_LE32 *crc = (QRN_LE32 *)(sector + 8);

  *crc = 0;
  *crc = OvCalculateLvmCrc(sector, 512);
}

const char *lpYesNo(BYTE flag)
{
  return flag ? "Yes" : "No ";
}

// The longest text, for auto assign, takes 16 bytes with its terminator, which is the size the
// callers must provide.
void lpLetterText(char letter, char *out)
{
  if (letter == 0)
  {
    strcpy(out, "none (hidden)");
  }
  else if (letter == '*')
  {
    strcpy(out, "* (auto assign)");
  }
  else
  {
    snprintf(out, 16, "%c:", letter);
  }
}

// Turns "e:" into 'E' and keeps '*'. Anything else that does not start with a letter, "-"
// included, gives 0 for no letter.
char lpNewLetter(const char *name)
{
  if (name[0] == '*')
  {
    return '*';
  }
  if ((name[0] == '-') || !isalpha((unsigned char)name[0]))
  {
    return 0;
  }
  return (char)toupper((unsigned char)name[0]);
}

// Finds the first disk with a boot manager; QRNT_NO_LIMIT in bmgrPsn means there is none.
QRNDISKINFO *lpBmgrDisk()
{
  for (USHORT disk = 1; disk <= qrnPartitionableDisks(); disk++)
  {
    QRNDISKINFO *d = qrnGetDiskInfo(disk);

    if ((d != nullptr) && (d->bmgrPsn != QRNT_NO_LIMIT))
    {
      return d;
    }
  }
  return nullptr;
}

// The edits of the callback block on one DLAT entry; prints each change
// when show is set.  Size and start follow the partition only with
// activate.
void lpApplyEntry(S_LVINF *inf, S_LVPART *e, const QRNPARTINFO *p, const QRNCBINFO *cbi, BOOL show)
{
  // Runs twice for each accepted edit: silently on a trial copy in lpDlatCheck, then with output
  // on the real sector in lpDlatApply. Both runs must see the same options and block values, or
  // the sector written would differ from the one that was judged.
  char  a[21];
  ULONG value;

  if ((e->Size != p->sectors) || (e->Start != p->basePsn))
  {
    if (show)
    {
      OvPrint(" Partition start  : 0x%8.8x => 0x%8.8x%s\n", (unsigned)e->Start, (unsigned)p->basePsn,
              cbi->activate ? "" : " NOT changed!");
      OvPrint(" Partition size   : 0x%8.8x => 0x%8.8x%s\n", (unsigned)e->Size, (unsigned)p->sectors,
              cbi->activate ? "" : " NOT changed!");
    }
    if (cbi->activate)
    {
      e->Start = (ULONG)p->basePsn;
      e->Size  = (ULONG)p->sectors;
    }
  }
  if (lpSerial("lvmsnp", "Partition-S#", &value))
  {
    if (show) OvPrint(" LVM partition Id : 0x%8.8x => 0x%8.8x\n", (unsigned)e->PartitionSerial, (unsigned)value);
    e->PartitionSerial = value;
  }
  if (lpSerial("lvmsnv", "Volume-S#", &value))
  {
    if (show) OvPrint(" LVM volume    Id : 0x%8.8x => 0x%8.8x\n", (unsigned)e->VolumeSerial, (unsigned)value);
    e->VolumeSerial = value;
  }
  if (lpSerial("lvmsnd", "ThisDisk-S#", &value))
  {
    if (show) OvPrint(" LVM this disk Id : 0x%8.8x => 0x%8.8x\n", (unsigned)inf->DiskSerial, (unsigned)value);
    inf->DiskSerial = value;
  }
  if (lpSerial("lvmsnb", "BootDisk-S#", &value))
  {
    if (show) OvPrint(" LVM boot disk Id : 0x%8.8x => 0x%8.8x\n", (unsigned)inf->BootDiskSerial, (unsigned)value);
    inf->BootDiskSerial = value;
  }
  if (cbi->vname[0] != 0)
  {
    // A "-" removes the volume and zeroes its serial, even if the serial option was given, because
    // this step runs after that one.
    BOOL remove = (strcmp(cbi->vname, "-") == 0);

    if (show) OvPrint(" Volume    name   : %-20.20s => %s\n", lpName(e->VolumeName, a), remove ? "" : cbi->vname);
    if (remove)
    {
      memset(e->VolumeName, 0, 20);
      e->VolumeSerial = 0;
    }
    else
    {
      lpSetName(e->VolumeName, cbi->vname);
      // An explicit serial wins over the one derived from the name.
      if (!lpSerial("lvmsnv", "Volume-S#", &value))
      {
        e->VolumeSerial = lpNameCrc(cbi->vname);
      }
    }
  }
  if (cbi->pname[0] != 0)
  {
    BOOL remove = (strcmp(cbi->pname, "-") == 0);

    if (show) OvPrint(" Partition name   : %-20.20s => %s\n", lpName(e->PartitionName, a), remove ? "" : cbi->pname);
    if (remove)
    {
      memset(e->PartitionName, 0, 20);
    }
    else
    {
      lpSetName(e->PartitionName, cbi->pname);
      // A serial is made up only where none exists, because the drive links refer to the partition
      // by it.
      if (e->PartitionSerial == 0)
      {
        e->PartitionSerial = lpDefaultPartSerial(p);
      }
    }
  }
  if (cbi->name[0] != 0)
  {
    char letter = lpNewLetter(cbi->name);

    if (show && (letter != e->Letter))
    {
      char from[16];
      char to[16];

      lpLetterText(e->Letter, from);
      lpLetterText(letter, to);
      OvPrint(" Drive letter     : %s => %s\n", from, to);
    }
    e->Letter = letter;
  }
  // 0xFF means the flag was not given, as 0 and 1 are both real values.
  if (cbi->ntype != 0xFF)
  {
    if (show && (e->OnBmMenu != cbi->ntype))
    {
      OvPrint(" On BMGR menu     : %s => %s\n", lpYesNo(e->OnBmMenu), lpYesNo(cbi->ntype));
    }
    e->OnBmMenu = cbi->ntype;
  }
  if (cbi->typeSel != 0xFF)
  {
    if (show && (e->Installable != cbi->typeSel))
    {
      OvPrint(" Installable flag : %s => %s\n", lpYesNo(e->Installable), lpYesNo(cbi->typeSel));
    }
    e->Installable = cbi->typeSel;
  }
}

// The preview of the decision phase; a 20-character name left unchanged
// is cut to 19 here, which is then written back.
void lpPreview(const S_LVPART *e, const QRNPARTINFO *p, QRNCBINFO *cbi)
{
  char   a[21];
  char   text[32];
  USHORT bps = (p->bpsector != 0) ? p->bpsector : 512;

  OvPrint("\n Partition start  : 0x%8.8x for partition %02u  => ", (unsigned)e->Start, (unsigned)p->id);
  if (e->Start == p->basePsn)
  {
    OvPrint("no change");
  }
  else if (cbi->activate)
  {
    OvPrint("0x%8.8x", (unsigned)p->basePsn);
  }
  else
  {
    OvPrint("%sNOT changed!%s", ansi[12], ansi[OV_ANSI_RESET]);
  }
  OvPrint("\n Partition size   : 0x%8.8x = %9.1lf MiB   => ", (unsigned)e->Size,
          (double)e->Size * bps / (1024.0 * 1024.0));
  if (e->Size == p->sectors)
  {
    OvPrint("no change");
  }
  else if (cbi->activate)
  {
    OvPrint("0x%8.8x = %9.1lf MiB", (unsigned)p->sectors, (double)p->sectors * bps / (1024.0 * 1024.0));
  }
  else
  {
    OvPrint("%sNOT changed!%s", ansi[12], ansi[OV_ANSI_RESET]);
  }

  // The value pointers lead into the callback block, so storing through them changes the edit
  // itself and not just the preview.
  struct { const char *label; const char *field; char *value; const char *gone; } names[] = {
    {"Volume    name", e->VolumeName, cbi->vname, "none (delete volume)"},
    {"Partition name", e->PartitionName, cbi->pname, "none (anonymous)"},
  };
  for (auto &n : names)
  {
    OvPrint("\n %s   : %-20.20s         => ", n.label, lpName(n.field, a));
    if (strcmp(n.value, "-") == 0)
    {
      OvPrint("%s", n.gone);
    }
    else if (n.value[0] != 0)
    {
      OvPrint("%s%s", n.value, ((n.field == e->VolumeName) && (e->VolumeSerial == 0)) ? " (create new)" : "");
    }
    else if (n.field[19] != 0)
    {
      // A nonzero 20th byte means the name fills its field. Size 20 leaves 19 characters and a
      // terminator.
      snprintf(n.value, 20, "%.19s", n.field);
      OvPrint("%s (shortened)", n.value);
    }
    else
    {
      OvPrint("no change");
    }
  }

  char old[4] = {(e->Letter != 0) ? e->Letter : '-', (char)((e->Letter != 0) && (e->Letter != '*') ? ':' : ' '), 0};

  OvPrint("\n Drive letter     : %c%c%27.27s=> ", old[0], old[1], "");
  if ((cbi->name[0] != 0) && (lpNewLetter(cbi->name) != e->Letter))
  {
    lpLetterText(lpNewLetter(cbi->name), text);
    OvPrint("%s", text);
  }
  else
  {
    OvPrint("no change");
  }
  OvPrint("\n On BMGR menu     : %s%26.26s=> %s", lpYesNo(e->OnBmMenu), "",
          ((cbi->ntype != 0xFF) && (cbi->ntype != e->OnBmMenu)) ? lpYesNo(cbi->ntype) : "no change");
  OvPrint("\n Installable flag : %s%26.26s=> %s", lpYesNo(e->Installable), "",
          ((cbi->typeSel != 0xFF) && (cbi->typeSel != e->Installable)) ? lpYesNo(cbi->typeSel) : "no change");

  ULONG value;
  // The calls only test whether an option was given; value is not used afterwards.
  BOOL  forced = lpSerial("lvmsnp", "Partition-S#", &value) || lpSerial("lvmsnv", "Volume-S#", &value) ||
                 lpSerial("lvmsnd", "ThisDisk-S#", &value) || lpSerial("lvmsnb", "BootDisk-S#", &value);

  OvPrint("\n Part/Vol/Disk Id : 0x%8.8x/%8.8x/%8.8x => %s", (unsigned)e->PartitionSerial, (unsigned)e->VolumeSerial,
          (unsigned)lp.disk.lvmsnd, forced ? "Forced update\n" : "no change\n");
  if (cbi->Option && cbi->wipeBr && cbi->allBbr && (p->partent.PartitionType != 0x35))
  {
    OvPrint("\n LVM type Sig/BBR : Erase for non LVM type 0x%2.2hx  => Force %sCOMPATIBILITY%s Volume\n",
            (USHORT)p->partent.PartitionType, ansi[12], ansi[OV_ANSI_RESET]);
  }
}

// Discards all four entries and builds a fresh header. It works on the copy in lp.disk, so
// defaults chosen for name and serials stay out of the disk record until lpDlatCommit.
void lpNewDlat(BYTE *sector)
{
  memset(sector, 0, 512);
  memcpy(sector, "\x02RMBPMFD", 8);
  qrnInitLvmDskInfo(sector, &lp.disk);
  lp.newDlat = TRUE;
}

// Default names for an entry that is new, reset, recovered or taken over.
void lpDefaultNames(const S_LVPART *e, const QRNPARTINFO *p, QRNCBINFO *cbi)
{
  // Names go into the callback block, not the entry, so they take the same path as names typed by
  // the user. A name already given or present is not replaced.
  BOOL autoVol = lpOpt('V');
  BYTE type    = p->partent.PartitionType;

  // In a multi run, partition names are made up only with the V option; volume names need that
  // option in either case.
  if ((cbi->pname[0] == 0) && (e->PartitionName[0] == 0) && (autoVol || !cbi->multi))
  {
    if (type == 0x0A)
    {
      snprintf(cbi->pname, 21, "BootManager - P%2.2hu", p->id);
    }
    else
    {
      char size[64] = "";
      const char *s = qrntrSz64XiB(size, "", p->sectors, (p->bpsector != 0) ? p->bpsector : 512, "");

      while (*s == ' ')
      {
        s++;
      }
      snprintf(cbi->pname, 21, "P%2.2hu - %s", p->id, s);
    }
  }
  if ((cbi->vname[0] == 0) && (e->VolumeName[0] == 0) && autoVol)
  {
    if (type == 0x0A)
    {
      strcpy(cbi->vname, "OS2");
    }
    else
    {
      char  descr[32] = "";
      char *d         = descr;

      (void)qrnPartTypeDescription(type, descr);
      while (*d == ' ')
      {
        d++;
      }
      for (size_t n = strlen(d); (n > 0) && (d[n - 1] == ' '); n--)
      {
        d[n - 1] = 0;
      }
      snprintf(cbi->vname, 21, "V%2.2hu - %.11s", p->id, d);   // the description is 9 characters
    }
  }
}

// Finds or makes the DLAT entry for the partition, prepares it in the sector buffer and tests
// whether the edits change anything. rc_ok lets the work phase follow; rc_cmd_failed leaves the
// disk as it is.
ULONG lpDlatCheck(BYTE *sector, QRNPARTINFO *p, QRNDISKINFO *d, QRNCBINFO *cbi)
{
  S_LVINF *inf     = (S_LVINF *)sector;
  BYTE     type    = qrnIdentifySector(qrntPsn2LSN(qrntGetDefaultStore(), cbi->sn), 0, sector);
  const OVA_OPTION *r = OvaGetOption(OVA_SEL_CURRENT, 'r');
  // Recovery is on unless the option explicitly says no. This setting matters only where a DLAT
  // has to be created.
  BOOL     recover = (r == nullptr) || OvaOptionYes(OVA_SEL_CURRENT, 'r');
  // Set when the entry is new or reset, so that names, start and size are filled in without
  // asking.
  BOOL     taken   = TRUE;
  BYTE     before[512];

  memset(&lp, 0, sizeof(lp));
  // A copy, so a refused or failed update leaves the disk record unchanged.
  lp.disk = *d;
  if (type == 'l')
  {
    S_LVPART *e = &inf->Entry[0];

    lpSeal(sector);                            // a damaged CRC is corrected with the edit
    // Copied after sealing, so a wrong CRC alone does not count as a change and does not get the
    // sector written.
    memcpy(before, sector, 512);
    // In a multi run the DLAT of a logical partition is rebuilt from nothing, with entry 0 for the
    // partition.
    if (!p->primary && cbi->multi)
    {
      lpNewDlat(sector);
      lp.recovered = !cbi->wipeBr && qrnInitInfoFromSig(sector, 0, QRN_PHASE_CHECK, p);
    }
    else
    {
      ULONG i;

      // Matching is by start sector alone, so a partition that was resized keeps its entry.
      for (i = 0; (i < 4) && (inf->Entry[i].Start != p->basePsn); i++)
      {
      }
      if (i < 4)
      {
        e     = &inf->Entry[i];
        // A single edit keeps the entry found; a multi run clears it and tries the signature
        // sector, unless signatures are being wiped.
        taken = cbi->multi;
        if (cbi->multi)
        {
          memset(e, 0, sizeof(*e));
          lp.recovered = !cbi->wipeBr && qrnInitInfoFromSig(sector, i, QRN_PHASE_CHECK, p);
        }
      }
      else
      {
        for (i = 0; (i < 4) && (inf->Entry[i].Size != 0); i++)
        {
        }
        // Runs only if no entry is free, and then takes over the first one whose partition no
        // longer exists. If all four have owners, the update is refused.
        for (ULONG k = 0; (i == 4) && (k < 4); k++)
        {
          if (qrnFdskDlatEntry2Part(&inf->Entry[k], cbi->disknr) == nullptr)
          {
            i = k;
          }
        }
        if (i == 4)
        {
          OvPrint("\nNo free entry in the LVM DLAT sector at 0x0%llx for partition %02hu\n",
                  (unsigned long long)cbi->sn, p->id);
          return rc_cmd_failed;
        }
        // Clears what the former owner left, so its names and serials do not pass to this
        // partition.
        memset(&inf->Entry[i], 0, sizeof(S_LVPART));
      }
      lp.entry = i;
    }
  }
  else
  {
    // An all-zero image differs from any DLAT built below, so a new one counts as a change.
    memset(before, 0, 512);
    lpNewDlat(sector);
    lp.recovered = recover && qrnInitInfoFromSig(sector, 0, QRN_PHASE_CHECK, p);
    if (!lp.recovered && (p->partent.PartitionType == 0x07))
    {
      inf->Entry[0].Installable = 1;
    }
    OvPrint("LVM-DLAT sector at: 0x0%llx (%cBR track) created new\n", (unsigned long long)cbi->sn,
            (p->partPsn == 0) ? 'M' : 'E');
  }

  S_LVPART *e = &inf->Entry[lp.entry];

  // The start and size come from the partition record here, replacing those that may have been
  // recovered from an older signature. Setting activate also makes lpApplyEntry treat them as
  // wanted.
  if (taken)
  {
    lpDefaultNames(e, p, cbi);
    e->Size        = (ULONG)p->sectors;
    e->Start       = (ULONG)p->basePsn;
    cbi->activate  = 1;
  }
  cbi->clearFlag = 1;

  BOOL dialog = (ovwa->desktop != 0) && (qrna->promptMode != 0) && !lpOpt(OVA_OPT_LIST);

  if (!qrna->batch && !dialog)
  {
    OvPrint("\nLVMinfo on disk %u : %8.8x   partition: %2.2hu", cbi->disknr, (unsigned)cbi->sn, p->id);
  }
  // An entry that disagrees with the partition tables is brought in line without a question in
  // batch and dialog mode; otherwise the user decides.
  if (!cbi->activate && ((e->Size != p->sectors) || (e->Start != p->basePsn)))
  {
    cbi->activate = qrna->batch || dialog ||
                    OvConfirm(5108, "The size or startsector in the LVM information do not match the information "
                                    "from the partition tables. Synchronize the LVM values ? [Y/N] : ");
  }
  // A result of 2 from the dialog abandons the update. The dialog works on the block, so it must
  // come before the preview and the trial.
  if (dialog && (qrntUi.lvmSetDialog(cbi, sector, e) == 2))
  {
    return rc_cmd_failed;
  }
  if (lpOpt('R'))
  {
    OvPrint("LVM Read-only mode, no changes made!\n");
    return rc_cmd_failed;
  }
  // The preview may shorten names in the block, so it has to run before the trial copy is edited.
  if (!qrna->batch && !cbi->Confirmed)
  {
    lpPreview(e, p, cbi);
  }

  // Applies the edits to a copy and compares whole sectors, so any effective change is noticed and
  // a pointless question is avoided.
  BYTE trial[512];

  memcpy(trial, sector, 512);
  lpApplyEntry((S_LVINF *)trial, &((S_LVINF *)trial)->Entry[lp.entry], p, cbi, FALSE);
  lpSeal(trial);
  if (memcmp(trial, before, 512) == 0)
  {
    return rc_cmd_failed;
  }
  // Kept for lpDlatApply, which makes the same comparison on the real sector.
  memcpy(lp.read, before, 512);
  if (!qrna->batch && !cbi->Confirmed)
  {
    if (!OvConfirm(5109, "Cmd: %s\n\nUpdate LVM values for partition %2.2hu to displayed values ? [Y/N] : ",
                   cbi->string, p->id))
    {
      return rc_cmd_failed;
    }
    cbi->Confirmed = 1;
  }
  return rc_ok;
}

// Needs the sector buffer as lpDlatCheck left it, because a new DLAT or a reset entry exists only
// there. The edits are now made for good and printed.
ULONG lpDlatApply(BYTE *sector, const QRNPARTINFO *p, QRNCBINFO *cbi)
{
  S_LVINF *inf = (S_LVINF *)sector;

  OvPrint("\nLVMinfo on disk %u : 0x%8.8x,  partition: %2.2hu\n", cbi->disknr, (unsigned)cbi->sn, p->id);
  if (lp.recovered)
  {
    OvPrint("Recovered info from signature sector applied ...\n");
  }
  lpApplyEntry(inf, &inf->Entry[lp.entry], p, cbi, TRUE);
  lpSeal(sector);
  // A new DLAT is written in any case; an existing one only if it differs from what was read.
  if (!lp.newDlat && (memcmp(lp.read, sector, 512) == 0))
  {
    OvPrint("No changes to LVM information needed\n");
    return rc_ok;
  }
  lpSeal(sector);
  return rc_pending;
}

void lpDlatCommit(const BYTE *sector, QRNPARTINFO *p, QRNDISKINFO *d)
{
  const S_LVINF *inf = (const S_LVINF *)sector;

  // Copies the whole entry over the members of the partition record that start at lvmsnv. These
  // must keep the order and sizes of S_LVPART; a member added or moved there would corrupt the
  // record.
  memcpy(&p->lvmsnv, &inf->Entry[lp.entry], sizeof(S_LVPART));
  p->lvminfo = 1;
  // The header values are adopted only if this call built the DLAT or the disk had no serial yet.
  if (lp.newDlat || (d->lvmsnd == 0))
  {
    memcpy(d->lvmname, lp.disk.lvmname, sizeof(d->lvmname));
    d->lvmsnd = inf->DiskSerial;
    d->lvmsnb = inf->BootDiskSerial;
  }
  // The first boot disk serial met stays in force, and later signature sectors and DLATs take it
  // over.
  if (qrnLvmBootSerial == 0)
  {
    qrnLvmBootSerial = inf->BootDiskSerial;
  }
  qrna->lvmPresent = 1;
}

// Accepts an existing signature sector or builds a new one, for which the partition must be of
// type 0x35 and no wipe be asked for.
ULONG lpSigCheck(BYTE *sector, QRNPARTINFO *p, QRNDISKINFO *d, QRNCBINFO *cbi)
{
  BYTE type = qrnIdentifySector(qrntPsn2LSN(qrntGetDefaultStore(), cbi->sn), 0, sector);

  memset(&lp, 0, sizeof(lp));
  if ((type != 'L') && (type != 'V'))
  {
    if ((p->partent.PartitionType != 0x35) || cbi->wipeBr)
    {
      // Cleared on these exits, as in lpSigApply, so an earlier yes does not carry over beyond
      // this signature sector.
      cbi->Confirmed = 0;
      return rc_cmd_failed;
    }
    // Keeps the subtraction in qrnInitLvmSigArea from wrapping. With 64 sectors and 63 per track,
    // reserved is 0 + 63 + 0 + 13 = 76, so the partition is refused.
    if (p->sectors < qrnLvmAreaSizes(p->sectors, p->geosect).reserved)
    {
      cbi->Confirmed = 0;
      qrnFdskLvmAreaRc = rc_value_error;
      return rc_cmd_failed;
    }
    // This already writes the fake EBR and feature sectors in the check phase. The signature
    // follows later, so a failure here leaves no new signature pointing to an incomplete area.
    ULONG rc = qrnInitLvmSigArea(sector, p, d);

    if (rc != rc_ok)
    {
      cbi->Confirmed   = 0;
      qrnFdskLvmAreaRc = rc;
      return rc_cmd_failed;
    }
    lp.newSig = TRUE;
    return rc_ok;
  }
  lpSeal(sector);
  // No question is asked for an existing signature; without batch mode it follows only a yes given
  // earlier.
  if (!qrna->batch && !cbi->Confirmed)
  {
    return rc_cmd_failed;
  }
  return rc_ok;
}

// Brings the signature sector in line with the partition and the options. The links are repaired
// before the serial changes, and the CRC is renewed last.
ULONG lpSigApply(BYTE *sector, const QRNPARTINFO *p, const QRNDISKINFO *d, QRNCBINFO *cbi)
{
  S_LVSIG *sig = (S_LVSIG *)sector;
  BYTE     before[512];
  ULONG    value;
  char     a[21];

  cbi->Confirmed = 0;
  OvPrint("\nLVMsign on disk %u : 0x%8.8x,  partition: %2.2hu\n", cbi->disknr, (unsigned)cbi->sn, p->id);
  if (cbi->wipeBr)
  {
    memset(sector, 0xF6, 512);
    OvPrint("Sector CLEARED to : 0xF6 pattern, forcing a Compatibility Volume.\n");
    return rc_pending;
  }
  // Taken before the first edit, so the comparison at the end covers all of them.
  memcpy(before, sector, 512);
  if (cbi->activate)
  {
    if (sig->Sectors != p->sectors)
    {
      OvPrint(" Partition size   : 0x%8.8x => 0x%8.8x\n", (unsigned)sig->Sectors, (unsigned)p->sectors);
      sig->Sectors = (ULONG)p->sectors;
    }
    if (sig->Start != p->basePsn)
    {
      OvPrint(" Partition start  : 0x%8.8x => 0x%8.8x\n", (unsigned)sig->Start, (unsigned)p->basePsn);
      sig->Start = (ULONG)p->basePsn;
    }
    if (sig->End != p->lastPsn)
    {
      // Unsigned arithmetic also serves a shrinking partition. With the end going from 0x1000 to
      // 0xF00, delta is 0xFFFFFF00, and a fake EBR at 0xFC0 wraps round to 0xEC0.
      ULONG delta = (ULONG)p->lastPsn - sig->End;

      OvPrint(" Partition last   : 0x%8.8x => 0x%8.8x\n", (unsigned)sig->End, (unsigned)p->lastPsn);
      sig->End = (ULONG)p->lastPsn;
      if (sig->FakeEbrAllocated)
      {
        OvPrint(" Fake EBR  at Psn : 0x%8.8x => 0x%8.8x\n", (unsigned)sig->FakeEbr, (unsigned)(sig->FakeEbr + delta));
        sig->FakeEbr = sig->FakeEbr + delta;
      }
      for (S_LVFEATURE &f : sig->Feature)
      {
        // Bad-block addresses count from the partition start and need no shift; unused features
        // have size 0.
        if ((f.Size == 0) || (f.Id == QRN_LVM_BAD_BLOCK_REL))
        {
          continue;
        }
        OvPrint(" Feature %3u prim : 0x%8.8x => 0x%8.8x\n", (unsigned)f.Id, (unsigned)f.Primary,
                (unsigned)(f.Primary + delta));
        OvPrint(" Feature %3u sec. : 0x%8.8x => 0x%8.8x\n", (unsigned)f.Id, (unsigned)f.Secondary,
                (unsigned)(f.Secondary + delta));
        f.Primary   = f.Primary + delta;
        f.Secondary = f.Secondary + delta;
      }
    }
  }
  // The old serial is needed to find the links, so it is saved before the sector gets the new one.
  ULONG oldSerial = sig->PartitionSerial;
  BOOL  newPart   = lpSerial("lvmsnp", "Partition-S#", &value);
  // Must be evaluated before the next lpSerial call, which reuses value.
  ULONG partSer   = newPart ? value : oldSerial;
  BOOL  newDisk   = lpSerial("lvmsnd", "ThisDisk-S#", &value);
  ULONG diskSer   = newDisk ? value : d->lvmsnd;

  if ((newPart || newDisk) && (partSer != oldSerial))
  {
    // Runs after the address shift above, so the links are looked for at the updated positions, in
    // both copies.
    for (const S_LVFEATURE &f : sig->Feature)
    {
      if ((f.Id == QRN_LVM_DRIVE_LINKING) && (f.Size != 0))
      {
        (void)qrnFdskLvmSetDriveLink(f.Primary, diskSer, partSer, oldSerial);
        (void)qrnFdskLvmSetDriveLink(f.Secondary, diskSer, partSer, oldSerial);
      }
    }
  }
  if (newPart)
  {
    sig->PartitionSerial = partSer;
  }
  if (lpSerial("lvmsnv", "Volume-S#", &value))
  {
    sig->VolumeSerial = value;
  }
  if (lpSerial("lvmsnb", "BootDisk-S#", &value))
  {
    sig->BootDiskSerial = value;
  }
  if (cbi->vname[0] != 0)
  {
    if (strcmp(cbi->vname, "-") == 0)
    {
      OvPrint(" Volume    name   : %-20.20s => none (delete volume)\n", lpName(sig->VolumeName, a));
      memset(sig->VolumeName, 0, 20);
      // Comes after the serial option, so deleting the volume wins over a serial given with it.
      sig->VolumeSerial = 0;
      memcpy(sig->Signature, "BBRemove", 8);
    }
    else
    {
      // The call fills a with the old name, which the message below prints; the field itself is
      // overwritten afterwards.
      if (strcmp(lpName(sig->VolumeName, a), cbi->vname) != 0)
      {
        OvPrint(" Volume    name   : %-20.20s => %s\n", a, cbi->vname);
      }
      lpSetName(sig->VolumeName, cbi->vname);
      // Taken from the partition record, which lpDlatCommit refreshes from the DLAT. The DLAT must
      // therefore be handled first for both sectors to carry the same volume serial.
      sig->VolumeSerial = p->lvmsnv;
    }
  }
  if (cbi->pname[0] != 0)
  {
    if (strcmp(cbi->pname, "-") == 0)
    {
      OvPrint(" Partition name   : %-20.20s => none (noname)\n", lpName(sig->PartitionName, a));
      memset(sig->PartitionName, 0, 20);
    }
    else
    {
      if (strcmp(lpName(sig->PartitionName, a), cbi->pname) != 0)
      {
        OvPrint(" Partition name   : %-20.20s => %s\n", a, cbi->pname);
      }
      lpSetName(sig->PartitionName, cbi->pname);
      if (sig->PartitionSerial == 0)
      {
        // Prefers the serial the partition record already has, so that the signature and the DLAT
        // agree.
        sig->PartitionSerial = (p->lvmsnp != 0) ? p->lvmsnp : lpDefaultPartSerial(p);
      }
    }
  }
  if (cbi->name[0] != 0)
  {
    sig->Letter = lpNewLetter(cbi->name);
  }
  // A signature built in the check phase exists only in memory, so it is written even if the edits
  // changed nothing.
  if (!lp.newSig && (memcmp(before, sector, 512) == 0))
  {
    OvPrint("No changes to LVM signature-sector needed.\n");
    return rc_ok;
  }
  lpSeal(sector);
  return rc_pending;
}
}

// Fills the DLAT header from the disk record and completes the record where it lacks values, so d
// is changed too. The CRC is left to the caller.
void qrnInitLvmDskInfo(BYTE *dlat, QRNDISKINFO *d)
{
  S_LVINF *inf = (S_LVINF *)dlat;

  ENTER();
  // A record without a disk serial gets a new name even if it holds one.
  if ((d->lvmname[0] == 0) || (d->lvmname[2] == ' ') || (d->lvmsnd == 0))
  {
    char name[64] = "";

    if (OvaGetOption(OVA_SEL_CURRENT, 'n') != nullptr)
    {
      snprintf(name, 20, "%s", OvaOptionStr(OVA_SEL_CURRENT, 'n', nullptr, ""));
    }
    // With no name from the option, one is made from media type, disk number and size, cut to 20
    // characters.
    if (name[0] == 0)
    {
      char        size[64] = "";
      const char *s        = qrntrSz64XiB(size, "", d->sectors, (d->bpsector != 0) ? d->bpsector : 512, "");

      while (*s == ' ')
      {
        s++;
      }
      snprintf(name, 21, "%sDisk%hu - %s", qrnMediaTypeDescr(qrnDid2DiskType(d->disknr)), d->disknr, s);
    }
    memset(d->lvmname, 0, sizeof(d->lvmname));
    memcpy(d->lvmname, name, strnlen(name, 20));
  }
  memset(inf->DiskName, 0, 20);
  // Copies at most 19 characters, so the name in the DLAT always keeps a zero at its end.
  memcpy(inf->DiskName, d->lvmname, strnlen(d->lvmname, 19));
  if (d->lvmsnd == 0)
  {
    d->lvmsnd = LP_DEFAULT_SERIAL + d->disknr;
  }
  if (d->lvmsnb == 0)
  {
    QRNDISKINFO *bm = lpBmgrDisk();

    // With no serial in the disk record, the boot disk serial in force is used, then the number of
    // the first disk with a boot manager, then 0.
    d->lvmsnb = (qrnLvmBootSerial != 0) ? qrnLvmBootSerial : ((bm != nullptr) ? bm->disknr : 0);
  }
  inf->DiskSerial     = d->lvmsnd;
  inf->BootDiskSerial = d->lvmsnb;
  inf->Cylinders      = d->geocyls;
  inf->Heads          = d->geohead;
  inf->Sectors        = d->geosect;
  VRETURN();
}

// Fills entry n from the signature in the partition's last sector and also takes over the boot
// disk serial. On FALSE the DLAT is untouched; on TRUE the caller still has to seal it.
BOOL qrnInitInfoFromSig(BYTE *dlat, ULONG n, ULONG phase, const QRNPARTINFO *p)
{
  S_LVINF *inf   = (S_LVINF *)dlat;
  ULONG    store = qrntGetDefaultStore();
  BYTE     buf[4096];
  ULONG    done = 0;

  ENTER();
  // The sector is read into a 4096-byte buffer on the stack, so larger sectors are refused before
  // the read.
  if ((phase > QRN_PHASE_WORK) || (n >= 4) || (qrntGetSectorSize(store) > sizeof(buf)) ||
      (qrntPsnReadCount(store, p->lastPsn, 1, &done, buf) != rc_ok))
  {
    BRETURN(FALSE);
  }
  BYTE type = qrnIdentifySector(qrntPsn2LSN(store, p->lastPsn), 0, buf);

  if ((type != 'L') && (type != 'V'))
  {
    BRETURN(FALSE);
  }
  const S_LVSIG *sig = (const S_LVSIG *)buf;
  S_LVPART      *e   = &inf->Entry[n];
  char           a[21];

  e->VolumeSerial    = sig->VolumeSerial;
  e->PartitionSerial = sig->PartitionSerial;
  e->Start           = sig->Start;
  e->Size            = sig->Sectors;
  e->Letter          = sig->Letter;
  memcpy(e->PartitionName, sig->PartitionName, 20);
  memcpy(e->VolumeName, sig->VolumeName, 20);
  inf->BootDiskSerial = sig->BootDiskSerial;
  if (phase == QRN_PHASE_CHECK)
  {
    OvPrint("LVM info recovered from LVM-sig sector at 0x%8.8x.\n", (unsigned)p->lastPsn);
    OvPrint(" Volume    name   : %-25.25s  Id : 0x%8.8x\n", lpName(e->VolumeName, a), (unsigned)e->VolumeSerial);
    OvPrint(" Partition name   : %-25.25s  Id : 0x%8.8x\n", lpName(e->PartitionName, a),
            (unsigned)e->PartitionSerial);
    OvPrint(" Drive letter     : %c%c\n", (e->Letter != 0) ? e->Letter : '-', (e->Letter != 0) ? ':' : ' ');
    // The signature supplies no menu flag in this function, so this shows what the entry already
    // held.
    OvPrint(" On BMGR menu     : %s\n", lpYesNo(e->OnBmMenu));
  }
  BRETURN(TRUE);
}

// Tells by its position whether the sector is the signature or the DLAT, and passes the phase on
// to the matching step.
ULONG qrnFdskLvmSetPartInfo(BYTE *sector, ULONG phase, QRNCBINFO *cbi)
{
  QRNPARTINFO *p = cbi->partInfo;
  QRNDISKINFO *d = qrnGetDiskInfo(p->disknr);
  BOOL         sigPos;

  ENTER();
  if (d == nullptr)
  {
    RETURN(rc_cmd_failed);
  }
  // Rests on position, type and options but not on contents, so the choice stays the same in the
  // later phases even after the sector has been wiped.
  sigPos = (cbi->sn == p->lastPsn) && ((p->partent.PartitionType == 0x35) || cbi->allBbr);
  // The DLAT is the last sector of the track that holds the partition table: with partPsn 0 and 63
  // sectors per track, sector 62. Any other position is refused.
  if (!sigPos && (cbi->sn != p->partPsn + p->geosect - 1))
  {
    RETURN(rc_cmd_failed);
  }
  switch (phase)
  {
    case QRN_PHASE_CHECK:
      RETURN(sigPos ? lpSigCheck(sector, p, d, cbi) : lpDlatCheck(sector, p, d, cbi));

    case QRN_PHASE_WORK:
      RETURN(sigPos ? lpSigApply(sector, p, d, cbi) : lpDlatApply(sector, p, cbi));

    case QRN_PHASE_AFTER:
      // Only the DLAT updates the in-memory records; a written signature needs no further step.
      if (!sigPos)
      {
        lpDlatCommit(sector, p, d);
      }
      RETURN(rc_ok);
  }
  RETURN(rc_cmd_failed);
}
