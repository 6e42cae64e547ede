// The LVM command and the LVM walk of PLIST, which shows every MBR/EBR,
// DLAT and LVM signature sector the LVM iteration reaches and remembers it
// in the sector list.
#include "fdisk/fdsklvm.h"
#include "fdisk/fdisk.h"

#include "lib/keys.h"
#include "lib/abort.h"

#include "lib/args.h"
#include "lib/memory.h"
#include "lib/optvalue.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "partition/identify.h"
#include "partition/diskinfo.h"
#include "partition/iterate.h"
#include "partition/lvm_display.h"
#include "partition/partarg.h"
#include "partition/ptentry.h"
#include "partition/selectdisk.h"
#include "partition/snlist.h"
#include "store/anchor.h"
#include "store/cmdtext.h"
#include "store/geometry.h"
#include "store/modecalls.h"
#include "store/readdisplay.h"
#include "store/sectorio.h"
#include "store/store.h"
#include "store/uicalls.h"
#include "tools/hexedit.h"

#include <cctype>
#include <cstdio>
#include <cstring>

ULONG qrnFdskLvmWalk(BYTE *sector, ULONG phase, QRNCBINFO *cbi)
{
  ENTER();
  if (phase == QRN_PHASE_WORK)
  {
    ULONG store = qrntGetDefaultStore();
    // The display and identify calls take a logical sector number of the current store, while the
    // iteration and the sector list work with the physical one in cbi->sn, so both forms are
    // needed here.
    ULN64 lsn   = qrntPsn2LSN(store, cbi->sn);
    // A result of 0 means the sector was not recognised. It needs its own test below, because
    // strchr also matches the terminating zero of its string and would accept every unknown
    // sector.
    BYTE  type  = qrnIdentifySector(lsn, 0, sector);

    // tables, DLATs, LVM signatures (also of deleted volumes) and the
    // drive-link and bad-block feature sectors
    if ((type != 0) && (strchr("relLVpPqQ", type) != nullptr))
    {
      OvPrint("\n");
      (void)qrnReadAnDisplay(lsn, 0, &type);
      (void)qrnAdd2List(cbi->sn, 0);
    }
  }
  RETURN(rc_ok);
}

namespace
{
// The table has no closing nullptr: qrnFdskCmdLvm walks it with a range-based for and prints each
// entry with %s, so a null entry added here would be passed to the print call.
const char *cmdLvm[] = {
  "",
  "Set one or more LVM related values for selected partition(s), or disk(s)",
  "",
  " Usage: LVM [pid | *] -d:nr -v:volume -p:part -l:drive -m:menu",
  "",
  "   pid          : partition id as shown by Quarn part list, or '*'. OPTIONAL",
  "   -c           : DISK: Update CRC values for LVM sectors on selected disk(s)",
  "   -C           : Delete existing LVM signature sector (BBR) for non LVM",
  "                  type 0x35 partitions, forces COMPATIBILITY mode to avoid",
  "                  'partition corrupt' errors from LVM.EXE or eCS installer",
  "                  Can be used with, or without specifying a specific PID",
  "   -d:nr        : disk number, restrict updates to specified disk only",
  "   -d           : restrict updates to the current disk only",
  "   -D           : Delete existing LVM info, and for an LVM-type (0x35) try",
  "                  to recover the values from an existing LVM-signature area",
  "                  Without recovery, default values will be substituted.",
  "   -D -C        : Delete existing LVM info including the signature area,",
  "                  and force default values (resets LVM to compatibility)",
  "   -G           : DISK: Update LVM geometry to match the Quarn L-Geo for disk",
  "   -i    or -i- : set installable status for volume,  or remove it",
  "   -l:drive     : set prefered driveletter for the volume",
  "   -l:\"\" or -l- : remove driveletter for the volume (hide)",
  "   -list        : List LVM structures only, no update, implies -P-",
  "   -m    or -m- : set volume on the IBM BootManager menu, or remove it",
  "   -n[:name]    : DISK: set new disk name for selected disk(s), optional prompt",
  "   -n[:name]    : With an explicit PID specified (partition update), will set",
  "                  the disk name to use, when no LVM diskname is known yet",
  "   -p:part      : set partition name for this partition",
  "   -p:\"\" or -p- : remove partitionname. LVM will use a default.",
  "   -P-          : Do not prompt for any values with a dialog-window",
  "   -r-          : Do NOT use existing LVM-signature data in LVM recovery",
  "   -s           : force synchronization of start/size with p-tables",
  "   -v:volume    : set volumename (= IBM BootManager name if on menu)",
  "   -v:\"\" or -v- : remove volumename. This deletes the volume for LVM",
  "   -V           : Automatically assign a volume-name for a new partition",
  "",
  "                  The options marked with 'DISK:' work at the disk level",
  "                  and do not require a 'pid' to be specified.",
  "",
};

// Tests presence only. A switched-off option such as -m- counts as given too; its yes or no value
// has to be read with OvaOptionYes.
BOOL lvOpt(ULONG code)
{
  return OvaGetOption(OVA_SEL_CURRENT, code) != nullptr;
}

// A name option: at most 20 characters; no value, an empty one or "-"
// removes the name ("-").
void lvNameOpt(ULONG code, char *out)
{
  // Leaves one of three results in out, which must hold at least 21 bytes: an empty string when
  // the option was not given, "-" to remove the name, or the new name cut to 20 characters.
  const OVA_OPTION *o = OvaGetOption(OVA_SEL_CURRENT, code);

  out[0] = 0;
  if (o == nullptr)
  {
    return;
  }
  if ((o->type == OVA_STRING) && (o->value.string[0] != 0))
  {
    snprintf(out, 21, "%s", o->value.string);
  }
  else if ((o->type == OVA_NUMBER) && (o->value.number != 0))
  {
    // A name made of digits can arrive as a number, so it is printed back as decimal text: -v:123
    // becomes "123". The number 0 is handled like a missing value and gives "-".
    snprintf(out, 21, "%llu", (unsigned long long)o->value.number);
  }
  else
  {
    strcpy(out, "-");
  }
}

// The callback block of one partition from the command's options.
void lvPartBlock(QRNCBINFO *cbi, QRNPARTINFO *p)
{
  const OVA_OPTION *l = OvaGetOption(OVA_SEL_CURRENT, 'l');

  // This has to come first: options that were not given leave their fields as the prepare call set
  // them, and all assignments below build on that state.
  qrnPrepareCbInfo(cbi);
  lvNameOpt('v', cbi->vname);
  lvNameOpt('p', cbi->pname);
  if (l != nullptr)
  {
    // Only the first character counts, in upper case: -l:e gives 'E'. An empty string or a value
    // that is not a string gives '-', the mark for removing the letter.
    cbi->name[0] = ((l->type == OVA_STRING) && (l->value.string[0] != 0))
                   ? (char)toupper((unsigned char)l->value.string[0]) : '-';
  }
  // 0xFF stands for "option not given", as distinct from 1 for on and 0 for off; typeSel below
  // uses the same three values. When -m and the menu option are both present, the menu option is
  // tested last and wins.
  cbi->ntype = 0xFF;
  if (lvOpt('m'))
  {
    cbi->ntype = OvaOptionYes(OVA_SEL_CURRENT, 'm') ? 1 : 0;
  }
  if (lvOpt(OVA_OPT_MENU))
  {
    cbi->ntype = OvaOptionYes(OVA_SEL_CURRENT, OVA_OPT_MENU) ? 1 : 0;
  }
  cbi->typeSel    = lvOpt('i') ? (OvaOptionYes(OVA_SEL_CURRENT, 'i') ? 1 : 0) : 0xFF;
  cbi->activate   = lvOpt('s');
  cbi->multi      = lvOpt('D');
  // One option sets both fields. lvOnePartition reads wipeBr to leave out its size check, so a
  // partition too small for a reserved area can still be handled with -C.
  cbi->wipeBr     = lvOpt('C');
  cbi->allBbr     = lvOpt('C');
  cbi->partInfo   = p;
  cbi->disknr     = p->disknr;
  cbi->stopOnSkip = 1;
  cbi->Option     = 1;
}

// The partition form on one partition; the results of the iteration, of a
// refusal, or of a failed write of the reserved area.
ULONG lvOnePartition(QRNPARTINFO *p, QRNCBINFO *cbi)
{
  // The refusals come before the iteration starts, so a disk of another style or a too small 0x35
  // partition is turned down before qrnFdskLvmSetInfo is called for it. Both return
  // rc_value_error, which lvPartitionLevel tolerates while it walks over several partitions.
  QRNDISKINFO *d = qrnGetDiskInfo(p->disknr);
  ULONG        rc;

  if ((d == nullptr) || (strcmp(d->pstyle, "MBR") != 0))
  {
    OvPrint("\nPartition %2.2hu is located on a '%s' style disk, not 'MBR', incompatible with OS/2 LVM!\n", p->id,
            (d != nullptr) ? d->pstyle : "unknown");
    return rc_value_error;
  }
  // The size only matters for a type 0x35 partition, whose signature may have to be created
  // together with its reserved area.
  if ((p->partent.PartitionType == 0x35) && !cbi->wipeBr && (p->geosect >= 2))
  {
    ULONG      store = qrntGetDefaultStore();
    QRNLVMAREA a     = qrnLvmAreaSizes(p->sectors, p->geosect);
    BYTE       sig[4096];
    ULONG      done  = 0;
    BYTE       type  = 0;

    // The order of the tests matters: the disk must be selected before the read goes to the
    // current store, and the sector size must fit the 4096-byte buffer before anything is read
    // into it. If one step fails, type stays 0 and the partition is treated as having no
    // signature.
    if (qrnSelectDisk(p->disknr, FALSE, FALSE) == rc_ok && (qrntGetSectorSize(store) <= sizeof(sig)) &&
        (qrntPsnReadCount(qrntGetDefaultStore(), p->lastPsn, 1, &done, sig) == rc_ok))
    {
      type = qrnIdentifySector(qrntPsn2LSN(qrntGetDefaultStore(), p->lastPsn), 0, sig);
    }
    // A partition whose last sector already holds a signature ('L' or 'V') is accepted whatever
    // its size, as the area does not have to be made anew.
    if ((type != 'L') && (type != 'V') && (p->sectors < a.reserved))
    {
      OvPrint("\nPartition %2.2hu of %llu sectors is smaller than the LVM reserved area of %u sectors it needs, "
              "no changes made!\n", p->id, (unsigned long long)p->sectors, (unsigned)a.reserved);
      return rc_value_error;
    }
  }
  // This global carries a failure out of the callback, so it must be cleared before each run;
  // otherwise an error from an earlier partition would be reported for this one.
  qrnFdskLvmAreaRc = rc_ok;
  rc = qrnProcessPlvm(qrnFdskLvmSetInfo, cbi);
  // Tested after the iteration and given priority over its result, which only shows a skipped
  // sector when the reserved area could not be made.
  if (qrnFdskLvmAreaRc != rc_ok)
  {
    OvPrint("\nThe LVM reserved area of partition %2.2hu could not be created\n", p->id);
    rc = qrnFdskLvmAreaRc;
  }
  if (rc == rc_ok)
  {
    // A result of rc_ok does not by itself mean that something was updated; clearFlag makes that
    // distinction, and lvPartitionLevel uses it to decide whether the display is refreshed.
    OvPrint("\nLVM info (DLAT) for partition %2.2hu %s", p->id, cbi->clearFlag ? "successfully updated\n" : "not found!\n");
  }
  return rc;
}

// The dialog's exit state: TRUE with the partition to show next (the same
// one after the hex editor), FALSE for no state or at the disk's edge.
BOOL lvDialogStep(const QRNPARTINFO *p, ULONG state, USHORT *pid)
{
  ULONG store = qrntGetDefaultStore();
  ULN64 psn;

  switch (state)
  {
    case QRN_LVM_DLG_NEXT:
    case QRN_LVM_DLG_PREV:
    {
      // The new pid is checked against 0 and the partition count before the lookup: going back
      // from partition 1 gives 0 and ends at the disk's edge. *pid is changed only once the target
      // proves to be on the same disk.
      USHORT       to = (USHORT)((state == QRN_LVM_DLG_NEXT) ? *pid + 1 : *pid - 1);
      QRNPARTINFO *n  = ((to != 0) && (to <= qrnPartitions())) ? qrnGetPartInfo(to) : nullptr;

      if ((n == nullptr) || (n->disknr != p->disknr))
      {
        return FALSE;
      }
      *pid = to;
      return TRUE;
    }
    // The DLAT is in the last sector of the track that starts at partPsn. With partPsn 63 and 63
    // sectors per track this is sector 63 + 63 - 1 = 125.
    case k_F2:                 psn = p->partPsn + p->geosect - 1; break;
    case k_F5: case k_F6:      psn = p->basePsn;                  break;
    case k_F7: case k_F8:      psn = p->lastPsn;                  break;
    default:                   return FALSE;
  }
  if (qrnSelectDisk(p->disknr, FALSE, FALSE) == rc_ok)
  {
    (void)qrntUi.hexObjectEditor(qrntPsn2LSN(store, psn), 1, 0, 0, nullptr, QRN_HEV_HEX, 0, 0, 0);
  }
  // *pid is left as it was, so the caller runs the same partition again with a fresh callback
  // block after the editor closes.
  return TRUE;
}

ULONG lvPartitionLevel()
{
  // The default here is the current disk, while the disk form in qrnFdskCmdLvm defaults to all
  // disks. This number guides the lookup of the partition and, with -d, limits the walk.
  USHORT       work  = qrnGetDiskNumber('d', ".", nullptr, FALSE);
  BOOL         list  = lvOpt(OVA_OPT_LIST);
  // Kept so that the -list branch at the end can restore the screen state it changes before the
  // loop.
  int          shown = OvScreenState(2);
  char         spec[64];
  char         text[QRN_CMD_SIZE];
  char         follow[QRN_CMD_SIZE] = "";
  QRNPARTINFO *p      = nullptr;
  USHORT       pid;
  USHORT       prevDisk = 0;
  BOOL         walk;
  BOOL         changed = FALSE;
  BYTE         lastType = 0;
  ULN64        dlatPsn  = QRNT_NO_LIMIT;
  ULONG        rc       = rc_ok;

  snprintf(spec, sizeof(spec), "%s", OvaGetArgv(OVA_SEL_CURRENT, 1));
  if ((lvOpt('P') && OvaOptionYes(OVA_SEL_CURRENT, 'P')) || lvOpt('!'))
  {
    // The result 0 ends the command without a change, 0xFFFF selects all partitions, and another
    // value replaces the pid typed by the user. Without a desktop no list can be shown, so the
    // walk over all is taken.
    USHORT picked = (ovwa->desktop != 0) ? qrnFdskPickPartition(" Select partition to start LVM-edit with ", 5401) : 0xFFFF;

    if (picked == 0)
    {
      return rc_ok;
    }
    if (picked == 0xFFFF)
    {
      strcpy(spec, "*");
    }
    else
    {
      snprintf(spec, sizeof(spec), "%hu", picked);
    }
  }
  if (spec[0] == 0)
  {
    strcpy(spec, "*");
  }
  if (OvaGetArgString(OVA_SEL_CURRENT, 0, 0xFFFF, sizeof(text), text) == nullptr)
  {
    text[0] = 0;
  }
  pid = qrnParsePartSpec(spec, work, &p);
  if (pid == 0)
  {
    OvPrint("\nPartition '%s' not found\n", spec);
    return rc_not_found;
  }
  if (list)
  {
    (void)OvScreenState(1);
  }
  walk = (pid == QRN_ALL_PARTS);
  if (walk)
  {
    QRNDISKINFO *d = qrnGetDiskInfo(work);

    // With -d the walk starts at the first partition of the disk and stops at the first one on
    // another disk, so it relies on the partitions of a disk having consecutive ids.
    pid = (lvOpt('d') && (d != nullptr)) ? d->firstpart : 1;
  }
  for (ULONG state = 0; (pid != 0) && (pid <= qrnPartitions()) && !OvAbort();)
  {
    QRNCBINFO cbi;

    p = qrnGetPartInfo(pid);
    if ((p == nullptr) || (walk && lvOpt('d') && (p->disknr != work)))
    {
      break;
    }
    lvPartBlock(&cbi, p);
    snprintf(cbi.string, sizeof(cbi.string), "%s", text);
    // The type and DLAT position are kept outside the loop because the steps after it need those
    // of the partition handled last.
    lastType = p->partent.PartitionType;
    dlatPsn  = p->partPsn + p->geosect - 1;
    rc       = lvOnePartition(p, &cbi);
    // The callback leaves the dialog's exit state in count; lvDialogStep turns it into the next
    // partition to show.
    state    = cbi.count;
    if (rc == rc_ok)
    {
      QRNDISKINFO *d = qrnGetDiskInfo(p->disknr);

      changed = changed || cbi.clearFlag;
      // A disk without LVM information also needs a disk name, so a command is queued once for it:
      // for disks 1 and 2 the text becomes "lvm -d:1 -n#lvm -d:2 -n". The prevDisk test prevents
      // one for each partition of the disk.
      if ((p->disknr != prevDisk) && (d != nullptr) && (d->lvmparts == 0) && !list)
      {
        size_t at = strlen(follow);

        snprintf(follow + at, sizeof(follow) - at, "%slvm -d:%hu -n", (at != 0) ? "#" : "", p->disknr);
      }
      prevDisk = p->disknr;
    }
    // In a walk a refused partition is passed over; for a single partition the same refusal ends
    // the loop. Other errors end both.
    if ((rc != rc_ok) && (rc != rc_no_change) && (rc != rc_value_error || !walk))
    {
      break;
    }
    if (lvDialogStep(p, state, &pid))
    {
      continue;
    }
    // A state that is not 0 but gave no step, such as "next" on the last partition of a disk, ends
    // even a walk. Only state 0 moves on to the following pid.
    if (!walk || (state != 0))
    {
      break;
    }
    pid++;
  }
  if (walk && (rc == rc_value_error))
  {
    rc = rc_ok;                                // refused partitions were said so; the walk went on
  }
  (void)qrnReadDiskInfo(0);
  // The start value is still there when no partition was processed, and then the navigation target
  // is left alone.
  if (dlatPsn != QRNT_NO_LIMIT)
  {
    nav.down = qrntPsn2LSN(qrntGetDefaultStore(), dlatPsn);
  }
  if (follow[0] != 0)
  {
    OvPrint("Automatic creation of MBR DLAT using: %s%s%s\n", ansi[11], follow, ansi[OV_ANSI_RESET]);
    // The result of the queued commands replaces that of the walk, so the refresh below only
    // follows when they succeeded as well.
    rc = qrntMultiCommand(follow, 0, FALSE, FALSE, TRUE);
  }
  if ((rc == rc_ok) && changed)
  {
    fdsk->autoShowPending = 1;
  }
  if (list)
  {
    (void)OvScreenState(shown);
    if ((rc == rc_ok) || (rc == rc_no_change))
    {
      char show[8];

      snprintf(show, sizeof(show), "%s", (lastType == 0x35) ? "d#u" : "d");
      rc = qrntMultiCommand(show, 0, FALSE, FALSE, TRUE);
    }
  }
  return rc;
}

}

ULONG qrnFdskCmdLvm()
{
  BOOL      part = (OvaGetArgc(OVA_SEL_CURRENT) > 1);
  QRNCBINFO cbi;
  ULONG     rc;

  ENTER();
  if (lvOpt('?') || !OvaMutualX(OVA_SEL_CURRENT, part, "c", "if a partition is specified!", nullptr) ||
      !OvaMutualX(OVA_SEL_CURRENT, part, "G", "if a partition is specified!", nullptr) ||
      !OvaMutualX(OVA_SEL_CURRENT, lvOpt('C'), "c", "if the -C option is specified!", nullptr) ||
      !OvaMutualX(OVA_SEL_CURRENT, lvOpt('C'), "G", "if the -C option is specified!", nullptr))
  {
    for (const char *line : cmdLvm)
    {
      OvPrint("%s\n", line);
    }
    RETURN(rc_ok);
  }
  // The disk form needs one of -c, -G, -C or -n and no pid. Everything else, such as "lvm -d:1"
  // alone, goes to the partition form; -n with a pid goes there too.
  if (part || !(lvOpt('c') || lvOpt('G') || lvOpt('C') || lvOpt('n')))
  {
    RETURN(lvPartitionLevel());
  }
  // The disks are worked on through the current store, not store 0, so
  // that a read-only setting of the store holds for these writes too.
  qrnPrepareCbInfo(&cbi);
  cbi.disknr = qrnGetDiskNumber('d', "*", nullptr, FALSE);
  if (lvOpt('n'))
  {
    const OVA_OPTION *n = OvaGetOption(OVA_SEL_CURRENT, 'n');

    if (n->type == OVA_STRING)
    {
      snprintf(cbi.vname, 21, "%s", n->value.string);
    }
    else if (n->type == OVA_NUMBER)
    {
      snprintf(cbi.vname, 21, "%llu", (unsigned long long)n->value.number);
    }
    if (cbi.vname[0] == 0)
    {
      strcpy(cbi.vname, "-");                  // the current name, prompted for where there is a window
      strcpy(cbi.pname, "-");
      cbi.prefEntry = 0;
    }
  }
  // With -G alone Option stays off and count selects the geometry update. -C cannot be combined
  // with -G, as that was refused above, so allBbr is set only in the other branch.
  cbi.Option = (lvOpt('c') || lvOpt('n') || lvOpt('C'));
  if (lvOpt('G'))
  {
    cbi.count = 1;
  }
  else
  {
    cbi.allBbr = lvOpt('C');
  }
  rc = qrnIteratePlvm(qrnFdskLvmSetInfo, &cbi);
  (void)qrnReadDiskInfo(0);
  RETURN(rc);
}

ULONG qrnFdskCmdVcu()
{
  const char *word = OvaGetArgv(OVA_SEL_CURRENT, 0);
  const char *arg  = OvaGetArgv(OVA_SEL_CURRENT, 1);
  char        disk[16];
  char        cmd[QRN_CMD_SIZE];
  char        saved[QRN_FDSK_AUTOSHOW_LEN];
  const char *q = lvOpt('v') ? "" : " -Q";
  USHORT      only = QRN_ALL_DISKS;
  USHORT      parts;
  QRNVCUPRES *pres;
  ULONG       rc;

  ENTER();
  // A disk argument together with -d would name the disk twice, so it gives the usage text instead
  // of a choice between the two.
  if ((arg[0] == '?') || lvOpt('?') || ((arg[0] != 0) && lvOpt('d')))
  {
    OvPrint("Perform 'Volume Conversion' adding LVM-information to partitions\n\n"
            " Usage: %s  disk | . | * | -d[:nr]  [-v]\n\n"
            "   disk   = disk-number, '.' for current or '*' for all disks\n"
            "   -d:nr  = disk number, -d alone the current disk\n"
            "   -v     = verbose, show the output of every step\n", word);
    RETURN(rc_ok);
  }
  if ((arg[0] != 0) || lvOpt('d'))
  {
    only = (arg[0] != 0) ? qrnParseDiskSpec(arg, nullptr) : qrnGetDiskNumber('d', ".", nullptr, FALSE);
    // QRN_ALL_DISKS is a special value and must be exempted before the number is compared with the
    // count of disks.
    if ((only == 0) || ((only != QRN_ALL_DISKS) && (only > qrnPartitionableDisks())))
    {
      OvPrint("Disknr is invalid : %u\n", (unsigned)only);
      RETURN(rc_value_error);
    }
  }
  // the disk goes into the command text as a number or '*' only
  if (only == QRN_ALL_DISKS)
  {
    strcpy(disk, "*");
  }
  else
  {
    snprintf(disk, sizeof(disk), "%hu", only);
  }
  // Nothing has been changed up to here, so a refusal can simply return. In batch mode the
  // question is not asked.
  if (!qrna->batch && !OvConfirm(5021, "Delete existing and create new default LVM information for %s %s ? [Y/N] : ",
                                 (only == QRN_ALL_DISKS) ? "ALL" : "disk", (only == QRN_ALL_DISKS) ? "disks" : disk))
  {
    RETURN(rc_no_change);
  }
  // The count and the values to keep must be taken before the commands below run, since these
  // delete the information the values come from.
  parts = qrnPartitions();
  pres  = qrnLvmVcuPreservation();
  // Three commands in one text, separated by '#'. For disk 2 without -v it reads "pclear -Q -B 2
  // lvm#lvm -B -Q -V -d:2 *#lvm -B -Q -n -d:2": clear the old information, give the partitions
  // default volume names, then name the disk.
  snprintf(cmd, sizeof(cmd), "pclear -Q -B %s lvm#lvm -B%s -V -d:%s *#lvm -B%s -n -d:%s", disk, q, disk, q, disk);
  // The automatic display is replaced by "-" while the steps run. No return may be added between
  // here and the restore near the end, or the user's setting would be lost and pres not released.
  snprintf(saved, sizeof(saved), "%s", fdsk->autoShowCmd);
  strcpy(fdsk->autoShowCmd, "-");
  OvPrint("\nDelete old and create new default LVM info ...");
  rc = qrntMultiCommand(cmd, 0, TRUE, FALSE, TRUE);
  if ((rc == rc_ok) && (pres != nullptr))
  {
    ULN64 batch = qrna->batch;

    // The kept values go into the callback block as they are: they come
    // from the disk and are never parsed as a command.
    OvPrint("\nApply preserved driveletters and names ...\n");
    qrna->batch = 1;
    // The loop stays within both counts, as the number of partitions may differ after the
    // conversion and pres was filled for the earlier one. The entries are matched by pid, with
    // index 0 unused.
    for (USHORT pid = 1; (pid <= parts) && (pid <= qrnPartitions()) && !OvAbort(); pid++)
    {
      const QRNVCUPRES *v = &pres[pid];
      QRNPARTINFO      *p = qrnGetPartInfo(pid);
      QRNCBINFO         cbi;

      // Partitions of other disks are left alone, and so are those with no letter, name or menu
      // flag to put back, which keep the new defaults.
      if ((p == nullptr) || ((only != QRN_ALL_DISKS) && (p->disknr != only)) ||
          ((v->letter == 0) && (v->name[0] == 0) && !v->onMenu))
      {
        continue;
      }
      qrnPrepareCbInfo(&cbi);
      if (v->letter != 0)
      {
        cbi.name[0] = (char)toupper((unsigned char)v->letter);
      }
      snprintf(cbi.vname, 21, "%.20s", v->name);
      // A partition that was not on the menu gets 0xFF rather than 0, the same value lvPartBlock
      // uses when no menu option is given.
      cbi.ntype      = v->onMenu ? 1 : 0xFF;
      cbi.typeSel    = 0xFF;
      cbi.partInfo   = p;
      cbi.disknr     = p->disknr;
      cbi.stopOnSkip = 1;
      cbi.Option     = 1;
      snprintf(cbi.string, sizeof(cbi.string), "%s %2.2hu", word, pid);
      ULONG prc = lvOnePartition(p, &cbi);

      // An unchanged partition is no failure and the loop goes on. Another result ends it with
      // break, so that the batch setting is still restored below.
      if ((prc != rc_ok) && (prc != rc_no_change))
      {
        rc = prc;
        break;
      }
    }
    qrna->batch = batch;
    (void)qrnReadDiskInfo(0);
  }
  // Done whether the conversion succeeded or not, and before the pending flag is set, so that the
  // refresh uses the user's own display command again.
  snprintf(fdsk->autoShowCmd, sizeof(fdsk->autoShowCmd), "%s", saved);
  fdsk->autoShowPending = 1;
  OvFreeMemory(pres);
  RETURN(rc);
}
