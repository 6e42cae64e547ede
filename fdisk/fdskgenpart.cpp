// GENPART: a script that, run later, clears a disk's MBR-style tables and
// recreates its partitions with FDISK commands.  It only reads the disk
// model and writes text files.
#include "fdisk/fdskgenpart.h"

#include "lib/args.h"
#include "lib/dump.h"
#include "lib/files.h"
#include "lib/optvalue.h"
#include "lib/paths.h"
#include "lib/print.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "lib/window/ovwindow.h"
#include "partition/diskinfo.h"
#include "partition/partarg.h"
#include "store/anchor.h"
#include "store/cmdtext.h"
#include "store/uicalls.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace
{
constexpr ULONG  GP_RC_OPEN_FAILED = 110;
constexpr size_t GP_BASE_SIZE      = 256;
constexpr size_t GP_DESCR_SIZE     = 512;
constexpr ULN64  GP_MIB            = 1048576;
constexpr int    GP_LVM_NAME_CUT   = 19;       // cr hands 19 of the 20 characters on

const char *cmd_genpart[] =
{
  "",
  "Generate Quarn SCRIPT to create partitions for specified disk(s)",
  "",
  " Usage: GENPART disknr | . | * [filename | -b:'filename'] [descr] [-s] [-f-]",
  "",
  "   disknr    = disk-number, '.' for current or '*' for all disks",
  "",
  "   filename  = base filename for the script to be created, the actual",
  "               disknumber will be appended to this, and a default file",
  "               extension of '.qrn' will be added.",
  "",
  "   descr     : Optional description string that will be added to the",
  "               confirmation message when the script is RUN later.",
  "   -f-       : Do NOT include freespace areas, by allowing automatic",
  "               placement of the new partitions by Quarn (no location)",
  "",
  "   -s        : Use SECTOR based size and location values (exact copy)",
  "               instead of regular cylinder and megabyte values.",
  "",
  "   -!        : Force interactive dialog to specify/confirm options",
  "",
  nullptr,
};

BOOL gpGiven(ULONG code)
{
  return OvaGetOption(OVA_SEL_CURRENT, code) != nullptr;
}

// Text read from the disk, for a comment line: one line, printable.
void gpPrintable(const char *in, size_t len, char *out)
{
  size_t i = 0;

  for (; (i < len) && (in[i] != 0); i++)
  {
    out[i] = iscntrl((unsigned char)in[i]) ? '.' : in[i];
  }
  out[i] = 0;
}

BOOL gpIsLogical(const QRNPARTINFO *p)
{
  return (p->tablenr != 0) && (p->tablenr != QRN_TABLE_GPT) && (p->tablenr != QRN_TABLE_APPLE);
}

// First sector a create line counts from: a logical's EBR is part of
// what cr allocates for it, the gap to the logical given with -G.
ULN64 gpStart(const QRNPARTINFO *p)
{
  return (gpIsLogical(p) && (p->partPsn < p->basePsn)) ? p->partPsn : p->basePsn;
}

// The -L part of a cr line, empty when the partition has no LVM
// information; FALSE when its names cannot be carried.
BOOL gpLvmPart(const QRNPARTINFO *p, char *out, size_t size)
{
  char vol[QRN_LVM_NAME_TEXT];
  char part[QRN_LVM_NAME_TEXT];
  char letter = p->lvmletter;

  out[0] = 0;
  if (p->lvminfo == 0)
  {
    return TRUE;
  }
  if (!qrnLvmQuotedName(p->lvmvolume, GP_LVM_NAME_CUT, TRUE, TRUE, vol) ||
      !qrnLvmQuotedName(p->lvmpart, GP_LVM_NAME_CUT, TRUE, TRUE, part))
  {
    return FALSE;
  }
  snprintf(out, size, " -L:\"-v:%s -p:%s", vol, part);
  if (isalpha((unsigned char)letter) || (letter == '*'))
  {
    snprintf(out + strlen(out), size - strlen(out), " -l:'%c'", letter);
  }
  snprintf(out + strlen(out), size - strlen(out), "%s\"", (p->lvmonmenu != 0) ? " -m" : "");
  return TRUE;
}

// The create line of one partition; FALSE when its LVM names were left out.
BOOL gpCreateLine(FILE *fp, const QRNDISKINFO *d, const QRNPARTINFO *p, BOOL sectors, BOOL noLocation)
{
  BOOL   logical = gpIsLogical(p);
  ULN64  start   = gpStart(p);
  ULONG  bps     = (p->bpsector != 0) ? p->bpsector : 512;
  char   lvm[128];
  BOOL   lvmOk   = gpLvmPart(p, lvm, sizeof(lvm));

  ULN64 gap   = p->basePsn - start;
  ULN64 bytes = p->sectors * bps;

  fprintf(fp, "cr %s 0x%2.2hhx ", logical ? "log" : "pri", p->partent.PartitionType);
  // Sectors wherever MiB would not be exact: a size of a whole number of
  // MiB is the only one the MiB form can carry, and a logical's EBR gap
  // only holds with its exact start.  Alignment is off for a MiB size, or
  // cr would round it up to the disk's alignment unit.
  BOOL mib = !sectors && !logical && ((bytes % GP_MIB) == 0) && (bytes != 0);

  if (mib)
  {
    fprintf(fp, "%llu", (unsigned long long)(bytes / GP_MIB));
  }
  else
  {
    fprintf(fp, "%llu,s", (unsigned long long)(p->lastPsn + 1 - start));
  }
  if (!noLocation)
  {
    fprintf(fp, " -a:0x%llx,s", (unsigned long long)start);
  }
  if (logical)
  {
    fprintf(fp, " -G:%llu", (unsigned long long)gap);
  }
  if (mib)
  {
    fprintf(fp, " -align-");
  }
  fprintf(fp, " -S:%hu", p->partnr);
  if (logical && (d->ebrHead != nullptr) && (p->ebrLink != nullptr))
  {
    fprintf(fp, " -X:%hu -Y:%hu", d->ebrHead->partnr, p->ebrLink->partnr);
  }
  fprintf(fp, "%s%s\n", lvm, (!logical && ((p->partent.Status & 0x80) != 0)) ? " -F" : "");
  if (!lvmOk)
  {
    fprintf(fp, ";WARNING: LVM names of partition %hu not written, they hold characters a command line cannot "
                "carry\n", p->id);
  }
  return lvmOk;
}

// The whole script of one disk; FALSE when LVM names had to be left out.
BOOL gpWriteScript(FILE *fp, USHORT disk, const QRNDISKINFO *d, const char *base, const char *descr, BOOL sectors,
                   BOOL noLocation)
{
  BOOL      complete = TRUE;
  char      stamp[32];
  char      dname[sizeof(d->lvmname)];
  time_t    now = time(nullptr);
  struct tm local;

  if ((localtime_r(&now, &local) == nullptr) || (strftime(stamp, sizeof(stamp), "%Y-%m-%d %H:%M:%S", &local) == 0))
  {
    stamp[0] = 0;
  }
  gpPrintable(d->lvmname, sizeof(d->lvmname) - 1, dname);
  fprintf(fp, ";Script generated by GENPART, recreate partitions\n"
              "; ~ param1 = [disk-number]~~Default is the original disk number %hu~\n;\n;;defaultparam 1 %hu\n;\n",
          disk, disk);
  fprintf(fp, ";------- %s -------\n;GENPART disk:%u = '%s' on %s Geo CHS:%7u %3u %-3u\n;%s; version %s %s\n", descr,
          (ULONG)disk, dname, stamp, d->geocyls, d->geohead, d->geosect, QrnPlatformText, QrnVersionDate, QrnNotice);
  // A run in batch mode asks nothing: a confirm there waits for a key
  // that never comes and ends the script before anything is created.
  fprintf(fp, ";\nlog  %s$1\nabout -P-\n;\n$quiet = $_batch\nif $quiet == 0\n"
              "  confirm Partitions will be recreated on disk $1~~%s~~Press a key to start\nendif\n"
              ";\nfdisk disk $1\n;\n; show begin situation\n;\npart -m -n -e -d\npart -d;\n"
              "newmbr  -d  -clean  ;start with empty disk!\n;\nbatch on ;no more confirmations from here ...\n;\n",
          base, descr);
  if (!sectors)
  {
    fprintf(fp, "geo %u %u %u\n;\n", d->geocyls, d->geohead, d->geosect);
  }
  for (USHORT pid = 1; pid <= qrnPartitions(); pid++)
  {
    const QRNPARTINFO *p = qrnGetPartInfo(pid);

    if ((p != nullptr) && (p->disknr == disk) && (p->pitype == QRN_PI_PARTITION))
    {
      complete = gpCreateLine(fp, d, p, sectors, noLocation) && complete;
    }
  }
  // cr makes every container 0x05: one of another type (0x0f as parted
  // and Windows write it) gets its own back.
  if ((d->ebrHead != nullptr) && (d->ebrHead->partent.PartitionType != 0x05) &&
      (d->ebrHead->partent.PartitionType != 0))
  {
    fprintf(fp, "fixext $1 0x%2.2hhx 0x05\n", d->ebrHead->partent.PartitionType);
  }
  if (d->lvmparts != 0)
  {
    char name[QRN_LVM_NAME_TEXT];

    if (qrnLvmQuotedName(d->lvmname, sizeof(d->lvmname) - 1, FALSE, TRUE, name))
    {
      fprintf(fp, ";\nlvm -d -n:%s\n", name);
    }
    else
    {
      fprintf(fp, ";\n;WARNING: LVM disk name not written, it holds characters a command line cannot carry\n");
      complete = FALSE;
    }
  }
  fprintf(fp, ";\nif $quiet == 0\n  batch off\nendif\n;\n; show result\n;\nscreen off\npt * -d -r\npart -m -n -e -d\n"
              "screen on\npart -d\n;\nlog\n;\nif $quiet == 0\n"
              "  confirm Recreate partitions completed, press a key to exit the Quarn program ...\nendif\nq\n");
  return complete;
}

// A GPT disk, or one whose MBR holds a GPT guard: the script's newmbr
// -clean would remove the guard and its cr lines write an MBR table, so a
// running system would see no partitions at all.
BOOL gpGptStyle(USHORT disk, const QRNDISKINFO *d)
{
  if ((strcmp(d->pstyle, "GPT") == 0) || (d->gptHdr != nullptr))
  {
    return TRUE;
  }
  for (USHORT pid = 1; pid <= qrnPartitions(); pid++)
  {
    const QRNPARTINFO *p = qrnGetPartInfo(pid);

    if ((p != nullptr) && (p->disknr == disk) && (p->tablenr == 0) && (p->partent.PartitionType == 0xEE))
    {
      return TRUE;
    }
  }
  return FALSE;
}
}

BOOL qrnLvmQuotedName(const char *name, size_t len, BOOL inner, BOOL resolved, char *out)
{
  char text[QRN_LVM_NAME_TEXT - 3];            // room for the two quotes
  BOOL single;
  BOOL dbl;
  char quote;

  gpPrintable(name, (len < sizeof(text) - 1) ? len : sizeof(text) - 1, text);
  single = (strchr(text, '\'') != nullptr);
  dbl    = (strchr(text, '"') != nullptr);
  if ((strchr(text, qrna->separator[0]) != nullptr) || (single && dbl) || (inner && (single || dbl)) ||
      (resolved && ((strchr(text, '$') != nullptr) || (strstr(text, "{{") != nullptr))))
  {
    return FALSE;
  }
  quote = single ? '"' : '\'';
  snprintf(out, QRN_LVM_NAME_TEXT, "%c%s%c", quote, text, quote);
  return TRUE;
}

ULONG qrneGenPartScript()
{
  BOOL   sectors    = gpGiven('s');
  BOOL   noLocation = gpGiven('f') && !OvaOptionYes(OVA_SEL_CURRENT, 'f');
  int    argc       = OvaGetArgc(OVA_SEL_CURRENT);
  char   base[GP_BASE_SIZE];
  char   descr[GP_DESCR_SIZE] = "";
  USHORT first;
  USHORT last = 0;
  ULONG  rc   = rc_ok;
  BOOL   complete = TRUE;
  BOOL   refused  = FALSE;

  ENTER();
  if ((argc < 2) || gpGiven('?') || gpGiven('!'))
  {
    if (!gpGiven('?') && ovwIsWindow(OVW_DESKTOP))
    {
      USHORT disk = (argc < 2) ? QRN_ALL_DISKS : qrnParseDiskSpec(OvaGetArgv(OVA_SEL_CURRENT, 1), nullptr);

      (void)qrntUi.genPartDialog(disk, OvaGetArgv(OVA_SEL_CURRENT, 2), sectors, noLocation);
    }
    else
    {
      OvShowTxt(const_cast<char **>(cmd_genpart));
    }
    RETURN(rc_ok);
  }
  if (gpGiven('b'))
  {
    if (OvaOptionAsString(OVA_SEL_CURRENT, 'b', sizeof(base), base) == nullptr)
    {
      base[0] = 0;
    }
    if (base[0] == 0)
    {
      OvCopy(base, "genpart", sizeof(base));
    }
    if ((argc > 2) && (OvaGetArgString(OVA_SEL_CURRENT, 2, 0, sizeof(descr), descr) == nullptr))
    {
      descr[0] = 0;
    }
  }
  else
  {
    OvCopy(base, (argc > 2) ? OvaGetArgv(OVA_SEL_CURRENT, 2) : "genpart", sizeof(base));
    (void)OvStripExtension(base);
    if ((argc > 3) && (OvaGetArgString(OVA_SEL_CURRENT, 3, 0, sizeof(descr), descr) == nullptr))
    {
      descr[0] = 0;
    }
  }
  if (!qrnSafeUserText("script name", base) || !qrnSafeUserText("description", descr))
  {
    RETURN(rc_value_error);
  }
  OvPrint("\n");
  first = qrnParseDiskSpec(OvaGetArgv(OVA_SEL_CURRENT, 1), &last);
  if (last == 0)
  {
    OvPrint("Disknr is invalid : %u\n", first);
    RETURN(rc_value_error);
  }
  for (USHORT disk = first; (disk <= last) && (rc == rc_ok); disk++)
  {
    QRNDISKINFO *d;
    char         fname[GP_BASE_SIZE + 16];
    FILE        *fp;

    if (!qrnDiskAccessible(disk) || ((d = qrnGetDiskInfo(disk)) == nullptr))
    {
      continue;
    }
    if (gpGptStyle(disk, d))
    {
      OvPrint("Disk %hu, no script : GENPART recreates MBR tables; this disk is GPT: save it with psave\n", disk);
      refused = TRUE;
      continue;
    }
    snprintf(fname, sizeof(fname), "%s%hu.qrn", base, disk);
    if ((fp = OvCreateResultFile(fname)) == nullptr)
    {
      OvPrint("Error opening script : '%s' for write\n", fname);
      rc = GP_RC_OPEN_FAILED;
      break;
    }
    OvPrint("Generating script : '%s', for disk %hu\n", fname, disk);
    complete = gpWriteScript(fp, disk, d, base, descr, sectors, noLocation) && complete;
    fclose(fp);
  }
  if ((rc == rc_ok) && refused)
  {
    rc = rc_cmd_failed;
  }
  else if ((rc == rc_ok) && !complete)
  {
    OvPrint("GENPART completed with warnings: LVM names were left out, see the script's WARNING lines\n");
    rc = rc_cmd_warning;
  }
  RETURN(rc);
}
