// The sector-list and file-recovery family of the generic set.  The list,
// its file format and the recovery live in partition/snlist; directories
// and deleted files come from the current mode's handlers.
#include "command/gencmds.h"

#include "command/command.h"
#include "command/generic.h"
#include "lib/abort.h"
#include "lib/args.h"
#include "lib/dump.h"
#include "lib/extcmd.h"
#include "lib/optvalue.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "lib/volume.h"
#include "partition/snlist.h"
#include "partition/snnumber.h"
#include "store/anchor.h"
#include "store/readdisplay.h"
#include "store/sectorio.h"
#include "store/store.h"
#include "store/uicalls.h"
#include "tools/arealist.h"
#include "tools/slt.h"
#include "tools/sspace.h"
#include "tools/wipe.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace
{
// Compared with the length of the whole list, not with the number of entries just added.
constexpr ULN64  LC_RANGE_SHOW   = 120;     // lists up to this size are shown after listset
constexpr USHORT LC_BROWSE_SORT  = 6;       // by path
constexpr USHORT LC_UNDEL_SORT   = 4;       // by date, descending
constexpr ULONG  LC_BROWSE_FLAGS = 0x10;
constexpr ULONG  LC_BROWSE_RECOV = 0x100;
constexpr ULONG  LC_SPACE_SHOW   = 0x93;
constexpr ULONG  LC_HINTS_HELP   = 3889;
constexpr ULONG  LC_DIRDLG_HELP  = 3895;
constexpr ULONG  LC_SELECT_SIZE  = 128;

const char qrnRecoverHints[] =
  "When selecting a destination directory for the recovery, make sure it is on ANOTHER partition to avoid "
  "overwriting any still recoverable data.\n\nReview the recovery options (checkboxes) at the top of that dialog too!";

// These lines are printed through "%s\n", so a percent sign is written once. The usage texts
// further down are format strings themselves and need it doubled. The closing nullptr ends the
// loop in lcPrintLines and must stay last.
const char *cmd_list[] =
{
  "",
  "Display the Sectorlist, with optional details for each entry",
  "",
  " Usage: LIST  [options]  [cmd | selection]",
  "",
  "   -b         = verbose display of boot sectors",
  "   -C         = show clusters instead of sectors (FAT)",
  "   -c         = run the command 'cmd' for each entry",
  "   -d, -d-    = show (or not) the sector contents",
  "   -d:hex     = show that many bytes of each sector",
  "   -e         = show the EA location (FAT)",
  "   -f         = show path information, 'selection' filters",
  "   -f:i       = path information including the entry index",
  "   -f:8.3     = path information with short names",
  "   -g         = show the CHS geometry of each entry",
  "   -g:system  = the system geometry instead",
  "   -I         = show the EA index (FAT)",
  "   -lfn, -lfn-= use (or not) long filenames",
  "   -l, -l-    = replace (or not) the list when a directory is shown",
  "   -n         = show the number of entries only",
  "   -r         = show the list as ranges",
  "   -s         = show size, offset, type, CHS and PSN",
  "   -t, -t-    = as -s; with -c also passed on to each command",
  "   -v, -v-    = passed on to each -c command",
  "   -w         = wide display, 6 entries per line",
  "   -X         = only files with EA data",
  "",
  "   selection  = file selection, default '*%0%0%*%N%*'",
  "",
  nullptr
};

void lcPrintLines(const char *const *lines)
{
  for (int i = 0; lines[i] != nullptr; i++)
  {
    OvPrint("%s\n", lines[i]);
  }
}

ULONG lcList()
{
  if (qrnGenOption('?'))
  {
    lcPrintLines(cmd_list);
    return rc_ok;
  }
  // Element 0 of snlist holds the number of entries; the sector numbers follow it. The whole
  // family relies on this layout.
  OvPrint("\nSN list contains  : %s%llu%s entries ", ansi[14], (unsigned long long)qrna->snlist[0], ansi[OV_ANSI_RESET]);
  // listDirSn is set by lcBrowse after a directory was read into the list. The handler turns it
  // back into a path; with no handler, or when it fails, the line is simply ended.
  if ((qrna->listDirSn != 0) && (qrna->FsFileInfo != nullptr))
  {
    char sel[QRN_MAXPATH] = "*";         // a quiet handler writes its columns here
    char path[QRN_MAXPATH] = "";

    if (qrna->FsFileInfo(qrna->listDirSn, qrna->listDirInfo, sel, path) == rc_ok)
    {
      OvPrint("from path %s%s%s\n", ansi[14], path, ansi[OV_ANSI_RESET]);
    }
    else
    {
      OvPrint("\n");
    }
  }
  else
  {
    OvPrint("\n");
  }
  // The count is already printed, so -n just has to stop before the entries are shown.
  if (qrnGenOption('n'))
  {
    return rc_ok;
  }
  return qrnDisplaySectorList(qrnRestOfLine);
}

// x.l05 -> x.b05, x.lN -> x.bnN, anything else -> x.bin
void lcDataName(const char *list, char *data, size_t size)
{
  const char *dot = strrchr(list, '.');
  const char *sep = strrchr(list, QRNG_PATHSEP);
  size_t      base;
  char        ext[8] = "bin";

  // A dot in front of the last separator belongs to a directory name: "old.d/work" has no
  // extension, and its data file becomes "old.d/work.bin".
  if ((dot == nullptr) || ((sep != nullptr) && (dot < sep)))
  {
    base = strlen(list);
  }
  else
  {
    const char *e = dot + 1;

    base = (size_t)(dot - list);
    // The last two characters decide, the first is not looked at. "l05" has two digits and gives
    // "b05", "ln5" has one and gives "bn5"; "lsn" ends in a letter and keeps "bin".
    if ((strlen(e) == 3) && isdigit((unsigned char)e[2]))
    {
      if (isdigit((unsigned char)e[1]))
      {
        snprintf(ext, sizeof(ext), "b%c%c", e[1], e[2]);
      }
      else
      {
        snprintf(ext, sizeof(ext), "bn%c", e[2]);
      }
    }
  }
  snprintf(data, size, "%.*s.%s", (int)base, list, ext);
}

ULONG lcExportImport(ULONG code, const char *word)
{
  // An argument count of 2 is the command word plus one file name. Any other count, or -?, falls
  // through to the usage text.
  if ((qrnGenArgc() == 2) && !qrnGenOption('?'))
  {
    char lsn[QRN_MAXPATH];
    char bin[QRN_MAXPATH] = "";

    snprintf(lsn, sizeof(lsn), "%s", qrnGenArg(1));
    const char *dot = strrchr(lsn, '.');
    const char *sep = strrchr(lsn, QRNG_PATHSEP);

    // A name without an extension gets ".lsn", with the same rule for dots in directory names as
    // in lcDataName.
    if ((dot == nullptr) || ((sep != nullptr) && (dot < sep)))
    {
      strncat(lsn, ".lsn", sizeof(lsn) - strlen(lsn) - 1);
    }
    if (qrnGenOption('d'))
    {
      // Derived after ".lsn" has been added, so "work" leads to "work.lsn" and "work.bin". Without
      // -d the name stays empty.
      lcDataName(lsn, bin, sizeof(bin));
    }
    return (code == QRNG_EXPORT) ? qrnExportSectorList(lsn, bin) : qrnImportSectorList(lsn, bin);
  }
  OvPrint("%s the Sectorlist, optionaly including the data\n", word);
  OvPrint("\n Usage:  %s  fname  [-d]\n\n   fname = filename with (ASCII) sectornumbers\n   -d    = %s sector-contents "
          "to/from 'fname.bin'\n", word, word);
  // A missing file name is treated as a question: the lists in the current directory are shown and
  // the command still returns rc_ok.
  if (!qrnGenOption('?'))
  {
    OvPrint("\nNo %s file specified (.lsn), present ones are:\n", word);
#if defined(_WIN32)
    (void)OvExternalCommand("dir *.lsn");
#else
    (void)OvExternalCommand("ls -l *.lsn");
#endif
  }
  return rc_ok;
}

ULONG lcSort(const char *word)
{
  if (qrnGenOption('?'))
  {
    OvPrint("\nSort the Sectorlist (as shown by 'list')\n");
    OvPrint("\n Usage:  %s  [-d] [-u]\n\n   -d   = descending sort, high to low numbers\n   -u   = make unique, remove "
            "duplicate entries\n", word);
    return rc_ok;
  }
  // Room for both flags and the terminator. With -d and -u together the order is "-u", with
  // neither it is empty.
  char order[4] = "";

  if (qrnGenOption('d')) strcat(order, "-");
  if (qrnGenOption('u')) strcat(order, "u");
  // Sorts the list itself, not a copy, so the order from before is gone. With -u the count in
  // element 0 can shrink, which is why it is read again for the message.
  qrnSortSectorList(qrna->snlist, order);
  OvPrint("%u sector numbers in sorted list\n", (ULONG)qrna->snlist[0]);
  return rc_ok;
}

ULONG lcListSet(const char *word)
{
  if (qrnGenOption('?'))
  {
    OvPrint("\nAdd one or more sectornumbers to the list\n");
    OvPrint("\n Usage:  %s  [-c[:n]]  [sn  [size]]\n", word);
    OvPrint("\n   -c[:n]   = make list empty, or clip at index n\n   sn       = mcs-number for first sector to add\n"
            "   size     = number of sn-values to be set, 0..n\n");
    return rc_ok;
  }
  const char *a1 = qrnGenArg(1);
  ULN64       first;

  // D, X and U must be typed exactly so, in capitals, to mean the down, xtra and up sectors. Other
  // text goes to qrnGetSymbolicSN, with the current sector as its default.
  if      (strcmp(a1, "D") == 0) first = nav.down;
  else if (strcmp(a1, "X") == 0) first = nav.xtra;
  else if (strcmp(a1, "U") == 0) first = nav.up;
  else                           first = qrnGetSymbolicSN(a1, nav.this_);
  // The default size is 1 when a sector number was typed and 0 otherwise. So "listset 100" adds
  // sector 100, while "listset -c" adds nothing and just empties the list.
  ULN64 count = qrnGetSymbolicSize(qrnGenArg(2), (a1[0] != 0) ? 1 : 0, qrntGetDefaultStore(), first);

  if (qrnGenOption('c'))
  {
    // A plain -c has the default 0 and empties the list; -c:5 keeps the first five entries. This
    // comes before the adding, so new sectors follow the ones that were kept.
    ULN64 clip = OvaOptionNum(OVA_SEL_CURRENT, 'c', nullptr, 0);

    if (clip > qrna->snlist[0])
    {
      clip = qrna->snlist[0];                  // clipping never invents entries
    }
    ULN64 keep = qrna->snlist[0];

    (void)keep;
    // Clipping changes the count alone; the numbers beyond it stay in memory until new entries
    // overwrite them.
    qrna->snlist[0] = clip;
    snprintf(qrna->snCompact, sizeof(qrna->snCompact), "-w");
    snprintf(qrna->snVerbose, sizeof(qrna->snVerbose), "-d");
  }
  for (ULN64 i = 0; i < count; i++)
  {
    // The first refusal ends the loop without an error result. The entries added up to then stay
    // in the list.
    if (qrnAdd2List(first + i, 0) != rc_ok)
    {
      break;                                   // full
    }
  }
  if (qrna->snlist[0] <= LC_RANGE_SHOW)
  {
    (void)OvaReParseCommand("list -r");
    // "list -r" has taken the place of the command line, and rc_pending instead of rc_ok hands it
    // on to the caller.
    return rc_pending;
  }
  return rc_ok;
}

ULONG lcDelShow()
{
  char        cmd[QRN_CMD_SIZE];
  const char *a1 = qrnGenArg(1);

  OvPrint("Show deleted files from list ...\n");
  if (qrnGenOption('?'))
  {
    // The usage only: without it the list would be shown as well.
    OvPrint("\n Usage:  %s  [selection]\n\n"
            "   selection  = file selection, default all deleted files '*%%100'\n"
            "                (the same as 'list -f selection%%100')\n\n", qrnGenArg(0));
    return rc_ok;
  }
  // The deleted files are shown by rewriting the command as "list -f" with a threshold of 100
  // percent.
  if (a1[0] == 0)
  {
    snprintf(cmd, sizeof(cmd), "list -f *%%100");
  }
  else
  {
    // "*.doc" becomes "list -f *.doc%100". A selection that already contains a percent sign brings
    // its own threshold and is left alone. The "%100" is an argument here, not part of the format,
    // so its percent sign is single.
    snprintf(cmd, sizeof(cmd), "list -f %s%s", a1, (strchr(a1, '%') == nullptr) ? "%100" : "");
  }
  (void)OvaReParseCommand(cmd);
  return rc_pending;
}

ULONG lcDirFind(const char *word)
{
  if (qrnGenOption('?'))
  {
    OvPrint("\nFind files/directories by walking the directory tree\n");
    OvPrint("\n Usage:  %s  [levels] [path] [-t:type] [-l[:wc]\n", word);
    OvPrint("\n   levels   = number of directory levels to walk, 's' for all\n"
            "   path     = start directory, from the root\n"
            "   -l[:wc]  = list the found items when done, matching the wildcard\n"
            "   -t:type  = D directories, f files, A directories and files including deleted ones\n");
    return rc_ok;
  }
  QRNFINDINFO fi = {};
  char        path[QRN_CMD_SIZE];
  const char *rest = qrnRestOfLine;
  const char *a1   = qrnGenArg(1);
  const char *type = OvaOptionStr(OVA_SEL_CURRENT, 't', nullptr, "*");

  // The default above covers a missing -t; this covers a -t without a value, because the first
  // character of type is used below.
  if ((type == nullptr) || (type[0] == 0))
  {
    type = "*";
  }
  (void)qrnInitList(0, "-f -P", "-d");
  // The callback through which the directory walk puts its finds into the sector list. The count
  // in snlist[0] is therefore the number of items found.
  fi.callback = qrnAdd2List;
  // The path is the rest of the line after the depth argument.
  if ((a1[0] != 0) && (strncmp(rest, a1, strlen(a1)) == 0))
  {
    // The path is cut from the raw line, so that blanks inside it survive. For "3 /docs/my files"
    // the level count is skipped here, then the loop drops the blank and the slash and leaves
    // "docs/my files".
    rest += strlen(a1);
  }
  while ((*rest == ' ') || (*rest == '/') || (*rest == '\\'))
  {
    rest++;
  }
  snprintf(path, sizeof(path), "%s", rest);
  // All bits set stands for no limit on the depth. It applies when no level is typed and is also
  // the default handed to qrnGetMcsNumber.
  ULN64 depth = (a1[0] != 0) ? qrnGetMcsNumber(a1, ~0ULL) : ~0ULL;
  // A mode without a handler is given the same rc_pending as a handler that declines, so one test
  // covers both. fi receives the start directory that the iterator below walks from.
  ULONG rc    = (qrna->FsFindPath != nullptr) ? qrna->FsFindPath(0, 0, path, &fi) : rc_pending;

  if (rc == rc_pending)
  {
    qrnGenNotImplemented(word);
    // rc_pending must not leave this function here, because no follow-up command has been set. The
    // message has been given and the command counts as done.
    return rc_ok;
  }
  if (rc != rc_ok)
  {
    return rc;
  }
  OvPrint("Search for '%s' in : '%s'   please wait ...\n", type, qrnGenArg(2));
  // Just the first character of the type is passed on, so -t:D and -t:Dirs select the same.
  rc = (qrna->FsIterator != nullptr) ? qrna->FsIterator(depth, (ULN64)(unsigned char)type[0], path, &fi) : rc_pending;
  if (rc == rc_pending)
  {
    qrnGenNotImplemented(word);
    return rc_ok;
  }
  if (rc != rc_ok)
  {
    return rc;
  }
  OvPrint("Nr of items Found : %u\n", (ULONG)qrna->snlist[0]);
  if (qrna->snlist[0] == 0)
  {
    return rc_ok;
  }
  // Without -l the results stay in the list for a later command, and the text says which ones can
  // use them.
  if (!qrnGenOption('l'))
  {
    OvPrint("\nYou can use 'list -f', 'recover' or other list-compatible\ncommands for further processing of the results.\n");
    return rc_ok;
  }
  char cmd[QRN_CMD_SIZE];
  const char *wc = OvaOptionStr(OVA_SEL_CURRENT, 'l', nullptr, "*");

  // A -l without a wildcard lists everything that was found; "-l:*.txt" turns into "list -f
  // *.txt".
  snprintf(cmd, sizeof(cmd), "list -f %s", ((wc != nullptr) && (wc[0] != 0)) ? wc : "*");
  (void)OvaReParseCommand(cmd);
  return rc_pending;
}

void lcBrowseMissing()
{
  (void)OvNamedMessage(!qrna->batch, 0, " INFO: Not implemented ", "BROWSE not implemented for 'Mode=%s' yet\n",
                       sti[qrntGetDefaultStore()].Fsi.mode);
}

// Works in two ways. With a path, the mode's handlers find the directory and fill the sector list
// from it; with "." the list is browsed as it stands. Both ways prepare the name lookup first and
// end in the same browse window. Cancelling a dialog returns rc_no_change before the list is
// touched.
ULONG lcBrowse(const char *word)
{
  if (qrnGenOption('?'))
  {
    OvPrint("\nBrowse contents of one directory, using the Sectorlist\n");
    OvPrint("\n Usage:  %s [[%c]path-from-root | .]] [sorting] [filter]\n\n   path-from-root = Complete DIR path starting "
            "from ROOT directory\n                    components separated with either '\\' or '/'\n          .       = "
            "Use current Sectorlist contents, if any\n", word, QRNG_PATHSEP);
    OvPrint("\n   -P             = Prompt for the path\n   -R             = Recovery mode\n"
            "   -debug         = Debug the name cache\n   -reset         = Rebuild the name cache\n"
            "   -tree          = Cache the whole tree\n"
            "   -s:sortorder   = 3 percentage, 4 date, 5 size, 6 path, 7 extension (default 6)\n"
            "   -f:filter      = w%%t%%m%%M%%S%%d, default '%%0%%0,s%%*%%B%%*'\n");
    return rc_ok;
  }
  char        path[QRN_MAXPATH];
  char        filter[LC_SELECT_SIZE];
  char        opts[64];
  const char *a1 = qrnGenArg(1);

  // Browsing the existing list needs no directory handler, so "." is let through in every mode.
  if ((qrna->FsMakeBrowseList == nullptr) && (strcmp(a1, ".") != 0))
  {
    lcBrowseMissing();
    return rc_ok;
  }
  USHORT sort = (USHORT)OvaOptionNum(OVA_SEL_CURRENT, 's', nullptr, LC_BROWSE_SORT);

  snprintf(filter, sizeof(filter), "%s", OvaOptionStr(OVA_SEL_CURRENT, 'f', nullptr, "%0%0,s%*%B%*"));
  // The -8 switch travels to the mode's handler as a "~" at the end of the option string.
  snprintf(opts, sizeof(opts), "%s%s", OvaOptionStr(OVA_SEL_CURRENT, 'o', nullptr, ""), qrnGenOption('8') ? "~" : "");
  snprintf(path, sizeof(path), "%s", a1);
  // The path is asked for on -P, or when there is neither a path nor a list that could be browsed
  // instead.
  if (qrnGenOption('P') || ((a1[0] == 0) && (qrna->snlist[0] == 0)))
  {
    BOOL custom = TRUE;

    // The dialog starts with "." when a list is present, else with the root. The separator
    // argument goes unused with the first of the two formats.
    snprintf(path, sizeof(path), (qrna->snlist[0] != 0) ? "." : "%c", QRNG_PATHSEP);
    if (qrntUi.promptOptDialog(" Specify absolute DIRECTORY path ",
                           "Specify the full path for the DIRECTORY you want to browse\nstarting from the ROOT directory "
                           "for THIS filesystem\n\nOR you can use '.' to browse the current Sectorlist\n",
                           0, sizeof(path) - 1, path, "Specify custom file filtering criteria", &custom,
                           nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) != rc_ok)
    {
      return rc_no_change;
    }
    // The filter dialog follows when its box is still ticked, and it changes the filter in place.
    // Cancelling it gives up the whole command.
    if (custom && (qrntUi.fileListDialog(" Specify selection critera for files to be BROWSED ", qrna->snlist[0], 0,
                                     filter) != rc_ok))
    {
      return rc_no_change;
    }
  }
  else if (a1[0] == 0)
  {
    // No path was typed, but the list has entries: these are browsed.
    snprintf(path, sizeof(path), ".");
  }
  // Needed for "." as well, so it comes before the two ways part.
  ULONG rc = qrnSltPrepareNameLookup();

  if (rc != rc_ok)
  {
    return rc;
  }
  if (strcmp(path, ".") != 0)
  {
    char       *p   = path;
    char        sep = QRNG_PATHSEP;
    QRNFINDINFO fi  = {};

    // The leading separator decides the style for the whole path. "/docs\old" is searched and
    // shown as "docs/old" with '/'; a path without one takes the platform's separator. Afterwards
    // p points behind it, and an empty p means the root directory.
    if ((*p == '\\') || (*p == '/'))
    {
      sep = *p;
      p++;
    }
    for (char *c = p; *c != 0; c++)
    {
      if ((*c == '\\') || (*c == '/'))
      {
        *c = sep;
      }
    }
    // The search ignores trailing separators; the path shown ends in one
    // of its own, so a typed one would show doubled.
    for (size_t len = strlen(p); (len > 0) && (p[len - 1] == sep); len--)
    {
      p[len - 1] = 0;
    }
    snprintf(qrna->browseTitle, sizeof(qrna->browseTitle), "BROWSE: %c%.500s", sep, p);
    if (qrna->FsFindPath == nullptr)
    {
      lcBrowseMissing();
      return rc_ok;
    }
    rc = qrna->FsFindPath(0, 0, p, &fi);
    if (rc == rc_pending)
    {
      lcBrowseMissing();
      return rc_ok;
    }
    if (rc != rc_ok)
    {
      return rc;
    }
    // The handler can still be missing here although it was tested at the top: "browse . -P"
    // passes that test, and another path may then be typed into the dialog.
    rc = (qrna->FsMakeBrowseList != nullptr) ? qrna->FsMakeBrowseList(fi.sn, fi.info, opts, nullptr) : rc_pending;
    if (rc == rc_pending)
    {
      lcBrowseMissing();
      return rc_ok;
    }
    if (rc != rc_ok)
    {
      return rc;
    }
    // Remembered once the directory has been read successfully, for lcList to name the path the
    // entries came from.
    qrna->listDirSn   = fi.sn;
    qrna->listDirInfo = fi.info;
    OvPrint("Listed files/dirs : %10u in ", (ULONG)qrna->snlist[0]);
    if (*p != 0)
    {
      OvPrint("%s%c%s%c%s\n", ansi[14], sep, p, sep, ansi[OV_ANSI_RESET]);
    }
    else
    {
      OvPrint("%sROOT%s\n", ansi[14], ansi[OV_ANSI_RESET]);
    }
  }
  // -R adds the recovery bit to the fixed flags. Filter and sort order are applied by the browser,
  // not to the list here.
  return qrntUi.browseSectorList(filter, LC_BROWSE_FLAGS | (qrnGenOption('R') ? LC_BROWSE_RECOV : 0), sort);
}

// Nothing was undeleted, so no script may take it for work done.
static ULONG lcUndeleteNotImplemented()
{
  (void)OvNamedMessage(!qrna->batch, 0, " INFO: Not implemented ", "UNDELETE not implemented for 'Mode=%s' yet\n",
                       sti[qrntGetDefaultStore()].Fsi.mode);
  return rc_cmd_failed;
}

ULONG lcUndelete(const char *word)
{
  if (qrnGenOption('?'))
  {
    OvPrint("\nFind deleted files and Browse the resulting Sectorlist\n");
    OvPrint("\n Usage:  %s  [partial-name] [-s:sortorder] [-f:filter]\n", word);
    OvPrint("\n   -s:sortorder   = 3 percentage, 4 date, 5 size, 6 path, 7 extension (default 4)\n"
            "   -f:filter      = w%%t%%m%%M%%S%%d, default '%%100%%1,s%%*%%F'\n");
    return rc_ok;
  }
  // Without a save handler the found files could not be recovered, so the long search is not even
  // started.
  if (qrna->FsFileSaveAs == nullptr)
  {
    return lcUndeleteNotImplemented();
  }
  OvPrint("\nSearching candidates for UNDELETE, may take quite a long time!\n");
  ULONG rc = qrnSltPrepareNameLookup();

  if (rc == rc_ok)
  {
    char find[QRN_CMD_SIZE];
    char browse[QRN_CMD_SIZE];

    // The browse options are read before the search, which parses its own
    // command and so replaces the current arguments.
    snprintf(find, sizeof(find), "delfind %s", qrnGenArg(1));
    // Sort order and filter are fixed in the text now: the defaults are 4 (date) and
    // "%100%1,s%*%F". The quotes keep the filter together as one option value when the line is
    // parsed again.
    snprintf(browse, sizeof(browse), "browse . -s:%hu -f:'%s'",
             (USHORT)OvaOptionNum(OVA_SEL_CURRENT, 's', nullptr, LC_UNDEL_SORT),
             OvaOptionStr(OVA_SEL_CURRENT, 'f', nullptr, "%100%1,s%*%F"));
    rc = qrnInternalCommand(find, TRUE, FALSE, TRUE);
    // delfind belongs to the mode, so an unknown command means that the current mode does not have
    // it.
    if (rc == RC_CMD_UNKNOWN)
    {
      return lcUndeleteNotImplemented();    // this mode has no deleted-file search
    }
    // An abort or a quit request ends the command here. A search that failed otherwise still leads
    // to the browser, which shows what was collected, unless the error strategy is 'q'; then the
    // search's own result is returned.
    if (!OvAbort() && (rc & RC_QUIT_BIT) == 0 && ((rc == rc_ok) || (qrna->eStrategy != 'q')))
    {
      rc = qrnMultiCommand(browse, 0, TRUE, FALSE, TRUE);
    }
  }
  return rc;
}

// -A-, -p-, -u, -8.3 and -r as saveto and recov read them.
void lcRecoverSettings(QRNRECOVOPTS *ro)
{
  // The options live in the anchor and outlast the command, so a switch that is not given leaves
  // the earlier setting in force.
  if (qrnGenOption('r'))  ro->recurse      = OvaOptionYes(OVA_SEL_CURRENT, 'r') ? 1 : 0;
  // The field is the reverse of the switch: -A- sets noAllocCheck to 1 and -A sets it to 0. The
  // path switch in the next line works in the same way.
  if (qrnGenOption('A'))  ro->noAllocCheck = OvaOptionYes(OVA_SEL_CURRENT, 'A') ? 0 : 1;
  if (qrnGenOption('p'))  ro->discardPath  = OvaOptionYes(OVA_SEL_CURRENT, 'p') ? 0 : 1;
  // This switch and -8 can just be turned on here; a setting of 1 is cleared again through the
  // dialog.
  if (qrnGenOption('u'))  ro->unique       = 1;
  if (qrnGenOption('8'))  ro->name83       = 1;
}

ULONG lcDirDialog(BOOL *ignore)
{
  // The boxes work on local copies that are written back after OK, so cancelling leaves the
  // options as they were. The destination is different: the dialog is given dirPath itself.
  QRNRECOVOPTS *ro = &qrna->recoverOptions;
  BOOL rec = ro->recurse != 0, n83 = ro->name83 != 0, uni = ro->unique != 0;
  BOOL dis = ro->discardPath != 0, noa = ro->noAllocCheck != 0;

  (void)OvNamedMessage(!qrna->batch, LC_HINTS_HELP, " INFO: File recovery hints ", "%s", qrnRecoverHints);
  (void)ignore;                        // the error strategy has no box in the dialog
  // The dialog answers with a truth value, not a result code, and is translated here: confirmed
  // gives rc_ok, cancelled gives rc_no_change.
  ULONG rc = qrntUi.dirSelectDialog(" Select recovery options and destination directory for file(s) ", LC_DIRDLG_HELP,
                                qrna->dirPath, &rec, "Recurse into subdirectories, recover whole tree", &n83,
                                "Force 8.3 compatible (short) filenames and paths", &uni,
                                "Force unique filenames by prefixing a sector number", &dis,
                                "Discard original file path, only use its base-filename", &noa,
                                "Do NOT perform an allocation check (is slightly faster)")
               ? rc_ok
               : rc_no_change;
  if (rc == rc_ok)
  {
    ro->recurse = rec; ro->name83 = n83; ro->unique = uni; ro->discardPath = dis; ro->noAllocCheck = noa;
  }
  return rc;
}

ULONG lcSaveTo(const char *word)
{
  if (qrnGenOption('?'))
  {
    OvPrint("\nSave filedata for current file (FNODE/MFT/INODE) to a file\n");
    OvPrint("\n Usage:  %s [options] [path] [lsn] [name]\n\n     path = Path to save file, default . or last path used\n"
            "     lsn  = SN of LSN/MFT/INODE reference, default is 'this'\n     name = New name to use for the file "
            "(rename on copy)\n", word);
    OvPrint("\n   -8.3     = Force 8.3 compatible (short) filenames\n   -A       = Perform an allocation check (default)\n"
            "   -A-      = Do NOT perform an allocation check\n   -e:entry = Directory entry index in the sector\n"
            "   -O:q/n/v/x/m = Output verbosity\n   -p       = Keep the original path (default)\n"
            "   -p-      = Discard the original path\n   -r       = Recurse into subdirectories\n"
            "   -r-      = Do not recurse\n   -u       = Force unique filenames\n");
    return rc_ok;
  }
  QRNRECOVOPTS *ro = &qrna->recoverOptions;
  const char   *a1 = qrnGenArg(1);

  // Done before the dialog opens, so that the switches from the command line appear as its
  // starting values.
  lcRecoverSettings(ro);
  // Points at the command's own argument while the option record outlives the command. For this
  // reason both ways out below set it back to an empty string.
  ro->newName = qrnGenArg(3);
  // With "." or no path the files go to the directory used last.
  if ((a1[0] != 0) && (strcmp(a1, ".") != 0))
  {
    snprintf(qrna->dirPath, sizeof(qrna->dirPath), "%s", a1);
  }
  ULONG rc = rc_ok;

  if (qrnGenOption('P'))
  {
    BOOL ignore = FALSE;

    if ((rc = lcDirDialog(&ignore)) != rc_ok)
    {
      ro->newName = "";
      return rc;
    }
  }
  if (qrnGenOption('e'))
  {
    // The value is an index combined with a flag that marks it as a directory entry: -e:3 gives 3
    // with QRN_SNI_DIRENTRY set. It is kept in nav and so remains the current entry after this
    // command.
    nav.thisInfo = (USHORT)(OvaOptionNum(OVA_SEL_CURRENT, 'e', nullptr, 0) | QRN_SNI_DIRENTRY);
  }
  ULN64 sn      = qrnGetSymbolicSN(qrnGenArg(2), nav.this_);
  ULONG verbose = qrna->Verbosity;

  // Without an explicit -O the recovery runs at verbosity 2. The value saved above is put back
  // afterwards, whatever the result.
  if (!qrnGenOption('O'))
  {
    qrna->Verbosity = 2;
  }
  // Clears the state that qrnGetMrResult reports from, so it must come before the recovery;
  // otherwise a failure from an earlier run could show up here.
  qrnInitMultiRecover();
  rc = qrnRecoverSingle(sn, nav.thisInfo, qrna->dirPath, ro);
  if (rc == rc_ok)
  {
    rc = qrnGetMrResult();             // a file below a saved folder that failed
  }
  qrna->Verbosity = verbose;
  ro->newName     = "";
  ro->savedPath[0] = 0;
  // In this family rc_pending tells the caller to run a follow-up command, and none was set here.
  // It is therefore reported as a sector of the wrong type.
  return (rc == rc_pending) ? rc_st_mismatch : rc;
}

ULONG lcRecover(const char *word)
{
  if (qrnGenOption('?'))
  {
    OvPrint("\nSave filedata for files from the filelist to a file\n");
    OvPrint("\n Usage:  %s  [options] [path] [sel]\n", word);
    OvPrint("\n   sel = wildcard%%threshold%%minsize%%maxsize%%type%%modifydate\n"
            "         Default is :  '*%%100%%1,s%%*,s%%N%%*' ==> any 100%% one\n");
    OvPrint("\n   -8.3     = Force 8.3 compatible (short) filenames\n   -A       = Perform an allocation check (default)\n"
            "   -A-      = Do NOT perform an allocation check\n   -E:i/q/c = Error strategy: ignore, quit, confirm\n"
            "   -O:q/n/v/x/m = Output verbosity\n   -p       = Keep the original path (default)\n"
            "   -p-      = Discard the original path\n   -r       = Recurse into subdirectories\n"
            "   -r-      = Do not recurse\n   -u       = Force unique filenames\n");
    return rc_ok;
  }
  QRNRECOVOPTS *ro       = &qrna->recoverOptions;
  ULONG         strategy = qrna->eStrategy;
  // Static because the option record keeps a pointer to it. The text is copied out of the
  // argument, since later steps may parse commands of their own.
  static char   selection[LC_SELECT_SIZE];

  // A list made from one browsed directory recovers whole subtrees by default, a found list does
  // not. The default is set ahead of lcRecoverSettings, so that -r or -r- can override it.
  if (!qrnGenOption('r'))
  {
    ro->recurse = (qrna->sninfo[0] & QRN_SNF_1ST_PARENT) ? 1 : 0;
  }
  lcRecoverSettings(ro);
  snprintf(selection, sizeof(selection), "%s", qrnGenArg(2));
  ro->selection = selection;
  // Here "." is taken literally as the destination; saveto reads it as the last path used.
  if (qrnGenArg(1)[0] != 0)
  {
    snprintf(qrna->dirPath, sizeof(qrna->dirPath), "%s", qrnGenArg(1));
  }
  // With no arguments at all the command asks for the destination, just as with -P.
  if (qrnGenOption('P') || (qrnGenArgc() <= 1))
  {
    BOOL ignore = (qrna->eStrategy == 'i');
    ULONG rc    = lcDirDialog(&ignore);

    if (rc != rc_ok)
    {
      // A cancelled dialog has to restore the strategy and drop the selection, as the end of the
      // function does; both belong to this command alone.
      qrna->eStrategy = strategy;
      ro->selection   = "";
      return rc;
    }
    if (ignore)
    {
      qrna->eStrategy = 'i';
    }
  }
  // A found list (not a browsed folder) names its files by their parent
  // folders, which the modes look up in the SLT or their name cache: made
  // here when missing, or the files would all land flat in the destination.
  if (!ro->discardPath && !(qrna->sninfo[0] & QRN_SNF_1ST_PARENT) && (qrna->snlist[0] != 0) &&
      (qrnSlTableStatus(nullptr) != QRN_SLT_READY))
  {
    (void)qrnSltPrepareNameLookup();
  }
  ULONG verbose = qrna->Verbosity;

  if (!qrnGenOption('O'))
  {
    qrna->Verbosity = 2;
  }
  ULONG rc = qrnRecoverList(qrna->dirPath, ro);

  // Verbosity, strategy and selection are per-command values held in shared state. They are reset
  // on success and failure alike, so the next recovery starts from its own settings.
  qrna->Verbosity  = verbose;
  qrna->eStrategy  = strategy;
  ro->selection    = "";
  ro->savedPath[0] = 0;
  return rc;
}

ULONG lcWipeList(const char *word)
{
  if (qrnGenOption('?'))
  {
    OvPrint("\nWipe (selected) sectors in the Sectorlist\n");
    OvPrint("\n Usage:  %s  [selection]  [pattern]\n\n   selection = wildcard%%threshold, default '*%%-100' = all except "
            "100%% recoverable ones,\n               '!' for all sectors of any type\n   pattern   = wipe pattern, "
            "default zeroes\n", word);
    return rc_ok;
  }
  // The buffer starts out as zeroes, and the default pattern depends on it: an empty pattern
  // string returns length 0, which is raised to 16 below and so means sixteen zero bytes.
  BYTE   pattern[2 * QRN_WIPE_PATTERN + 2] = {0};
  USHORT length = qrnGenArgc() > 2 ? qrnGetMixedString(qrnGenArg(2), "wipe-pattern", FALSE, FALSE, (char *)pattern)
                                   : qrnGetMixedString("", "wipe-pattern", FALSE, FALSE, (char *)pattern);

  if (length == 0)
  {
    length = 16;
  }
  if (length > QRN_WIPE_PATTERN)
  {
    // Longer patterns are cut to the limit, and the cut form is the one displayed before the
    // question.
    length = QRN_WIPE_PATTERN;
  }
  OvPrint("\nWipe uses the repeated pattern with length %u, and value:\n", length);
  OvDisplayHex("", pattern, length, 0);
  // The default takes the entries below 100 percent and so spares the files that are fully
  // recoverable.
  const char *sel = (qrnGenArg(1)[0] != 0) ? qrnGenArg(1) : "*%-100";

  // The pattern is already on the screen when this question appears. In batch mode it is not asked
  // and the wipe goes ahead.
  if (!qrna->batch &&
      !OvConfirm(5012, "Are you sure you want to wipe sectors from the Sectorlist matching %s%s%s with the shown "
                       "pattern ? [Y/N]: ", ansi[14], sel, ansi[OV_ANSI_RESET]))
  {
    return rc_no_change;
  }
  // The last check before anything is written; a read-only store ends the command with its own
  // result code.
  if (!qrntCheckWriteAccess(qrntGetDefaultStore(), FALSE))
  {
    return RC_READ_ONLY_OBJECT;
  }
  return qrnDelWipeList(qrna->snlist, pattern, length, sel);
}

ULONG lcFindSpace()
{
  // No areas have been collected so far. This is reported as information, with rc_ok, so a script
  // does not stop on it.
  if (qrna->dirAreas == nullptr)
  {
    OvPrint("There is no 'findSPACE info available yet, for current filesystem/mode!\n");
    return rc_ok;
  }
  OvPrint("Allocation for the filefind/delfind find-SPACE (DIR/MFT/FNODES/INODES:\n");
  (void)qrnSspaceDisplay(LC_SPACE_SHOW, qrna->dirChunks, qrna->dirAreas);
  return rc_ok;
}
}

// Unlike the information family there is no common usage table: the handlers test -? themselves,
// and the two commands without such a test have it in their case below. The word is passed on
// because one handler can serve several command names. Export and import also need the code, to
// tell the direction.
ULONG qrnGenListCommand(ULONG code, const char *word)
{
  ULONG rc = rc_ok;

  ENTER();
  switch (code)
  {
    case QRNG_LIST:      rc = lcList();                       break;
    case QRNG_EXPORT:
    case QRNG_IMPORT:    rc = lcExportImport(code, word);     break;
    case QRNG_SORT:      rc = lcSort(word);                   break;
    case QRNG_MEM:
    case QRNG_LISTSET:   rc = lcListSet(word);                break;
    case QRNG_DELSHOW:   rc = lcDelShow();                    break;
    case QRNG_DIRFIND:   rc = lcDirFind(word);                break;
    case QRNG_BROWSE:    rc = lcBrowse(word);                 break;
    case QRNG_UNDELETE:  rc = lcUndelete(word);               break;
    case QRNG_SAVETO:    rc = lcSaveTo(word);                 break;
    case QRNG_RECOVER:   rc = lcRecover(word);                break;
    case QRNG_WIPELST:   rc = lcWipeList(word);               break;
    case QRNG_AREALIST:
      if (qrnGenOption('?'))
      {
        OvPrint("\nDisplay contents of the sector-area list (bad sector areas)\n");
      }
      else
      {
        qrnDisplayAreaList(qrna->cloneBadAreas);
      }
      break;
    case QRNG_FINDSPACE:
      if (qrnGenOption('?'))
      {
        OvPrint("\nList the sector areas found for filesystem entities\n");
        OvPrint("\n Usage:  %s\n\n", word);
      }
      else
      {
        rc = lcFindSpace();
      }
      break;
    // Codes without a case here are reported as not part of this build.
    default:             rc = qrnGenNotBuilt(word);           break;
  }
  RETURN(rc);
}
