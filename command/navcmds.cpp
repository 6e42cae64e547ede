// Sector navigation and display commands of the generic set: going to a
// sector by LSN, PSN or CHS, relative moves, translations, dumps of the
// edit buffer, checksums, path and file information and cluster numbers.
//
// Every command that displays a sector makes it 'this' through the display
// routines; the commands that only translate leave nav alone (cs excepted).
#include "command/gencmds.h"

#include "command/command.h"
#include "lib/args.h"
#include "lib/abort.h"
#include "lib/clipboard.h"
#include "lib/dump.h"
#include "lib/optvalue.h"
#include "lib/print.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "partition/identify.h"
#include "partition/sectordata.h"
#include "partition/snnumber.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/readdisplay.h"
#include "store/sectorio.h"
#include "store/sizefmt.h"
#include "store/snline.h"
#include "store/store.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// All ones serves as "no sector". navClusterValid hands it to FsLsn2Cl and takes the answer as the
// highest cluster number of the volume.
constexpr ULN64  NAV_NO_SN      = ~0ULL;
constexpr ULONG  NAV_SHOW_LIMIT = 0x40000;    // what the edit buffer holds
// A plain number up to 64 is read as sectors and anything larger as bytes, so 64 means 64 sectors
// but 65 means 65 bytes unless an S follows.
constexpr ULN64  NAV_DUMP_SECTS = 64;         // show sizes up to this count sectors
// Marks an info value as carrying an entry index. Entry 0 becomes 0x8000 and so stays distinct
// from 0, which means no entry at all.
constexpr USHORT NAV_ENTRY_BIT  = 0x8000;
constexpr ULONG  NAV_HELP_CSUM  = 5575;

// Entry info of -e:N for lsn, fi and next: the low 15 bits of N, marked.
ULN64 navEntryInfo()
{
  OVA_OPTION *e = OvaGetOption(OVA_SEL_CURRENT, 'e');

  if ((e == nullptr) || !OvaOptionYes(OVA_SEL_CURRENT, 'e'))
  {
    return 0;
  }
  return ((e->type == OVA_NUMBER) ? (e->value.number & 0x7FFF) : (nav.thisInfo & 0x7FFF)) |
         NAV_ENTRY_BIT;
}

// The display routine takes the type by address. Passing the local copy lets callers give a plain
// letter, or 0 for no particular type, without seeing a change to it.
ULONG navDisplay(ULN64 lsn, ULN64 info, BYTE type)
{
  return qrnReadAnDisplay(lsn, info, &type);
}

using NAVUSAGE = QRNGUSAGE;

// Rows are found by code, not by position. Each usage text is later used as a print format with
// the command word as its one argument, so it needs exactly one %s, and a literal percent sign
// would have to be doubled. CHS, CS, CV and FINDPATH have no row because their own functions
// answer -?.
const NAVUSAGE navUsages[] = {
  {QRNG_LSN,   "Display sector by its logical sector number (LSN)",
   " Usage:  %s  [ssn] [-e:N]\n\n   ssn  = symbolic sector number, default 0\n"
   "   -e:N = entry index within the sector, for directory sectors\n"},
  {QRNG_PSN,   "Display sector by its physical sector number (PSN)",
   " Usage:  %s  [sn]\n\n   sn   = physical sector number on the disk, default 0\n"},
  {QRNG_GB,    "Go back a number of sectors from the current one, and display",
   " Usage:  %s  [distance]\n\n   distance = number of sectors, default 1\n"},
  {QRNG_GF,    "Go forward a number of sectors from the current one, and display",
   " Usage:  %s  [distance]\n\n   distance = number of sectors, default 1\n"},
  {QRNG_NEXT,  "Display the next sector, 'down' from the current one",
   " Usage:  %s  [type] [-e:N]\n\n   type = sector-type letter to display it as\n"},
  {QRNG_TRANS, "Translate a sector number to LSN, PSN and CHS values",
   " Usage:  %s  [lsn] | -p psn | -i head cl ch | -c cyl head sect\n\n"
   "   lsn  = logical sector number, default 'this'\n"
   "   -p   = the value is a physical sector number\n"
   "   -i   = BIOS disk-service register values, hexadecimal\n"
   "   -c   = cylinder, head and sector\n"},
  {QRNG_SHOW,  "Show the contents of the edit/write buffer",
   " Usage:  %s  [size [S]]\n\n   size = 1 to 64 sectors, larger sizes in bytes\n"
   "   S    = count the size in sectors, also when larger than 64\n"},
  {QRNG_RAW,   "Show the raw size of the medium behind the current store",
   " Usage:  %s\n"},
  {QRNG_FI,    "Show file information for a sector",
   " Usage:  %s  [sSN] [-e:N]\n\n   sSN  = symbolic sector number, default 'this'\n"},
  {QRNG_CL,    "Convert a cluster number to a sector, and run a command on it",
   " Usage:  %s  [cluster [command]]\n\n   cluster = cluster number, default 2\n"
   "   command = display command for the sector, default a display\n"},
  {QRNG_CL2S,  "Show the sector number of a cluster",
   " Usage:  %s  cluster\n"},
  {QRNG_S2CL,  "Show the cluster number of a sector",
   " Usage:  %s  [lsn]\n\n   lsn  = sector number, default 'this'\n"},
};

// FALSE means the code has no row here. The dispatcher then carries on to the command itself,
// which can print its own help.
BOOL navUsage(ULONG code, const char *word)
{
  return qrnGenUsage(navUsages, sizeof(navUsages) / sizeof(navUsages[0]), code, word);
}

ULONG navChsUsage(const char *word)
{
  OvPrint("\nDisplay sector specified by CHS address\n");
  OvPrint("\n Usage:  %s  C  [H  [S]]\n", word);
  OvPrint("\n   C   = Cylinder number, 0 .. #cylinders -1\n"
          "   H   = Head number, 0 .. 255, default 0\n"
          "   S   = Sector, 1 .. 63, default 1\n");
  return rc_ok;
}

// Only the cylinder is required; without it the usage text appears. Head defaults to 0 and sector
// to 1, since sectors count from 1 within a track. The result is a physical number, so it goes to
// the physical display routine and not through navDisplay.
ULONG navChs(const char *word)
{
  ULONG store = qrntGetDefaultStore();
  BYTE  type  = 0;
  ULONG cyl, head, sect;

  ENTER();
  if ((qrnGenArgc() < 2) || qrnGenOption('?'))
  {
    RETURN(navChsUsage(word));
  }
  cyl  = (ULONG)qrnGetMcsNumber(qrnGenArg(1), 0);
  head = (ULONG)qrnGetMcsNumber(qrnGenArg(2), 0);
  sect = (ULONG)qrnGetMcsNumber(qrnGenArg(3), 1);
  RETURN(qrnReadDisplayPhysical(qrntChs2Psn(store, cyl, head, sect), &type));
}

// Every form of input is first reduced to one LSN, so a single display call at the end serves them
// all. If several options are given, -p wins over -i, and -i over -c. Nothing here assigns nav.
ULONG navTrans()
{
  ULONG store = qrntGetDefaultStore();
  ULN64 lsn;

  ENTER();
  if (qrnGenArgc() < 2)
  {
    qrnDisplayTransLsn("Translated 'this' : ", nav.this_);
    RETURN(rc_ok);
  }
  if (qrnGenOption('p'))
  {
    lsn = qrntPsn2LSN(store, qrnGetSymbolicSN(qrnGenArg(1), 0));
  }
  else if (qrnGenOption('i'))
  {
    // Register values of a BIOS disk-service call: DH, CL and CH.
    ULONG head = (ULONG)OvaParseNumber(qrnGenArg(1), 0xFFFFFFFF, nullptr);
    ULONG cl   = (ULONG)OvaParseNumber(qrnGenArg(2), 0xFFFFFFFF, nullptr);
    ULONG ch   = (ULONG)OvaParseNumber(qrnGenArg(3), 0xFFFFFFFF, nullptr);
    // The cylinder has ten bits: the low eight come from CH, and bits 6 and 7 of CL become bits 8
    // and 9. CH 0x2C with CL 0xC1 gives 0x2C + 0x300 = 0x32C, cylinder 812, and the low six bits
    // of CL leave sector 1.
    ULONG cyl  = (ch & 0xFF) + ((cl & 0xC0) << 2);

    lsn = qrntPsn2LSN(store, qrntChs2Psn(store, cyl, head, cl & 0x3F));
  }
  else if (qrnGenOption('c'))
  {
    ULONG cyl  = (ULONG)qrnGetMcsNumber(qrnGenArg(1), 0);
    ULONG head = (ULONG)qrnGetMcsNumber(qrnGenArg(2), 0);
    ULONG sect = (ULONG)qrnGetMcsNumber(qrnGenArg(3), 0);

    // Heads count from 0 and sectors from 1, hence >= here and > below. With 16 heads, 15 passes
    // and 16 warns. The warning does not stop the translation: the values go on to the conversion
    // as typed.
    if (head >= qrntGeoHeads(store))
    {
      OvPrint("WARNING, head-nr  : %u, invalid for current geometry! Cyl/Head  recalculated\n", head);
    }
    if (sect > qrntGeoSectors(store))
    {
      OvPrint("WARNING, sector   : %u, invalid for current geometry! Head/Sect recalculated\n", sect);
    }
    lsn = qrntPsn2LSN(store, qrntChs2Psn(store, cyl, head, sect));
  }
  else
  {
    lsn = qrnGetSymbolicSN(qrnGenArg(1), 0);
  }
  qrnDisplayTransLsn("Translations, LSN : ", lsn);
  RETURN(rc_ok);
}

// Dumps rbuf as it stands, without reading from the store, so the output is whatever the last read
// or edit left there.
ULONG navShow(const char *word)
{
  ULONG  store = qrntGetDefaultStore();
  USHORT bps   = qrntGetSectorSize(store);
  ULN64  size  = qrnGetSymbolicSize(qrnGenArg(1), 0, store, 0);
  ULN64  bytes;

  ENTER();
  if (size == 0)
  {
    // With no size, the case of the command word decides: a capital first letter shows one whole
    // sector, a small one 256 bytes. This is the only branch that also stores the length in
    // qrna->dumpBytes; an explicit size leaves that setting alone.
    bytes = isupper((unsigned char)word[0]) ? bps : 256;
    qrna->dumpBytes = (ULONG)bytes;
  }
  else if ((size <= NAV_DUMP_SECTS) || (toupper((unsigned char)qrnGenArg(2)[0]) == 'S'))
  {
    // The count is tested before multiplying, so a huge one cannot wrap to a small byte size. With
    // 512-byte sectors, 2 gives 1024 bytes, while 1000 S gives 512000 and is cut by the limit
    // below.
    bytes = (size > NAV_SHOW_LIMIT) ? NAV_SHOW_LIMIT : size * bps;
  }
  else
  {
    bytes = size;
  }
  // Keeps the dump inside the edit buffer for byte sizes and products alike. It also makes the
  // later cast to ULONG lossless.
  if (bytes > NAV_SHOW_LIMIT)
  {
    bytes = NAV_SHOW_LIMIT;
  }
  OvPrint("Current edit/write buffer contents:\n");
  OvDisplHexDump(rbuf, (ULONG)bytes);
  RETURN(rc_ok);
}

ULONG navRaw()
{
  ULONG store = qrntGetDefaultStore();
  char  text[600];

  ENTER();
  snprintf(text, sizeof(text), "Raw disk size is  : ");
  qrntrSz64Bps(text, "", qrntRawDiskSize(store), qrntGetSectorSize(store), "");
  OvPrint("\n%s\n\n", text);
  RETURN(rc_ok);
}

// With a sector argument the sector is read into rbuf first; without one the sum covers the
// present contents of rbuf, including edits not yet written, and is reported under the number of
// 'this'.
ULONG navChecksum(const char *word)
{
  ULONG       store = qrntGetDefaultStore();
  ULN64       sn    = qrnGetSymbolicSN(qrnGenArg(1), nav.this_);
  OVA_OPTION *v     = OvaGetOption(OVA_SEL_CURRENT, 'v');
  ULONG       sum;
  ULONG       rc;

  ENTER();
  if (qrnGenOption('?'))
  {
    OvPrint("\nCalculate checksum for a sector, optional check againts expected value.\n");
    OvPrint("\n Usage:  %s  [sn] [-v:value] [-m:msg]\n\n"
            "   sn       = Sectornumber to check, default current sector 'this'\n", word);
    OvPrint("   -m[:msg] = Message to show on checksum mismatch\n");
    OvPrint("   -v:value = Verify checksum against specified value\n");
    RETURN(rc_ok);
  }
  if (qrnGenArgc() > 1)
  {
    // This overwrites the edit buffer. When the read fails the function returns before nav.this_
    // is set, so 'this' keeps its old value.
    rc = qrntReadLsn(store, sn, 1, rbuf);
    if (rc != rc_ok)
    {
      RETURN(rc);
    }
  }
  sum = qrnCheckSum(rbuf);
  // From here the summed sector is 'this', whether or not the verify below succeeds. Commands that
  // follow and default to 'this' work on it.
  nav.this_ = sn;
  qrnX10("Checksum sector   : ", sn, ansi[OV_ANSI_RESET], " = ");
  if (v == nullptr)
  {
    OvPrint("%s%8.8X%s\n", ansi[QRNG_BRIGHT_GREEN], sum, ansi[OV_ANSI_RESET]);
    RETURN(rc_ok);
  }
  // The option parser may deliver the value as a number or as a string; a string is converted
  // here, so both forms compare alike.
  ULONG expected = (v->type == OVA_NUMBER) ? (ULONG)v->value.number
                 : (v->type == OVA_STRING) ? (ULONG)OvaParseNumber(v->value.string, 0xFFFFFFFF, nullptr)
                 : 0;
  if (expected == sum)
  {
    OvPrint("%s%8.8X%s, verify : OK\n", ansi[QRNG_BRIGHT_GREEN], sum, ansi[OV_ANSI_RESET]);
    RETURN(rc_ok);
  }
  OvPrint("%s%8.8X%s, mismatch, expected: %8.8x\n", ansi[QRNG_BRIGHT_RED], sum,
          ansi[OV_ANSI_RESET], expected);
  if (qrnGenOption('m'))
  {
    // The text is copied because the loop below edits it in place. A tilde stands for a line
    // break: "Bad~Stop" is shown on two lines.
    char msg[512];

    OvCopy(msg, OvaOptionStr(OVA_SEL_CURRENT, 'm', nullptr, "Checksum mismatch on sector!"),
           sizeof(msg));
    for (char *p = msg; *p != 0; p++)
    {
      if (*p == '~')
      {
        *p = '\n';
      }
    }
    (void)OvNamedMessage(!qrna->batch, NAV_HELP_CSUM, " ERROR Checksum mismatch ", "%s", msg);
  }
  // A result other than rc_ok lets a script react: under the 'q' error strategy the multi-command
  // runner drops the remaining pieces of the line.
  RETURN(rc_st_mismatch);
}

ULONG navCopyValue(const char *word)
{
  ULONG       store = qrntGetDefaultStore();
  const char *name  = "THIS";
  ULN64       value = nav.this_;
  // Large enough for any 64-bit value: at most 20 decimal digits, or "0x" and 16 hexadecimal ones,
  // plus the terminator.
  char        text[32];

  ENTER();
  if (qrnGenOption('?'))
  {
    OvPrint("\nCopy a selected value as a (Hex) string to the clipboard\n");
    OvPrint("\n Usage:  %s  [b | s | d | t | u | x] [-d]\n\n"
            "   b  = BASE, the physical sector number of the object's first sector\n"
            "   s  = SIZE, the size of the object in sectors\n"
            "   d  = DOWN, the 'down' sector\n"
            "   t  = THIS, the current sector 'this' (default)\n"
            "   u  = UP, the 'up' sector\n"
            "   x  = XTRA, the 'xtra' sector\n\n"
            "   -d = copy as a decimal value instead of hexadecimal\n", word);
    RETURN(rc_ok);
  }
  // Only the first letter counts, in either case. No argument or an unknown letter keeps the THIS
  // values set above. BASE is the physical number of LSN 0, which is where the object starts.
  switch (tolower((unsigned char)qrnGenArg(1)[0]))
  {
    case 'b': name = "BASE"; value = qrntLSN2Psn(store, 0);     break;
    case 'd': name = "DOWN"; value = nav.down;                  break;
    case 's': name = "SIZE"; value = qrntGetLogicalSize(store); break;
    case 'u': name = "UP";   value = nav.up;                    break;
    case 'x': name = "XTRA"; value = nav.xtra;                  break;
    default:                                                    break;
  }
  snprintf(text, sizeof(text), qrnGenOption('d') ? "%llu" : "0x%llx", (unsigned long long)value);
  if (OvCopyClipBoardText(text) == rc_ok)
  {
    OvPrint("\nCopied value for %s = %s to the clipboard\n", name, text);
  }
  RETURN(rc_ok);
}

ULONG navFindPath(const char *word)
{
  char        path[QRN_MAXPATH];
  QRNFINDINFO find;
  // Starting as rc_pending lets a mode without a FsFindPath handler and a handler that declines
  // end in the same "not implemented" message below.
  ULONG       rc = rc_pending;

  ENTER();
  if (qrnGenOption('?'))
  {
    OvPrint("\nFind filesystem information on specified path\n");
    OvPrint("\n Usage:  FINDPATH [%c]path-from-root\n    or:  \\path-from-root\n\n"
            "   path-from-root = Complete path starting from ROOT directory\n"
            "                    components separated with either '\\' or '/'\n\n"
            "   The path can be for a directory, or a specific file.\n", QRNG_PATHSEP);
    RETURN(rc_ok);
  }
  // In the backslash form the path is part of the command word itself, so it is taken from there.
  // The other form uses the rest of the line. Either way one leading separator is dropped, because
  // the handler gets a path relative to the root.
  if (word[0] == '\\')
  {
    OvCopy(path, word + 1, sizeof(path));
  }
  else
  {
    const char *rest = qrnRestOfLine;

    if ((rest[0] == '\\') || (rest[0] == '/'))
    {
      rest++;
    }
    OvCopy(path, rest, sizeof(path));
  }
  for (char *p = path; *p != 0; p++)
  {
    if (*p == QRNG_OTHERSEP)
    {
      *p = QRNG_PATHSEP;
    }
  }
  memset(&find, 0, sizeof(find));
  if (qrna->FsFindPath != nullptr)
  {
    rc = qrna->FsFindPath(1, 0, path, &find);
  }
  if (rc == rc_pending)
  {
    qrnGenNotImplemented(word);
    RETURN(rc_ok);
  }
  if (rc != rc_ok)
  {
    RETURN(rc);
  }
  // The size is printed only when the find information refers to a directory entry; the marker bit
  // tells this.
  if ((find.info & NAV_ENTRY_BIT) != 0)
  {
    char size[128] = "";

    qrntr64XiB(size, "", find.size, "");
    OvPrint("Size  (DIR-entry) :   %s bytes", size);
    // The dotted form is added from 1000 upwards, where digit grouping starts to matter.
    if (find.size > 999)
    {
      char dots[64] = "";

      OvPrint(" = %s", qrntrUllDot20(dots, "", find.size, ""));
    }
    OvPrint("\n");
  }
  rc = navDisplay(find.sn, find.info, 0);
  // What was found stays 'this' with its entry info, whatever the display
  // walked through: a saveto or fi that follows takes the found entry.
  nav.this_    = find.sn;
  nav.thisInfo = (USHORT)find.info;
  RETURN(rc);
}

ULONG navFileInfo()
{
  ULN64 info = navEntryInfo();
  ULN64 sn   = qrnGetSymbolicSN(qrnGenArg(1), nav.this_);
  char  lead[QRN_MAXPATH];
  char  select[] = "*";
  ULONG rc = rc_pending;

  ENTER();
  // The lead text is built before the handler is called because both the handler and the fallback
  // take it.
  snprintf(lead, sizeof(lead), "SectorNr %12.12llx : ", (unsigned long long)sn);
  if (qrna->FsFileInfo != nullptr)
  {
    rc = qrna->FsFileInfo(sn, info, select, lead);
  }
  // No handler, or one that declines, falls back to reading and identifying the sector and showing
  // its type. That counts as success, so rc is reset and the pending code does not reach the
  // caller.
  if (rc == rc_pending)
  {
    qrnDisplaySnType(lead, sn, 0, qrnReadIdentifySector(sn));
    rc = rc_ok;
  }
  RETURN(rc);
}

// Cluster conversions through the mode; without its handlers a number
// stands for itself.
ULN64 navCl2Lsn(ULN64 cluster)
{
  return (qrna->FsCl2Lsn != nullptr) ? qrna->FsCl2Lsn(cluster, 0, nullptr, nullptr) : cluster;
}

ULN64 navLsn2Cl(ULN64 lsn)
{
  return (qrna->FsLsn2Cl != nullptr) ? qrna->FsLsn2Cl(lsn, 0, nullptr, nullptr) : lsn;
}

// FALSE, after saying so, for a cluster above the highest of the volume.
BOOL navClusterValid(ULN64 cluster)
{
  // Without a handler every number passes, in step with the conversions above, which then return
  // their input unchanged. The highest cluster itself is still valid.
  if ((qrna->FsLsn2Cl != nullptr) && (qrna->FsLsn2Cl(NAV_NO_SN, 0, nullptr, nullptr) < cluster))
  {
    qrnX10("Invalid cluster nr: ", cluster, ansi[QRNG_BRIGHT_RED], "\n");
    return FALSE;
  }
  return TRUE;
}

// Without an argument this only reports the cluster of 'this'. With one it does not display
// anything itself: it builds a new command line for the sector, parses it in place of the current
// one and returns rc_pending.
ULONG navCluster()
{
  ULN64 cluster;
  char  cmd[QRN_CMD_SIZE];

  ENTER();
  if (qrnGenArgc() < 2)
  {
    qrnX10("Current cluster nr: ", navLsn2Cl(nav.this_), ansi[QRNG_BRIGHT_MAGENTA], "\n");
    RETURN(rc_ok);
  }
  // The argument defaults to 2. An invalid number has already been reported by the check, so the
  // command ends with rc_ok and builds no new line.
  cluster = qrnGetSymbolicSN(qrnGenArg(1), 2);
  if (!navClusterValid(cluster))
  {
    RETURN(rc_ok);
  }
  if (*qrnGenArg(2) != 0)
  {
    // The sector is written in hexadecimal with its prefix. If the cluster maps to LSN 0x1234 and
    // the second argument is "t", the new line is "t 0x01234"; without that argument it is the
    // number alone.
    snprintf(cmd, sizeof(cmd), "%s 0x0%llX", qrnGenArg(2), (unsigned long long)navCl2Lsn(cluster));
  }
  else
  {
    snprintf(cmd, sizeof(cmd), "0x0%llX", (unsigned long long)navCl2Lsn(cluster));
  }
  (void)OvaReParseCommand(cmd);
  RETURN(rc_pending);
}

ULONG navCluster2Sector()
{
  ULN64 cluster = qrnGetSymbolicSN(qrnGenArg(1), 2);

  ENTER();
  if (navClusterValid(cluster))
  {
    OvPrint("LSN for ClusterNr : %8llX = %8.8llX\n", (unsigned long long)cluster,
            (unsigned long long)navCl2Lsn(cluster));
  }
  RETURN(rc_ok);
}

ULONG navSector2Cluster()
{
  ULN64 lsn = qrnGetSymbolicSN(qrnGenArg(1), nav.this_);

  ENTER();
  OvPrint("ClusterNr for LSN : %8.8llX = %8llX\n", (unsigned long long)lsn,
          (unsigned long long)navLsn2Cl(lsn));
  RETURN(rc_ok);
}

// 'this' moved back or forward by a distance; back never goes below 0.
ULONG navGo(BOOL forward)
{
  ULN64 distance = qrnGetSymbolicSN(qrnGenArg(1), 1);
  ULN64 sn;

  ENTER();
  if (forward)
  {
    sn = nav.this_ + distance;
  }
  else
  {
    // The numbers are unsigned, so the comparison must come before the subtraction. From 100, a
    // distance of 30 gives 70, and 150 gives 0 instead of wrapping to a huge number.
    sn = (distance < nav.this_) ? nav.this_ - distance : 0;
  }
  RETURN(navDisplay(sn, 0, 0));
}
}

// A sector number typed as a negative number, or one that does not fit in
// 64 bits, is refused: read as a number it would wrap to another sector.
static BOOL navPsnArgumentRefused(const char *a)
{
  const char *p = a;

  while (*p == ' ')
  {
    p++;
  }
  // Only a minus directly followed by a digit counts as negative. Other text that does not start
  // with a digit, such as a symbolic sector name, is let through for the symbolic parser.
  BOOL negative = (*p == '-') && isdigit((unsigned char)p[1]);

  if (!negative && isdigit((unsigned char)*p))
  {
    const char *end = nullptr;

    // strtoull sets errno on overflow but does not clear it on success, so an older ERANGE would
    // make a good number look too large. The converted value is ignored; 18446744073709551616, one
    // more than 64 bits hold, is refused.
    errno = 0;
    (void)strtoull(p, (char **)&end, ((p[0] == '0') && ((p[1] == 'x') || (p[1] == 'X'))) ? 16 : 10);
    if (errno != ERANGE)
    {
      return FALSE;
    }
  }
  else if (!negative)
  {
    return FALSE;
  }
  OvPrint("\nSector number '%s' is not valid: negative, or larger than 64 bits hold\n", a);
  return TRUE;
}

// "-1" reaches the command as an option, not as an argument.
static BOOL navDigitOption()
{
  // The option parser has already split the text, so each digit is tried as an option letter. Only
  // that digit is known here, hence the dots in the message.
  for (char c = '0'; c <= '9'; c++)
  {
    if (qrnGenOption(c))
    {
      OvPrint("\nSector number '-%c...' is not valid: sector numbers are not negative\n", c);
      return TRUE;
    }
  }
  return FALSE;
}

// Help is tried first, so -? on a command with a table row never runs it. Codes that no case
// handles give RC_CMD_UNKNOWN.
ULONG qrnNavCommand(ULONG code, const char *word)
{
  ULONG rc = rc_ok;
  BYTE  type;

  ENTER();
  if (qrnGenOption('?') && navUsage(code, word))
  {
    RETURN(rc_ok);
  }
  switch (code)
  {
    case QRNG_LSN:
      rc = navDisplay(qrnGetSymbolicSN(qrnGenArg(1), 0), navEntryInfo(), 0);
      break;

    case QRNG_PSN:
      type = 0;
      // Both checks must run before the number is parsed: the first sees a bad value that arrived
      // as an argument, the second a "-1" that was taken as an option. Either one ends the command
      // without touching 'this'.
      if (navPsnArgumentRefused(qrnGenArg(1)) || navDigitOption())
      {
        rc = rc_value_error;
        break;
      }
      rc = qrnReadDisplayPhysical(qrnGetSymbolicSN(qrnGenArg(1), 0), &type);
      break;

    case QRNG_CHS:      rc = navChs(word);                 break;
    case QRNG_GB:       rc = navGo(FALSE);                 break;
    case QRNG_GF:       rc = navGo(TRUE);                  break;

    case QRNG_NEXT:
      // The target is nav.down as the last display left it, so repeating the command follows the
      // chain of 'down' sectors. The first letter of the argument is the display type.
      rc = navDisplay(nav.down, navEntryInfo(), (BYTE)qrnGenArg(1)[0]);
      break;

    case QRNG_TRANS:    rc = navTrans();                   break;
    case QRNG_SHOW:     rc = navShow(word);                break;
    case QRNG_RAW:      rc = navRaw();                     break;
    case QRNG_CS:       rc = navChecksum(word);            break;
    case QRNG_CV:       rc = navCopyValue(word);           break;
    case QRNG_FINDPATH: rc = navFindPath(word);            break;
    case QRNG_FI:       rc = navFileInfo();                break;
    case QRNG_CL:       rc = navCluster();                 break;
    case QRNG_CL2S:     rc = navCluster2Sector();          break;
    case QRNG_S2CL:     rc = navSector2Cluster();          break;
    default:            rc = RC_CMD_UNKNOWN;               break;
  }
  RETURN(rc);
}

ULONG qrnGenSectorCommand(ULONG code, const char *word)
{
  return qrnNavCommand(code, word);
}

// The table is passed with its row count, so other command groups can use their own. A FALSE
// result prints nothing, which leaves the caller free to handle the request in another way.
BOOL qrnGenUsage(const QRNGUSAGE *table, size_t count, ULONG code, const char *word)
{
  for (size_t i = 0; i < count; i++)
  {
    if (table[i].code == code)
    {
      OvPrint("\n%s\n\n", table[i].title);
      // The row's text is itself the format string, filled in with the word as the user typed it.
      OvPrint(table[i].usage, word);
      return TRUE;
    }
  }
  return FALSE;
}
