// LVMREDO: rewrites the OS/2 LVM information sectors of MBR-style disks
// from the names, letters and menu flags the disk model holds, one lvm
// command per partition.
#include "fdisk/fdskgenpart.h"

#include "lib/abort.h"
#include "lib/args.h"
#include "lib/dump.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "partition/diskinfo.h"
#include "partition/partarg.h"
#include "store/anchor.h"
#include "store/cmdtext.h"
#include "store/modecalls.h"
#include "store/store.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace
{
constexpr ULONG  LR_CONFIRM_HELPID = 5022;
constexpr BYTE   LR_LVM_VOLUME     = 0x35;
constexpr size_t LR_LVM_NAME       = 20;

const char *cmd_lvmredo[] =
{
  "",
  "Refresh LVM information sectors (DLAT) for specified disk(s)",
  "",
  " Usage: LVMREDO  disknr | . | *  [-C]",
  "",
  "   disknr    = disk-number, '.' for current or '*' for all disks",
  "",
  "       -C    = Create new LVM-info for partitions that don't have any yet,",
  "               Includes a partition and volume name, but no driveletter.",
  "",
  nullptr,
};

// Runs one lvm command with the names kept literal: "$" and "{{" in a name
// read from the disk are no variables.
ULONG lrRun(char *cmd)
{
  ULN64 resolve = qrna->resolveVars;
  ULONG rc;

  qrna->resolveVars = 0;
  rc = qrntMultiCommand(cmd, 0, TRUE, FALSE, FALSE);
  qrna->resolveVars = resolve;
  return rc;
}

// The command of one partition into cmd; FALSE when nothing is to run,
// with *rc the partition's own result then.
BOOL lrCommand(const QRNDISKINFO *d, const QRNPARTINFO *p, BOOL create, char *cmd, size_t size, ULONG *rc)
{
  *rc = rc_ok;
  // -D starts the entry afresh: the flags it found are given again, or the
  // refresh would take every volume off the menu and make none installable.
  const char *inst = (p->lvminstal != 0) ? " -i" : " -i-";

  if (p->partent.PartitionType == LR_LVM_VOLUME)
  {
    if (p->lvminfo != 0)
    {
      snprintf(cmd, size, "lvm -B %hu -D%s -m%s", p->id, inst, (p->lvmonmenu != 0) ? "" : "-");
    }
    else
    {
      snprintf(cmd, size, "lvm -B %hu -D", p->id);
    }
    return TRUE;
  }
  if (p->lvminfo != 0)
  {
    char dname[QRN_LVM_NAME_TEXT];
    char vol[QRN_LVM_NAME_TEXT];
    char part[QRN_LVM_NAME_TEXT];
    char letter = p->lvmletter;

    if (!qrnLvmQuotedName(d->lvmname, LR_LVM_NAME, FALSE, FALSE, dname) ||
        !qrnLvmQuotedName(p->lvmvolume, LR_LVM_NAME, FALSE, FALSE, vol) ||
        !qrnLvmQuotedName(p->lvmpart, LR_LVM_NAME, FALSE, FALSE, part))
    {
      OvPrint("Partition %hu skipped, its LVM names hold characters a command line cannot carry\n", p->id);
      *rc = rc_cmd_failed;
      return FALSE;
    }
    if (!isalpha((unsigned char)letter) && (letter != '*'))
    {
      letter = '-';
    }
    snprintf(cmd, size, "lvm -B %hu -D -s -n:%s -v:%s -p:%s -l:%c%s -m%c", p->id, dname, vol, part, letter, inst,
             (p->lvmonmenu != 0) ? ' ' : '-');
    return TRUE;
  }
  if (create)
  {
    snprintf(cmd, size, "lvm -B %hu -V", p->id);
    return TRUE;
  }
  OvPrint("Partition %hu does NOT have any LVM information defined yet.\n", p->id);
  return FALSE;
}

ULONG lrDisk(USHORT disk, BOOL create)
{
  QRNDISKINFO *d = qrnGetDiskInfo(disk);
  ULONG        rc = rc_ok;

  if (!qrnDiskAccessible(disk) || (d == nullptr))
  {
    return rc_ok;
  }
  OvPrint("Redo LVM for disk : %hu, ", disk);
  if (d->pstyle[0] != 'M')
  {
    OvPrint("skipped, disk style '%s' is not compatible with LVM!\n", d->pstyle);
    return rc_ok;
  }
  OvPrint("in progress\n");
  BOOL skipped = FALSE;
  for (USHORT pid = 1; pid <= qrnPartitions(); pid++)
  {
    // each lvm command rereads the disks, so the record is looked up again
    const QRNPARTINFO *p = qrnGetPartInfo(pid);
    char               cmd[QRN_CMD_SIZE];
    ULONG              prc;

    d = qrnGetDiskInfo(disk);
    if ((p == nullptr) || (d == nullptr) || (p->disknr != disk) || (p->pitype != QRN_PI_PARTITION))
    {
      continue;
    }
    if (lrCommand(d, p, create, cmd, sizeof(cmd), &prc))
    {
      prc = lrRun(cmd);
      // 250 from lvm on a writable disk: the DLAT already held what the
      // refresh writes, which is a refresh done, not a refused question.
      if ((prc == rc_no_change) && !qrntGetReadOnly(qrntGetDefaultStore(), nullptr) && !qrna->readOnly)
      {
        prc = rc_ok;
      }
    }
    else if (prc == rc_ok)
    {
      continue;
    }
    else
    {
      skipped = TRUE;
    }
    rc = prc;
  }
  // a partition left as it was must not read as a refreshed disk
  return ((rc == rc_ok) && skipped) ? rc_cmd_failed : rc;
}
}

ULONG qrneLvmRedoDlat()
{
  const char *spec   = OvaGetArgv(OVA_SEL_CURRENT, 1);
  BOOL        create = (OvaGetOption(OVA_SEL_CURRENT, 'C') != nullptr);
  USHORT      first;
  USHORT      last = 0;
  ULONG       rc   = rc_ok;

  ENTER();
  if ((OvaGetArgc(OVA_SEL_CURRENT) < 2) || (OvaGetOption(OVA_SEL_CURRENT, '?') != nullptr))
  {
    OvShowTxt(const_cast<char **>(cmd_lvmredo));
    RETURN(rc_ok);
  }
  if (!qrna->batch)
  {
    BOOL all = (qrnParseDiskSpec(spec, nullptr) == QRN_ALL_DISKS);

    if (!OvConfirm(LR_CONFIRM_HELPID,
                   "Refresh all LVM DLAT sectors, while keeping names and driveletters, for %s %s ? [Y/N] : ",
                   all ? "ALL" : "disk", all ? "disks" : spec))
    {
      RETURN(rc_no_change);
    }
  }
  first = qrnParseDiskSpec(spec, &last);
  if (last == 0)
  {
    OvPrint("Disknr is invalid : %u\n", first);
    RETURN(rc_value_error);
  }
  for (USHORT disk = first; (disk <= last) && (rc == rc_ok); disk++)
  {
    rc = lrDisk(disk, create);
  }
  RETURN(rc);
}
