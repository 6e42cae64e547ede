// The sector-tool family of the generic set: find, scan, speed, the
// cylinder and boot-sector lists, the wipes, clone and compare, and the
// partition edits move, resize and expand.
#include "command/gencmds.h"

#include "command/analysis.h"
#include "command/clonecmd.h"
#include "command/command.h"
#include "command/generic.h"
#include "command/partedit.h"
#include "lib/abort.h"
#include "lib/args.h"
#include "lib/optvalue.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "partition/objtarget.h"
#include "partition/position.h"
#include "partition/snlist.h"
#include "partition/snnumber.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/progress.h"
#include "store/readdisplay.h"
#include "store/sectorio.h"
#include "store/store.h"
#include "tools/find.h"
#include "tools/scan.h"
#include "tools/toolcolor.h"
#include "tools/wipe.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace
{
// Maps a sector-tool command code to its action. qrnGenToolCommand first offers the usage table,
// then switches on the code, either calling a tool directly or going through a helper here. The
// boot-sector search and the secure wipe compose find and wipe command texts and run them with
// qrnMultiCommand, while the freespace wipe replaces the current command line and returns
// rc_pending. Arguments and options come from the parsed command line; nav.this_ serves as the
// start sector and qrna->snlist[0] as the count of sectors found.
constexpr ULONG TC_COUNT_LIMIT = 200;       // counts from here on are reported as 254

// Usage texts looked up by command code; the %s in each stands for the command word. Scan, the
// boot-sector search and the freespace wipe have no entry here because their helpers answer '?'
// themselves.
const QRNGUSAGE toolUsage[] =
{
  {QRNG_SPEED,  "Test RAW Read-only speed",
                " Usage:  %s  [-b:sec]  [-w]\n\n   -b:sec = User-defined buffer size, in SECTORS\n"
                "   -w     = Use a Read/Write cycle on every buffer\n"},
  {QRNG_CSLIST, "Put Cylinder aligned special Sectors into sector-list",
                " Usage:  %s  [-s] [-m]\n\n   option    -m = Include MiB boundaries (0x800 multiples)\n"
                "             -s = Include potential 'superblock' sectors\n\n"},
  {QRNG_WIPESECURE, "Wipe ALL or just FREESPACE sectors in the currently selected\nobject using a write, write-inverted, "
                "write-random and verify\nto make sure the data can never be recovered or undeleted.",
                " Usage:  %s  [-f]\n\n   Options:  -f   = Wipe freespace sectors in filesystem only\n\n"},
};

// Returns rc_ok for a scan without bad sectors, the number of bad sectors when there are some, or
// the scan's own error code when it failed with an empty list.
ULONG tcScan(const char *word)
{
  if (qrnGenOption('?'))
  {
    OvPrint("\nSCAN disk or partition for unreadable (bad) sectors\n");
    OvPrint("\n Usage:  %s  [sn] [-b:sec] [-w] [-a-]\n\n   sn          = Start sector as MCS-number, default current sector\n", word);
    OvPrint("   -a          = Automatic identification of bad sectors using the SLT (default)\n"
            "   -a-         = No automatic identification of bad sectors\n"
            "   -b:sectors  = Buffer size in sectors, default 256 KiB\n"
            "   -skipbads:n = Sectors to skip after each bad area, default 2048\n"
            "   -w          = Read/Write/Verify/Write test, leaves data intact\n");
    return rc_ok;
  }
  const char *a1    = qrnGenArg(1);
  // Write mode is asked for by -w or by a first argument that starts with w.
  BOOL        write = ((a1[0] == 'w') || (a1[0] == 'W')) || qrnGenOption('w');
  // On by default: without the option the first half is already TRUE, and OvaOptionYes is
  // consulted only when -a was given, so that -a- can turn it off.
  BOOL        auto_ = !qrnGenOption('a') || OvaOptionYes(OVA_SEL_CURRENT, 'a');
  // In "scan w" the argument is the mode and not a sector number, so the scan starts at nav.this_.
  // In "scan 100 -w" the argument is still evaluated as the start sector.
  ULN64       start = write && ((a1[0] == 'w') || (a1[0] == 'W')) ? nav.this_ : qrnGetSymbolicSN(a1, nav.this_);
  ULONG       rc    = qrnBadSectorScan(write, auto_, start);

  // Reaching the sector limit does not count as a failure. With entries in the list, even a failed
  // scan goes on to report them, and the count then replaces its error code.
  if ((rc != rc_ok) && (rc != rc_psn_limit) && (qrna->snlist[0] == 0))
  {
    return rc;
  }
  ULONG bad = (ULONG)qrna->snlist[0];

  if (bad != 0)
  {
    OvPrint("%u Bad sectors found!  You can use the 'list -w' command to show,\nor the 'export' command to save the list "
            "to a file.\nThe list shows EACH individual bad sector found!\nBe aware that verbose listing (list -d) will "
            "re-read all the\nbad sectors, which will be very time consuming!\n", bad);
    // The result from here on is a sector count or a warning and no longer the scan's error code.
    qrna->explainRc = 0;
    if (write)
    {
      (void)OvNamedMessage(!qrna->batch, 0, " INFO: Bad sector false alarm ",
                           "Bad sectors found MAY be a false-alarm due to the OS LOCKING a partition with a mounted "
                           "filesystem, making it read-only!");
    }
    // Small counts are returned as they are: 5 bad sectors give 5 and 199 give 199, but 200 or
    // more give rc_cmd_warning, since the result has little room for large numbers.
    return (bad < TC_COUNT_LIMIT) ? bad : rc_cmd_warning;
  }
  OvPrint("\nNo bad sectors were detected during the scan.\n");
  if (!write)
  {
    OvPrint("\nUse the '-w' option for a full Read/Write/Verify/Write scan,\nvery exhaustive and it will leave all data intact.\n");
  }
  return rc_ok;
}

void tcReportGeometry()
{
  ULONG store = qrntGetDefaultStore();

  (void)qrntDiskGeometry(store, 0, 0, 0, 0, 0, FALSE, TRUE);
}

ULONG tcCslist()
{
  tcReportGeometry();
  ULONG rc = qrnCylinderSectorList();

  // Printed whatever rc is, so after a failure it still tells how many sectors the list holds.
  OvPrint("\nSN list contains  : %s%u%s special sector(s)\n", ansi[QRN_TC_YELLOW], (ULONG)qrna->snlist[0],
          ansi[OV_ANSI_RESET]);
  return rc;
}

ULONG tcBsfind(const char *word)
{
  if (qrnGenOption('?'))
  {
    OvPrint("\nFind MBR, EBR, LVM, BOOT and SUPERBLOCK sectors on a disk\n");
    OvPrint("\n Usage:  %s  [types]  [All | Cyl | MiB | Both]\n\n", word);
    OvPrint("   types = b  : Filesystem BOOT sectors\n"
            "           r  : Master Boot Records (MBR)\n"
            "           e  : Extended Boot Records (EBR)\n"
            "           l  : LVM information sectors\n"
            "           L  : LVM signature sectors\n"
            "           s  : Filesystem superblocks (not in FDISK mode)\n"
            "           default is 'brelL[s]'\n\n"
            "   All   = search every sector (quite slow!)\n"
            "   Cyl   = search on cylinder boundaries (fast, default)\n"
            "   MiB   = search on MiB boundaries only (Win-7)\n"
            "   Both  = search on cylinder and MiB boundaries\n"
            "   -s:FS = superblocks of that filesystem only: REISER, EXT, XFS, HFS,\n"
            "           NTFS, HPFS, JFS (default ANY)\n");
    return rc_ok;
  }
  char   cmd[QRN_CMD_SIZE];
  char   descr[64];
  ULONG  store = qrntGetDefaultStore();
  USHORT bps   = qrntGetSectorSize(store);
  // Sectors per MiB: 2048 (0x800) for 512-byte sectors, 256 (0x100) for 4096-byte ones. A sector
  // size of zero is taken as 512 to avoid dividing by zero.
  ULONG  mib   = 1048576 / ((bps != 0) ? bps : 512);
  const char *types = qrnGenArg(1);
  const char *where = qrnGenArg(2);

  // 'bsfind Both' names where to search, not the types: no type letter
  // spells one of the four words
  for (const char *w : {"All", "Cyl", "MiB", "Both"})
  {
    // Applies only when there is no second argument. "bsfind MiB" thus becomes where = "MiB" with
    // empty types, which later selects the default set. After a match where is no longer empty, so
    // the remaining words change nothing.
    if ((where[0] == 0) && (strcasecmp(types, w) == 0))
    {
      where = types;
      types = "";
    }
  }
  tcReportGeometry();
  // Only the first letter counts, in either case, so "m" works like "MiB". A missing or unknown
  // word ends up in the cylinder search.
  switch (toupper((unsigned char)where[0]))
  {
    case 'M':
      // Each variant must end in "-t:" because the type letters are appended directly behind it.
      // The MiB variants carry -i with the step in sectors, the cylinder variants carry the ~
      // sign, and the search of every sector has neither. The doubled percent sign puts a single
      // one into the command.
      snprintf(cmd, sizeof(cmd), "find -o:*%%! -i:0x%x -t:", mib);
      snprintf(descr, sizeof(descr), "on MiB boundaries only (Win-7)");
      break;
    case 'B':
      snprintf(cmd, sizeof(cmd), "find -o:*%%!~ -i:0x%x -t:", mib);
      snprintf(descr, sizeof(descr), "on Cyl. and 1-MiB boundaries");
      break;
    case 'A':
      snprintf(cmd, sizeof(cmd), "find -o:*%%! -t:");
      snprintf(descr, sizeof(descr), "in every sector (quite slow!)");
      break;
    default:
      snprintf(cmd, sizeof(cmd), "find -o:*%%!~ -t:");
      snprintf(descr, sizeof(descr), "on cylinder boundaries (fast)");
      break;
  }
  OvPrint("Search sect types : ");
  if ((types[0] == 0) || (strcmp(types, "*") == 0))
  {
    OvPrint("MBR/EBR, BOOT, LVM + SUPERBLOCKS %s\n", descr);
    types = "brelLs";
  }
  else
  {
    OvPrint("'%s' %s\n", types, descr);
  }
  // Has to come before the strcat, which does not check the size of cmd itself.
  if (strlen(cmd) + strlen(types) + 1 >= sizeof(cmd))
  {
    return rc_syntax_error;
  }
  strcat(cmd, types);
  // QRNDISK's -s:FS: the superblocks of that filesystem only
  OVA_OPTION *kind = OvaGetOption(OVA_SEL_CURRENT, 's');

  // The call in this condition also sets the filter, so it must precede the find command. It is
  // skipped when -s is absent or has no string value. The filter is reset with nullptr after the
  // run, so it does not carry over into later searches.
  if ((kind != nullptr) && (kind->type == OVA_STRING) && !qrnFindSetSuperKind(kind->value.string))
  {
    OvPrint("Superblock kind '%s' is none of REISER, EXT, XFS, HFS, NTFS, HPFS, JFS or ANY\n", kind->value.string);
    return rc_value_error;
  }
  // The search begins at sector 0 unless the f option supplies another start, and not at the
  // sector that was current before.
  ULN64 from = 0;

  (void)qrnOptionSizeSectors('f', store, 's', 0, &from);
  nav.this_ = from;
  ULONG rc = qrnMultiCommand(cmd, 0, TRUE, FALSE, TRUE);

  (void)qrnFindSetSuperKind(nullptr);

  // Set after the find command has run, whether or not it succeeded.
  snprintf(qrna->snCompact, sizeof(qrna->snCompact), "-s");
  snprintf(qrna->snVerbose, sizeof(qrna->snVerbose), "-b");
  OvCancelAbort();
  return rc;
}

// Runs three wipe commands in a row over the same object. A read-only store is turned down before
// anything is printed or asked, and a refused confirmation returns rc_no_change with nothing
// written.
ULONG tcWipeSecure()
{
  ULONG store = qrntGetDefaultStore();
  BOOL  free_ = qrnGenOption('f');
  char  base[32];
  char  cmd[64];
  char  desc1[600] = "";
  char  desc2[600] = "";
  char  text[1600];
  const char *what = free_ ? "freespace (unused) sectors only" : "ALL sectors";

  if (!qrntCheckWriteAccess(store, FALSE))
  {
    return RC_READ_ONLY_OBJECT;
  }
  // Shared by the three passes, so that -f limits each of them to the same freespace sectors.
  snprintf(base, sizeof(base), "wipe -B%s", free_ ? " -f" : "");
  (void)qrntStoreDescription1(store, desc1);
  (void)qrntStoreDescription2(store, desc2);
  snprintf(text, sizeof(text), "DoD-5220.22/NIST-SP800-88 military spec SECURE and UNRECOVERABLE\nmulti-pass inverting "
           "plus random pattern wipe data sectors on:\n%s\n%s\n\nWiping %s.\n", desc1, desc2, what);
  OvPrint("\n%s", text);
  // In batch mode the question is skipped and the wipe starts right after the text above has been
  // printed.
  if (!qrna->batch && !OvConfirm(5666, "%s.\nAre you sure you want to SECURE-WIPE this object ? [Y/N] : ", text))
  {
    return rc_no_change;
  }
  // Must match the number of passes below.
  qrnProgressItemsTodo(3, "Pass");
  OvPrint("\nFirst pass, writing fixed pattern ...\n");
  snprintf(cmd, sizeof(cmd), "%s -hex:'6aa6'", base);
  ULONG rc = qrnMultiCommand(cmd, 0, TRUE, FALSE, FALSE);

  // A pass runs only when the one before it returned rc_ok; otherwise the first failing code falls
  // through to the end and is returned.
  if (rc == rc_ok)
  {
    OvPrint("\nSecond pass, writing inverted pattern ...\n");
    snprintf(cmd, sizeof(cmd), "%s -hex:'a66a'", base);
    rc = qrnMultiCommand(cmd, 0, TRUE, FALSE, FALSE);
  }
  if (rc == rc_ok)
  {
    OvPrint("\nFinal pass, writing random pattern and verify ...\n");
    snprintf(cmd, sizeof(cmd), "%s -Verify -random'", base);
    rc = qrnMultiCommand(cmd, 0, TRUE, FALSE, TRUE);
  }
  if (rc == rc_ok)
  {
    OvPrint("\nDoD 5220.22 SECURE wipe %s completed.\n", free_ ? "freespace" : "ALL sectors");
  }
  return rc;
}

// Does no wiping itself: it selects the object if one was named, replaces the command line with a
// wipe command and returns rc_pending. rc_ok means that only a help text or a message was shown.
ULONG tcWipeFree(const char *word)
{
  const char *a1 = qrnGenArg(1);

  if (qrnGenOption('?') || (strcmp(a1, "?") == 0))
  {
    OvPrint("\nWipe all freespace inside the filesystem to ZERO\n\n  Usage: %s  [options]  [part | vol]\n\n", word);
    OvPrint("   part     = partition number to wipe freespace for\n"
            "   vol      = volume (driveletter) to wipe freespace for\n"
            "   -i:img   = image file to wipe freespace for\n"
            "   -p:part  = partition number to wipe freespace for\n"
            "   -O:v     = verbose output\n"
            "   -O:q     = quiet output\n"
            "   -test    = no wipe, just show\n"
            "   -v:vol   = volume (driveletter) to wipe freespace for\n\n"
            "   use 'wipe -f' directly for more options\n");
    return rc_ok;
  }
  char cmd[QRN_CMD_SIZE];

  if (((a1[0] != 0) || qrnGenOption('p') || qrnGenOption('v') || qrnGenOption('i')) && qrnSelectPartVol(a1, "-q"))
  {
    // The options and the second argument are put into cmd before the reparse, which replaces the
    // line they come from. With -test the new command starts with "wipe -t -f".
    snprintf(cmd, sizeof(cmd), "wipe %s -f %s", qrnGenOption('t') ? "-t" : "", qrnGenArg(2));
    (void)OvaReParseCommand(cmd);
    return rc_pending;
  }
  // Telling free sectors from used ones needs the FsAllocated handler of a file system mode, so
  // FDISK mode and modes without that handler stop here.
  if ((qrna->fsMode == QRNFS_FDISK) || (qrna->FsAllocated == nullptr))
  {
    OvPrint("\nThere is no partition, volume or other filesystem object selected ...\n");
    return rc_ok;
  }
  (void)OvaReParseCommand("wipe -f");
  return rc_pending;
}
}

// Returns the result of the chosen tool. The usage lookup comes before the switch, so a '?' that
// it answers never starts a tool; a '?' it does not answer goes on to the command's own case.
ULONG qrnGenToolCommand(ULONG code, const char *word)
{
  ULONG rc = rc_ok;

  ENTER();
  if (qrnGenOption('?') && qrnGenUsage(toolUsage, sizeof(toolUsage) / sizeof(toolUsage[0]), code, word))
  {
    RETURN(rc_ok);
  }
  switch (code)
  {
    case QRNG_FIND:
      // The second argument tells a bare command, "*", from one with arguments or options, "1".
      // The argument count includes the command word, hence the test for more than 1.
      rc = qrnFindSectorData(qrnRestOfLine, ((qrnGenArgc() > 1) || (OvaGetOptc(OVA_SEL_CURRENT) > 0)) ? "1" : "*");
      break;
    case QRNG_SCAN:
      rc = tcScan(word);
      break;
    case QRNG_SPEED:
      // The measurement gives no result code here, so rc keeps its initial rc_ok.
      qrnMeasureIoSpeed(qrnGenOption('w'), nav.this_);
      break;
    case QRNG_CSLIST:
      rc = tcCslist();
      break;
    case QRNG_BSFIND:
      rc = tcBsfind(word);
      break;
    case QRNG_WIPE:
      rc = qrnWipeCommand(qrnGenArgc(), qrnGenArg(1), qrnGenArg(2), qrnGenArg(3));
      break;
    case QRNG_WIPESECURE:
      rc = tcWipeSecure();
      break;
    case QRNG_WIPEFREE:
      rc = tcWipeFree(word);
      break;
    case QRNG_FORMAT:
      // a blank object has no mode that formats: saying so is no success
      qrnGenNotSupported(word);
      OvPrint("Use 'fs fat' to select the FAT mode, then '%s' to format the object as FAT\n", word);
      rc = rc_cmd_failed;
      break;
    case QRNG_CLONE:
    case QRNG_COMP:
      // Both commands share one implementation; the last argument is TRUE for clone and FALSE for
      // compare.
      rc = qrnCloneCompCommand(qrnGenArgc(), qrnGenArg(1), qrnGenArg(2), code == QRNG_CLONE);
      break;
    case QRNG_QRNCHECK:
    case QRNG_QRNDISK:
    case QRNG_QRNFAST:
      rc = qrnGenAnalysisCommand(code, word);
      break;
    case QRNG_MOVE:
      // A missing argument is passed as nullptr and not as an empty string; resize and expand do
      // the same.
      rc = qrnMovePartition((qrnGenArgc() > 1) ? qrnGenArg(1) : nullptr);
      break;
    case QRNG_RESIZE:
      rc = qrnResizePartition((qrnGenArgc() > 1) ? qrnGenArg(1) : nullptr);
      break;
    case QRNG_EXPAND:
      rc = qrnExpandPartition((qrnGenArgc() > 1) ? qrnGenArg(1) : nullptr);
      break;
    default:
      // Reached by any code that has no case above.
      rc = qrnGenNotBuilt(word);
      break;
  }
  RETURN(rc);
}
