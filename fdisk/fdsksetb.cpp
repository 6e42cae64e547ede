// SETBOOT: the IBM Boot Manager settings in the data sector of its
// partition (timeout, default system, menu mode, forced boot drive and the
// six system names), shown, changed after one question that lists what
// will change, and an optional reboot into the chosen system.
#include "fdisk/fdsksetb.h"
#include "fdisk/fdskedit.h"

#include "lib/abort.h"
#include "lib/args.h"
#include "lib/optvalue.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "partition/diskinfo.h"
#include "partition/iterate.h"
#include "partition/partarg.h"
#include "partition/ptentry.h"
#include "store/anchor.h"
#include "store/store.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// A change set starts filled with this byte, and a field that still holds it is neither shown nor
// written. The two-byte timeout uses 0xEEEE in the same way.
constexpr BYTE   BM_NOCHANGE   = 0xEE;
// Stored in place of a tick count when the menu waits without a limit.
constexpr USHORT BM_NOTIMEOUT  = 0xFFFF;
constexpr USHORT BM_TICKS      = 18;
// 3640 seconds make 65520 ticks, still under the 0xFFFF of no timeout, while 3641 would overflow
// 16 bits. 0xEEEE is 61166, which is no multiple of 18, so no whole number of seconds yields the
// no-change mark.
constexpr ULONG  BM_MAX_SECS   = 3640;            // 3640 x 18 ticks still fits 16 bits below 0xEEEE

USHORT bmTimeout(const BYTE *s)
{
  // Low byte first: 10 seconds are 180 ticks, stored as B4 00.
  return (USHORT)(s[QRN_BM_TIMEOUT] | (s[QRN_BM_TIMEOUT + 1] << 8));
}

BOOL bmOpt(ULONG code)
{
  return OvaGetOption(OVA_SEL_CURRENT, code) != nullptr;
}

// The first of the options given, or NULL.
OVA_OPTION *bmOption(ULONG a, ULONG b)
{
  OVA_OPTION *o = OvaGetOption(OVA_SEL_CURRENT, a);

  // When both are given, a wins; b is 0 when there is no second letter.
  return (o != nullptr) ? o : ((b != 0) ? OvaGetOption(OVA_SEL_CURRENT, b) : nullptr);
}

// The option's value as text ("" without one, a number in decimal).
void bmValue(const OVA_OPTION *o, const char *def, char *text, size_t size)
{
  // def is used both when the option is absent and when it was given without a string or number.
  if ((o != nullptr) && (o->type == OVA_STRING))
  {
    snprintf(text, size, "%s", o->value.string);
  }
  else if ((o != nullptr) && (o->type == OVA_NUMBER))
  {
    snprintf(text, size, "%llu", (unsigned long long)o->value.number);
  }
  else
  {
    snprintf(text, size, "%s", def);
  }
}

// The value of an option; "-ibd:d" and "-iba:name" reach the parser as
// option i with "bd:" or "ba:" in front of the value.
void bmOptionText(ULONG option, const char *def, char *text, size_t size)
{
  bmValue(OvaGetOption(OVA_SEL_CURRENT, option), def, text, size);
  // Turns "ba:OS2" into "OS2" and "bd:c" into "c". The length test comes first, so the three
  // characters compared all exist.
  if (((option == 'i') || (option == 'I')) && (strlen(text) >= 3) && (tolower((unsigned char)text[0]) == 'b') &&
      ((tolower((unsigned char)text[1]) == 'a') || (tolower((unsigned char)text[1]) == 'd')) && (text[2] == ':'))
  {
    // The ranges overlap, hence memmove; the extra byte moves the terminator along.
    memmove(text, text + 3, strlen(text + 3) + 1);
  }
}

// Finds the first partition whose menu name equals name in full, case included. Partitions with an
// empty label are passed over, so an empty name finds nothing.
const QRNPARTINFO *bmMenuPartition(const char *name)
{
  for (USHORT pid = 1; pid <= qrnPartitions(); pid++)
  {
    const QRNPARTINFO *p = qrnGetPartInfo(pid);

    if ((p != nullptr) && (p->blabel[0] != 0) && (strcmp(p->blabel, name) == 0))
    {
      return p;
    }
  }
  return nullptr;
}

void bmShowName(const char *what, const BYTE *name, ULONG width)
{
  // The first byte decides for the whole name: 0xEE is unchanged, 0 is none.
  if (name[0] == BM_NOCHANGE)
  {
    OvPrint("%s", (width == 8) ? "--same--  " : " LVM:  No change requested  ");
    return;
  }
  // The name fields are fixed in width and need no terminator, so the precision ends the read at
  // the field's end. Width 8 stands for the classic name, 20 for the LVM one.
  OvPrint("%s%-*.*s  ", what, (int)width, (int)width, (name[0] == 0) ? "None" : (const char *)name);
}

void bmShowUsage()
{
  OvPrint("\nUsage:  SETBOOT  -switch[:value]     (names are case sensitive)\n\n"
          "        -q:[disknr] = query Bootmanager settings (on disknr)\n"
          "        -t:timeout  = menu timeout, number of seconds or NO \n"
          "        -m:mode     = set menu display to normal or advanced\n"
          "        -x:number   = set system-index to specified number  \n"
          "   -[0..5]:BM-name  = set system 0..5 to a Bootmanager name \n"
          "      -ibd:d[:]     = reboot from the drive letter specified\n"
          "      -iba:BM-name  = reboot from Bootmanager name specified\n"
          "        -d:d[:]     = set next-boot to this driveletter (d:)\n"
          "        -b          = shutdown filesystems and reboot now   \n"
          "        -F-         = no forced disk-buffer flush on reboots\n"
          "        -list       = List available names on Bootmanager menu\n");
}

// Disk 0 or 0xFFFF: the Boot Manager's disk.  FALSE after the message when
// that disk holds none.
BOOL bmDisk(USHORT *disk)
{
  // The resolved number is written back through disk, so callers must go on with the changed
  // value.
  BOOL         any = (*disk == 0) || (*disk == QRN_ALL_DISKS);
  QRNDISKINFO *d;

  if (any)
  {
    *disk = qrna->bmgrDisk;
  }
  d = qrnGetDiskInfo(*disk);
  // A bmgrDisk of 0 ends here too, as no Boot Manager was found. After TRUE the disk record exists
  // and its bmgrPsn is valid, which both callers rely on.
  if ((*disk == 0) || (d == nullptr) || (d->bmgrPsn == QRNT_NO_LIMIT))
  {
    OvPrint("There is no bootmanager present on ");
    if (any)
    {
      OvPrint("any disk\n");
    }
    else
    {
      OvPrint("disk %u\n", *disk);
    }
    return FALSE;
  }
  return TRUE;
}
}

// Serves two kinds of data: a sector read from disk and a change set. In a change set the fields
// without a change are left out, so the display is the list of what will change.
void qrnFdskBmInfoDisplay(const BYTE *s)
{
  USHORT ticks = bmTimeout(s);

  OvPrint("\n");
  if (ticks != 0xEEEE)
  {
    OvPrint("Timeout value sec : ");
    if (ticks == BM_NOTIMEOUT)
    {
      OvPrint("None%*.*s= Wait for selection\n", 34, 34, "");
    }
    else
    {
      // Whole seconds: 180 ticks show as 10.
      OvPrint("%u\n", ticks / BM_TICKS);
    }
  }
  if (s[QRN_BM_INDEX] != BM_NOCHANGE)
  {
    OvPrint("System boot index : %u\n", s[QRN_BM_INDEX]);
  }
  if (s[QRN_BM_MODE] != BM_NOCHANGE)
  {
    OvPrint("Menu display mode : %s\n", (s[QRN_BM_MODE] != 0) ? "Advanced" : "Normal");
  }
  if (s[QRN_BM_DRIVE] != BM_NOCHANGE)
  {
    OvPrint("Forced boot drive : ");
    if (s[QRN_BM_DRIVE] != 0)
    {
      OvPrint("%s%c%s\n", ansi[10], s[QRN_BM_DRIVE], ansi[OV_ANSI_RESET]);
    }
    else
    {
      OvPrint("None%*.*s= Not set (by /ibd:d)\n", 34, 34, "");
    }
  }
  for (ULONG i = 0; i < QRN_BM_SYSTEMS; i++)
  {
    // The two name tables have different strides: system 2 has its classic name 24 bytes into the
    // first and its LVM name 48 bytes into the second.
    const BYTE *classic = s + QRN_BM_NAME8 + 12 * i;
    const BYTE *lvm     = s + QRN_BM_NAME20 + 24 * i;

    // A system is left out only when both of its names are unchanged.
    if ((classic[0] == BM_NOCHANGE) && (lvm[0] == BM_NOCHANGE))
    {
      continue;
    }
    OvPrint("System %u, classic : ", i);
    bmShowName("", classic, 8);
    bmShowName(" LVM: ", lvm, 20);
    OvPrint("%s\n", (i == 0) ? "= Default system" : (i == 4) ? "= Forced boot (/iba:)" : (i == 5) ? "= Last booted system"
                                                                                            : "");
  }
}

// Puts the option's value into both name fields of system index. FALSE means the user declined and
// the set is as before. question may be null; otherwise it must have room for as much as
// set->question.
BOOL qrnFdskSetbName(QRNBMSET *set, ULONG index, ULONG option, char *question)
{
  char  name[64];
  BYTE *classic = set->sector + QRN_BM_NAME8 + 12 * index;
  BYTE *lvm     = set->sector + QRN_BM_NAME20 + 24 * index;

  bmOptionText(option, "", name, sizeof(name));
  if (name[0] == 0)
  {
    // An empty value clears the names: zeros differ from the no-change byte, so they are written
    // to disk.
    memset(classic, 0, 8);
    memset(lvm, 0, 20);
  }
  else
  {
    // A name that is not on the menu draws a warning only. Batch mode prints it and goes on,
    // otherwise the user decides.
    if (bmMenuPartition(name) == nullptr)
    {
      static const char warn[] = "Warning: '%s' not present on the Bootmanager menu,\n"
                                 "          setting it may result in a failure to boot!\n"
                                 "          Use the %slist option to list available ones\n";

      if (qrna->batch)
      {
        OvPrint(warn, name, "-");
      }
      else if (!OvConfirm(5052, "Warning: '%s' not present on the Bootmanager menu,\n"
                                "          setting it may result in a failure to boot!\n"
                                "          Use the %slist option to list available ones\n"
                                "\nAre you sure you want to set this name [Y/N] : ", name, "-"))
      {
        return FALSE;
      }
    }
    char padded[24];

    // Pads with blanks or cuts to 20 characters: "OS2" is followed by 5 blanks in the classic
    // field and 17 in the LVM field. A longer name keeps just its first 8 characters in the
    // classic one. No terminator is stored.
    snprintf(padded, sizeof(padded), "%-20.20s", name);
    memcpy(classic, padded, 8);
    memcpy(lvm, padded, 20);
  }
  if (question != nullptr)
  {
    snprintf(question, sizeof(set->question), "Set system-index %u to '%s' ?", index, name);
  }
  return TRUE;
}

// Runs qrnFdskBmUpdate over the single data sector. The set must outlive the call, since the
// callback reads it through cbi.
ULONG qrnFdskSetBootUpdate(USHORT disk, QRNBMSET *set, const char *question)
{
  QRNCBINFO cbi;

  ENTER();
  if (!bmDisk(&disk))
  {
    RETURN(rc_not_found);
  }
  OvPrint("Updating IBM Bootmanager info on disk number: %hu\n", disk);
  qrnPrepareCbInfo(&cbi);
  cbi.disknr   = disk;
  // The settings are in the sector after the first one of the Boot Manager partition. bmDisk has
  // already established that the disk record exists.
  cbi.sn       = qrnGetDiskInfo(disk)->bmgrPsn + 1;
  cbi.nr       = 1;
  // The change set rides in partInfo, which is no partition record here; qrnFdskBmUpdate casts it
  // back.
  cbi.partInfo = (QRNPARTINFO *)(void *)set;
  snprintf(cbi.string, sizeof(cbi.string), "%s", question);
  RETURN(qrnExecOnSectors(qrnFdskBmUpdate, &cbi));
}

ULONG qrnFdskSetBootQuery(USHORT disk)
{
  QRNCBINFO cbi;

  ENTER();
  if (!bmDisk(&disk))
  {
    RETURN(rc_not_found);
  }
  qrnPrepareCbInfo(&cbi);
  cbi.disknr    = disk;
  cbi.sn        = qrnGetDiskInfo(disk)->bmgrPsn + 1;
  cbi.nr        = 1;
  // A query changes nothing, so writing is switched off and the confirmation is taken as given.
  cbi.noWrite   = 1;
  cbi.Confirmed = 1;
  RETURN(qrnExecOnSectors(qrnFdskBmQuery, &cbi));
}

// The check phase lists the changes and asks, the work phase merges them into the sector read, and
// the after phase updates the timeout kept in memory.
ULONG qrnFdskBmUpdate(BYTE *s, ULONG phase, QRNCBINFO *cbi)
{
  QRNBMSET *set = (QRNBMSET *)(void *)cbi->partInfo;

  ENTER();
  if (set == nullptr)
  {
    RETURN(rc_ok);
  }
  switch (phase)
  {
    case QRN_PHASE_CHECK:
      OvPrint("\nBootmanager values to be updated:\n");
      qrnFdskBmInfoDisplay(set->sector);
      // The text in cbi->string describes only the option handled last, so the list printed above
      // is what shows all changes. The standard question is added when that text has no question
      // mark of its own.
      if (!qrna->batch && !cbi->Confirmed &&
          !OvConfirm(5051, "BMGR on disk: %hu, %s%s [Y/N] : ", cbi->disknr, cbi->string,
                     (strchr(cbi->string, '?') == nullptr) ? "Update Bootmanager info ?" : ""))
      {
        RETURN(rc_cmd_failed);
      }
      RETURN(rc_ok);

    case QRN_PHASE_WORK:
      // Merging byte by byte keeps whatever the disk holds wherever the set has 0xEE. The timeout
      // bytes are left to the test below.
      for (ULONG i = 0; i < QRN_BMSET_FIELDS; i++)
      {
        if ((i != QRN_BM_TIMEOUT) && (i != QRN_BM_TIMEOUT + 1) && (set->sector[i] != BM_NOCHANGE))
        {
          s[i] = set->sector[i];
        }
      }
      // 127 seconds are 2286 ticks or 0x08EE; its low byte equals the mark, and a test per byte
      // would drop it.
      if (bmTimeout(set->sector) != 0xEEEE)    // both bytes: one of them may be 0xEE
      {
        s[QRN_BM_TIMEOUT]     = set->sector[QRN_BM_TIMEOUT];
        s[QRN_BM_TIMEOUT + 1] = set->sector[QRN_BM_TIMEOUT + 1];
      }
      // The sector was altered, so the result is rc_pending, where the query's work phase, which
      // alters nothing, returns rc_ok.
      RETURN(rc_pending);

    case QRN_PHASE_AFTER:
    {
      USHORT ticks = bmTimeout(set->sector);

      // only now is the new timeout on disk
      if (ticks != 0xEEEE)
      {
        // In memory 0 stands for no timeout, while the disk has 0xFFFF.
        qrna->bmgrTimeout = (ticks == BM_NOTIMEOUT) ? 0 : (USHORT)(ticks / BM_TICKS);
      }
      RETURN(rc_ok);
    }
  }
  RETURN(rc_cmd_failed);
}

// Prints in the work phase, from the sector just read.
ULONG qrnFdskBmQuery(BYTE *s, ULONG phase, QRNCBINFO *cbi)
{
  ENTER();
  switch (phase)
  {
    case QRN_PHASE_CHECK:
    case QRN_PHASE_AFTER:
      RETURN(rc_ok);

    case QRN_PHASE_WORK:
      OvPrint("\nBootmanager disk  : %hu", cbi->disknr);
      qrnFdskBmInfoDisplay(s);
      RETURN(rc_ok);
  }
  RETURN(rc_cmd_failed);
}

// Options are first gathered into one change set, then the set is applied to the chosen disks,
// then comes the query and last the reboot. Parsing writes nothing, so an error or a refusal there
// leaves the disks as they were.
ULONG setbCommand()
{
  QRNBMSET    set;
  int         argc    = OvaGetArgc(OVA_SEL_CURRENT);
  ULONG       diskOpt = OVA_OPT_DISK;
  ULONG       listOpt = OVA_OPT_LIST;
  ULONG       rc      = rc_ok;
  BOOL        changed = FALSE;
  BOOL        refused = FALSE;
  char        text[64];
  OVA_OPTION *o;

  ENTER();
  if (bmOpt('?') || (OvaGetOptc(OVA_SEL_CURRENT) == 0) || (argc > 1))
  {
    bmShowUsage();
    if (argc > 1)
    {
      OvPrint("\nWarning, supplied argument(s) unexpected: %s %s %s %s\n", OvaGetArgv(OVA_SEL_CURRENT, 1),
              OvaGetArgv(OVA_SEL_CURRENT, 2), OvaGetArgv(OVA_SEL_CURRENT, 3), OvaGetArgv(OVA_SEL_CURRENT, 4));
    }
  }
  memset(&set, 0, sizeof(set));
  // Without a disk option the set applies to every disk that has a Boot Manager.
  set.disk = bmOpt(diskOpt) ? qrnGetDiskNumber((char)diskOpt, ".", nullptr, FALSE) : QRN_ALL_DISKS;
  if (bmOpt(listOpt))
  {
    OvPrint("\nBootmanager names available for booting (case sensitive!):\n\n");
    for (USHORT pid = 1; pid <= qrnPartitions(); pid++)
    {
      const QRNPARTINFO *p = qrnGetPartInfo(pid);
      QRNDISKINFO       *d = (p != nullptr) ? qrnGetDiskInfo(p->disknr) : nullptr;

      if ((p == nullptr) || (p->blabel[0] == 0))
      {
        continue;
      }
      // Sectors per cylinder: 255 heads and 63 sectors give 16065, so a partition starting at
      // sector 16450560 or later lies at cylinder 1024 or above. A zero geometry is excluded
      // before the division.
      ULN64 track = (ULN64)p->geohead * p->geosect;
      OvPrint(" %2.2s  %-20.20s  %2.2hx  %-8.8s   %s\n", p->drive, p->blabel, (USHORT)p->partent.PartitionType,
              p->bmname,
              ((d != nullptr) && d->removable) ? "(Removable, will NOT be on BMGR menu)"
              : ((track != 0) && (p->basePsn / track >= 1024)) ? "  (requires I13X capable bootmanager)" : "");
    }
    OvPrint("\n");
  }
  // Must follow the memset to zero and precede the options: a zero byte in the set would count as
  // a change and be written.
  memset(set.sector, BM_NOCHANGE, sizeof(set.sector));
  for (ULONG i = 0; i < QRN_BM_SYSTEMS; i++)
  {
    if (bmOpt('0' + i))
    {
      changed = TRUE;
      // A declined name does not end the parsing, but it keeps the whole set from being applied
      // further down.
      if (!qrnFdskSetbName(&set, i, '0' + i, set.question))
      {
        refused = TRUE;
      }
    }
  }
  if ((o = bmOption('d', 'D')) != nullptr)
  {
    bmValue(o, "", text, sizeof(text));
    // "c:" stores 'C'. An option without a value stores 0, which removes the forced drive.
    set.sector[QRN_BM_DRIVE] = (BYTE)toupper((unsigned char)text[0]);
    snprintf(set.question, sizeof(set.question), "Set next reboot to driveletter %c: ?",
             (set.sector[QRN_BM_DRIVE] != 0) ? set.sector[QRN_BM_DRIVE] : ' ');
    changed = TRUE;
  }
  if ((o = bmOption('i', 'I')) != nullptr)
  {
    // Comparing the pointer tells which letter was found, so that the value is read from the same
    // option. Without a value the drive is C.
    bmOptionText((o == OvaGetOption(OVA_SEL_CURRENT, 'i')) ? 'i' : 'I', "C", text, sizeof(text));
    changed = TRUE;
    set.reboot = TRUE;
    // One character, or a colon in second place, means a drive letter: "c" and "c:" do. Anything
    // else, such as "OS2", is a menu name and goes to system 4, the forced boot entry.
    if ((strlen(text) <= 1) || (text[1] == ':'))
    {
      set.sector[QRN_BM_DRIVE] = (BYTE)toupper((unsigned char)text[0]);
      snprintf(set.question, sizeof(set.question), "Reboot to driveletter '%c:' ?", set.sector[QRN_BM_DRIVE]);
    }
    else if (qrnFdskSetbName(&set, 4, (o == OvaGetOption(OVA_SEL_CURRENT, 'i')) ? 'i' : 'I', nullptr))
    {
      snprintf(set.question, sizeof(set.question), "Reboot to '%s' ?", text);
    }
    else
    {
      refused = TRUE;
    }
  }
  if ((o = bmOption('m', 'M')) != nullptr)
  {
    bmValue(o, "A", text, sizeof(text));
    // Without a value the mode is advanced; a value that does not begin with A gives normal.
    set.sector[QRN_BM_MODE] = (toupper((unsigned char)text[0]) == 'A') ? 1 : 0;
    snprintf(set.question, sizeof(set.question), "Set BM-menu-mode to %s ?", set.sector[QRN_BM_MODE] ? "advanced"
                                                                                                    : "normal");
    changed = TRUE;
  }
  if ((o = bmOption('t', 'T')) != nullptr)
  {
    // A value that is not a number, such as NO, counts as 0 and means no timeout.
    ULN64 secs = (o->type == OVA_NUMBER) ? o->value.number : 0;
    USHORT ticks;

    // Tested before the conversion to 16 bits, and before any disk is touched.
    if (secs > BM_MAX_SECS)
    {
      OvPrint("\nA timeout above %u seconds can not be set, the Bootmanager counts it in 16 bits\n", BM_MAX_SECS);
      RETURN(rc_value_error);
    }
    // 10 seconds become 180 ticks; 0 becomes the no-timeout mark.
    ticks = (secs == 0) ? BM_NOTIMEOUT : (USHORT)(secs * BM_TICKS);
    set.sector[QRN_BM_TIMEOUT]     = (BYTE)(ticks & 0xFF);
    set.sector[QRN_BM_TIMEOUT + 1] = (BYTE)(ticks >> 8);
    if (secs == 0)
    {
      snprintf(set.question, sizeof(set.question), "Set BM-menu to NO-timeout (no menu!) ?");
    }
    else
    {
      snprintf(set.question, sizeof(set.question), "Set BM-menu to a %hu second timeout ?", (USHORT)secs);
    }
    changed = TRUE;
  }
  if ((o = bmOption('x', 'X')) != nullptr)
  {
    // Only the low three bits are kept, so 9 is stored as 1.
    set.sector[QRN_BM_INDEX] = (BYTE)(((o->type == OVA_NUMBER) ? o->value.number : 0) & 7);
    snprintf(set.question, sizeof(set.question), "Set default-system to %hhu ?", set.sector[QRN_BM_INDEX]);
    changed = TRUE;
  }
  if (bmOpt('b'))
  {
    set.reboot = TRUE;
  }
  if (refused)
  {
    // One refused name discards the other changes as well, and this result also prevents the
    // reboot.
    rc = rc_no_change;
  }
  else if (changed)
  {
    USHORT disks = qrnPartitionableDisks();

    for (USHORT disk = 1; disk <= disks; disk++)
    {
      QRNDISKINFO *d = qrnGetDiskInfo(disk);

      // A disk named by the user is tried even without a Boot Manager, so that the update reports
      // it; otherwise such disks are passed over.
      if ((set.disk != QRN_ALL_DISKS) ? (disk != set.disk)
                                      : ((d == nullptr) || (d->bmgrPsn == QRNT_NO_LIMIT)))
      {
        continue;
      }
      // The first failure or declined question ends the loop; disks already updated stay updated.
      if ((rc = qrnFdskSetBootUpdate(disk, &set, set.question)) != rc_ok)
      {
        break;
      }
      OvPrint("\nBootmanager values have been updated, current values are:\n");
      (void)qrnFdskSetBootQuery(disk);
    }
    if ((set.disk == QRN_ALL_DISKS) && (qrna->bmgrDisk == 0))
    {
      // With no Boot Manager at all the loop updates nothing, so this call is there for its
      // message and its rc_not_found.
      rc = qrnFdskSetBootUpdate(0, &set, set.question);    // says there is none
    }
  }
  // Comes after the update, so the values shown are the new ones.
  if (((o = bmOption('q', 'Q')) != nullptr) || ((o = OvaGetOption(OVA_SEL_CURRENT, OVA_OPT_QUERY)) != nullptr))
  {
    USHORT disk = set.disk;

    // a number after -q names the disk when -disk did not
    if ((disk == QRN_ALL_DISKS) && (o->type == OVA_NUMBER) && (o->value.number != 0))
    {
      disk = (USHORT)o->value.number;
    }
    ULONG qrc = qrnFdskSetBootQuery(disk);

    // The query's result counts only when nothing failed before it.
    rc = (rc == rc_ok) ? qrc : rc;
  }
  // A reboot needs everything before it to have succeeded, the query included.
  if (set.reboot && (rc == rc_ok))
  {
    (void)qrnRebootSystem(!(bmOpt('F') && !OvaOptionYes(OVA_SEL_CURRENT, 'F')));
    // Reached only when the reboot call came back, so the command is reported as failed.
    rc = rc_cmd_failed;
  }
  RETURN(rc);
}
