// The generic command set: classification of the command word, the
// single-character and sector-number forms, the word table and the help
// commands.  The commands of the word table run in their family handlers.
#include "command/generic.h"

#include "lib/window/sbview.h"
#include "fdisk/fdisk.h"
#include "lib/args.h"
#include "lib/dump.h"
#include "lib/optvalue.h"
#include "lib/print.h"
#include "lib/window/stdcmd.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "lib/window/ovwindow.h"
#include "partition/snnumber.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/readdisplay.h"
#include "store/sectortype.h"
#include "store/store.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

// Runs one command of the generic set, taking its words and options from the current command of
// the argument parser. qrnGenericCommand copies the command word, publishes the text after it in
// qrnRestOfLine, and then splits the work two ways. Words that look like a sector number or
// navigation key go to genSingleCharacter, which displays through genDisplay and moves the shared
// positions in nav; the rest are looked up in the word table and passed to a family handler.
// RC_CMD_UNKNOWN is the answer when neither route takes the word.
OV_STARTUP_DATA char qrnRestOfLine[QRN_CMD_SIZE];

namespace
{
// Serves as the default handed to the symbolic number parser, so getting it back means the text
// held no usable number.
constexpr ULN64  QRN_NO_SN       = ~0ULL;
constexpr USHORT QRN_INFO_ENTRY  = 0x8000;   // entry info carries a directory-entry index
constexpr ULONG  QRN_DUMP_SECTS  = 64;       // dump sizes up to this count sectors
constexpr int    QRN_BRIGHT_MAGENTA = 13;

// Words are tried in this order; exact words come before the prefix words
// that would also take them ("mem" before "memstat", "pt" before "pte").
const QRNGENWORD qrnGenWords[] = {
  {"???",        0, QRNG_TYPES,      nullptr},
  {"raw",        0, QRNG_RAW,        qrnGenSectorCommand},
  {"base",       0, QRNG_BASE,       qrnGenObjectCommand},
  {"grep",       0, QRNG_GREP,       qrnGenInfoCommand},
  {"search",     0, QRNG_SEARCH,     qrnGenInfoCommand},
  {"/",          1, QRNG_SEARCH,     qrnGenInfoCommand},
  {"label",      0, QRNG_LABEL,      qrnGenEditCommand},
  {"ver",        0, QRNG_VER,        qrnGenInfoCommand},
  {"about",      0, QRNG_ABOUT,      qrnGenInfoCommand},
  {"??",         0, QRNG_HELP,       nullptr},
  {"map",        0, QRNG_MAP,        qrnGenObjectCommand},
  {"menu2html",  0, QRNG_MENU2HTML,  qrnGenInfoCommand},
  {"menu",       0, QRNG_MENU,       qrnGenInfoCommand},
  {"show",       0, QRNG_SHOW,       qrnGenSectorCommand},
  {"lock",       0, QRNG_LOCK,       qrnGenObjectCommand},
  {"unlock",     0, QRNG_UNLOCK,     qrnGenObjectCommand},
  {"eject",      0, QRNG_EJECT,      qrnGenObjectCommand},
  {"scan",       0, QRNG_SCAN,       qrnGenToolCommand},
  {"speed",      0, QRNG_SPEED,      qrnGenToolCommand},
  {"cs",         0, QRNG_CS,         qrnGenSectorCommand},
  {"cv",         0, QRNG_CV,         qrnGenSectorCommand},
  {"saveto",     0, QRNG_SAVETO,     qrnGenListCommand},
  {"recov",      5, QRNG_RECOVER,    qrnGenListCommand},
  {"shiftl",     0, QRNG_SHIFTL,     qrnGenEditCommand},
  {"shiftr",     0, QRNG_SHIFTR,     qrnGenEditCommand},
  {"sort",       0, QRNG_SORT,       qrnGenListCommand},
  {"wipel",      5, QRNG_WIPELST,    qrnGenListCommand},
  {"wipesecure", 0, QRNG_WIPESECURE, qrnGenToolCommand},
  {"export",     0, QRNG_EXPORT,     qrnGenListCommand},
  {"import",     0, QRNG_IMPORT,     qrnGenListCommand},
  {"mem",        0, QRNG_MEM,        qrnGenListCommand},
  {"listset",    0, QRNG_LISTSET,    qrnGenListCommand},
  {"scl",        0, QRNG_SCL,        qrnGenObjectCommand},
  {"bps",        0, QRNG_BPS,        qrnGenObjectCommand},
  {"chs",        0, QRNG_CHS,        qrnGenSectorCommand},
  {"pritems",    0, QRNG_PRITEMS,    qrnGenInfoCommand},
  {"gb",         2, QRNG_GB,         qrnGenSectorCommand},
  {"gf",         2, QRNG_GF,         qrnGenSectorCommand},
  {"geo",        3, QRNG_GEO,        qrnGenObjectCommand},
  {"lsn",        0, QRNG_LSN,        qrnGenSectorCommand},
  {"psn",        0, QRNG_PSN,        qrnGenSectorCommand},
  {"trans",      5, QRNG_TRANS,      qrnGenSectorCommand},
  {"al",         0, QRNG_AL,         qrnGenSltCommand},
  {"query",      0, QRNG_QUERY,      qrnGenObjectCommand},
  {"disk",       0, QRNG_DISK,       qrnGenObjectCommand},
  {"walk",       0, QRNG_WALK,       qrnGenObjectCommand},
  {"findpath",   0, QRNG_FINDPATH,   qrnGenSectorCommand},
  {"\\",         1, QRNG_FINDPATH,   qrnGenSectorCommand},
  {"findspace",  0, QRNG_FINDSPACE,  qrnGenListCommand},
  {"find",       4, QRNG_FIND,       qrnGenToolCommand},
  {"fixhs",      0, QRNG_FIXHS,      qrnGenEditCommand},
  {"fixpbr",     0, QRNG_FIXPBR,     qrnGenEditCommand},
  {"serial",     0, QRNG_SERIAL,     qrnGenEditCommand},
  {"fi",         0, QRNG_FI,         qrnGenSectorCommand},
  {"format",     0, QRNG_FORMAT,     qrnGenToolCommand},
  {"list",       0, QRNG_LIST,       qrnGenListCommand},
  {"arealist",   0, QRNG_AREALIST,   qrnGenListCommand},
  {"logfile",    0, QRNG_LOGFILE,    qrnGenInfoCommand},
  {"part",       0, QRNG_PART,       qrnGenObjectCommand},
  {"raw2imz",    0, QRNG_RAW2IMZ,    qrnGenImageCommand},
  {"imz2raw",    0, QRNG_IMZ2RAW,    qrnGenImageCommand},
  {"imzinfo",    0, QRNG_IMZINFO,    qrnGenImageCommand},
  {"sim",        0, QRNG_IMAGE,      qrnGenImageCommand},
  {"image",      0, QRNG_IMAGE,      qrnGenImageCommand},
  {"wrim",       0, QRNG_RESTORE,    qrnGenImageCommand},
  {"restore",    0, QRNG_RESTORE,    qrnGenImageCommand},
  {"wipe",       0, QRNG_WIPE,       qrnGenToolCommand},
  {"slt",        0, QRNG_SLT,        qrnGenSltCommand},
  {"id",         0, QRNG_ID,         qrnGenSltCommand},
  {"smart",      0, QRNG_SMART,      qrnGenSltCommand},
  {"slt2list",   0, QRNG_SLT2LIST,   qrnGenSltCommand},
  {"bsfind",     0, QRNG_BSFIND,     qrnGenToolCommand},
  {"cslist",     0, QRNG_CSLIST,     qrnGenToolCommand},
  {"qrncheck",   7, QRNG_QRNCHECK,   qrnGenToolCommand},
  {"qrndisk",    7, QRNG_QRNDISK,    qrnGenToolCommand},
  {"qrnfast",    7, QRNG_QRNFAST,    qrnGenToolCommand},
  {"memstat",    7, QRNG_MEMSTAT,    qrnGenObjectCommand},
  {"clone",      0, QRNG_CLONE,      qrnGenToolCommand},
  {"comp",       4, QRNG_COMP,       qrnGenToolCommand},
  {"close",      5, QRNG_CLOSE,      qrnGenObjectCommand},
  {"edit",       0, QRNG_EDIT,       qrnGenEditCommand},
  {"write",      0, QRNG_WRITE,      qrnGenEditCommand},
  {"im",         0, QRNG_IM,         qrnGenImageCommand},
  {"imz",        0, QRNG_IMZ,        qrnGenImageCommand},
  {"vdi",        0, QRNG_VDI,        qrnGenImageCommand},
  {"media",      0, QRNG_MEDIA,      qrnGenObjectCommand},
  {"vol",        0, QRNG_VOL,        qrnGenObjectCommand},
  {"dev",        0, QRNG_DEV,        qrnGenObjectCommand},
  {"sto",        3, QRNG_STORE,      qrnGenObjectCommand},
  {"check",      0, QRNG_CHECK,      qrnGenSltCommand},
  {"cl",         0, QRNG_CL,         qrnGenSectorCommand},
  {"cl2s",       0, QRNG_CL2S,       qrnGenSectorCommand},
  {"s2cl",       0, QRNG_S2CL,       qrnGenSectorCommand},
  {"delshow",    0, QRNG_DELSHOW,    qrnGenListCommand},
  {"dirfind",    0, QRNG_DIRFIND,    qrnGenListCommand},
  {"browse",     0, QRNG_BROWSE,     qrnGenListCommand},
  {"undelete",   0, QRNG_UNDELETE,   qrnGenListCommand},
  {"alloc",      0, QRNG_ALLOC,      qrnGenSltCommand},
  {"type",       0, QRNG_TYPE,       qrnGenEditCommand},
  {"pt",         0, QRNG_PT,         qrnGenObjectCommand},
  {"pte",        3, QRNG_PTE,        qrnGenEditCommand},
  {"svexpand",   8, QRNG_SVEXPAND,   qrnGenImageCommand},
  {"svgrab",     6, QRNG_SVGRAB,     qrnGenImageCommand},
  {"imgrab",     6, QRNG_SVGRAB,     qrnGenImageCommand},
  {"move",       4, QRNG_MOVE,       qrnGenToolCommand},
  {"resize",     6, QRNG_RESIZE,     qrnGenToolCommand},
  {"expand",     6, QRNG_EXPAND,     qrnGenToolCommand},
  {"wipefree",   0, QRNG_WIPEFREE,   qrnGenToolCommand},
  {"zerofree",   0, QRNG_WIPEFREE,   qrnGenToolCommand},
  {"fs",         0, QRNG_FDISK,      qrnGenObjectCommand},
  {"fdisk",      0, QRNG_FDISK,      qrnGenObjectCommand},
  {"next",       0, QRNG_NEXT,       qrnGenSectorCommand},
};

// The FDISK-mode words come right after "fdisk" in the order of the table.
const QRNGENWORD qrnGenFdiskWord = {"fdisk", 0, QRNG_FDISK, qrnGenObjectCommand};

// Compares without regard to case. A prefix of 0 demands the whole word; otherwise only that many
// characters count and whatever follows is accepted. With "geo" and 3, "geometry" matches, but
// "ge" does not, because its terminating zero already differs from the "o".
BOOL genWordMatches(const char *word, const QRNGENWORD &w)
{
  if (w.prefix == 0)
  {
    return strcasecmp(word, w.word) == 0;
  }
  return strncasecmp(word, w.word, w.prefix) == 0;
}

// Callers index and dereference the result without a null test, so they depend on an argument that
// was not given reading as an empty string.
const char *genArg(int n)
{
  return OvaGetArgv(OVA_SEL_CURRENT, n);
}

// True whenever the option is present, even when it is switched off; callers that care about the
// setting also ask OvaOptionYes.
BOOL genOption(ULONG code)
{
  return OvaGetOption(OVA_SEL_CURRENT, code) != nullptr;
}

// Entry info of a display: -e:N replaces it by N with bit 15 set, N
// defaulting to the entry info of 'this'.
ULN64 genEntryInfo(ULN64 info)
{
  OVA_OPTION *e = OvaGetOption(OVA_SEL_CURRENT, 'e');

  if ((e != nullptr) && OvaOptionYes(OVA_SEL_CURRENT, 'e'))
  {
    // A plain -e carries no number and falls back to the info of the current position. For
    // example, -e:5 gives 5 | 0x8000 = 0x8005, while without -e, or with it switched off, the
    // caller's info passes through untouched.
    ULN64 n = (e->type == OVA_NUMBER) ? e->value.number : nav.thisInfo;

    info = n | QRN_INFO_ENTRY;
  }
  return info;
}

// The common way to the screen for the navigation forms, so that -e works alike for all of them.
// The type is passed on by address, but it is this function's own copy, so a change made by the
// display does not reach the caller.
ULONG genDisplay(ULN64 lsn, ULN64 info, BYTE type)
{
  return qrnReadAnDisplay(lsn, genEntryInfo(info), &type);
}

// The sector dump forms: a/A ASCII, h/H hex.
ULONG genSectorDump(const char *word)
{
  // The case of the command letter matters only when no size is given: upper case then shows a
  // whole sector, lower case 256 bytes.
  BOOL   upper = isupper((unsigned char)word[0]) != 0;
  BOOL   hex   = (tolower((unsigned char)word[0]) == 'h');
  ULONG  store = qrntGetDefaultStore();
  USHORT bps   = qrntGetSectorSize(store);
  ULN64  lsn;
  ULN64  size;
  ULONG  bytes;
  ULONG  rc;

  ENTER();
  if (genOption('?'))
  {
    OvPrint("\nDisplay sector(s) as Hexadecimal dump or Ascii text\n\n");
    OvPrint("\n   Usage:  %s  lsn | . [size [S]]\n", word);
    OvPrint("\n   lsn  = Sector number (symbolic: this, up, down, +n ...), '.' is current\n"
            "   size = Size to show: 1 to 64 in sectors, larger sizes in bytes\n"
            "   S    = Count the size in sectors, also when larger than 64\n");
    if (hex)
    {
      OvPrint("   -4   = Show as 32-bit values in reversed byte order, comma separated\n");
    }
    RETURN(rc_ok);
  }
  // Validated before parsing, so a bad number ends with a message and leaves the current position
  // alone.
  if (!qrnSymbolicSNValid(genArg(1)))
  {
    OvPrint("\nInvalid sector number : '%s'\n", genArg(1));
    RETURN(rc_value_error);
  }
  lsn = qrnGetSymbolicSN(genArg(1), QRN_NO_SN);
  if (*genArg(2) != 0)
  {
    size = qrnGetSymbolicSize(genArg(2), 0, store, lsn);
    // Small values count sectors and larger ones bytes, unless the third argument starts with S.
    // With 512-byte sectors, 2 becomes 1024 bytes, 65 stays 65 bytes, and 65 S becomes 33280
    // bytes.
    if (((size >= 1) && (size <= QRN_DUMP_SECTS)) || (toupper((unsigned char)genArg(3)[0]) == 'S'))
    {
      size *= bps;
    }
    // The dump routines take a 32-bit byte count, so a larger size is capped rather than cut to
    // its low bits.
    bytes = (size > 0xFFFFFFFFULL) ? 0xFFFFFFFFUL : (ULONG)size;
  }
  else
  {
    bytes = upper ? bps : 256;
    // Only the default size is remembered in dumpBytes; an explicit size applies to this dump
    // alone.
    qrna->dumpBytes = bytes;
  }
  rc = hex ? qrnSectorAsHex(lsn, bytes, genOption('4')) : qrnSectorAsAscii(lsn, bytes);
  // The dumped sector becomes the current one whatever the dump returned.
  nav.this_ = lsn;
  RETURN(rc);
}

// ".N": an entry of the sector list.
ULONG genListEntry(const char *word)
{
  // Element 0 of the list holds the number of entries, and a list that was never allocated counts
  // as empty.
  ULN64 count = (qrna->snlist != nullptr) ? qrna->snlist[0] : 0;
  ULN64 n;

  ENTER();
  if (!isdigit((unsigned char)word[1]))
  {
    OvPrint("\nNo Sector-list index specified\n");
    RETURN(rc_value_error);
  }
  n = strtoull(word + 1, nullptr, 10);
  // Also covers the empty list, so the null pointer is never read below, and a number too large
  // for 64 bits, which strtoull turns into its maximum.
  if (n >= count)
  {
    if (count == 0)
    {
      OvPrint("Sectorlist is empty!\n");
    }
    else
    {
      OvPrint("\nSector-list index : %s is invalid, the ", word);
      OvPrint("last one is .%u\n", (unsigned)(count - 1));
    }
    RETURN(rc_value_error);
  }
  // Typed indexes start at 0 but the entries start at element 1. With three entries, .0 to .2 read
  // elements 1 to 3. The info array runs parallel to the list and may be absent, in which case the
  // info is 0.
  RETURN(genDisplay(qrna->snlist[n + 1], (qrna->sninfo != nullptr) ? qrna->sninfo[n + 1] : 0, 0));
}

// "\" alone: the root directory through the mode's path search.
ULONG genRootDirectory(const char *word)
{
  QRNFINDINFO find;
  char        path[QRN_MAXPATH] = "";
  // Starts as pending so that a mode without a path search and one whose search answers rc_pending
  // both end in the "not implemented" message below.
  ULONG       rc = rc_pending;

  ENTER();
  memset(&find, 0, sizeof(find));
  if (qrna->FsFindPath != nullptr)
  {
    rc = qrna->FsFindPath(1, 0, path, &find);
  }
  if (rc == rc_ok)
  {
    // The display comes first because it can move the navigation positions; the assignments after
    // it then have the last word.
    rc = genDisplay(find.sn, find.info, 0);
    // The root stays 'this' with its entry info, as a path search leaves
    // what it found: a saveto that follows saves the whole tree.
    nav.this_    = find.sn;
    nav.thisInfo = (USHORT)find.info;
    RETURN(rc);
  }
  if (rc == rc_pending)
  {
    qrnGenNotImplemented(word);
    RETURN(rc_ok);
  }
  RETURN(rc);
}

// Command words shorter than two characters, sector numbers and the
// navigation forms.
ULONG genSingleCharacter(const char *word)
{
  // The tests below depend on their order: letters such as a and d are also hexadecimal digits, so
  // the command forms must be tried before the sector-number form at the end.
  char   c    = word[0];
  BYTE   type = (BYTE)genArg(1)[0];
  ULN64  sn;

  ENTER();
  if ((strcmp(word, "+") == 0) || (strcmp(word, "-") == 0))
  {
    // Only the bare sign lands here; it moves the current position by one without displaying
    // anything. Adding (ULN64)-1 is an unsigned subtraction of one, so 100 becomes 99. A form such
    // as +5 goes on to the number parser.
    nav.this_ += (c == '+') ? 1 : (ULN64)-1;
    RETURN(rc_ok);
  }
  if (strcmp(word, "/") == 0)
  {
    // Only a lone slash gets here; a slash with text behind it is a search word in the table.
    RETURN(ovwSbViewFindRequest(3, ""));
  }
  if (strcmp(word, "?") == 0)
  {
    OvShowTxt((char **)qrnGenericHelp);
    OvPrint("\n");
    qrnGenericVersionLine(TRUE);
    RETURN(rc_ok);
  }
  // Needs an argument or -?, so a lone "a" falls through and is read as a sector number.
  if (((c == 'a') || (c == 'A') || (c == 'h') || (c == 'H')) &&
      ((OvaGetArgc(OVA_SEL_CURRENT) > 1) || genOption('?')))
  {
    RETURN(genSectorDump(word));
  }
  if (((c == 'q') || (c == 'Q')) && (word[1] == 0))
  {
    if (genOption('?'))
    {
      OvPrint("\nQuit\n\n Usage:  %s\n", word);
      RETURN(rc_ok);
    }
    // Quitting is signalled to the caller through the return code; nothing is closed here.
    qrna->explainRc = 0;
    RETURN(RC_QUIT_BIT);
  }
  if (strcmp(word, "\\") == 0)
  {
    RETURN(genRootDirectory(word));
  }
  if ((c == 't') && (word[1] == 0))
  {
    // Showing the current sector again may set a new down position. That result is kept in xtra
    // and the earlier down is put back, so a following Enter still goes where it would have gone
    // before.
    ULN64 down = nav.down;
    ULONG rc;

    // An upper-case type letter selects a whole sector of dump, a lower-case or missing one 256
    // bytes.
    qrna->dumpBytes = isupper(type) ? qrntGetSectorSize(qrntGetDefaultStore()) : 256;
    rc = genDisplay(nav.this_, nav.thisInfo, type);
    nav.xtra = nav.down;
    nav.down = down;
    RETURN(rc);
  }
  // An empty word, as from a bare Enter, follows the down position with default type and dump
  // size; d does the same but honours a type argument and keeps the dump size in force.
  if ((c == 0) || (c == ' ') || ((c == 'd') && (word[1] == 0)))
  {
    USHORT info = nav.downInfo;

    if (c != 'd')
    {
      type = 0;
      qrna->dumpBytes = 256;
    }
    // The info moves from down to this before the display, which needs it there as the default for
    // -e. Clearing downInfo beforehand keeps the old value from being paired with a new down
    // position that the display may set.
    nav.thisInfo = info;
    nav.downInfo = 0;
    RETURN(genDisplay(nav.down, info, type));
  }
  if (((c == 'u') || (c == 'x')) && (word[1] == 0))
  {
    RETURN(genDisplay((c == 'u') ? nav.up : nav.xtra, 0, type));
  }
  if (c == '.')
  {
    RETURN(genListEntry(word));
  }
  // A single character must be a hexadecimal digit, while longer words are left to the parser to
  // judge.
  if ((word[1] != 0) || isxdigit((unsigned char)c))
  {
    sn = qrnGetSymbolicSN(word, QRN_NO_SN);
    if (sn == QRN_NO_SN)
    {
      RETURN(RC_CMD_UNKNOWN);
    }
    RETURN(genDisplay(sn, 0, 0));
  }
  RETURN(RC_CMD_UNKNOWN);
}
}

BOOL qrnGenericIsSectorWord(const char *word)
{
  return (strlen(word) < 2) || (word[0] == ' ') || (word[0] == '+') || (word[0] == '-') ||
         (word[0] == '.') || ovIsValidHex(word) || ovHasMcsPrefix(word);
}

// Returns the first matching row, so table order settles overlaps, or null when there is none. The
// pointer refers to constant data and must not be freed.
const QRNGENWORD *qrnGenericLookup(const char *word)
{
  for (const QRNGENWORD &w : qrnGenWords)
  {
    if (genWordMatches(word, w))
    {
      return &w;
    }
    // The "fs" row shares the code, so the word itself is compared to make this test run once, at
    // the "fdisk" row. Rows above it therefore win over FDISK-mode words of the same name. The
    // handler still receives the word as typed, not "fdisk".
    if ((w.code == QRNG_FDISK) && (strcasecmp(w.word, "fdisk") == 0) && qrnFdskIsFdskCmd(word, FALSE))
    {
      return &qrnGenFdiskWord;
    }
  }
  return nullptr;
}

void qrnGenericVersionLine(BOOL colon)
{
  OvPrint("%s%s %s\n", QrnPlatformText, colon ? ":" : "", QrnVersionDate);
}

// Prints only; the caller chooses the return code, as genRootDirectory does by answering rc_ok
// afterwards. The name shown is the mode of the default store.
void qrnGenNotImplemented(const char *word)
{
  OvPrint("\n%s not implemented for %s%s%s yet\n", word, ansi[QRN_BRIGHT_MAGENTA],
          sti[qrntGetDefaultStore()].Fsi.mode, ansi[OV_ANSI_RESET]);
}

// Unlike the two message helpers around it, this one also supplies the failure code, so a handler
// can return its result directly.
ULONG qrnGenNotBuilt(const char *word)
{
  OvPrint("\nThe command '%s' is not available in this build\n", word);
  return rc_cmd_failed;
}

void qrnGenNotSupported(const char *word)
{
  OvPrint("%s command not supported for filesystem %s%s%s\n", word, ansi[QRN_BRIGHT_MAGENTA],
          sti[qrntGetDefaultStore()].Fsi.mode, ansi[OV_ANSI_RESET]);
}

ULONG qrnGenericCommand()
{
  char              word[QRN_CMD_SIZE];
  const QRNGENWORD *w;
  ULONG             rc;

  ENTER();
  // A copy: a command that rewrites the current command frees its words.
  OvCopy(word, genArg(0), sizeof(word));
  // The status line is updated before the command runs, and only while the window handle still
  // refers to a live window.
  if ((qrna->sbufWindow != 0) && ovwIsWindow(qrna->sbufWindow))
  {
    char whole[QRN_CMD_SIZE];
    char status[QRN_CMD_SIZE + 32];

    if (OvaGetArgString(OVA_SEL_CURRENT, 0, 0xFFFF, sizeof(whole), whole) != nullptr)
    {
      snprintf(status, sizeof(status), "Quarn executing: %s", whole);
      (void)ovwSendMsg(qrna->sbufWindow, WM_STATUS, status, nullptr);
    }
  }
  // Cleared first so that a command without arguments does not see the text left by the one
  // before.
  qrnRestOfLine[0] = 0;
  if (OvaGetArgc(OVA_SEL_CURRENT) > 1)
  {
    (void)OvaGetArgString(OVA_SEL_CURRENT, 1, 0, sizeof(qrnRestOfLine), qrnRestOfLine);
  }
  // Switching -e off drops the stored entry info for this and later commands, and it happens
  // before dispatch so that the display already sees 0.
  if (genOption('e') && !OvaOptionYes(OVA_SEL_CURRENT, 'e'))
  {
    nav.thisInfo = 0;
  }
  if (qrnGenericIsSectorWord(word))
  {
    RETURN(genSingleCharacter(word));
  }
  w = qrnGenericLookup(word);
  if (w == nullptr)
  {
    RETURN(RC_CMD_UNKNOWN);
  }
  TRACES(70, "generic word '%s' is '%s', code %u\n", word, w->word, (unsigned)w->code);
  // The rows for these two codes have a null handler and must be dealt with here; a new row
  // without a handler needs its own case, or the default branch would call through null.
  switch (w->code)
  {
    case QRNG_TYPES:
      qrnDisplaySectorTypes();
      rc = rc_ok;
      break;

    case QRNG_HELP:
      OvShowTxt((char **)OvGetStdCmdHelp());
      OvPrint("\n");
      OvShowTxt((char **)qrnGenericHelp);
      OvPrint("\n");
      qrnGenericVersionLine(FALSE);
      rc = rc_ok;
      break;

    default:
      rc = w->handler(w->code, word);
      break;
  }
  RETURN(rc);
}
