// The clone and comp commands: open the TO object in the current store and
// the FROM object in the other one, work out start and size, ask, and run
// the engine with the FROM store as the default store.
#include "command/clonecmd.h"

#include "command/command.h"
#include "command/gencmds.h"
#include "lib/abort.h"
#include "lib/args.h"
#include "lib/optvalue.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "partition/bootfix.h"
#include "partition/diskinfo.h"
#include "partition/objtarget.h"
#include "partition/position.h"
#include "partition/snnumber.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/readdisplay.h"
#include "store/sectorio.h"
#include "store/sizefmt.h"
#include "store/store.h"
#include "store/uicalls.h"
#include "tools/clone.h"
#include "tools/scan.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace
{
const char *cmd_clone[] =
{
  "",
  " Usage: CLONE | COMP  [at [size]]  [options]",
  "",
  "   at           : start sector 'to' store   (default is sector 0  )",
  "   size         : size to handle in sectors (default is whole area)",
  "",
  "   -a:mcs       : start sector 'to' store   (default is 0 megabyte)",
  "   -b:sectors   : Number of sectors to buffer, the default is to",
  "                  use 256 KiB, or 64 MiB when on the same disk",
  "   -d[:disk]    : disk number to clone FROM/compare with, 1 .. max",
  "   -p:pid       : partition to clone FROM/compare with",
  "   -v:volume    : volume to clone FROM/compare with",
  "   -D[:disk]    : TO disk, disk number to clone TO, 1 .. max",
  "   -P:pid       : TO partition, to clone TO",
  "   -V:volume    : TO volume, to clone TO",
  "   -E:i         : ignore errors, continue cloning on read errors",
  "   -E:q         : quit on any read error",
  "   -E:c         : confirm each read error (default outside batch mode)",
  "   -f:mcs       : start sector other store, (default is 0 megabyte)",
  "   -l           : add different sectors to sector list (in compare)",
  "   -L           : exclude LVM signature area, clone FS-area only",
  "   -M           : Do not write fixed 0xFE pattern on bad-sectors in",
  "                  the destination, merge with existing contents",
  "   -name        : Update (LVM) diskname by postfixing '-YYMMDD' date",
  "   -name:-txt   : Update (LVM) diskname by postfixing '-txt'",
  "   -name:txt    : Update (LVM) diskname to 'txt'",
  "   -R           : Reverse copy direction, from High to Low sector nrs",
  "   -s:mcs       : size to handle as mcs-number   (see QRNTERMS.TXT)",
  "   -skipbads:n  : Skip 'n' sectors on each bad-sector area detected",
  "   -S           : Smart skip unused space in filesystem or disk",
  "   -X           : Suppress REBOOT popup after successful completion",
  "   -! or -!-    : Force (-!), or skip (-!-) the generic CLONE dialog",
  "",
  nullptr
};

const char *cloneReboot =
  "The partition tables and filesystems on the TO disk changed, a reboot of\n"
  "the operating system may be needed before the new contents are recognised.\n";

BOOL ccOptionOff(ULONG code)
{
  return qrnGenOption(code) && !OvaOptionYes(OVA_SEL_CURRENT, code);
}

ULONG ccRun(const char *fmt, ...) __attribute__((format(gnu_printf, 1, 2)));
ULONG ccRun(const char *fmt, ...)
{
  char    cmd[QRN_CMD_SIZE];
  va_list ap;

  va_start(ap, fmt);
  int len = vsnprintf(cmd, sizeof(cmd), fmt, ap);
  va_end(ap);
  if ((len < 0) || ((size_t)len >= sizeof(cmd)))
  {
    return qrnCommandTooLong();
  }
  return qrnMultiCommand(cmd, 0, FALSE, FALSE, TRUE);
}

// The new LVM disk name that -name asks for, from the old one.
void ccNewLvmName(const char *old, char *fresh, size_t size)
{
  const char *text = OvaOptionStr(OVA_SEL_CURRENT, OVA_OPT_NAME, nullptr, "");

  if (text[0] == 0)
  {
    char      date[32];
    time_t    now = time(nullptr);
    struct tm tm;

    (void)localtime_r(&now, &tm);
    (void)strftime(date, sizeof(date), "%Y%m%d", &tm);
    snprintf(fresh, size, "%.11s%.8s", old, date);
  }
  else if ((strlen(text) > 18) || (text[0] != '-'))
  {
    snprintf(fresh, size, "%.20s", text);
  }
  else
  {
    snprintf(fresh, size, "%.*s%s", (int)(19 - strlen(text)), old, text);
  }
}
}

void qrnCloneUsage()
{
  for (const char **line = cmd_clone; *line != nullptr; line++)
  {
    OvPrint("%s\n", *line);
  }
}

// A store the command needs is linked to nothing: said once, with 231; the
// result explanation would only repeat the empty store.
static ULONG ccNoStore(const char *name, const char *role, ULONG store)
{
  OvPrint("\nNo %s store set: store %hu for %s is not linked to any data source!\n", role, (USHORT)store, name);
  qrnCloneUsage();
  qrna->explainRc = 0;
  return rc_value_error;
}

ULONG qrnCloneCompCommand(int words, const char *at, const char *sizeWord, BOOL clone)
{
  ULONG       to     = qrntGetDefaultStore();
  ULONG       from   = (to == 2) ? 1 : 2;
  const char *name   = clone ? "clone" : "compare";
  ULONG       flags  = 0;
  ULONG       skip   = 0;
  ULONG       rc     = rc_ok;
  BOOL        ready  = TRUE;
  BOOL        failed = FALSE;

  ENTER();
  if (qrnGenOption('?') || (strcmp(at, "?") == 0))
  {
    qrnCloneUsage();
    RETURN(rc_ok);
  }
  if (qrnGenOption('S')) flags |= QRN_CLONE_SMART;
  if (qrnGenOption('M')) flags |= QRN_CLONE_MERGE;
  if (qrnGenOption('R')) flags |= QRN_CLONE_REVERSE;
  if (qrnGenOption('o')) flags |= QRN_CLONE_MOVE;
  if (qrnGenOption(QRN_SCAN_OPT_SKIPBADS))
  {
    skip = (ULONG)OvaOptionNum(OVA_SEL_CURRENT, QRN_SCAN_OPT_SKIPBADS, nullptr, QRN_CLONE_SKIPDEF);
    if (skip == 0)
    {
      skip = QRN_CLONE_SKIPDEF;
    }
  }
  if (!qrna->batch && !ccOptionOff('!'))
  {
    ULONG type;

    ready = qrnGetObjectValue(to, "DPV", &type) && qrnGetObjectValue(from, "dpv", &type);
  }
  if (ready)
  {
    char open[QRN_OBJ_CMD_SIZE] = "";

    if ((rc = qrnSetObjectCurrent("DPVI", TRUE)) == rc_ok)
    {
      to = qrntGetDefaultStore();
      from = (to == 2) ? 1 : 2;
      ULONG orc = qrnGetObjectOpenCmd("dpvi", open);

      if (((orc == rc_ok) || (orc == rc_no_change)) && (open[0] == 0) &&
          (qrntQueryStoreType(from, nullptr, nullptr) == QRNST_UNUSED))
      {
        // Nothing to switch to: the FROM store would only show its empty
        // description, with a size of nothing.
        rc     = ccNoStore(name, "source", from);
        failed = TRUE;
      }
      else if (((orc != rc_ok) && (orc != rc_no_change)) ||
          ((rc = (open[0] != 0) ? ccRun("store %u#%s", from, open) : ccRun("store %u", from)) != rc_ok))
      {
        OvPrint("\nERROR opening the 'FROM' location using '%s'!\n", open);
        rc     = (rc != rc_ok) ? rc : orc;
        failed = TRUE;
      }
    }
    else
    {
      failed = TRUE;
    }
  }
  ULN64 toStart = 0, fromStart = 0, size = 0, mismatch = 0;
  BOOL  primary = FALSE;

  if (ready && !failed)
  {
    if (!OvaMutualX(OVA_SEL_CURRENT, words > 1, "a", "if 'start' is specified!", nullptr) ||
        !OvaMutualX(OVA_SEL_CURRENT, words > 2, "s", "if 'size'  is specified!", nullptr) ||
        !qrnOptionSizeSectors('s', to, 's', 0, &size) || !qrnOptionSizeSectors('a', to, 'm', 0, &toStart) ||
        !qrnOptionSizeSectors('f', from, 'm', 0, &fromStart))
    {
      ready = FALSE;
    }
  }
  if (ready && !failed)
  {
    if (words > 1)
    {
      toStart = qrnGetSymbolicSN(at, nav.this_);
    }
    if (words > 2)
    {
      size = qrnGetSymbolicSize(sizeWord, 0, to, toStart);
    }
    if (size == 0)
    {
      ULN64 fromSize = qrntGetLogicalSize(from);
      ULN64 toSize   = qrntGetLogicalSize(to);

      if (toSize < fromSize)
      {
        mismatch = clone ? fromSize - toSize : 0;
        size     = (toStart < toSize) ? toSize - toStart : toSize;
      }
      else
      {
        size = (fromStart < fromSize) ? fromSize - fromStart : fromSize;
      }
    }
    if (qrntQueryStoreType(from, nullptr, nullptr) == QRNST_UNUSED)
    {
      rc     = ccNoStore(name, "source", from);
      failed = TRUE;
    }
  }
  char oldName[QRN_LVM_NAME + 1] = "";
  char newName[QRN_LVM_NAME + 1] = "";

  if (ready && !failed)
  {
    const QRNFSINFO *fsi = &sti[from].Fsi;

    primary = (fsi->p != nullptr) && (fsi->p->primary != 0);
    if (qrnGenOption('L') && (fsi->p != nullptr) && (fsi->p->lvmReserved != 0) && (fsi->p->lvmReserved < size))
    {
      size -= fsi->p->lvmReserved;           // the signature area at the end stays the target's own
    }
    else if (qrnGenOption(OVA_OPT_NAME) && (fsi->object == QRNOBJ_DISK) && (sti[to].Fsi.object == QRNOBJ_DISK))
    {
      const QRNDISKINFO *d = qrnGetDiskInfo(fsi->disknr);

      if ((d != nullptr) && (d->lvmname[0] != 0))
      {
        snprintf(oldName, sizeof(oldName), "%.20s", d->lvmname);
        ccNewLvmName(oldName, newName, sizeof(newName));
      }
    }
    char desc[512];

    OvPrint("\n%s\nAlternate %s area\n", clone ? "Clone  " : "Compare", qrntStoreDescription1(from, desc));
    if (qrntQueryStoreType(to, nullptr, nullptr) == QRNST_UNUSED)
    {
      rc     = ccNoStore(name, "target", to);
      failed = TRUE;
    }
  }
  USHORT bps = qrntGetSectorSize(to);

  if (ready && !failed)
  {
    char desc[512];

    OvPrint("TO object %s\n", qrntStoreDescription1(to, desc));
    qrnSz64Bps("Sectors to handle : ", size, bps, " ");
    qrnX10("to LSN: ", toStart, nullptr, " ");
    qrnX10("from: ", fromStart, nullptr, "\n\n");
    if (mismatch != 0)
    {
      char diff[128] = "";

      (void)qrntrSz64Bps(diff, "Size difference : ", mismatch, bps, "\n");
      qrnGenMessageTitle(" WARNING: Clone size mismatch ");
      (void)OvNamedMessage(!qrna->batch, 5010, " WARNING: Clone size mismatch ",
                           "WARNING: The 'TO' object is smaller than the 'FROM' object, the clone will be truncated and "
                           "might not be fully functional.\n\n%s", diff);
    }
    if (clone && !qrna->batch && !ccOptionOff('C'))
    {
      char fromDesc[512], toDesc[512], sizeText[64] = "", startText[128] = "", skipText[96] = "";

      (void)qrntrSz64Bps(sizeText, "", size, bps, "");
      if ((fromStart != 0) || (toStart != 0))
      {
        snprintf(startText, sizeof(startText), "Start position : %12.12llX, TO obj start position %12.12llx\n",
                 (unsigned long long)fromStart, (unsigned long long)toStart);
      }
      if (skip != 0)
      {
        (void)qrntrSz64Bps(skipText, "Size to skip on each BAD-sector area  : ", skip, bps, "\n");
      }
      if (!OvConfirm(5008, "Make sure the FROM disk/partition is clean (no open files)\nand the TO disk/partition is "
                     "not in use when possible\n\nSize to clone  : %s%s\nFROM : %s\nTO   : %s\n%s%s\nAre you sure this is "
                     "what you want to clone ? [Y/N] : ", sizeText, (flags & QRN_CLONE_REVERSE) ? "  (HIGH to LOW sect-nrs)" : "",
                     qrntStoreDescription1(from, fromDesc), qrntStoreDescription1(to, toDesc), startText, skipText))
      {
        failed = TRUE;
        rc     = rc_no_change;
      }
    }
  }
  if (ready && !failed)
  {
    OvCancelAbort();
    if ((flags & QRN_CLONE_SMART) && (qrna->smartUse == 0) && (qrna->FsAllocMap != nullptr))
    {
      char at_[] = "@";

      OvPrint("\nGet Smart-ALLOC info. May be aborted with <Esc> if ETA accuracy is unimportant.\n");
      (void)qrna->FsAllocMap(0, 0, at_, nullptr);
      if (OvAbort())
      {
        OvPrint("Gathering Smart-ALLOC info was aborted. ETA calculations will be less accurate!\n");
      }
      OvCancelAbort();
    }
    if (!clone)
    {
      rc = qrnCompareStoreArea(toStart, size, from, to, fromStart, flags, qrna->Verbosity, qrnGenOption('l'));
    }
    else if (!qrntCheckWriteAccess(to, FALSE))
    {
      rc = RC_READ_ONLY_OBJECT;
    }
    else if ((rc = qrnCloneStoreArea(toStart, size, from, to, fromStart, flags, skip, qrna->Verbosity, oldName,
                                     newName)) == rc_ok)
    {
      OvPrint("\n%s", "CLONE completed successfully.\n");
      if (!qrnGenOption('X'))
      {
        (void)OvNamedMessage(!qrna->batch, 5533, " INFO: Reboot recommended ", "CLONE completed successfully.\n\n%s",
                             cloneReboot);
      }
    }
    failed = (rc != rc_ok);
  }
  if (qrntGetDefaultStore() != to)
  {
    ULN64 explain = qrna->explainRc;   // the switch back is no part of what the run says

    (void)ccRun("store %u", to);
    qrna->explainRc = explain;
  }
  // A copy whose first sector is no boot record has no fields to fix:
  // writing them would put geometry into whatever the sector holds.
  if (clone && ready && !failed && primary && (sti[to].Fsi.p != nullptr) && (qrna->boot != nullptr) &&
      (qrna->boot[510] == 0x55) && (qrna->boot[511] == 0xAA) &&
      ((qrna->fsMode == QRNFS_FAT) || (qrna->fsMode == QRNFS_HPFS) || (qrna->fsMode == QRNFS_JFS) ||
       (qrna->fsMode == QRNFS_NTFS) || (qrna->fsMode == QRNFS_EFAT)))
  {
    (void)qrnFixPbrHsGeoFields(TRUE, TRUE, TRUE, FALSE);
    OvPrint("Note: When Bootsector Geo IS updated, comparing the cloned partitions will fail!\n");
  }
  if ((!ready && !failed) || (OvaOptionYes(OVA_SEL_CURRENT, '!') && !failed))
  {
    if (qrna->batch)
    {
      qrnCloneUsage();
      rc = rc_cmd_failed;
    }
    else
    {
      ULONG fromKind = (from < QRNT_STORES) ? sti[from].Fsi.object : 0;
      ULONG toKind   = (to < QRNT_STORES) ? sti[to].Fsi.object : 0;

      rc = qrntUi.cloneDialog(clone, (fromKind <= QRNOBJ_IMAGE) ? fromKind : 0, fromStart,
                          (toKind <= QRNOBJ_IMAGE) ? toKind : 0, toStart, size, 0);
      if (rc == 206)
      {
        qrnCloneUsage();                         // no desktop: the usage says what is missing
        rc = rc_cmd_failed;
      }
    }
  }
  // a pending result would make the dispatcher run the command again
  RETURN((rc == rc_pending) ? rc_cmd_failed : rc);
}
