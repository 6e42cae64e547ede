// The whole-disk maintenance and listing commands of FDISK mode: they pick
// the disks, fill the callback record and start the repairs, listings and
// clean-ups whose sector work lives in the table and chain callbacks.
#include "fdisk/fdskmaint.h"
#include "fdisk/fdisk.h"
#include "fdisk/fdskedit.h"
#include "fdisk/fdskfix.h"
#include "fdisk/fdsklvm.h"
#include "fdisk/fdskptable.h"
#include "fdisk/fdsksave.h"

#include "image/imzformat.h"
#include "image/imzwrite.h"

#include "lib/abort.h"
#include "lib/args.h"
#include "lib/optvalue.h"
#include "lib/paths.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "partition/cbinfo.h"
#include "partition/diskinfo.h"
#include "partition/extcontainer.h"
#include "partition/gpt_write.h"
#include "partition/gpttypes.h"
#include "partition/iterate.h"
#include "partition/newmbr.h"
#include "partition/partarg.h"
#include "partition/selectdisk.h"
#include "partition/snlist.h"
#include "store/anchor.h"
#include "store/cmdtext.h"
#include "store/guidtext.h"
#include "store/mediamap.h"
#include "store/modecalls.h"
#include "store/readdisplay.h"
#include "store/store.h"
#ifdef _WIN32
#include "partition/ntletters.h"
#include "lib/winhost.h"
#include "lib/winseam.h"
#endif

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace
{
const char *mtArg(int i)
{
  return (i < OvaGetArgc(OVA_SEL_CURRENT)) ? OvaGetArgv(OVA_SEL_CURRENT, i) : "";
}

BOOL mtOpt(ULONG code)
{
  return OvaGetOption(OVA_SEL_CURRENT, code) != nullptr;
}

// The disks a disk argument (a number, a range or all) names, first to
// last; FALSE after the message when it names none.
BOOL mtDiskRange(const char *disks, USHORT *first, USHORT *last)
{
  *first = qrnParseDiskSpec(disks, last);
  if ((*first == 0) || (*last == 0))
  {
    OvPrint("Disknr is invalid : %u\n", (unsigned)*first);
    return FALSE;
  }
  return TRUE;
}

// work for every accessible disk the disk argument names, until an abort
// or (with stop) a failure; 'invalid' after the message when it names none.
template <typename F>
ULONG mtEachDisk(const char *disks, ULONG invalid, BOOL stop, F work)
{
  USHORT disk;
  USHORT last;
  ULONG  rc = rc_ok;

  if (!mtDiskRange(disks, &disk, &last))
  {
    return invalid;
  }
  for (; (disk <= last) && !(stop && (rc != rc_ok)) && !OvAbort(); disk++)
  {
    if (qrnDiskAccessible(disk))
    {
      rc = work(disk);
    }
  }
  return rc;
}

const char *mtChsStyles =
  "   -c:style   = CHS dummy style for values beyond cylinder 1023:\n"
  "                0 or 'IBM' = IBM/Quarn, this is the default\n"
  "                1 or 'PQ'  = PowerQuest: P-Magic, DriveImage\n"
  "                2 or 'MS'  = Microsoft FDISK classic style\n"
  "                ! or  ?    = Use CHS-style selection dialog\n";
}

ULONG qrnFdskCmdFixChs()
{
  const char *word = mtArg(0);
  QRNCBINFO   cbi;

  ENTER();
  if ((OvaGetArgc(OVA_SEL_CURRENT) < 2) || mtOpt('?'))
  {
    OvPrint("\nFix all CHS values on a disk to acceptable values\n"
            "\n Usage: %s  disknr | . | *  [-c:style]\n\n%s\n"
            " Every partition-table entry gets CHS values that match its LBA values,\n"
            " using the current logical geometry of the disk.\n", word, mtChsStyles);
    RETURN(rc_ok);
  }
  USHORT first;
  USHORT last;

  // A disk that is not there would leave the walk with nothing to do and
  // nothing to say.
  if (!mtDiskRange(mtArg(1), &first, &last))
  {
    RETURN(rc_not_found);
  }
  qrnPrepareCbInfo(&cbi);
  cbi.disknr     = qrnParseDiskSpec(mtArg(1), nullptr);
  cbi.Flag       = 1;
  cbi.stopOnSkip = 1;                          // a declined disk is not asked again for each EBR
  RETURN(qrnIteratePlvm(qrnFdskFixChs, &cbi));
}

ULONG qrnFdskCmdPlist()
{
  const char *word  = mtArg(0);
  int         argc  = OvaGetArgc(OVA_SEL_CURRENT);
  ULONG       store = qrntGetDefaultStore();
  QRNCBINFO   cbi;
  ULONG       rc;

  ENTER();
  if (!OvaMutualX(OVA_SEL_CURRENT, argc > 2, "d", "if a 2nd (disk) parameter is specified!", nullptr) ||
      (argc < 2) || mtOpt('?'))
  {
    OvPrint("\n Usage: %s  part|free|ebr|mbr|boot|walk|lvm [disk] [-related]\n\n"
            "  -r         will combine MBR/EBR with related LVM sectors\n"
            "             and bootsectors with related EBR sectors.\n"
            "  -d:nr      disk number to list, default is ALL disks\n\n"
            "   Note:     sector numbers will be stored in the Quarn\n"
            "             SN-list too, for use with LIST and EXPORT.\n", word);
    RETURN(rc_ok);
  }
  char kind = (char)tolower((unsigned char)mtArg(1)[0]);

  (void)qrnInitList(0, "-w", "-b");
  qrnPrepareCbInfo(&cbi);
  cbi.disknr  = (argc > 2) ? qrnParseDiskSpec(mtArg(2), nullptr)
                           : mtOpt('d') ? qrnGetDiskNumber('d', ".", nullptr, FALSE) : QRN_ALL_DISKS;
  cbi.Related = mtOpt('r');
  cbi.noWrite = 1;
  (void)qrntSetDefaultStore(0);
  switch (kind)
  {
    case 'b':
      cbi.bootRec = 1;
      strcpy(cbi.string, "Boot-sect");
      rc = qrnIteratePart(qrnFdskListPinfo, &cbi);
      break;
    case 'e':
      strcpy(cbi.string, "EBR  sect");
      rc = qrnIterateExtContainers(qrnFdskListPinfo, &cbi);
      break;
    case 'f':
      strcpy(cbi.string, "Freespace");
      rc = qrnIterateFree(qrnFdskListPinfo, &cbi);
      break;
    case 'm':
      strcpy(cbi.string, "MBR  sect");
      rc = qrnIteratePmbr(qrnFdskListPinfo, &cbi);
      break;
    case 'w':
      cbi.Flag = 1;                            // the table sectors, with -r the LVM ones as well
      [[fallthrough]];
    case 'l':
      cbi.Option = 1;
      rc         = qrnIteratePlvm(qrnFdskLvmWalk, &cbi);
      break;
    default:
      strcpy(cbi.string, "Partition");
      rc = qrnIteratePart(qrnFdskListPinfo, &cbi);
      break;
  }
  (void)qrntRestoreDefaultStore(store);
  OvCancelAbort();
  RETURN(rc);
}

ULONG qrnFdskCmdPclear()
{
  const char *word = mtArg(0);
  QRNCBINFO   cbi;
  char        sel[64] = "";
  ULONG       rc      = rc_ok;

  ENTER();
  if ((OvaGetArgc(OVA_SEL_CURRENT) < 3) || mtOpt('?'))
  {
    OvPrint("\nClear contents of all partition-table sectors, LVM information sectors\n"
            "and/or partition boot records. (Multiple selections are possible)\n"
            "\n Usage: %s  disknr|*  [Part-tables][Lvm-info [lvm-Sign]][Boot-rec]\n", word);
    RETURN(rc_ok);
  }
  snprintf(sel, sizeof(sel), "%s%s%s", mtArg(2), mtArg(3), mtArg(4));
  for (char *s = sel; *s != 0; s++)
  {
    *s = (char)toupper((unsigned char)*s);
  }
  qrnPrepareCbInfo(&cbi);
  cbi.disknr = qrnParseDiskSpec(mtArg(1), nullptr);
  if (strchr(sel, 'L') != nullptr)
  {
    cbi.Flag = 0;
    strcpy(cbi.string, "LVM-info (DLAT)");
    if (strchr(sel, 'S') != nullptr)
    {
      cbi.Option = 1;
      strcat(cbi.string, " and signature (BBR)");
    }
    if (strchr(sel, 'P') != nullptr)
    {
      cbi.Related = 1;
      strcat(cbi.string, " and Partition-tables");
    }
  }
  else if (strchr(sel, 'P') != nullptr)
  {
    cbi.Flag = 1;
    strcpy(cbi.string, "Partition-table");
  }
  if (cbi.string[0] != 0)
  {
    rc = qrnIteratePlvm(qrnFdskClearSect, &cbi);
    if ((rc == rc_ok) && (strchr(sel, 'L') != nullptr) && !ovk_Abort && cbi.Confirmed)
    {
      rc = qrnFdskClearLvmSectors(cbi.disknr, FALSE);
    }
  }
  if (strchr(sel, 'B') != nullptr)
  {
    cbi.Related = 0;
    cbi.bootRec = 1;
    rc = qrnIteratePart(qrnFdskClearBoot, &cbi);
  }
  RETURN(rc);
}

ULONG qrnFdskCmdNtSign()
{
  ENTER();
  if (mtOpt('?'))
  {
    OvPrint("Set a disk signature used by windows-NT/XP for identification\n\n"
            " Usage: %s  disk | . | *  [sigvalue]  [-query] [-v-]\n\n"
            "   disk     = disknumber, . for the current or * for all disks\n"
            "   sigvalue = new signature value, default is a new unique value\n"
            "   -query   = show the current signature, change nothing\n"
            "   -v-      = do not show the signature\n", mtArg(0));
    RETURN(rc_ok);
  }
  RETURN(mtEachDisk(mtArg(1), rc_value_error, TRUE, [](USHORT disk) { return qrnFdskNtSignature(disk, mtArg(2)); }));
}

ULONG qrnFdskCmdFixExt()
{
  const char *arg2    = mtArg(2);
  BYTE        newType = (arg2[0] != 0) ? qrnParsePartType(arg2, nullptr) : 0;
  BYTE        oldType = (mtArg(3)[0] != 0) ? qrnParsePartType(mtArg(3), nullptr) : 0;

  ENTER();
  if (mtOpt('?'))
  {
    OvPrint("\nChange type of extended partition containers\n\n"
            " Usage: %s  disk | . | *  [newtype [oldtype]]  [-a] [-e]\n\n"
            "   newtype  = new type for the container, default 05\n"
            "   oldtype  = only change containers of this type\n"
            "   -a       = change all 0x0F to 0x05, not just the first one\n"
            "   -e       = force a regular type (not 05 or 0f)\n\n"
            "Use the 'settype' command to change regular partitions\n", mtArg(0));
    RETURN(rc_ok);
  }
  if ((newType == 0) || (newType == QRN_PTYPE_TEMP))
  {
    newType = 0x05;
  }
  if (!mtOpt('e') && !qrnIsExtendedType(newType))
  {
    OvPrint("New extended-type should only specify an extended container (05 / 0f).\n"
            "Use the 'settype' command to change regular partitions\n"
            "or use the '-e' option to force this non-standard value to be set.\n");
    RETURN(rc_ok);
  }
  RETURN(mtEachDisk(mtArg(1), rc_ok, FALSE, [&](USHORT disk) { return qrnFixExtType(disk, oldType, newType); }));
}

ULONG qrnFdskCmdAlignExt()
{
  ENTER();
  if (mtOpt('?'))
  {
    OvPrint("\nAlign start of Extended Container for a disk, or specified logical partition\n\n"
            " Usage: %s  disk | . | *  | -p:PID\n\n"
            "   disk     = disknumber, . for the current or * for all disks\n"
            "   -p:PID   = align the container of this logical partition only\n\n"
            "This deletes, then recreates the (first) logical partition at the\n"
            "proper cylinder and track boundaries, fixing possible damage done\n"
            "by technically challenged Windows or Linux partitioning tools.\n", mtArg(0));
    RETURN(rc_ok);
  }
  if (!OvaMutualX(OVA_SEL_CURRENT, OvaGetArgc(OVA_SEL_CURRENT) > 1, "p", "if 'disk' is specified!", nullptr))
  {
    RETURN(rc_ok);
  }
  if (mtOpt('p'))
  {
    USHORT       pid = (USHORT)OvaOptionNum(OVA_SEL_CURRENT, 'p', mtArg(0), 0);
    QRNPARTINFO *p   = qrnGetPartInfo(pid);

    if ((p == nullptr) || (p->pitype != QRN_PI_PARTITION))
    {
      OvPrint("Invalid partition ID specified: %hu\n", pid);
      RETURN(rc_ok);
    }
    RETURN(qrnAlignPartContainer(p));
  }
  RETURN(mtEachDisk(mtArg(1), rc_ok, FALSE, qrnAlignDiskContainer));
}

ULONG qrnFdskCmdCleanup()
{
  ENTER();
  if (mtOpt('?'))
  {
    OvPrint("\nCleanup partitiontable flags and chain of extended boot records\n\n"
            " Usage: %s  disk | . | *  [-c:style]\n\n"
            "   disk       = disknumber, . for the current or * for all disks\n%s", mtArg(0), mtChsStyles);
    RETURN(rc_ok);
  }
  RETURN(mtEachDisk(mtArg(1), rc_ok, FALSE, [](USHORT disk) { return qrnCleanupExtChain(disk, FALSE); }));
}

ULONG qrnFdskCmdNewMbr()
{
  const char *word  = mtArg(0);
  BOOL        clean = mtOpt('c') || (tolower((unsigned char)mtArg(2)[0]) == 'c');
  USHORT      disk;
  ULONG       rc = rc_ok;

  ENTER();
  if (mtOpt('?'))
  {
    OvPrint("\nWrite NEW MBR bootcode to the MBR sector (sector 0)\n\n"
            " Usage: %s  disk | . | *  [-clean] [-d[:disk]] [-f:disk] [-I[:image]] [-n] [-N]\n\n"
            "   disk       = disknumber, . for the current or * for all disks\n"
            "   -clean     = clear the partition tables too (also 'clean' as 2nd param)\n"
            "   -d[:disk]  = the current disk, or the specified one\n"
            "   -f:disk    = clone the bootcode from the MBR of another disk\n"
            "   -I[:image] = use the bootcode from an imagefile, default 'newmbr.img'\n"
            "   -n         = clear the code area, up to the NT signature\n"
            "   -N         = clear the code area, including the NT signature\n", word);
    RETURN(rc_ok);
  }
  if (!OvaMutualX(OVA_SEL_CURRENT, OvaGetArgc(OVA_SEL_CURRENT) > 1, "d", "if 'disk' is specified!",
                  nullptr) ||
      !OvaMutualX(OVA_SEL_CURRENT, mtOpt('f'), "I", "if '-f' is specified!", nullptr))
  {
    RETURN(rc_ok);
  }
  disk = qrnGetDiskNumber('d', ".", mtArg(1), FALSE);
  if (disk == QRN_ALL_DISKS)
  {
    USHORT disks = qrnPartitionableDisks();

    for (disk = 1; (disk <= disks) && (rc == rc_ok) && !OvAbort(); disk++)
    {
      if (qrnDiskAccessible(disk))
      {
        rc = qrnFdskNewMbr(disk, clean);
      }
    }
    if (clean && (rc == rc_ok))
    {
      fdsk->autoShowPending = 1;
    }
    RETURN(rc);
  }
  if ((disk == 0) || (disk > qrnPartitionableDisks()))
  {
    OvPrint("Disknr is invalid : %u\n", (unsigned)disk);
    RETURN(rc_value_error);
  }
  rc = qrnFdskNewMbr(disk, clean);
  if (clean && (rc == rc_ok))
  {
    qrnFdskSingleAutoShow(disk);
  }
  RETURN(rc);
}

ULONG qrnFdskCmdPsave()
{
  const char *word = mtArg(0);
  char        descr[512] = "";

  ENTER();
  if ((OvaGetArgc(OVA_SEL_CURRENT) < 3) || mtOpt('?'))
  {
    OvPrint("\nSave contents of all partition-table and LVM sectors to one or more files\n"
            "\n Usage: %s  disknr | . | *  filename  [descr]\n\n"
            "   disknr   = disk number, . for the current or * for all disks\n"
            "   filename = base name of the file(s), the disk number is added as '.PDn'\n"
            "   descr    = description text stored in the file\n", word);
    RETURN(rc_ok);
  }
  if (OvaGetArgString(OVA_SEL_CURRENT, 2, 0, sizeof(descr), descr) == nullptr)
  {
    descr[0] = 0;
  }
  RETURN(mtEachDisk(mtArg(1), rc_value_error, TRUE,
                    [&](USHORT disk) { return qrnSavePartInfo(disk, mtArg(2), descr); }));
}

ULONG qrnFdskCmdPrestore()
{
  const char *word = mtArg(0);
  const char *file = mtArg(2);
  const char *dot  = strrchr(file, '.');
  BOOL        ext  = (dot != nullptr) && (strcmp(dot, ".*") != 0) && (strchr(dot, '/') == nullptr);
  USHORT      disk;
  ULONG       rc = rc_ok;

  ENTER();
  if ((OvaGetArgc(OVA_SEL_CURRENT) < 3) || mtOpt('?'))
  {
    OvPrint("\nRestore file with partition-table and LVM sectors info from specified file(s)\n"
            "\n Usage: %s  disknr | . | *  filename  [types]\n\n"
            "   disknr   = disk number, . for the current disk; * for all disks when the\n"
            "              file has no extension, the same disk as the file when it has one\n"
            "   filename = file to restore from, '.PDn' is added when no extension given\n"
            "   types    = sector types to restore: r=MBR e=EBR b=bootsector l=LVM s=LVMsig\n\n"
            "   -c-      = confirm the file only, not each sector\n"
            "   -l       = list the sectors only, restore nothing\n"
            "   -v       = verbose, display each sector\n", word);
    OvPrint("\n To restore a file to a different disk, specify the NEW TARGET as disknr,\n"
            " and the ORIGINAL SOURCE as file extention. Example (disk 1 file to disk 3):\n\n"
            "         prestore 3 test.PD1\n");
    RETURN(rc_ok);
  }
  disk = qrnParseDiskSpec(mtArg(1), nullptr);
  if ((disk == QRN_ALL_DISKS) && !ext)
  {
    char   base[OV_PATH_SIZE];
    USHORT disks = qrnPartitionableDisks();

    snprintf(base, sizeof(base), "%s", file);
    if ((dot != nullptr) && (strcmp(dot, ".*") == 0))
    {
      base[dot - file] = 0;
    }
    for (disk = 1; (disk <= disks) && !OvAbort(); disk++)
    {
      if (qrnDiskAccessible(disk))
      {
        rc = qrnRestorePartInfo(disk, base, mtArg(3));
      }
    }
    RETURN(rc);
  }
  if (disk == QRN_ALL_DISKS)
  {
    disk = (strlen(dot) > 3) ? (USHORT)strtoul(dot + 3, nullptr, 10) : 0;
  }
  if ((disk == 0) || (disk > qrnPartitionableDisks()))
  {
    OvPrint("Disknr is invalid : %u\n", (unsigned)disk);
    RETURN(rc_value_error);
  }
  OvNamedMessage((OvaGetOption(OVA_SEL_CURRENT, 'c') != nullptr) && !OvaOptionYes(OVA_SEL_CURRENT, 'c') &&
                   !qrna->batch, 5115, " INFO: Restore partition info ",
                 "This command will NOT prompt for each individual sector to restore,\n"
                 "so make REALLY sure this backup-set matches the current disk layout!\n\n"
                 "All partition tables, LVM info and ALL bootsectors (filesystem FORMAT)\n"
                 "will be restored to the exact situation when the backup was created ...\n%s",
                 (qrnDid2DiskType(disk) == QRNM_MEM) ? "" : "\nYou may want to restore to a VIRTUAL disk first, "
                                                            "to verify the layout.\n");
  RETURN(qrnRestorePartInfo(disk, file, mtArg(3)));
}

ULONG qrnFdskCmdUuidGen()
{
  const char *word = mtArg(0);
  BYTE        guid[16];
  BYTE        back[16];
  char        text[48];

  ENTER();
  if (mtOpt('?'))
  {
    OvPrint("\nCreate and display a unique GUID value\n");
    OvPrint("\n Usage: %s  [-i:objectid]\n", word);
    RETURN(rc_ok);
  }
  qrnGptMkGuid((USHORT)OvaOptionNum(OVA_SEL_CURRENT, 'i', word, 1), guid);
  snprintf(text, sizeof(text), "%s", qrnFsUuidValueString(guid));
  OvPrint("Generated GUID is : %s\n", text);
  if (qrnUidStringToBinary(text, back, TRUE) == rc_ok)
  {
    OvPrint("Double conversion : %s\n", qrnFsUuidValueString(back));
  }
  else
  {
    OvPrint("\nConversion to string, then back to binary failed!\n");
  }
  RETURN(rc_ok);
}

ULONG qrnFdskCmdGpt()
{
  const char *word = mtArg(0);
  OVA_OPTION *name = OvaGetOption(OVA_SEL_CURRENT, OVA_OPT_NAME);

  ENTER();
  if (mtOpt('?'))
  {
    OvPrint("\nDisplay GPT header and partition table array, or fix a damaged GPT setup\n\n");
    OvPrint(" Usage: %s  [disknr | . | *]  [-fix]  |  PID -name:Pname\n\n"
            "   disknr      = disk-number, '.' for current or '*' for all disks\n"
            "   -fix        = write the in-memory GPT back to the disk, entries\n"
            "                 sorted by start sector, all CRC values recomputed\n"
            "   PID         = partition to set a new GPT partition name for\n"
            "   -name:Pname = the new name for that partition\n", word);
    RETURN(rc_ok);
  }
  if (name == nullptr)
  {
    BOOL  fix = mtOpt(OVA_OPT_FIX);
    ULONG rc  = mtEachDisk((mtArg(1)[0] != 0) ? mtArg(1) : ".", rc_value_error, FALSE,
                           [fix](USHORT disk) { return qrnGptExcecute(disk, fix); });

    // The fix sorts the loaded array in place: the partition records still
    // name the slots they had, so a following edit would hit the wrong entry.
    if (fix)
    {
      (void)qrnReadDiskInfo((USHORT)0);
    }
    RETURN(rc);
  }
  QRNPARTINFO *p   = nullptr;
  USHORT       pid = qrnParsePartSpec(mtArg(1), qrnParseDiskSpec(".", nullptr), &p);
  QRNCBINFO    cbi;

  if ((pid == 0) || ((pid != QRN_ALL_PARTS) && (p == nullptr)))
  {
    OvPrint("Partition '%s' not found\n", mtArg(1));
    RETURN(rc_not_found);
  }
  if (pid == QRN_ALL_PARTS)
  {
    OvPrint("'%s -name' on all partitions not supported\n", word);
    RETURN(rc_cmd_failed);
  }
  if (p->tablenr != QRN_TABLE_GPT)
  {
    OvPrint("Partition %s is NOT a GPT style partition\n", mtArg(1));
    RETURN(rc_value_error);
  }
  qrnPrepareCbInfo(&cbi);
  snprintf(cbi.pname, sizeof(cbi.pname), "%s", (name->type == OVA_STRING) ? name->value.string : mtArg(2));
  if (cbi.pname[0] == 0)
  {
    OvPrint("You MUST specify a name value!\n");
    RETURN(rc_value_error);
  }
  cbi.nr        = pid;
  cbi.Confirmed = qrna->batch;
  cbi.entry     = p->partnr;
  cbi.disknr    = p->disknr;
  RETURN(qrnFdskGptSetName(&cbi));
}

namespace
{
// The disk of a conversion (default the current one), selected; FALSE with
// *rc set when there is none.
BOOL mtConversionDisk(USHORT *disk, ULONG *rc)
{
  *disk = qrnParseDiskSpec((mtArg(1)[0] != 0) ? mtArg(1) : ".", nullptr);
  if ((*disk == 0) || (*disk > qrnPartitionableDisks()))
  {
    OvPrint("Disknr is invalid : %u\n", (unsigned)*disk);
    *rc = rc_value_error;
    return FALSE;
  }
  *rc = qrnSelectDisk(*disk, FALSE, FALSE);
  return *rc == rc_ok;
}

ULONG mtRun(const char *cmd)
{
  char text[QRN_CMD_SIZE];

  snprintf(text, sizeof(text), "%s", cmd);
  return qrntMultiCommand(text, 0, FALSE, FALSE, TRUE);
}

const char *mtNewMbr()
{
  return mtOpt('N') ? "newmbr -B -c -N" : "newmbr -B -c";
}

// The conversions' own newmbr -clean may replace a sound GPT: the user
// asked for exactly that.
ULONG mtRunNewMbr()
{
  ULONG rc;

  qrnFdskNewMbrReplacesGpt = TRUE;
  rc = mtRun(mtNewMbr());
  qrnFdskNewMbrReplacesGpt = FALSE;
  return rc;
}
}

ULONG qrnFdskCmdMbr2Gpt()
{
  const char *word = mtArg(0);
  USHORT      disk;
  ULONG       rc;

  ENTER();
  if (mtOpt('?'))
  {
    OvPrint("\nConvert a (possibly) MBR style disk to the GPT style, removing MBR partitions\n\n");
    OvPrint(" Usage: %s  [disknr | .] [options]\n\n  disknr    = disk-number, '.' for current disk; default is '.'\n\n"
            "  -N        = When (re)creating the MBR, do NOT insert any code, table only\n", word);
    RETURN(rc_ok);
  }
  if (!mtConversionDisk(&disk, &rc))
  {
    RETURN(rc);
  }
  if (!qrna->batch &&
      !OvConfirm(5038, "Converting a disk to GPT may recover existing GPT partitions too!\n\n"
                       "Convert disk %hu to GPT and remove ALL current MBR partitions ? [Y/N] : ", disk))
  {
    RETURN(rc_no_change);
  }
  rc = mtRunNewMbr();
  if (rc == rc_ok)
  {
    rc = mtRun("set gpt off#part -r -d#cr -B gpt#set gpt on#part -r -d");
  }
  RETURN(rc);
}

ULONG qrnFdskCmdGpt2Mbr()
{
  const char *word = mtArg(0);
  OVA_OPTION *alt  = OvaGetOption(OVA_SEL_CURRENT, 'a');
  USHORT      disk;
  ULONG       rc;

  ENTER();
  if (mtOpt('?'))
  {
    OvPrint("\nConvert a (possibly) GPT style disk to the MBR style, removing GPT partitions\n\n");
    OvPrint(" Usage: %s  [disknr | .] [options]\n\n  disknr    = disk-number, '.' for current disk; default is '.'\n\n"
            "  -a        = Clear the alternate GPT-header at the END of the disk too\n"
            "  -a-       = Do NOT clear the alternate GPT-header (default)\n"
            "  -p-       = Do NOT clear the primary GPT-header and the MBR partitions\n"
            "  -m-       = Do NOT clear the MBR partitions, only the primary GPT-header\n"
            "  -N        = When (re)creating the MBR, do NOT insert any code, table only\n", word);
    RETURN(rc_ok);
  }
  if (!mtConversionDisk(&disk, &rc))
  {
    RETURN(rc);
  }
  if (!mtOpt('p') || OvaOptionYes(OVA_SEL_CURRENT, 'p'))
  {
    if (!qrna->batch &&
        !OvConfirm(5038, "Convert disk %hu to MBR-style, removing ALL current GPT partitions ? [Y/N] : ", disk))
    {
      RETURN(rc_no_change);
    }
    rc = rc_ok;
    if (!mtOpt('m') || OvaOptionYes(OVA_SEL_CURRENT, 'm'))
    {
      rc = mtRunNewMbr();
    }
    if (rc == rc_ok)
    {
      rc = mtRun("wipe -B z 1 1");
    }
  }
  if (rc != rc_ok)
  {
    RETURN(rc);
  }
  if ((alt == nullptr) || OvaOptionYes(OVA_SEL_CURRENT, 'a'))
  {
    QRNDISKINFO *d = qrnGetDiskInfo(disk);

    if ((d != nullptr) && (d->sectors > 1) &&
        ((qrna->batch && (alt != nullptr)) ||
         OvConfirm(5039, "Clearing the alternate GPT-header at the END of the disk\n"
                         "will make recovery of GPT partitions almost impossible\n\n"
                         "Clear the alternate GPT-header now too ? [Y/N] : ")))
    {
      char cmd[64];

      snprintf(cmd, sizeof(cmd), "wipe -B z %llu 1", (unsigned long long)(d->sectors - 1));
      rc = mtRun(cmd);
      if (rc != rc_ok)
      {
        RETURN(rc);
      }
    }
  }
  RETURN(mtRun("part -r -d"));
}

ULONG qrnFdskCmdLvmClean()
{
  const char *word = mtArg(0);
  BOOL        keep = !mtOpt('a');

  ENTER();
  if ((OvaGetArgc(OVA_SEL_CURRENT) < 2) || mtOpt('?'))
  {
    OvPrint("\nClean obsolete LVM DLAT sectors in MBR track area (1..254)\n");
    OvPrint("\n Usage: %s  disknr | . | *  [-a]\n\n", word);
    OvPrint("   disknr = disk-number, '.' for current or '*' for all disks\n"
            "   -a     = ALL, do NOT exclude DLAT for current disk geometry\n");
    RETURN(rc_ok);
  }
  RETURN(mtEachDisk(mtArg(1), rc_value_error, FALSE,
                    [keep](USHORT disk) { return qrnFdskClearLvmSectors(disk, keep); }));
}

ULONG qrnFdskCmdLvmShow()
{
  const char *word = mtArg(0);
  const char *pid  = mtArg(1);
  char        cmd[QRN_CMD_SIZE];

  ENTER();
  if ((pid[0] == 0) || mtOpt('?'))
  {
    OvPrint("\nShow LVM information for one or all partitions\n\n");
    OvPrint(" Usage: %s  pid | driveletter | *\n\n"
            "   pid         = ID of the partition to show LVM information for\n"
            "   driveletter = drive letter of that partition\n"
            "   *           = all LVM sectors on all disks\n", word);
    RETURN(rc_ok);
  }
  if ((pid[0] == '0') || (pid[0] == '*'))
  {
    snprintf(cmd, sizeof(cmd), "plist lvm");
    RETURN(qrntMultiCommand(cmd, 0, TRUE, FALSE, TRUE));
  }
  snprintf(cmd, sizeof(cmd), "lvm -list -R %s", pid);
  RETURN(qrntMultiCommand(cmd, 0, FALSE, FALSE, TRUE));
}

namespace
{
QRNDISKINFO *mtBmgrDisk(USHORT disk)
{
  QRNDISKINFO *d = qrnGetDiskInfo(disk);

  return ((d != nullptr) && (d->bmgrPsn != QRNT_NO_LIMIT)) ? d : nullptr;
}
}

ULONG qrnFdskCmdBmp()
{
  const char *word = mtArg(0);
  USHORT      back = qrnParseDiskSpec(".", nullptr);
  USHORT      disk = (mtArg(1)[0] != 0) ? qrnParseDiskSpec(mtArg(1), nullptr) : back;

  ENTER();
  if (mtOpt('?'))
  {
    OvPrint("\nShow BMGR recorded names for primary partitions\n");
    OvPrint("\n Usage: %s  [disknr]\n", word);
    RETURN(rc_ok);
  }
  if ((qrna->bmgrDisk == 0) || (mtBmgrDisk(qrna->bmgrDisk) == nullptr))
  {
    OvPrint("\nNo IBM BootManager present on any disk\n");
    RETURN(rc_ok);
  }
  if (mtBmgrDisk(disk) == nullptr)
  {
    OvPrint("\nThere is no BMGR on disk %hu, show default BM\n", disk);
    disk = qrna->bmgrDisk;
  }
  OvPrint("\nDisplay disk-%hu BMGR sector with primary partition BMGR names:\n\n", disk);

  ULONG rc = qrnSelectDisk(disk, FALSE, FALSE);

  if (rc == rc_ok)
  {
    rc = qrnSectorAsHex(mtBmgrDisk(disk)->bmgrPsn + 3, 320, FALSE);
  }
  (void)qrnSelectDisk(back, FALSE, FALSE);
  RETURN(rc_ok);
}

ULONG qrnFdskCmdQrnIbmgr()
{
  const char  *word = mtArg(0);
  const char  *def  = "qrnibmgr.img";
  USHORT       back = qrnParseDiskSpec(".", nullptr);
  QRNDISKINFO *d;
  char         file[OV_PATH_SIZE];
  ULONG        rc;

  ENTER();
  if (OvaGetArgc(OVA_SEL_CURRENT) < 2)
  {
    OvPrint("\nCreate IBM BootManager image '%s' for auto-install, or\n"
            "a backup image named by the 2nd parameter\n\n", def);
    OvPrint("\n Usage: %s  disknr-to-get-image-from  [image-filename]\n", word);
    RETURN(rc_ok);
  }
  USHORT disk = qrnParseDiskSpec(mtArg(1), nullptr);

  if ((disk == 0) || (disk > qrnPartitionableDisks()) || (qrnGetDiskInfo(disk) == nullptr))
  {
    OvPrint("Disk %s is not present\n", mtArg(1));
    RETURN(rc_ok);
  }
  if ((d = mtBmgrDisk(disk)) == nullptr)
  {
    OvPrint("Disk %s does not contain a valid IBM BootManager\n", mtArg(1));
    RETURN(rc_ok);
  }
  if ((rc = qrnSelectDisk(disk, FALSE, FALSE)) != rc_ok)
  {
    RETURN(rc);
  }
  snprintf(file, sizeof(file), "%s", (mtArg(2)[0] != 0) ? mtArg(2) : def);
  (void)OvFnameExtension(file, "img");
  OvPrint("\nCreate image '%s' for BMGR on disk-%hu ...\n\n", file, disk);
  rc = qrnCreateImage(d->bmgrPsn, 30, file, QRN_IMG_RAW, 0);
  (void)qrnSelectDisk(back, FALSE, FALSE);
  RETURN(rc);
}

ULONG qrnFdskCmdBmFix()
{
  const char *word = mtArg(0);
  ULONG       rc;

  ENTER();
  if (mtOpt('?'))
  {
    OvPrint("\nProtect IBM BootManager from Win2000 CHKDSK, fix CHS values and I13X\n");
    OvPrint("\n Usage: %s  [disknr-with-BM]\n\n         -I13X   = Require I13X capable MBR to boot beyond cyl 1024\n",
            word);
    RETURN(rc_ok);
  }
  rc = qrnFdskBmgrFixBootSec((USHORT)strtoul(mtArg(1), nullptr, 10), FALSE);
  if (rc == rc_ok)
  {
    (void)qrnReadDiskInfo((USHORT)0);
  }
  RETURN(rc);
}

ULONG qrnFdskCmdSetLetter()
{
  const char  *word = mtArg(0);
  QRNPARTINFO *p    = nullptr;

  ENTER();
  if ((OvaGetArgc(OVA_SEL_CURRENT) < 2) || mtOpt('?'))
  {
    OvPrint("\nSet internal Quarn driveletter\n");
    OvPrint("\n Usage: %s  pid  letter | -  [-nosync]\n", word);
    RETURN(rc_ok);
  }
  if (qrna->lvmPresent != 0)
  {
#if defined(_WIN32)
    (void)OvNamedMessage(!qrna->batch, 5017, " WARNING: Command information ",
                         "Using '%s' on an LVM system will change the driveletter within Windows only! To change the "
                         "volume driveletter or other LVM info for the OS/2 or eCS system, use the LVM command "
                         "instead.", word);
#else
    (void)OvNamedMessage(!qrna->batch, 5017, " WARNING: Command information ",
                         "Using '%s' on an LVM system is not very useful! To change the volume driveletter or "
                         "other LVM info for the OS/2 or eCS system, use the LVM command instead.", word);
#endif
  }
  USHORT pid = qrnParsePartSpec(mtArg(1), qrnParseDiskSpec(".", nullptr), &p);

  if (pid == QRN_ALL_PARTS)
  {
    OvPrint("Multiple partitions (%s) not supported!\n", mtArg(1));
    RETURN(rc_cmd_failed);
  }
  if ((pid == 0) || (p == nullptr))
  {
    OvPrint("Partition '%s' not found\n", mtArg(1));
    RETURN(rc_not_found);
  }
  ULONG rc = qrnSetDriveLetter(p, mtArg(2));
#if defined(_WIN32)
  if ((rc == rc_ok) && !mtOpt('n'))
  {
    (void)ntregSyncDevMapDiskKey();              // Windows takes the letter at once
    (void)ntregShowDriveLetters();
  }
#endif
  RETURN(rc);
}

ULONG qrnFdskCmdNtWord()
{
  const char *word = mtArg(0);

  ENTER();
#if defined(_WIN32)
  if (strcasecmp(word, "ntcdr") == 0)
  {
    if (OvaGetArgc(OVA_SEL_CURRENT) < 3)
    {
      OvPrint("\n Usage: %s  CDROM-nr  letter | -\n", word);
      RETURN(rc_ok);
    }
    ULONG nr        = strtoul(mtArg(1), nullptr, 10);
    char  letter[2] = {(char)toupper((unsigned char)mtArg(2)[0]), 0};

    if ((nr == 0) || ((letter[0] != '-') && !isalpha((unsigned char)letter[0])))
    {
      OvPrint("\n Usage: %s  CDROM-nr  letter | -\n", word);
      RETURN(rc_value_error);
    }
    if (ntregModifyCDRomLetter(nr - 1, letter) == rc_ok)
    {
      OvPrint("\nDriveletter for CDROM %s set to '%s%c:%s'\n", mtArg(1), ansi[10], letter[0], ansi[OV_ANSI_RESET]);
      (void)ntregShowDriveLetters();
    }
    RETURN(rc_ok);
  }
  if (strcasecmp(word, "ntmap") == 0)
  {
    char how = (char)toupper((unsigned char)mtArg(1)[0]);

    RETURN(((how == 'S') || (how == 'C')) ? ntregSyncDevMapDiskKey()
           : (how == 'V')                  ? ntregShowDiskkey()
                                           : ntregShowDriveLetters());
  }
  if (strcasecmp(word, "ntdev") == 0)
  {
    ntregShowDosDevice(mtArg(1), mtArg(2));
    RETURN(rc_ok);
  }
  if (strcasecmp(word, "ntddd") == 0)
  {
    if (OvaGetArgc(OVA_SEL_CURRENT) < 3)
    {
      OvPrint("\n Usage: %s  flags device target\n", word);
      RETURN(rc_ok);
    }
    if (ovWinSeam->defineDosDeviceA(strtoul(mtArg(1), nullptr, 0), mtArg(2), mtArg(3)))
    {
      OvPrint("\nSuccess!\n");
    }
    else
    {
      OvPrint("\nFailed, error : %s\n", OvWinLastErrorText());
    }
  }
  RETURN(rc_ok);
#else
  OvPrint("%s command not available in this Quarn version\n", word);
  RETURN(rc_ok);
#endif
}
