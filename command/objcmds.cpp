// Object selection, store and geometry commands of the generic set: what
// the program works on (a disk, a partition, a volume, an area of sectors
// or one of the three stores), and the sector size, cluster size and
// geometry of the open object.  Opening an object re-runs the mode
// selection, so the matching mode answers the next commands.
#include "command/gencmds.h"

#include "command/command.h"
#include "command/modeselect.h"
#include "fdisk/fdisk.h"
#include "lib/abort.h"
#include "lib/args.h"
#include "lib/dump.h"
#include "lib/optvalue.h"
#include "lib/print.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "lib/volume.h"
#include "partition/diskinfo.h"
#include "partition/partarg.h"
#include "partition/partdisp.h"
#include "partition/partlist.h"
#include "partition/partselect.h"
#include "partition/position.h"
#include "partition/selectdisk.h"
#include "partition/snnumber.h"
#include "store/anchor.h"
#include "store/imgdisk.h"
#include "store/devaccess.h"
#include "partition/diskmap.h"
#include "store/geometry.h"
#include "store/mediamap.h"
#include "store/memdisk.h"                // qrnShowMdiskStatus
#include "command/query.h"
#include "store/readdisplay.h"
#include "store/sizefmt.h"
#include "store/snline.h"
#include "store/store.h"
#include "store/uicalls.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace
{
// All ones stands for an open end. objBase stores it as the last sector when -a comes without a
// size, and recognises it again when it prints the size of the area.
constexpr ULN64  OBJ_NO_SN        = ~0ULL;
// The disk number that stands for all disks. The partition listing passes it on unchanged, while
// objMap has to turn it into 0 for qrnShowMap.
constexpr USHORT OBJ_ALL_DISKS    = 0xFFFF;
// Limit on the physical disks mapped by a media update when -d gives no number of its own.
constexpr ULONG  OBJ_MAX_DISKS    = 24;
constexpr ULONG  OBJ_HELP_FDISK   = 5015;
constexpr BYTE   OBJ_MEDIA_IMZ    = 'Z';

// OvShowTxt gets no line count, so the closing nullptr is what ends this text and the two below
// it. Keep it as the last entry when lines are added.
const char *cmd_base[] = {
  "",
  " Set start and end of the area (base) of the current object in the store",
  "",
  " Usage: BASE  . | * | sSN  [end-sn]",
  "        BASE  -a:start-pos [-s:size] [-logical]",
  "        BASE  -p:part-id | -t:part-id | -f:fspace-id [-logical]",
  "",
  "   .  or this   = Start the area at the current sector 'this'",
  "   *  or same   = Keep the start of the area the same",
  "   sSN          = Start at this (symbolic) physical sector number",
  "   end-sn       = Last sector of the area, '.' or 'this' for the current one",
  "",
  "   -a:start-pos = Start at an absolute position, an mcs-number",
  "   -s:size      = Size of the area, with -a only, default up to the end",
  "   -f:fspace-id = The area of the freespace with that id",
  "   -p[:part-id] = The area of the partition, default the selected one",
  "   -t[:part-id] = From the partition-table sector of the partition",
  "   -logical     = Start one track later, at the usual start of a logical",
  "",
  " The mcs-number format is [0x|0t]nnnn[,g|m|k|c|h|s] HEX or decimal value,",
  " in GiB, MiB, KiB, Cylinders or Sectors. Default is decimal MiB.",
  "",
  nullptr,
};

const char *cmd_map[] = {
  "",
  "Show pseudo graphical allocation map for one or more disks",
  "",
  " Usage: MAP   [disknr | * | .]  [+ | -]",
  "",
  "   disknr|*|.   : disknumber to show map for, * = all; . = current",
  "   + | -        : + is more verbose map, - is minimal sized map",
  "   -d[:disknr]  : Display for current or specified disk only",
  "   -g           : Show disk geometry too           (implies -r)",
  "   -i           : Industry std letter assignment   (implies -r)",
  "   -m           : Identify MBR, and show I13 limit (implies -g)",
  "   -M           : Display a partitionable Media map too",
  "   -r           : Re-read partition-tables from disk  (refresh)",
  "",
  nullptr,
};

const char *cmd_part[] = {
  "",
  " Display partition overview as a table, or select specific partition",
  "",
  " Usage: PART  [options]  [part-id | part-id,r | driveletter | . ]",
  "",
  "   part-id      = Quarn partition-id, 1 .. n",
  "   number,r     = Partition number relative to the current or -d disk",
  "   .            = The selected partition, else the remembered one",
  "   driveletter  = Driveletter of the partition, with or without ':'",
  "",
  "   -2           = Use a two-line display per partition",
  "   -2-          = Use a one-line display per partition (default)",
  "   -a           = Show the allocation map of the partition",
  "   -a-          = Do not show the allocation map",
  "   -b           = Show the boot sector of the partition",
  "   -b-          = Do not show the boot sector",
  "   -c           = Compact display, no headers",
  "   -C[:'str']   = Comma separated list, optional separator string",
  "   -d[:disknr]  = Disk to list or select from, default all or the current",
  "   -e or -e:1   = Show the extended container entries",
  "   -F           = Re-read with full checks",
  "   -f           = Show freespace areas",
  "   -f-          = Do not show freespace areas",
  "   -fs:'fsname' = Force the filesystem mode for the selected partition",
  "   -file:[name] = XML file name; -file- writes to standard output",
  "   -g           = Show the geometry of the disks",
  "   -i           = Industry-standard driveletter assignment",
  "   -L[:0|1|2]   = Show OS/2 LVM information",
  "   -label:XXX   = XML identifying string",
  "   -m           = Identify the MBR code",
  "   -n           = Show the partition names",
  "   -p           = Show primary partitions only",
  "   -p-          = Show logical partitions only",
  "   -P           = Select the partition from a list",
  "   -q           = Quiet, no partition display on selection",
  "   -R           = Open the selected partition read-only",
  "   -r           = Re-read all partition tables first",
  "   -raw         = Show the raw table values",
  "   -raw-        = Do not show the raw table values",
  "   -s[:'str']   = Show sizes, optional separator string",
  "   -S           = Show the serial numbers",
  "   -t           = Show the partition-table positions",
  "   -t-          = Do not show the partition tables",
  "   -u           = Show the unix device names",
  "   -v           = Verbose display",
  "   -V           = Very verbose display",
  "   -w           = Wide display",
  "   -w-          = Narrow display",
  "   -w:m or -w:t = Wide display with MiB or table values",
  "   -x[:fsnames] = Exclude the named filesystems",
  "   -xml         = Write the disk overview as XML",
  "",
  nullptr,
};

// The pointer belongs to the store that is the default one at the time of the call. After a step
// that may switch stores or open another object, fetch it again, as the select and open commands
// below do.
QRNSTOREINFO *objStore()
{
  return &sti[qrntGetDefaultStore()];
}

QRNFSINFO *objSinf()
{
  return &objStore()->Fsi;
}

// True only when the option is present and switched off. For 'f', "-f-" gives TRUE, while "-f" and
// a missing option both give FALSE, so a caller can treat a missing option as on.
BOOL objGivenNo(ULONG code)
{
  return qrnGenOption(code) && !OvaOptionYes(OVA_SEL_CURRENT, code);
}

// Lets the current mode finish before the object under it changes. A mode without a close handler
// is skipped, and the handler's result is ignored, so a failing close does not stop the command
// that follows.
void objCloseMode()
{
  if (qrna->FsClose != nullptr)
  {
    (void)qrna->FsClose(0, 0, nullptr, nullptr);
  }
}

// Several display options need fresh disk data and imply -r, so one hit on any of the letters is
// enough. objMap and objPart share this list; a new option that needs a re-read belongs in it.
BOOL objRereadWanted()
{
  static const char letters[] = "rFmgiL";

  for (const char *l = letters; *l != 0; l++)
  {
    if (qrnGenOption((ULONG)*l))
    {
      return TRUE;
    }
  }
  return FALSE;
}

// -R sets or clears read-only with a message; without it the global
// read-only switch, when on, sets it.
void objApplyReadOnly()
{
  // The explicit option wins over the global switch, which is looked at only when -R is absent.
  // With the switch on, -R- therefore still asks for read-write.
  ULONG store = qrntGetDefaultStore();

  if (qrnGenOption('R'))
  {
    (void)qrntSetReadOnly(store, TRUE, OvaOptionYes(OVA_SEL_CURRENT, 'R'));
  }
  else if (qrna->readOnly)
  {
    (void)qrntSetReadOnly(store, TRUE, TRUE);
  }
}

// A loose test that tells a partition number from a drive letter or a name; OvaParseNumber does
// the real conversion. The first character must be a decimal digit, so an empty text fails. "12",
// "0x1F" and "3,r" pass, while "sda1" and "12:" do not.
BOOL objIsNumber(const char *text)
{
  if (!isdigit((unsigned char)text[0]))
  {
    return FALSE;
  }
  for (const char *p = text; *p != 0; p++)
  {
    // The extra characters admit number prefixes such as 0x and 0t, and the ",r" suffix that
    // objPart looks for afterwards.
    if (!isxdigit((unsigned char)*p) && (strchr("xXtTnNoO,rR", *p) == nullptr))
    {
      return FALSE;
    }
  }
  return TRUE;
}

#if !defined(_WIN32)
// Copies the constant text into a writable buffer of command size and runs it as if it had been
// typed. Here it serves the volume listing of the builds for systems other than Windows.
ULONG objRunText(const char *cmd, BOOL echo)
{
  char text[QRN_CMD_SIZE];

  OvCopy(text, cmd, sizeof(text));
  return qrnMultiCommand(text, 0, echo, FALSE, TRUE);
}
#endif

using OBJUSAGE = QRNGUSAGE;

// Usage texts for commands whose handlers do not look at -? themselves. The %s takes the word the
// user typed, so aliases show under their own name. A command without an entry here, such as base
// or geo, has to answer -? in its own handler.
const OBJUSAGE objUsages[] = {
  {QRNG_BPS,     "Display or set the number of bytes per sector for the current store",
   " Usage:  %s  [bytes]\n\n   bytes = 512, 1024, 2048 or 4096\n"},
  {QRNG_SCL,     "Display or set the number of sectors per cluster for the current store",
   " Usage:  %s  [sectors]\n"},
  {QRNG_STORE,   "Select or show the stores (S, A and B)",
   " Usage:  %s  [a|A|1 | b|B|2 | s|S|0 | d|D | ?]  [-R | -R-]\n\n"
   "   a, b   = select store A or B\n   s      = show the internal store S\n"
   "   d      = select store 0\n   ?      = show the available stores\n"
   "   -R     = set the store read-only, -R- read-write\n"},
  {QRNG_CLOSE,   "Close the current object, reset the status values",
   " Usage:  %s\n"},
  {QRNG_MEMSTAT, "Show the status of all memory disks",
   " Usage:  %s\n"},
  {QRNG_LOCK,    "Lock the volume behind the current store",
   " Usage:  %s  [any]\n"},
  {QRNG_UNLOCK,  "Unlock the volume behind the current store",
   " Usage:  %s\n"},
};

BOOL objUsage(ULONG code, const char *word)
{
  return qrnGenUsage(objUsages, sizeof(objUsages) / sizeof(objUsages[0]), code, word);
}

// --- base ---------------------------------------------------------------

// A partition id from -p or -t: a number, a drive letter or the selected
// partition; 0 after the message when there is none.
USHORT objBasePartition(ULONG code)
{
  // A number is returned as given, without a check that the partition exists; objBase does that
  // with qrnGetPartInfo. A string is taken as a drive letter, and an option without a value means
  // the selected partition. On a result of 0 the user has already been told why.
  OVA_OPTION *o = OvaGetOption(OVA_SEL_CURRENT, code);
  USHORT      pid;

  if ((o != nullptr) && (o->type == OVA_NUMBER))
  {
    return (USHORT)o->value.number;
  }
  if ((o != nullptr) && (o->type == OVA_STRING))
  {
    pid = qrnDrive2PartId(o->value.string);
    if (pid == 0)
    {
      OvPrint("\n* Partition for drive '%c': not found\n", o->value.string[0]);
    }
    return pid;
  }
  if (objSinf()->partid == 0)
  {
    OvPrint("\n* Need a PARTITION to be selected!");
  }
  return objSinf()->partid;
}

// Begins with the current limits, lets one of the forms -a, -f, -p/-t or a start argument change
// them, and applies the result in one shared block. The display at the end runs in each case but
// -?, so a plain "base", or one with an error, shows the limits that are in force.
ULONG objBase()
{
  ULONG         store = qrntGetDefaultStore();
  QRNSTOREINFO *si    = objStore();
  QRNFSINFO    *sinf  = &si->Fsi;
  ULN64         start = si->BasePsn;
  ULN64         end   = si->FinalPsn;
  USHORT        bps   = qrntGetSectorSize(store);
  ULONG         heads = qrntGeoHeads(store);
  ULONG         secs  = qrntGeoSectors(store);
  // Any error clears this but does not end the command, so the messages and the final display
  // still come. New limits are set only when this is still TRUE and form says that a new area was
  // asked for.
  BOOL          apply = TRUE;
  BOOL          form  = FALSE;
  BOOL          fspace = FALSE;
  BOOL          logical = qrnGenOption('l');
  const char   *arg1  = qrnGenArg(1);

  ENTER();
  if (!OvaMutualX(OVA_SEL_CURRENT, arg1[0] != 0, "fapt", "if 'start-sn' is specified!", nullptr))
  {
    apply = FALSE;
  }
  if (qrnGenOption('s') && !qrnGenOption('a'))
  {
    OvPrint("\n* '-s' size only valid with '-a' absolute position");
    apply = FALSE;
  }
  if (qrnGenOption('a'))
  {
    OVA_OPTION *a = OvaGetOption(OVA_SEL_CURRENT, 'a');

    form = TRUE;
    OvPrint("\nSet base to specified absolute position\n");
    if (a->type != OVA_NUMBER)
    {
      OvPrint("\n* Need a NUMBER value for '-a' absolute position");
      apply = FALSE;
    }
    else
    {
      ULN64 n       = a->value.number;
      // Sectors per cylinder. With 255 heads and 63 sectors per track this is 16065.
      ULN64 cylsize = (ULN64)heads * secs;
      ULN64 size    = 0;
      char  unit    = (char)tolower((unsigned char)a->unit);
      BOOL  bytes   = FALSE;

      // Converts the position to sectors. Cylinder, track and sector units are exact counts: with
      // 16065 sectors per cylinder, 2,c gives 32130. Byte units are divided by the sector size and
      // marked for rounding below. Anything else, 'm' included, counts as MiB: 1 MiB with 512-byte
      // sectors is 1048576 / 512 = 2048.
      switch (unit)
      {
        case 'c': start = n * cylsize;                           break;
        case 'h':
        case 't': start = n * secs;                              break;
        case 's': start = n;                                     break;
        case 'k': start = n * 1024 / bps;             bytes = TRUE; break;
        case 'g': start = n * 1024 * 1048576 / bps;   bytes = TRUE; break;
        default:  start = n * 1048576 / bps;          bytes = TRUE; break;
      }
      // Positions in bytes are rounded up to a cylinder boundary: 2048 becomes (2048 + 16064) /
      // 16065 * 16065 = 16065. A start of 0 stays 0, and the test on cylsize prevents a division
      // by zero when no geometry is known.
      if (bytes && (start != 0) && (cylsize != 0))
      {
        start = ((start + cylsize - 1) / cylsize) * cylsize;
      }
      (void)qrnOptionSizeSectors('s', store, 'm', 0, &size);
      // A start of 0, or a logical, moves up by one track, except when the position was given in
      // plain sectors. The size shrinks by the same track, so the end stays put: start 0 and size
      // 204800 with 63 sectors per track become start 63 and size 204737, ending at 204799. A size
      // of one track or less is left as it is.
      if ((unit != 's') && (logical || (start == 0)))
      {
        start += secs;
        if (size > secs)
        {
          size -= secs;
        }
      }
      // The last sector is inclusive, hence the - 1. A size of 0 means that none was given, and
      // the area then stays open-ended.
      end = (size != 0) ? start + size - 1 : OBJ_NO_SN;
    }
  }
  else if (qrnGenOption('f'))
  {
    OVA_OPTION *f = OvaGetOption(OVA_SEL_CURRENT, 'f');

    form = TRUE;
    if (f->type != OVA_NUMBER)
    {
      OvPrint("\n* Need a NUMBER value for '-f' freespace option!");
      apply = FALSE;
    }
    else
    {
      QRNPARTINFO *area = qrnGetFreeInfo((USHORT)f->value.number);

      OvPrint("\nSet base to specified freespace area\n");
      if (area == nullptr)
      {
        OvPrint("\n* Invalid freespace specification\n");
        apply = FALSE;
      }
      else
      {
        start = area->basePsn;
        end   = area->lastPsn;
        // Moves the start past the track in front of a partition, provided the area reaches beyond
        // the first track. With 63 sectors per track and 16065 per cylinder, an area at 0 starts
        // at 63, or for a logical at 16065 + 63 = 16128 if that lies before its last sector.
        // Elsewhere only a logical moves, by 63.
        if (area->geosect < area->lastPsn)
        {
          if (logical)
          {
            if (start != 0)
            {
              start += area->geosect;
            }
            else
            {
              start = ((ULN64)area->cylsize + area->geosect < area->lastPsn)
                    ? (ULN64)area->cylsize + area->geosect : area->geosect;
            }
          }
          else if (start == 0)
          {
            start = area->geosect;
          }
        }
        (void)qrnSelectDisk(area->disknr, FALSE, FALSE);
        // Only an opened disk is relabelled as freespace, and only when the area does not begin at
        // sector 0.
        if ((sinf->object == QRNOBJ_DISK) && (start != 0))
        {
          sinf->object = QRNOBJ_FREESPACE;
        }
        // Keeps the shared block below from replacing the freespace label with QRNOBJ_BASED.
        fspace = TRUE;
      }
    }
  }
  else if (qrnGenOption('p') || qrnGenOption('t'))
  {
    // With both options given, -t wins and supplies the partition id as well.
    BOOL         table = qrnGenOption('t');
    USHORT       pid;
    QRNPARTINFO *p;

    form = TRUE;
    OvPrint(table ? "\nSet base to P-table of specified partition\n"
                  : "\nSet base to specified partition area\n");
    pid = objBasePartition(table ? 't' : 'p');
    p   = (pid != 0) ? qrnGetPartInfo(pid) : nullptr;
    // objBasePartition has already printed the reason, so no second message follows here. An id
    // that is not 0 but has no partition is reported by the next branch.
    if (pid == 0)
    {
      apply = FALSE;
    }
    else if (p == nullptr)
    {
      OvPrint("\n* Invalid partition specification\n");
      apply = FALSE;
    }
    else
    {
      (void)qrnSelectDisk(p->disknr, FALSE, FALSE);
      // Both forms end at the last sector of the partition. With -t the area begins at the sector
      // holding its table entry, and so takes in whatever lies between that table and the
      // partition.
      start = table ? p->partPsn : p->basePsn;
      end   = p->lastPsn;
    }
  }
  else if (arg1[0] != 0)
  {
    const char *arg2 = qrnGenArg(2);

    form = TRUE;
    if ((strcmp(arg1, ".") == 0) || (strcasecmp(arg1, "this") == 0))
    {
      OvPrint("\nSet base to current sector 'this'\n");
      // The navigation values are relative to the current base while the limits are physical, so
      // the sector number is converted first. The end argument gets the same treatment below.
      start = qrntLSN2Psn(store, nav.this_);
    }
    else if ((strcmp(arg1, "*") == 0) || (strcasecmp(arg1, "same") == 0))
    {
      OvPrint("\nKeep base-start the same\n");
    }
    else
    {
      OvPrint("\nSet base to specified HEX / symbolic value\n");
      start = qrnGetSymbolicSN(arg1, 0);
    }
    // The end is handled apart from the start. Without a second argument it keeps the current last
    // sector, so "base ." moves only the start.
    if ((strcmp(arg2, ".") == 0) || (strcasecmp(arg2, "this") == 0))
    {
      OvPrint("\nSet base-end to current sector 'this'\n");
      end = qrntLSN2Psn(store, nav.this_);
    }
    else if (arg2[0] != 0)
    {
      end = qrnGetSymbolicSN(arg2, end);
    }
  }
  // The navigation positions are relative to the old base and would point at other sectors once it
  // moves, so they are reset together with it.
  if (form && apply)
  {
    nav.up       = 0;
    nav.down     = 0;
    nav.this_    = 0;
    nav.thisInfo = 0;
    // An end before the start is raised to the start, giving an area of one sector: start 5000
    // with end 100 becomes 5000 to 5000. This also covers a new start beyond the old end.
    if (end < start)
    {
      end = start;
    }
    (void)qrntLogicalLimits(store, start, end);
    if ((start != 0) && !fspace)
    {
      sinf->object = QRNOBJ_BASED;
    }
    // The selected partition is dropped once the area no longer begins at its first sector, so
    // that later commands do not take the area for that partition. Changing just the end keeps the
    // selection.
    if ((sinf->p != nullptr) && (start != sinf->p->basePsn))
    {
      sinf->p      = nullptr;
      sinf->partid = 0;
      OvCopy(sinf->drive, "--", sizeof(sinf->drive));
    }
  }
  if (qrnGenOption('?'))
  {
    OvShowTxt((char **)cmd_base);
    RETURN(rc_ok);
  }
  OvPrint("\n%s%s%s Base : 0x0%llX - 0x0%llX", ansi[QRNG_BRIGHT_GREEN], qrntStoreName(store),
          ansi[OV_ANSI_RESET], (unsigned long long)si->BasePsn, (unsigned long long)si->FinalPsn);
  // An open-ended area has no countable size, so the marker itself is passed on instead of the
  // logical size.
  qrnSz64Bps("     Size : ", (si->FinalPsn == OBJ_NO_SN) ? OBJ_NO_SN : qrntGetLogicalSize(store), bps,
             "\n");
  // The distance from the first to the last sector, one less than the number of sectors: 63 to
  // 204799 gives 204736.
  nav.xtra = si->FinalPsn - si->BasePsn;
  // Without a disk behind the object, the cylinder, head and sector positions are left out.
  if (sinf->disknr != 0)
  {
    qrnGeoDispTransPsn("Base start sector :", heads, secs, si->BasePsn);
    qrnGeoDispTransPsn("Base last  sector :", heads, secs, si->FinalPsn);
  }
  RETURN(rc_ok);
}

// --- map, part, pt, disk ----------------------------------------------------

ULONG objMap()
{
  BOOL   reread = objRereadWanted();
  USHORT disk;

  ENTER();
  if (qrnGenOption('?'))
  {
    OvShowTxt((char **)cmd_map);
    RETURN(rc_ok);
  }
  // The tables are read again before anything is drawn, so that both the media map and the disk
  // map below show the new state.
  if (reread)
  {
    (void)qrnReadDiskInfo((USHORT)0);
  }
  if (qrnGenOption('M'))
  {
    qrnShowMediaMap(0, 0);
  }
  // The -d option and the first argument are both offered as sources for the disk, with "*" as the
  // default. The second argument counts by its first character, '+' or '-', which is 0 when the
  // argument is missing.
  disk = qrnGetDiskNumber('d', "*", qrnGenArg(1), reread);
  (void)qrnShowMap((disk == OBJ_ALL_DISKS) ? 0 : disk, qrnGenArg(2)[0]);
  RETURN(rc_ok);
}

// Prints the message and hands back the error code, so that a caller can report and return in one
// statement.
ULONG objInvalidPart(const char *spec)
{
  OvPrint("\nInvalid partition specification: '%s'\n", spec);
  return rc_value_error;
}

// Works in two ways. Without a partition argument or -P it lists partitions; otherwise it turns
// the argument into a partition id, opens that partition and starts the matching mode. The id is
// worked out completely before the current mode is closed.
ULONG objPart()
{
  // Each string is a set of option letters for one OvaMutualX call. "Vw" is checked in listings
  // too, the other sets only when a partition is given. A conflict ends the command with rc_ok.
  static const char *groups[] = {"Vw", "c", "e", "f", "n", "p", "t"};
  const char *tail  = "if a partition is specified!";
  const char *arg1  = qrnGenArg(1);
  QRNFSINFO  *sinf  = objSinf();
  BOOL        given = (arg1[0] != 0);
  USHORT      disk;
  USHORT      pid = 0;
  QRNPARTINFO *p;
  ULONG       rc;

  ENTER();
  for (const char *g : groups)
  {
    if ((given || (strcmp(g, "Vw") == 0)) && !OvaMutualX(OVA_SEL_CURRENT, given, g, tail, nullptr))
    {
      OvPrint("\n");
      RETURN(rc_ok);
    }
  }
  if (qrnGenOption('?'))
  {
    OvShowTxt((char **)cmd_part);
    OvPrint("\n");
    RETURN(rc_ok);
  }
  disk = qrnGetDiskNumber('d', "*", nullptr, objRereadWanted());
  if (!given && !qrnGenOption('P'))
  {
    // The value for all disks is let through first, since 65535 would fail the range check.
    if ((disk != OBJ_ALL_DISKS) && (disk > qrnPartitionableDisks()))
    {
      OvPrint("\nDisknr is invalid : %u\n", disk);
      RETURN(rc_value_error);
    }
    ULONG listed = rc_ok;

    // The call yields two results: its return value is kept in qrn_number, and the status for the
    // caller arrives through the pointer.
    qrna->qrn_number = qrnShowPartitions(disk, &listed);
    RETURN(listed);
  }
  if (qrnGenOption('P'))
  {
    RETURN(rc_user_abort);               // the pick list needs the windowed application
  }
  if (objIsNumber(arg1))
  {
    pid = (USHORT)OvaParseNumber(arg1, 0, nullptr);
    if (strstr(arg1, ",r") != nullptr)
    {
      USHORT       rdisk = qrnGenOption('d') ? disk : sinf->disknr;
      QRNDISKINFO *d     = qrnGetDiskInfo(rdisk);

      if ((d != nullptr) && (d->parts != 0) && (pid != 0))
      {
        // Changes a number relative to the disk into an overall partition id. If the first
        // partition of the disk has id 5, "2,r" becomes 2 + 5 - 1 = 6. The disk is the one from
        // -d, else the current one.
        pid = (USHORT)(pid + d->firstpart - 1);
      }
    }
    if (pid == 0)
    {
      RETURN(objInvalidPart(arg1));
    }
    // Before the mode is closed: a partition that is not there leaves the
    // open object as it was.  With nothing opened there is nothing to look
    // in, and the selection below says so.
    if (((qrnPartitionableDisks() > 0) || (sinf->object != QRNOBJ_NONE)) &&
        ((pid > qrnPartitions()) || (qrnGetPartInfo(pid) == nullptr)))
    {
      OvPrint("Partition '%s' not found\n", arg1);
      RETURN(rc_not_found);
    }
  }
  else if (isalpha((unsigned char)arg1[0]) && ((arg1[1] == 0) || ((arg1[1] == ':') && (arg1[2] == 0))))
  {
    pid = qrnDrive2PartId(arg1);
    if (pid == 0)
    {
      OvPrint("Partition for drive '%c': not found\n", arg1[0]);
      RETURN(objInvalidPart(arg1));
    }
  }
  else if (isalpha((unsigned char)arg1[0]))
  {
    pid = qrna->autoPid;
  }
  else if (strcmp(arg1, ".") == 0)
  {
    // With no partition selected, falls back on the remembered one. objFsFdisk stores it when
    // FDISK mode drops the selection, so "part ." leads back from there.
    pid = (sinf->partid != 0) ? sinf->partid : qrna->autoPid;
    if (pid == 0)
    {
      RETURN(rc_no_device);
    }
  }
  else
  {
    RETURN(objInvalidPart(arg1));
  }
  // From here on the old object is given up: the exits above left the mode open, while a failure
  // below returns with it already closed.
  objCloseMode();
  nav.sltPos = 0;
  rc = qrnSelectPartition(pid);
  if (rc != rc_ok)
  {
    RETURN(rc);
  }
  // Partition and store information are fetched again after the selection instead of relying on
  // the pointers from before it.
  p = qrnGetPartInfo(pid);
  sinf = objSinf();
  sinf->object = QRNOBJ_PARTITION;
  sinf->p      = p;
  sinf->partid = pid;
  if (p != nullptr)
  {
    sinf->disknr = p->disknr;
    OvCopy(sinf->drive, p->drive[0] ? p->drive : "--", sizeof(sinf->drive));
    // The mode name has to be in place before qrnInitFileSystem runs, because the mode selection
    // starts from it.
    OvCopy(sinf->mode, p->fsform, sizeof(sinf->mode));
  }
  // A partition on this type of medium becomes read-only without being asked for. This comes
  // before objApplyReadOnly, so an explicit -R- is still handled after it.
  if (qrnDid2DiskType(objStore()->DiskId) == OBJ_MEDIA_IMZ)
  {
    (void)qrntSetReadOnly(qrntGetDefaultStore(), FALSE, TRUE);
  }
  qrnVerboseShowPart(p);
  rc = qrnInitFileSystem();
  if (rc != rc_ok)
  {
    RETURN(rc);
  }
  objApplyReadOnly();
  RETURN(rc_ok);
}

// Runs nothing itself. It rewrites the command line as "fdisk pt ..." and returns rc_pending,
// leaving the new line to be carried out. Without an argument it uses the selected partition, or 1
// when there is none: with partition 3 selected, "pt" becomes "fdisk pt 3".
ULONG objPt()
{
  char cmd[QRN_CMD_SIZE];
  char rest[QRN_CMD_SIZE] = "";

  ENTER();
  if ((strcmp(qrnGenArg(1), "?") == 0) || qrnGenOption('?'))
  {
    snprintf(cmd, sizeof(cmd), "fdisk pt -?");
  }
  else if (qrnGenArgc() < 2)
  {
    snprintf(cmd, sizeof(cmd), "fdisk pt %hu", (objSinf()->partid != 0) ? objSinf()->partid : (USHORT)1);
  }
  else
  {
    (void)OvaGetArgString(OVA_SEL_CURRENT, 1, 0xFFFF, sizeof(rest), rest);
    // snprintf returns the length the full text would need, so a value of the buffer size or more
    // means it was cut. Such a line is refused, as a shortened command could act on something
    // else.
    if (snprintf(cmd, sizeof(cmd), "fdisk pt %s", rest) >= (int)sizeof(cmd))
    {
      RETURN(qrnCommandTooLong());
    }
  }
  (void)OvaReParseCommand(cmd);
  RETURN(rc_pending);
}

// Hands the whole line, command word included, straight to the FDISK handler. In contrast to
// objFsFdisk, the current mode and the selected partition are not changed here.
ULONG objFdiskCommand()
{
  char text[QRN_CMD_SIZE] = "";

  (void)OvaGetArgString(OVA_SEL_CURRENT, 0, 0xFFFF, sizeof(text), text);
  return qrnFdskCommand(0, 0, text, nullptr);
}

// The current mode's command handler on the current command; 217 without one.
ULONG objModeCommand()
{
  char text[QRN_CMD_SIZE] = "";

  if (qrna->FsCommand == nullptr)
  {
    return rc_pending;
  }
  (void)OvaGetArgString(OVA_SEL_CURRENT, 0, 0xFFFF, sizeof(text), text);
  return qrna->FsCommand(0, 0, text, nullptr);
}

void objListAll()
{
  (void)qrnReadDiskInfo((USHORT)0);
  qrna->qrn_number = qrnShowPartitions(OBJ_ALL_DISKS);
}

// Serves three kinds of words. "fs" sets the mode to the named filesystem and keeps the partition
// selected. "fdisk" switches to FDISK mode and may run a command there. Any other word is itself
// an FDISK command, which is run after the same switch.
ULONG objFsFdisk(const char *word)
{
  QRNFSINFO *sinf   = objSinf();
  BOOL       isFs   = (strcasecmp(word, "fs") == 0);
  BOOL       isFdsk = (strcasecmp(word, "fdisk") == 0);
  char       oldMode[sizeof(sinf->mode)];
  char       mode[sizeof(sinf->mode)];
  ULONG      rc;

  ENTER();
  // The mode stays as it is: closing it first would already change it.
  if (qrnGenOption('?') && isFs)
  {
    OvPrint("\nForce analysis mode for the specified filesystem\n\n Usage:  %s  filesystem-name\n", word);
    RETURN(rc_ok);
  }
  if (qrnGenOption('?') && isFdsk)
  {
    OvPrint("\nSwitch to FDISK mode, optionally run an FDISK command\n\n Usage:  %s  [FdiskCmd] [-r-]\n\n"
            "   FdiskCmd = FDISK mode command to run, with its arguments\n"
            "   -r-      = do not re-read the partition tables\n", word);
    RETURN(rc_ok);
  }
  // An FDISK word's usage needs no FDISK mode: the mode and the selected
  // object stay as they are.
  if (qrnGenOption('?') && !isFs && !isFdsk)
  {
    RETURN(objFdiskCommand());
  }
  // Saved before the switch overwrites it. The note further down needs the old name, both to see
  // whether the mode really changes and to show it.
  OvCopy(oldMode, sinf->mode, sizeof(oldMode));
  objCloseMode();
  // "fs" without a name ends up in FDISK mode as well.
  OvCopy(mode, (isFs && (qrnGenArgc() > 1)) ? qrnGenArg(1) : "FDISK", sizeof(mode));
  // Without any disk the open object stays: opening a missing disk would
  // close it.
  if ((sinf->disknr == 0) && (qrnPartitionableDisks() > 0))
  {
    (void)qrnSelectDisk(1, FALSE, FALSE);
    sinf = objSinf();
  }
  for (char *c = mode; *c != 0; c++)
  {
    *c = (char)toupper((unsigned char)*c);
  }
  // qrnInitFileSystem selects the mode by this name, so it is written first, and after the disk
  // selection, which may have filled in a different one.
  OvCopy(sinf->mode, mode, sizeof(sinf->mode));
  rc = qrnInitFileSystem();
  if (rc != rc_ok)
  {
    RETURN(rc);
  }
  if (isFs)
  {
    RETURN(rc_ok);
  }
  // Remembers the partition before the selection is cleared, so that "part ." can find it again.
  // An id of 0 does not overwrite an earlier one.
  if (sinf->partid != 0)
  {
    qrna->autoPid = sinf->partid;
  }
  sinf->partid = 0;
  sinf->p      = nullptr;
  OvCopy(sinf->drive, "--", sizeof(sinf->drive));
  // Written once more after the start of the mode, so that the requested name stands whatever that
  // start left in the field.
  OvCopy(sinf->mode, mode, sizeof(sinf->mode));
  if (!isFdsk)
  {
    // The note appears only on a real change of mode. Batch runs and -P- suppress the prompt.
    if (strcasecmp(oldMode, "FDISK") != 0)
    {
      (void)OvNamedMessage(!qrna->batch && !objGivenNo('P'), OBJ_HELP_FDISK,
                           " NOTE: Switching to FDISK mode ",
                           "The '%s' command switches to FDISK mode, unselecting the partition, "
                           "volume or image with %s specific commands.\n\n", word, oldMode);
    }
    RETURN(objModeCommand());
  }
  // A bare "fdisk" lists all disks. The tables are read again first, unless -r- is given.
  if (qrnGenArgc() < 2)
  {
    if (!objGivenNo('r'))
    {
      (void)qrnReadDiskInfo((USHORT)0);
    }
    qrna->qrn_number = qrnShowPartitions(OBJ_ALL_DISKS);
    RETURN(rc_ok);
  }

  // The words after "fdisk" become the current command: "fdisk pt 3" is parsed again as "pt 3".
  // objModeCommand takes its text from argument 0, so without the second parse the handler would
  // see the word "fdisk" instead.
  char rest[QRN_CMD_SIZE] = "";

  (void)OvaGetArgString(OVA_SEL_CURRENT, 1, 0xFFFF, sizeof(rest), rest);
  OvPrint("QRN FDISK command : %s\n", rest);
  (void)OvaReParseCommand(rest);
  rc = objModeCommand();
  // A command that the mode does not know, or a mode without a handler, leads to the overview of
  // all disks and counts as success.
  if ((rc == RC_CMD_UNKNOWN) || (rc == rc_pending))
  {
    objListAll();
    rc = rc_ok;
  }
  RETURN(rc);
}

// --- volumes, stores, closing, media ----------------------------------------

ULONG objVolume(const char *word)
{
  ULONG      store = qrntGetDefaultStore();
  QRNFSINFO *sinf  = objSinf();
  const char *arg1 = qrnGenArg(1);
  char       device[QRN_MAXPATH];
  char       fsname[64] = "";
  ULONG      rc;

  ENTER();
  if (qrnGenOption('?'))
  {
    OvPrint("\nOpen specified device/volume, or list available ones\n\n");
#if defined(_WIN32)
    OvPrint(" Usage:  %s  [volume-driveletter [-R]] |  [opts]\n\n", word);
    OvPrint("     -c   = include CD-ROM drives (default)\n");
    OvPrint("     -f   = include floppy disks (default)\n");
#else
    OvPrint(" Usage:  %s  [device [-R]] | [opts]\n\n", word);
    OvPrint("    device name : full name or basename (no leading '/dev/')\n\n");
#endif
    OvPrint("     -R   = open device/volume in read-only mode\n\n");
    RETURN(rc_ok);
  }
  if (arg1[0] == 0)
  {
    // One bit for each kind of drive, on unless switched off: 1 for -f, 2 for -l and 4 for -c.
    // Without options the value is 7, and -f- makes it 6.
    ULONG flags = (objGivenNo('f') ? 0 : 1) | (objGivenNo('l') ? 0 : 2) | (objGivenNo('c') ? 0 : 4);

#if defined(_WIN32)
    OvPrint("\nVolumes (all driveletters) for the currently active Operating System:\n\n");
#else
    OvPrint("\n'df' info plus mounted filesystems/devices in /proc/mounts:\n");
    (void)objRunText("cmd df -h -l -m", TRUE);    // the shell gets a command and its arguments
    OvPrint("\n");
#endif
    (void)OvFsDrivemap("OS ", flags);
    RETURN(rc_ok);
  }
  // A volume is opened by device and not as part of a partitioned disk, so the old disk and
  // partition are cleared first. They stay cleared when the open fails.
  sinf->p      = nullptr;
  sinf->disknr = 0;
  sinf->partid = 0;
#if defined(_WIN32)
  // Only the first letter counts, so "d", "d:" and "D:" all give "D:".
  snprintf(device, sizeof(device), "%c:", toupper((unsigned char)arg1[0]));
#else
  if (toupper((unsigned char)arg1[0]) == 'A')
  {
    OvCopy(device, "/dev/fd0", sizeof(device));
  }
  else if (arg1[0] == '/')
  {
    OvCopy(device, arg1, sizeof(device));
  }
  else
  {
    // A bare name is looked for in the device directory: "sda1" becomes "/dev/sda1". A name that
    // starts with a slash has been taken as it is above.
    snprintf(device, sizeof(device), "/dev/%s", arg1);
  }
#endif
  objCloseMode();
  if (!qrnGenOption('q'))
  {
    OvPrint("Attempt to open   : %s\n", device);
  }
  // Opening also fills in the filesystem name, which becomes the mode name below. That is why
  // qrnInitFileSystem can run only after this succeeds.
  rc = qrntOpenVolume(store, device, fsname, TRUE);
  if (rc != rc_ok)
  {
    OvPrint("Error opening device or volume '%s'\n", device);
    RETURN(rc);
  }
  sinf = objSinf();
  OvCopy(sinf->drive, device, sizeof(sinf->drive));
  OvCopy(sinf->mode, fsname, sizeof(sinf->mode));
  (void)OvFsShow("", device);
  rc = qrnInitFileSystem();
  // Read-only is applied even when starting the mode failed, because the volume itself is open by
  // then.
  objApplyReadOnly();
  RETURN(rc);
}

void objStoreLine(ULONG store)
{
  char        text[600] = "";
  const char *line = qrntStoreDescription1(store, text);

  // Skips the first 10 characters of the description. The length test keeps the pointer inside the
  // text, and a line of 10 characters or fewer is printed whole.
  OvPrint("%s\n\n", (strlen(line) > 10) ? line + 10 : line);
}

// The first character of the argument alone decides. Help and the internal store return from the
// switch at once; the remaining cases choose a store and go on to the common code below it.
ULONG objSto()
{
  ULONG current = qrntGetDefaultStore();
  ULONG store;
  ULONG rc = rc_ok;
  char  c = qrnGenArg(1)[0];

  ENTER();
  switch (c)
  {
    case 0: case '?': case 'H': case 'h':
      OvPrint("\nTo select a store : '%s   a|A|1  |  b|B|2   [-R | -R-]' (Read-Only)\n"
              "Available stores:\n", qrnGenArg(0));
      qrntShowStoreInfo(1);
      RETURN(rc_ok);

    case '0': case 'S': case 's':
      OvPrint("Store S or 0 is reserved for Quarn internal use ...\n");
      qrntShowStoreInfo(0);
      RETURN(rc_ok);

    case '1': case 'A': case 'a': store = 1;       break;
    case '2': case 'B': case 'b': store = 2;       break;
    case 'D': case 'd':           store = 0;       break;
    // An unknown word keeps the current store, so the command then does no more than carry out a
    // given -R.
    default:                      store = current; break;
  }
  // Choosing the store that is already in use does not restart the mode. Only the read-only state
  // may change, and the store line is shown to confirm it.
  if (store == current)
  {
    if (qrnGenOption('R'))
    {
      (void)qrntSetReadOnly(store, TRUE, OvaOptionYes(OVA_SEL_CURRENT, 'R'));
      objStoreLine(store);
    }
    RETURN(rc_ok);
  }
  rc = qrntSetDefaultStore(store);
  if (rc != rc_ok)
  {
    RETURN(rc);
  }
  // Set before the mode starts below, so that the mode finds the store in its requested state.
  if (qrnGenOption('R'))
  {
    (void)qrntSetReadOnly(store, TRUE, OvaOptionYes(OVA_SEL_CURRENT, 'R'));
  }
  if (sti[store].Type != QRNST_UNUSED)
  {
    // Indexed by store number. At this point the number can only be 0, 1 or 2, because any other
    // input has left through the branch for the current store.
    static const char names[] = "SAB";

    OvPrint("\nSwitch to store %s%c%s : re-initialize mode (FS) ...\n", ansi[QRNG_BRIGHT_GREEN],
            names[store], ansi[OV_ANSI_RESET]);
    rc = qrnInitFileSystem();
  }
  objStoreLine(store);
  RETURN(rc);
}

ULONG objClose()
{
  ULONG      rc;
  QRNFSINFO *sinf;

  ENTER();
  // The mode is closed first, while its store is still open. The status values are then reset even
  // when closing the store fails, and that result goes back to the caller.
  objCloseMode();
  rc   = qrntClose(qrntGetDefaultStore());
  sinf = objSinf();
  sinf->disknr = 0;
  sinf->partid = 0;
  sinf->p      = nullptr;
  OvCopy(sinf->drive, "--", sizeof(sinf->drive));
  OvCopy(sinf->mode, "--none--", sizeof(sinf->mode));
  OvPrint("Current object closed, status values reset to 0 0 -- --none--\n");
  RETURN(rc);
}

ULONG objMedia(const char *word)
{
  ENTER();
  if (qrnGenOption('?'))
  {
    OvPrint("\nDisplay of partitionable media (Quarn disk list), optional Update\n\n");
    OvPrint(" Usage:  %s  [-update  [-d:count | -d-]]  [-v]  [from  [to]]\n\n", word);
    OvPrint("   -update   = Update the media list, detach every medium and map them again\n"
            "   -d:count  = Map at most count physical disks on update, default 24\n"
            "   -d-       = Map no physical disks on update\n"
            "   -v        = Show a minimal map of all disks too\n"
            "   from, to  = First and last entry of the media map to list\n");
    RETURN(rc_ok);
  }
  if (qrnGenOption(OVA_OPT_UPDATE))
  {
    // -d:4 gives 4 and a missing -d gives 24. The switched-off form -d- is handled separately
    // below and gives 0.
    ULONG count = (ULONG)OvaOptionNum(OVA_SEL_CURRENT, 'd', nullptr, OBJ_MAX_DISKS);

    if (objGivenNo('d'))
    {
      count = 0;
    }
    // The order matters: the mode and the stores may refer to media that are about to be detached,
    // so both are cleared first. Then the map is built anew, and only after that are the disks
    // counted and the partition tables read.
    objCloseMode();
    qrntInitStoreInfo();
    (void)qrnmDetachMedium(0, 0);
    (void)qrnInitMediaMap(count);
    OvPrint("\n");
    (void)qrnGetDiskCount(TRUE);
    (void)qrnReadDiskInfo((USHORT)0);
    (void)qrnFdskInit();
  }
  if (qrnGenOption('v'))
  {
    (void)qrnShowMap(0, '-');
  }
  // A missing argument is an empty text, which atoi turns into 0. "media" without a range thus
  // makes the same call as "map -M".
  qrnShowMediaMap((USHORT)atoi(qrnGenArg(1)), (USHORT)atoi(qrnGenArg(2)));
  RETURN(rc_ok);
}

// The lock is a count of this program's own: the system keeps a mounted
// filesystem mounted, so the user is told what a lock does and does not do.
static ULONG objLock(BOOL lock)
{
  ULONG store = qrntGetDefaultStore();
  ULONG rc;

  ENTER();
  // The last value is TRUE only for locking with an extra argument, as in "lock any". For
  // unlocking it is always FALSE, whatever was typed.
  rc = qrntLocking(store, lock, lock && (qrnGenArgc() > 1));
  if (rc != rc_ok)
  {
    RETURN(rc);
  }
  if (!lock)
  {
    OvPrint("Store %u unlocked, the next write checks access again\n", store);
    RETURN(rc);
  }
  OvPrint("Store %u locked for writing by Quarn only, the system holds no lock on its volumes\n", store);
  // Only these two types stand for a device that the system may have mounted. The store number is
  // checked first, because it is used as an index right after.
  if ((store < QRNT_STORES) && ((sti[store].Type == QRNST_PHYSDISK) || (sti[store].Type == QRNST_DEVICE)))
  {
    // A physical disk is known by its disk id, which is translated into a device name; a device
    // store already carries the name. The translation can yield no name, hence the null test
    // below.
    const char *device = (sti[store].Type == QRNST_PHYSDISK) ? qrnDid2DeviceName(sti[store].DiskId) : sti[store].Name;
    char        mounted[128];
    char        mountPoint[128];

    if ((device != nullptr) && OvFsDeviceMounted(device, mounted, mountPoint))
    {
      OvPrint("%s stays mounted on %s, writes there still ask first\n", mounted, mountPoint);
    }
  }
  RETURN(rc);
}

ULONG objEject(const char *word)
{
  const char *drive = qrnGenArg(1);
  ULONG       rc;

  ENTER();
  if (drive[0] == 0)
  {
    drive = objSinf()->drive;
  }
  // A current drive of "--", the value used when there is no drive letter, also ends here, so
  // "eject" without a usable drive shows the usage.
  if (qrnGenOption('?') || (drive[0] == '-') || (drive[0] == 0))
  {
    OvPrint("\nEJECT a removable disk (like USB) using a driveletter\n");
    OvPrint("\n Usage:  %s  [drive]\n\n   drive = driveletter for disk to be ejected\n", word);
    RETURN(rc_ok);
  }
  rc = OvFsEjectRemovable(drive);
  // This code gets a message of its own and explainRc is cleared along with it. Other failures are
  // returned without a message from here.
  if (rc == 87)
  {
    OvPrint("\nDriveletter %s is not an ejectable drive.\n", drive);
    qrna->explainRc = 0;
    RETURN(rc);
  }
  if (rc == rc_ok)
  {
    // The disk has gone, so the partition tables are read again to bring the lists up to date.
    OvPrint("\nDriveletter %s ejected ...\n", drive);
    (void)qrnReadDiskInfo((USHORT)0);
  }
  RETURN(rc);
}

// --- sector size, cluster size, geometry, query ----------------------------

ULONG objBps()
{
  ULONG store = qrntGetDefaultStore();

  ENTER();
  if (qrnGenArgc() > 1)
  {
    if (sti[store].Type == QRNST_MEMDISK)
    {
      OvPrint("\nChanging the sectorsize is NOT supported on memory disks!\n");
    }
    else
    {
      // Read as decimal only: "4096" gives 4096, while "0x200" stops at the x and gives 0. The
      // line printed below asks the store again and so shows the value really in force, not the
      // one typed.
      qrntSetSectorSize(store, (USHORT)strtoul(qrnGenArg(1), nullptr, 10));
    }
  }
  OvPrint("\nBytes per sector  : %hu = 0x%hx\n", qrntGetSectorSize(store), qrntGetSectorSize(store));
  RETURN(rc_ok);
}

ULONG objScl()
{
  ULONG store = qrntGetDefaultStore();

  ENTER();
  if (qrnGenArgc() > 1)
  {
    // Also decimal only. Unlike the sector size, this may be set on a memory disk too.
    qrntSetClusterSize(store, (USHORT)strtoul(qrnGenArg(1), nullptr, 10));
  }
  OvPrint("\nClustersize       : %hu = 0x%hx\n", qrntGetClusterSize(store), qrntGetClusterSize(store));
  RETURN(rc_ok);
}

ULONG objGeo(const char *word)
{
  ULONG       store;
  ULONG       cyls;
  ULONG       heads;
  ULONG       secs;
  ULN64       first;
  USHORT      bps;
  QRNGEOINFO *geo;
  ULONG       rc;

  ENTER();
  if (qrnGenOption('?'))
  {
    OvPrint("\nDisplay or set the geometry (L-Geo) for the currently opened object\n");
    OvPrint("\n Usage:  %s  ?|c h s f b [options] (all parameters are optional)\n\n", word);
    OvPrint("   ?      = Recalculate the number of cylinders from the size\n"
            "   c      = Number of cylinders, 0 keeps the current value\n"
            "   h      = Number of heads, 0 keeps the current value\n"
            "   s      = Sectors per track, 0 keeps the current value\n"
            "   f      = First physical sector, default the current one\n"
            "   b      = Bytes per sector, 0 keeps the current value\n\n"
            "   -b:bps = Bytes per sector\n"
            "   -d:nr  = Select disk nr first, default the current disk\n"
            "   -S     = Set the system geometry and size too\n"
            "   -!     = Use the geometry dialog\n"
            "   -!-    = No dialog\n");
    RETURN(rc_ok);
  }
  // The disk is selected before the store is looked up, so that the default first sector and the
  // disk id below belong to the new disk. -d without a number means the current disk, or disk 1
  // when there is none.
  if (qrnGenOption('d'))
  {
    USHORT nr = (USHORT)OvaOptionNum(OVA_SEL_CURRENT, 'd', nullptr,
                                     (objSinf()->disknr != 0) ? objSinf()->disknr : 1);

    (void)qrnSelectDisk(nr, FALSE, FALSE);
  }
  if (qrnGenOption('!') && OvaOptionYes(OVA_SEL_CURRENT, '!'))
  {
    RETURN(qrntUi.geoDialog());
  }
  store = qrntGetDefaultStore();
  geo   = qrnGetDiskGeoInfo(sti[store].DiskId);
  // Disk id 0 stands for no disk and is left unmarked. The 12 in the copy is the 11 characters of
  // the text plus its terminator.
  if ((geo != nullptr) && (sti[store].DiskId != 0))
  {
    OvCopy(geo->forcedBy, "GEO command", 12);
  }
  // "?" becomes all ones, the request to work out the cylinders from the size. For cylinders,
  // heads and sectors the default is 0, which keeps the current value; the first sector defaults
  // to the start of the present area.
  cyls  = (strcmp(qrnGenArg(1), "?") == 0) ? 0xFFFFFFFF : (ULONG)qrnGetMcsNumber(qrnGenArg(1), 0);
  heads = (ULONG)qrnGetMcsNumber(qrnGenArg(2), 0);
  secs  = (ULONG)qrnGetMcsNumber(qrnGenArg(3), 0);
  first = qrnGetMcsNumber(qrnGenArg(4), sti[store].BasePsn);
  // The option -b takes precedence over the fifth argument.
  bps   = (USHORT)(qrnGenOption('b') ? OvaOptionNum(OVA_SEL_CURRENT, 'b', nullptr, 0)
                                     : qrnGetMcsNumber(qrnGenArg(5), 0));
  // The partition tables are read again whether or not the new geometry was accepted, and the
  // result of the geometry call is what the caller gets.
  rc = qrntDiskGeometry(store, first, cyls, heads, secs, bps, qrnGenOption('S'), TRUE);
  (void)qrnReadDiskInfo((USHORT)0);
  RETURN(rc);
}

// A word that does not start with a digit is the name of a value and goes to qrnQueryValue. A
// number, or no argument at all, is run as a compact partition listing instead: "query 3" becomes
// "part -C -m 3".
ULONG objQuery()
{
  const char *item = qrnGenArg(1);
  ULONG       rc;

  ENTER();
  qrna->explainRc = 0;
  if (qrnGenOption('?'))
  {
    // Asked for: the usage is the answer, not an unknown item.
    OvShowTxt((char **)qrnQueryUsage);
    OvPrint("\n");
    RETURN(rc_ok);
  }
  if ((item[0] != 0) && !isdigit((unsigned char)item[0]))
  {
    RETURN(qrnQueryValue(item, qrnGenArg(2)));
  }

  char rest[QRN_CMD_SIZE] = "";
  char cmd[QRN_CMD_SIZE];
  BYTE colour = ovc_ansi;

  (void)OvaGetArgString(OVA_SEL_CURRENT, 1, 0xFFFF, sizeof(rest), rest);
  if (snprintf(cmd, sizeof(cmd), "part -C -m %s", rest) >= (int)sizeof(cmd))
  {
    RETURN(qrnCommandTooLong());
  }
  // Colours are off while the list is printed, to keep it plain text, and are put back right
  // after. The length check above returns before this line, so it has nothing to restore.
  ovc_ansi = OV_ANSI_OFF;
  rc = qrnMultiCommand(cmd, 0, FALSE, FALSE, TRUE);
  ovc_ansi = colour;
  // Cleared a second time, because the command just run may have set it again.
  qrna->explainRc = 0;
  RETURN(rc);
}
}

ULONG qrnObjCommand(ULONG code, const char *word)
{
  ULONG rc;

  ENTER();
  // objUsage prints a text only for the codes in its table. For the others it is false, and -?
  // travels on to the handler, which answers it itself.
  if (qrnGenOption('?') && objUsage(code, word))
  {
    RETURN(rc_ok);
  }
  switch (code)
  {
    case QRNG_BASE:    rc = objBase();               break;
    case QRNG_MAP:     rc = objMap();                break;
    case QRNG_PART:    rc = objPart();               break;
    case QRNG_PT:      rc = objPt();                 break;
    // These two run in the FDISK handler without leaving the current mode, while the words under
    // QRNG_FDISK switch to FDISK mode first.
    case QRNG_DISK:
    case QRNG_WALK:    rc = objFdiskCommand();       break;
    case QRNG_FDISK:   rc = objFsFdisk(word);        break;
    case QRNG_VOL:
    case QRNG_DEV:     rc = objVolume(word);         break;
    case QRNG_STORE:   rc = objSto();                break;
    case QRNG_CLOSE:   rc = objClose();              break;
    case QRNG_MEDIA:   rc = objMedia(word);          break;

    case QRNG_MEMSTAT:
      (void)qrnShowMdiskStatus(0);
      rc = rc_ok;
      break;

    case QRNG_LOCK:    rc = objLock(TRUE);           break;
    case QRNG_UNLOCK:  rc = objLock(FALSE);          break;
    case QRNG_EJECT:   rc = objEject(word);          break;
    case QRNG_BPS:     rc = objBps();                break;
    case QRNG_SCL:     rc = objScl();                break;
    case QRNG_GEO:     rc = objGeo(word);            break;
    case QRNG_QUERY:   rc = objQuery();              break;
    default:           rc = RC_CMD_UNKNOWN;          break;
  }
  RETURN(rc);
}

ULONG qrnGenObjectCommand(ULONG code, const char *word)
{
  return qrnObjCommand(code, word);
}
