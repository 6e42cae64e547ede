// The FAT command set.  Commands that only prepare a generic command
// (image, wrim, find, part) rewrite the line and return 217, so the
// interpreter runs the new line next.  Every command that writes tests
// write access before it writes anything, and a question that is declined
// leaves the volume as it was.
#include "fs/fat/fat_cmd.h"

#include "fs/fat/fat_bootrec.h"
#include "fs/fat/fat_cache.h"
#include "fs/fat/fat_dir.h"
#include "fs/fat/fat_dirclust.h"
#include "fs/fat/fat_dirty.h"
#include "fs/fat/fat_fmtinfo.h"
#include "fs/fat/fat_format.h"
#include "fs/fat/fat_layout.h"
#include "fs/fat/fat_mode_int.h"
#include "fs/fat/fat_ondisk.h"
#include "lib/abort.h"
#include "lib/args.h"
#include "lib/dump.h"
#include "lib/memory.h"
#include "lib/optvalue.h"
#include "lib/nametext.h"
#include "lib/print.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "partition/bootfix.h"
#include "partition/diskinfo.h"
#include "partition/identify.h"
#include "partition/snlist.h"
#include "partition/snnumber.h"
#include "store/anchor.h"
#include "store/devaccess.h"
#include "store/geometry.h"
#include "store/modecalls.h"
#include "store/readdisplay.h"
#include "store/sectorio.h"
#include "store/sizefmt.h"
#include "store/store.h"
#include "store/uicalls.h"
#include "tools/slt.h"
#include "tools/sspace.h"
#include "tools/toolcolor.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <strings.h>

// Runs the commands typed while a FAT volume is the active filesystem: qrnFatCommand matches the
// first word of the line against the known names and one handler does the work. Handlers read
// their arguments from the current command line through a few small helpers, then act directly or
// compose the text of a general command. They share state that outlives a single command: fat
// holds the layout and the FAT caches, nav the current positions, qrna the sector list, boot
// buffer and directory areas, and sti the data per store. Some commands therefore build on each
// other, as when FINDROOT lists candidate sectors, SETROOT picks one in memory and FIXBOOT writes
// it to disk.
const char *fat_txt[] =
{
  "",
  "Active filesystem : FAT, specific commands are:",
  "",
  " \\[path-spec]    = find and show ROOT or file/directory relative to root",
  " BOOTINI  [part] = Find the (first) boot.ini file present in the filesystem",
  " BSCLEAR         = Reset bad-sector/cluster administration to ZERO bad sectors",
  " DELFIND  [name] = Find deleted files with DIR-entry containing (partial) name",
  " DIRTY   [d|c|#] = Display/set DIRTY, CLEAN  status or numeric flag value #",
  " FATSELECT [fat] = Select fat to be used (cached), fat = 1 or 2; default is 1",
  " FATSHOW  [*|nr] = Display contents of the FAT from memory, [nr]= # of entries",
  " FATSIM  img [f] = Save FAT table contents for FAT 'f' (1 or 2) to an imagefile",
  " FATWRIM img [f] = Restore an imagefile with the FAT table to FAT 'f' (1 or 2)",
  " FILEFIND [name] = Find normal files with DIR-entry containing (partial) name",
  " FINDROOT        = Find and list possible FAT32 root directory clusters/sectors",
  " FIRSTFREE       = Find first FREE cluster in FAT, FAT32: optional write back",
  " FIXBOOT  [os|2] = Fix FAT(32) bootsector from P-tables or spares for OS 'os'",
  " FORMAT   [opts] = Format current object with a FAT12/16 or FAT32 filesystem",
  " SETROOT [s|.nn] = Set FAT32 root directory LSN to sector [s] or listvalue [.nn]",
  " SPACE   [clust] = Show allocation for specified cluster or current LSN 'this'",
  " SUBFIND  [opts] = Find subdirectories (.. entry) from start or current lsn",
  "",
  nullptr
};

// OvShowTxt is handed no line count, so the list has to keep its closing nullptr. The defaults
// behind these options are set in fcFormatRequest, and text and code must be changed together.
const char *cmd_format[] =
{
  "",
  "Format current object with the FAT filesystem",
  "",
  " usage:  FORMAT  [options]",
  "",
  "   -a:offset = sector offset of the first FAT from the bootsector",
  "   -c:spc    = cluster size in 512-byte units (power of 2, 1 .. 64)",
  "   -f:bits   = FAT entry bits: 12, 16 or 32",
  "   -l        = long format, clear all data sectors too",
  "   -o:letter = operating system for the boot code: I or P IBM/PC-DOS,",
  "               M MSDOS, O OS/2, N Win-NT (FAT16), 9 Win-9x (FAT32)",
  "   -r:size   = root directory entries (FAT12/16)",
  "   -s:vsn    = volume serial number",
  "   -v:label  = volume label",
  "   -!        = option dialog",
  "",
  nullptr
};

namespace
{
// Buffers of this size take user text only through a precision such as %.400s, which leaves room
// for the fixed words and numbers around it.
constexpr ULONG FAT_CMD_SIZE  = 512;       // one command line
constexpr ULONG FAT_MIN_FAT16 = 4085;      // fewer clusters read as FAT12 everywhere
constexpr ULONG FAT_MIN_RESERVED32 = 9;    // boot record, FSInfo, spares at 6 to 8

// Index 0 is the command word itself, so the first real argument is fcArg(1), and a command
// without arguments has fcArgc() equal to 1. Handlers test the count before they ask for an
// argument.
const char *fcArg(int n)     { return OvaGetArgv(OVA_SEL_CURRENT, n); }
int         fcArgc()         { return OvaGetArgc(OVA_SEL_CURRENT); }
BOOL        fcOpt(ULONG c)   { return OvaGetOption(OVA_SEL_CURRENT, c) != nullptr; }
// True only for an option that was given and switched off, as in -v-. A missing option and a plain
// -v both yield FALSE, so callers can keep their default behaviour on unless it is explicitly
// refused.
BOOL        fcOptNo(ULONG c) { return fcOpt(c) && !OvaOptionYes(OVA_SEL_CURRENT, c); }
ULONG       fcStore()        { return qrntGetDefaultStore(); }
BOOL        fcWritable()     { return qrntCheckWriteAccess(fcStore(), FALSE); }

// Conversion stops at the first character that is not a hex digit, and text without any digit
// gives 0. fcFatSet relies on this: 0 is below the first valid cluster number, 2, and is rejected
// there.
ULONG fcHex(const char *text)
{
  return (ULONG)strtoul(text, nullptr, 16);
}

// A command's title, then its usage line.
void fcUsage(const char *title, const char *word, const char *args)
{
  OvPrint("%s\n Usage:  %s%s\n\n", title, word, args);
}

// Replaces the current command line. Callers return its result at once, because rc_pending is what
// tells the interpreter that a line is still waiting to be run.
ULONG fcRewrite(const char *cmd)
{
  (void)OvaReParseCommand(cmd);
  return rc_pending;
}

// ".nn": list entry nn + 1 (entry 1 for a lone dot); else hexadecimal.
BOOL fcListEntry(const char *text, ULN64 *lsn, ULN64 *info)
{
  // FALSE means the text is not list syntax and lsn and info were not touched, so the caller must
  // parse the text itself as a number.
  if (text[0] != '.')
  {
    return FALSE;
  }
  // Element 0 of snlist holds the count, so user numbers, which start at 0, are shifted by one:
  // ".0" and "." both read element 1, and ".4" reads element 5.
  ULONG index = (text[1] != 0) ? (ULONG)strtoul(text + 1, nullptr, 10) + 1 : 1;

  // A missing list or an index past its count still returns TRUE, since the syntax was a list
  // reference. Both results are then 0, and the caller can't tell this from an entry that holds
  // sector 0.
  if ((qrna->snlist == nullptr) || (index > qrna->snlist[0]))
  {
    *lsn  = 0;
    *info = 0;
    return TRUE;
  }
  *lsn  = qrna->snlist[index];
  *info = qrna->sninfo[index];
  return TRUE;
}

// In batch mode the first argument becomes FALSE. The text goes through a "%s" format, so a
// percent sign in it would do no harm.
void fcNotFat32(const char *what)
{
  (void)OvNamedMessage(!qrna->batch, 0, " WARNING: Not a FAT32 filesystem ", "%s", what);
}

ULONG fcBootIni(const char *word)
{
  if (fcOpt('?'))
  {
    fcUsage("\nDisplay and optionally fix the partition-index to boot for\n"
            "the default line in the Windows-NT/W2K/XP BOOT.INI file.\n", word, "  [* | index] [-2] [-c]");
    OvPrint("   *         = use the calculated partition index as the new index\n"
            "   index     = use the given partition index as the new index\n"
            "   -2        = update the second BOOT.INI line too\n"
            "   -c        = use the current sector, do not search\n\n");
    return rc_ok;
  }
  ULN64 lsn;

  // With -c the current sector is taken as the place of BOOT.INI and no search is run, which also
  // leaves nav.this_ where it was.
  if (fcOpt('c'))
  {
    lsn = nav.this_;
  }
  else
  {
    // The name is written as a directory entry stores it: eight characters padded with blanks,
    // then three for the extension, without a dot. That is why four blanks stand between "boot"
    // and "ini".
    char  find[] = "find -t:Dd -o:$%]Ff -a:'boot    ini'";
    ULONG rc;

    // The search must start no later than the root directory. On FAT12/16 the root lies before
    // cluster 2, on FAT32 it is itself in the cluster area, so the lower of the two sectors covers
    // both layouts.
    nav.this_ = (fat->ClTwo < fat->Root) ? fat->ClTwo : fat->Root;
    OvPrint("\nSearch for the (first) boot.ini file in the filesystem ...\n");
    if ((rc = qrntMultiCommand(find, 0, TRUE, FALSE, TRUE)) != rc_ok)
    {
      return rc;
    }
    // The search reports its hit through nav.down, which is only read after the command has
    // succeeded.
    lsn = nav.down;
  }
  // An empty string stands for "no new index given". The argument is passed on as text, so that
  // "*" and a number can both reach the routine that does the repair.
  return qrnCheckFixNtBootIni(lsn, (fcArgc() > 1) ? fcArg(1) : "", fcOpt('2'));
}

ULONG fcFatSelect(const char *word)
{
  if (fcOpt('?'))
  {
    fcUsage("\nSelect to use First or Second FAT area\n", word, "  1 | 2");
    return rc_ok;
  }
  // Only the value 2 selects the second FAT; no argument or any other number selects the first.
  ULN64 which = (fcArgc() > 1) ? OvaParseNumber(fcArg(1), OvGetNumberRadix(), nullptr) : 1;
  ULONG rc;

  // Pending changes belong to the copy they were made for.
  if ((rc = fatFlushWindows()) != rc_ok)
  {
    return rc;
  }
  // A failed flush returns before this point, so the selection changes only once the pending
  // changes have been written.
  qrnFatSetFatInUse((which == 2) ? fat->Fat2 : fat->Fat1);
  // Both cache windows still hold sectors of the previous copy. They have to be marked empty, or
  // lookups would go on answering from the old FAT.
  fat->CacheA.First = QRNFAT_EMPTY;
  fat->CacheB.First = QRNFAT_EMPTY;
  // Reading the window for cluster 0 at once shows whether the chosen copy is readable. When it
  // fails, the error is returned but the new copy stays selected.
  if ((rc = qrnFatGetFAT(0, &fat->CacheA)) == rc_ok)
  {
    qrnX10("\nSuccessfully read FAT sectors from LSN : ", fat->FatInUse, ansi[QRN_TC_GREEN], "\n");
  }
  return rc;
}

ULONG fcFatShow(const char *word)
{
  if (fcOpt('?'))
  {
    fcUsage("\nShow contents of (part of) the FAT area\n", word, "  [*|size] [-c:start]");
    OvPrint("   size      = Number of cluster values to show, '*' ia ALL\n");
    OvPrint("   -c:start  = Start cluster number to show, default is 0\n\n");
    return rc_ok;
  }
  // The FAT has entries 0 to MapClust inclusive, hence the extra one: a MapClust of 100 means 101
  // entries. Larger requests are cut to this number below.
  ULONG all   = fat->MapClust + 1;
  ULONG count = 160;

  if (fcArgc() > 1)
  {
    count = (fcArg(1)[0] == '*') ? all : (ULONG)OvaParseNumber(fcArg(1), OvGetNumberRadix(), nullptr);
  }
  if (count > all)
  {
    count = all;
  }
  qrnFatShowFAT(count, (ULONG)OvaOptionNum(OVA_SEL_CURRENT, 'c', "FATSHOW", 0));
  return rc_ok;
}

ULONG fcFatSet(const char *word)
{
  if (fcArgc() < 2)
  {
    fcUsage("\nSet FAT-allocation chain for specified cluster/size combination\n"
            "(assuming the file allocation is contiguous, no fragmentation!)\n", word, "  cluster [-size:bytes] [-v-] | .NNNNN");
    OvPrint("   cluster     = hexadecimal number of the first cluster\n"
            "   -size:bytes = file size in bytes, decimal; default one cluster\n"
            "   .NNNNN      = sector-list index for the directory entry to use\n"
            "                 (directories and empty files are ignored)\n"
            "   -v-         = work silently\n\n");
    return rc_ok;
  }
  ULN64 lsn, info;
  ULONG cluster, size;

  // A list reference takes the start cluster and size from the directory entry it points to; a
  // plain argument is a hex cluster with the size from the option.
  if (fcListEntry(fcArg(1), &lsn, &info))
  {
    S_FATDIR e = {};

    // An entry that can't be read or that is a directory ends the command quietly with rc_ok, so a
    // run over a mixed sector list is not stopped by it.
    if ((qrnLsnInf2Entry(lsn, info, &e) != rc_ok) || (e.Attr & FATTR_DIRECTORY))
    {
      return rc_ok;
    }
    cluster = qrnLsnInf2Cluster(lsn, info);
    size    = qrnLsnInf2FileSize(lsn, info);
  }
  else
  {
    cluster = fcHex(fcArg(1));
    // The default size of 1 byte rounds up to exactly one cluster in the count below.
    size    = (ULONG)OvaOptionNum(OVA_SEL_CURRENT, OVA_OPT_SIZE, "FATSET", 1);
  }
  // Clusters 0 and 1 are reserved in a FAT and a size of 0 owns no clusters, so there is no chain
  // to write. These cases are dropped before write access is even asked for.
  if ((size == 0) || (cluster < 2) || (cluster > fat->MapClust))
  {
    return rc_ok;
  }
  if (!fcWritable())
  {
    return RC_READ_ONLY_OBJECT;
  }
  ULONG unit  = (ULONG)fat->ClustSize * qrnFatBps();
  // Rounds up to whole clusters. With 4 sectors of 512 bytes the unit is 2048, and 5000 bytes give
  // (5000 + 2047) / 2048 = 3 clusters. The 64-bit addition keeps sizes close to 4 GiB from
  // wrapping.
  ULONG count = (ULONG)(((ULN64)size + unit - 1) / unit);

  if (!fcOptNo('v'))
  {
    OvPrint("Set FAT alloc chain starting at Cluster: 0x%x for %d clusters (%u bytes)\n", cluster, (int)count, size);
  }
  for (ULONG i = 0; i < count; i++)
  {
    ULONG cl   = cluster + i;
    // Each cluster points to its neighbour and the last one gets the end mark. Three clusters from
    // 0x10 become 0x10 to 0x11, 0x11 to 0x12, and 0x12 to end of file.
    ULONG next = (i + 1 < count) ? cl + 1 : QRNFAT_EOF_MARK;
    ULONG rc;

    if (cl > fat->MapClust)
    {
      break;
    }
    // rc_no_change does not count as a failure, so the loop carries on with the next link. Any
    // other error stops it, with the links before it already set.
    if (((rc = qrnFatSetCluster(cl, next)) != rc_ok) && (rc != rc_no_change))
    {
      return rc;
    }
  }
  return rc_ok;
}

// Serves both FATSIM and FATWRIM: the two differ in the command they produce, in the default copy
// and in the -z option, which only saving accepts.
ULONG fcFatImage(const char *word, BOOL restore)
{
  if (fcArgc() < 2)
  {
    OvPrint(restore ? "\nRestore all sectors for the FAT table from a file\n"
                    : "\nSave all sectors for the FAT table to a file\n");
    OvPrint("\n Usage:  %s  filename  [1 | 2]%s\n\n", word, restore ? "" : "  [-z]");
    OvPrint("   filename  = name of the imagefile\n");
    if (restore)
    {
      OvPrint("   1 | 2     = FAT area to write, default is 2\n");
      OvPrint("\nMake sure to restore to the OTHER FAT-area to synchronize!\nso, after FATSIM from 1, use a FATWRIM to 2 ...\n");
    }
    else
    {
      OvPrint("   1 | 2     = FAT area to read, default is 1\n   -z        = compressed IMZ imagefile\n");
    }
    return rc_ok;
  }
  BOOL first;

  if (fcArgc() > 2)
  {
    // Only the first character is looked at: "1" picks the first copy, anything else the second.
    first = (fcArg(2)[0] == '1');
  }
  else
  {
    // Saving defaults to copy 1 and restoring to copy 2, so that a plain save and restore brings
    // the second FAT in line with the first. With a single FAT there is no second one, and the
    // restore goes to copy 1.
    first = restore ? (fat->NrOfFats < 2) : TRUE;
  }
  char cmd[FAT_CMD_SIZE];

  // Produces a sector range command. With the first FAT at sector 0x20 and 0x3f0 sectors per FAT,
  // "fatsim my.img 1 -z" becomes: image "my.img" 0x020 0x03f0 -z. The quotes keep a filename with
  // blanks together as one argument.
  snprintf(cmd, sizeof(cmd), "%s \"%.400s\" 0x0%llx 0x0%x%s", restore ? "wrim" : "image", fcArg(1),
           (unsigned long long)(first ? fat->Fat1 : fat->Fat2), (unsigned)fat->FatSectors,
           (!restore && fcOpt('z')) ? " -z" : "");
  return fcRewrite(cmd);
}

ULONG fcFindRoot(const char *word)
{
  if (fcOpt('?'))
  {
    fcUsage("\nFind and list possible FAT32 root directory clusters/sectors\n", word, "");
    return rc_ok;
  }
  if (fat->FatBits != 32)
  {
    fcNotFat32("FINDROOT only useful on FAT32 filesystems!");
    return rc_ok;
  }
  ULONG found = 0;
  ULONG prev  = 0;

  // The known root is forgotten before the search and is not put back afterwards; SETROOT is the
  // command that gives these two fields new values.
  fat->Root  = 0;
  fat->Roots = 0;
  OvPrint("\nSearching for possible rootdirectory clusters ...\n\n");
  (void)qrnInitList(0, "-w", "-f -P");
  fat->CacheB.First = QRNFAT_EMPTY;
  for (ULONG cl = 2; cl <= fat->MapClust; cl++)
  {
    ULONG value = qrnFatValue(cl);

    // The user's abort is polled once per 4096 clusters, which keeps the check cheap on large
    // volumes. Candidates found up to then are kept and reported.
    if (((cl & 0xFFF) == 0) && OvAbort())
    {
      break;
    }
    // A root directory starts a chain, so no FAT entry may point to it. prev holds the FAT value
    // of the cluster before, which rules out the common case cheaply: if cluster 5 points to 6,
    // then 6 is a continuation. The content check comes next, and the search for references
    // elsewhere in the FAT is run only for what remains.
    if ((prev != cl) && (value != QRNFAT_FREE) && (value != QRNFAT_BAD) && qrnFatRootCandidate(cl) &&
        (qrnFatFindReference(cl) == 0))
    {
      ULN64 lsn = qrnFatClusterLsn(cl);

      (void)qrnAdd2List(lsn, 0);
      OvPrint("Possible root DIR : %8.8x = LSN: 0x0%llx\n", cl, (unsigned long long)lsn);
      found++;
    }
    // This must be updated for every cluster, also for rejected ones, because the test above
    // always needs the entry of the direct predecessor.
    prev = value;
  }
  if (found != 0)
  {
    OvPrint("\n%u possible Rootdirectories found, you can use the 'list -f' command\n"
            "to view them, 'export' and 'import'to save and restore them and\n"
            "finally 'setroot' and 'fixboot' to select one for further use.\n", found);
  }
  else
  {
    OvPrint("Warning: No Root directory candidates found!\n");
  }
  return rc_ok;
}

ULONG fcSetRoot(const char *word)
{
  // The question-mark option is let through on other FAT types, so the usage text can be read
  // there too.
  if ((fat->FatBits != 32) && !fcOpt('?'))
  {
    fcNotFat32("SETROOT is only useful on FAT32 filesystems!");
    return rc_ok;
  }
  if ((fcArgc() < 2) || fcOpt('?'))
  {
    OvPrint("\nSet rootdirectory sector (LSN) for FAT32 bootsector\n");
    OvPrint("\nUsage: %s   hex-sectornumber or .nnnn listnumber\n", word);
    return rc_ok;
  }
  ULN64 lsn, info;

  if (!fcListEntry(fcArg(1), &lsn, &info))
  {
    lsn = strtoull(fcArg(1), nullptr, 16);
  }
  // Converting the sector to its cluster and back moves it to the first sector of that cluster.
  // With 8 sectors per cluster, any of the 8 gives the same root.
  ULONG cl = qrnFatLsn2Cl(lsn, 0, nullptr, nullptr);

  // Changes the in-memory layout only; the disk keeps its old root until the boot sector is
  // written.
  fat->Root  = qrnFatCl2Lsn(cl, 0, nullptr, nullptr);
  fat->Roots = fat->ClustSize;
  OvPrint("\nRoot directory at : %8.8x = cluster: %8.8x\n\n", (unsigned)fat->Root, cl);
  OvPrint("\nUse 'fixboot 9' to write this value to the bootsector\n");
  return rc_ok;
}

// The FSInfo hint is written only into a sector that is one.
ULONG fcFirstFree(const char *word)
{
  if (fcOpt('?'))
  {
    fcUsage("\nFind first free cluster, then if FAT32, set it as 'next cluster'\n", word, "");
    return rc_ok;
  }
  ULONG found = 0;

  // Entries 0 and 1 describe no data clusters, so the scan begins at 2 and 0 can serve as "nothing
  // found".
  OvPrint("\nSearching first free cluster in the 1st FAT ...  ");
  for (ULONG cl = 2; cl < fat->MapClust; cl++)
  {
    if (((cl & 0xFFF) == 0) && OvAbort())
    {
      break;
    }
    if (qrnFatValue(cl) == QRNFAT_FREE)
    {
      found = cl;
      break;
    }
  }
  if (found == 0)
  {
    OvPrint("\n\nNo free cluster found, FAT volume seems to be FULL!\n");
    return rc_ok;
  }
  OvPrint("found at CL-number 0x%8.8x\n\n", found);
  if (fat->FatBits != 32)
  {
    return rc_ok;
  }
  // Batch mode takes the answer as yes. Declining returns rc_no_change before the sector is read.
  if (!qrna->batch && !OvConfirm(0, "Do you want to set the FAT32 'next cluster' to 0x%8.8x ? [Y/N] : ", found))
  {
    return rc_no_change;
  }
  if (!fcWritable())
  {
    return RC_READ_ONLY_OBJECT;
  }
  USHORT bps = qrnFatBps();
  BYTE  *b   = (BYTE *)OvAllocMemory(1, bps);
  ULONG  rc;

  if (b == nullptr)
  {
    return rc_alloc_error;
  }
  if ((rc = qrntReadLsn(fcStore(), 1, 1, b)) == rc_ok)
  {
    // The whole sector is read, one field is replaced and the sector is written back, so the
    // signatures and the free count it holds stay as they were.
    S_FSINFO *fi = reinterpret_cast<S_FSINFO *>(b);

    // Both signatures have to match before anything is written. Otherwise sector 1 could hold
    // other data, which the update would damage.
    if ((fi->Signature1 != FSINFO_SIG1) || (fi->Signature2 != FSINFO_SIG2))
    {
      OvPrint("Sector 1 is not a valid FAT32 FreeSpace-Info sector, 'next cluster' not updated\n");
      rc = rc_invalid_data;
    }
    else
    {
      fi->NextFree = found;
      if ((rc = qrntWriteLsn(fcStore(), 1, 1, b)) == rc_ok)
      {
        OvPrint("FAT32 2nd boot record updated '1st Cl to use' to 0x%8.8x\n", found);
      }
    }
  }
  // Each path after the allocation ends here, so the buffer is released on read errors, a wrong
  // signature and write errors alike. New exits must not return early.
  OvFreeMemory(b);
  return rc;
}

ULONG fcPath()
{
  ULN64 info;
  ULN64 lsn = (fcArgc() > 1) ? qrnGetSymbolicSN(fcArg(1), nav.this_) : nav.this_;
  char  path[QRN_MAXPATH];

  if (fcOpt('e'))
  {
    // An entry number given with -e is limited to 15 bits, and the top bit marks it as present:
    // -e:3 is passed as 0x8003. Without -e, the second argument is passed as a plain decimal
    // value.
    info = (OvaOptionNum(OVA_SEL_CURRENT, 'e', "PATH", 0) & 0x7FFF) | 0x8000;
  }
  else
  {
    info = (fcArgc() > 2) ? strtoul(fcArg(2), nullptr, 10) : 0;
  }
  ULONG rc = qrnFatLsnInfo2Path(lsn, info, path);

  if (rc != rc_ok)
  {
    OvPrint("\nNo FAT path to Root found, %s\n",
            (qrnSlTableStatus(nullptr) != QRN_SLT_READY) ? "need to build SLT first!" : "not a directory sector?");
    return rc_not_found;
  }
  // Three output characters are reserved for each character of the path, because the display form
  // of a name can be longer than the name.
  char shown[QRN_MAXPATH * 3];

  // the path's long names keep their characters below 256
  OvPrint("\nFound path to root: '%s%s%s'\n", ansi[14], OvNameText(shown, sizeof(shown), path, strlen(path), OV_NAME_LATIN1),
          ansi[OV_ANSI_RESET]);
  return rc_ok;
}

ULONG fcDirty(const char *word)
{
  ULONG status;

  if (fcArgc() < 2)
  {
    OvPrint("\nUsage: %s  clean | dirty | scan | status-value\n", word);
    OvPrint("\n      0 = FS clean");
    OvPrint("\n      1 = CHKDSK required");
    OvPrint("\n      2 = Surface-SCAN required\n");
    // The FALSE arguments make both calls read-only. The two results are combined with OR, so a
    // flag set in just one of the places still shows: 1 from the boot record and 2 from the FAT
    // area give 3.
    status = qrnFatDirtyStatusBootrec(FALSE, 0) | qrnFatDirtyStatusFatarea(FALSE, 0);
  }
  else
  {
    const char *a = fcArg(1);
    ULONG       value;

    // Only the first letter counts, in either case; anything that does not start with C, D or S is
    // read as a decimal number.
    switch (toupper((unsigned char)a[0]))
    {
      case 'C': value = 0; break;
      case 'D': value = 1; break;
      case 'S': value = 2; break;
      default:  value = (ULONG)strtoul(a, nullptr, 10); break;
    }
    if (!fcWritable())
    {
      return RC_READ_ONLY_OBJECT;
    }
    // When the layout is only a guess, the computed place of the FAT may be wrong, so the command
    // refuses to write before it asks anything.
    if (qrnFatLayoutGuessed())
    {
      return rc_cmd_failed;
    }
    if (!qrna->batch && !OvConfirm(0, "Set the FAT dirty status in the bootsector and FAT area to %u (%s) ? [Y/N] : ",
                                   value, (value == 0) ? "clean" : ((value == 2) ? "surface-SCAN required" :
                                                                                   "CHKDSK required")))
    {
      return rc_no_change;
    }
    status = qrnFatDirtyStatusBootrec(TRUE, value);
    // The FAT area is written only after the boot record has reported exactly the requested value.
    // A different result leaves the FAT area alone and is shown below as the status.
    if (status == value)
    {
      status |= qrnFatDirtyStatusFatarea(TRUE, value);
    }
  }
  OvPrint("\nFAT DIRTY status  : 0x%2.2hx = ", (USHORT)status);
  if (status == 0)
  {
    OvPrint("CLEAN\n");
    return rc_ok;
  }
  // 1, 2 and their combination 3 are the regular dirty states and end with rc_ok. A higher status
  // is passed on to the caller as the return code.
  if (status <= 3)
  {
    OvPrint("DIRTY, surface-SCAN/CHKDSK required (MS)\n");
    return rc_ok;
  }
  OvPrint("DIRTY, non-standard value or read/write error occured\n");
  return status;
}

// FAT32 spare copies at LSN 6 and 7 into the boot-record buffer.
ULONG fcReadSpare()
{
  ULONG rc;

  // Two sectors are read at once, so brec must have room for both; fcFixBoot can then write sector
  // 6 alone or 6 and 7 together.
  if ((rc = qrntReadLsn(fcStore(), 6, 2, brec)) != rc_ok)
  {
    OvPrint("Reading FAT32 spare-sectors failed!\n");
    return rc;
  }
  // fcFixBoot writes from qrna->boot, so this assignment decides which data ends up in sector 0.
  qrna->boot = brec;
  if (qrnIdentifySector(6, 0, brec) == 'b')
  {
    // Only a store without a partition record takes its sizes from the spare. The sector size is
    // stored low byte first at offset 11: bytes 00 and 02 give 0x0200, or 512. Offset 13 holds the
    // sectors per cluster.
    if (sti[fcStore()].Fsi.p == nullptr)
    {
      qrntSetSectorSize(fcStore(), (USHORT)(brec[11] | (brec[12] << 8)));
      qrntSetClusterSize(fcStore(), brec[13]);
    }
  }
  else
  {
    OvPrint("Sector %u is not a valid FAT32 BOOT record!\n", 6u);
  }
  fat->SpareBoot = TRUE;
  return rc_ok;
}

ULONG fcFixBoot(const char *word)
{
  const char *a   = (fcArgc() > 1) ? fcArg(1) : "";
  QRNPARTINFO *p  = sti[fcStore()].Fsi.p;
  ULONG        rc;

  if (fcOpt('?'))
  {
    fcUsage("\nFix the bootsector for a FAT16 or FAT32 partition\n", word, "  [os] [-s]");
    OvPrint("   os        = Operating system to be booted from this FAT partition:\n\n");
    OvPrint("               I or P = PC-DOS  with IBMBIO/IBMDOS.COM\n"
            "               M      = MSDOS   with IO/MSDOS.SYS\n"
            "               O      = OS/2    with OS2BOOT\n"
            "               V      = OS/2    with OS2LDR.SEK\n"
            "               N      = Win-NT  with NTLDR (FAT16)\n"
            "               W      = Win-9x  with IO/MSDOS.SYS (FAT16)\n"
            "               9      = Win-9x  with WINBOOT.SYS (FAT32)\n\n");
    OvPrint("   -s        = Force a copy of the SPARE bootsector (FAT32)\n\n");
    OvPrint("   -!        = Present a selection dialog for the types above\n\n");
    return rc_ok;
  }
  if (fcOpt('!'))
  {
    (void)qrntUi.fatFixBootDialog((fat->FatBits == 32) ? '2' : 'M');
    return rc_ok;
  }
  // No argument, "1" and "2" all allow a copy from the spare. A system letter asks for a newly
  // built boot record instead, even if a spare was loaded earlier.
  BOOL fromSpareArg = (a[0] == 0) || (a[0] == '1') || (a[0] == '2');

  if ((fat->FatBits == 32) && (fcOpt('s') || (a[0] == '1') || (a[0] == '2')))
  {
    if ((rc = fcReadSpare()) != rc_ok)
    {
      return rc;
    }
  }
  // SpareBoot can still be set from an earlier command, so FIXBOOT without arguments copies the
  // spare if one is loaded and builds a new record if none is.
  if ((fat->FatBits == 32) && fat->SpareBoot && fromSpareArg)
  {
    // "2" restores sectors 0 and 1 from 6 and 7; otherwise only sector 0 is replaced, which leaves
    // the FSInfo data in sector 1 alone.
    ULONG count = (a[0] == '2') ? 2 : 1;

    if (!qrna->batch &&
        !OvConfirm(0, "Do you want to replace the FAT32 bootsector%s ? [Y/N] : ",
                   (count == 2) ? "s (0/1) with the spare copies from sector 6/7" : " (0) with the spare copy from sector 6"))
    {
      return rc_no_change;
    }
    if (!fcWritable())
    {
      return RC_READ_ONLY_OBJECT;
    }
    if ((rc = qrntWriteLsn(fcStore(), 0, count, qrna->boot)) != rc_ok)
    {
      return rc;
    }
    OvPrint("\nFAT32 boot record updated from spare ...\n");
    if (p != nullptr)
    {
      char cmd[64];

      OvPrint("Resulting partition after the update:\n\n");
      snprintf(cmd, sizeof(cmd), "part -r %hu", p->id);
      return fcRewrite(cmd);
    }
    return rc_ok;
  }
  ULONG serial = (ULONG)(sti[fcStore()].BasePsn + (ULN64)time(nullptr));
  // The layout keeps the root size in sectors, while a boot record wants entries of 32 bytes: 14
  // sectors of 512 bytes give 14 * 512 / 32 = 224 entries. FAT32 has no fixed root area and uses
  // 0.
  ULONG roots  = (fat->FatBits == 32) ? 0 : (ULONG)((ULN64)fat->Roots * qrnFatBps() / 32);

  if ((rc = qrnFatMkBootRec(a[0], TRUE, (USHORT)roots, serial, nullptr)) != rc_ok)
  {
    return rc;
  }
  if (p != nullptr)
  {
    char cmd[64];

    OvPrint("Resulting partition after fixing the bootsector:\n\n");
    snprintf(cmd, sizeof(cmd), "part -r -q %hu#d", p->id);
    // Unlike the spare branch, this runs the partition display right here and returns its result,
    // so no line is left for the interpreter.
    return qrntMultiCommand(cmd, 0, TRUE, FALSE, TRUE);
  }
  return rc_ok;
}

// The request from the command's options, as the format dialog edits it.
void fcFormatRequest(QRNFATFMTINFO *f)
{
  ULONG  store = fcStore();
  USHORT bps   = qrnFatBps();
  ULN64  size  = qrntGetLogicalSize(store);

  // A sector size set after opening leaves the area counted in the old
  // sectors; the medium's bytes bound the object then.
  if ((sti[store].BasePsn == 0) && (sti[store].ByteSize != 0) && (size > sti[store].ByteSize / bps))
  {
    size = sti[store].ByteSize / bps;
  }

  memset(f, 0, sizeof(*f));
  f->Sectors     = (size > 0xFFFFFFFFULL) ? 0xFFFFFFFF : (ULONG)size;
  // Sector size in units of 512 bytes: 512 gives 1, 4096 gives 8. Zero is raised to 1 because the
  // cluster figures below are multiplied by it.
  f->SectorUnits = (USHORT)((bps >> 9) & 0x7F);
  if (f->SectorUnits == 0)
  {
    f->SectorUnits = 1;
  }
  // The number of FAT bits doubles as a flag mask: 12 is 0x0C, 16 is 0x10 and 32 is 0x20, which
  // share no bit. FAT32 is allowed from the start; the smaller types are added if the sector count
  // permits.
  f->Allowed = 0x20;
  ULN64 s = (ULN64)f->SectorUnits * f->Sectors;

  // Works on 512-byte units, whatever the sector size. An object of 300000 units is above 0x3FFFF
  // (262143) and not above 0x7FFFF (524287), so it gets 4 units, or 2 KiB per cluster.
  f->DefaultClust = (s <= 0x1FFFF) ? 1 : (s <= 0x3FFFF) ? 2 : (s <= 0x7FFFF) ? 4 : (s <= 0xFFFFFF) ? 8
                  : (s <= 0x1FFFFFF) ? 16 : (s <= 0x3FFFFFF) ? 32 : 64;
  // The minimum clusters count sectors; the sizes chosen count 512 bytes.
  if (f->Sectors <= 32688)
  {
    f->Allowed   |= 0x0C;
    f->MinClust12 = (USHORT)(((f->Sectors - 1) / 4085 + 1) * f->SectorUnits);
  }
  if (f->Sectors <= 4193984)
  {
    f->Allowed   |= 0x10;
    // The smallest cluster size that keeps the count within FAT16: 1000000 sectors of 512 bytes
    // give 999999 / 65525 + 1 = 16.
    f->MinClust16 = (USHORT)(((f->Sectors - 1) / 65525 + 1) * f->SectorUnits);
  }
  ULONG bits = (ULONG)OvaOptionNum(OVA_SEL_CURRENT, 'f', "FORMAT", 0);

  // The exact comparison comes first, since a number such as 8 would also pass the mask test. A
  // type that is unknown or too small for the object falls back to the smallest one allowed,
  // without a message.
  if (((bits == 12) || (bits == 16) || (bits == 32)) && ((bits & f->Allowed) != 0))
  {
    f->Bits = (USHORT)bits;
  }
  else
  {
    f->Bits = (f->Allowed & 0x0C) ? 12 : (f->Allowed & 0x10) ? 16 : 32;
  }
  f->Long = fcOpt('l');
  // Whole root sectors: the boot record's entry count must fill them.
  ULONG perSector = bps / 32;
  ULONG roots     = (ULONG)OvaOptionNum(OVA_SEL_CURRENT, 'r', "FORMAT", (f->Allowed & 0x0C) ? 224 : 512);

  // Rounds up to a full sector: with 16 entries per 512-byte sector, 230 becomes 240. The cap at
  // 0xFFF0 keeps the count within the 16 bits of the field.
  roots = ((roots + perSector - 1) / perSector) * perSector;
  f->RootEntries = (USHORT)((roots > 0xFFF0) ? 0xFFF0 : roots);
  // Zero means that no size was chosen; fcFormat later replaces it with the result of
  // qrnFatFmtClusterSize.
  f->ClustSize   = (USHORT)OvaOptionNum(OVA_SEL_CURRENT, 'c', "FORMAT", 0);
  const char *vsn = OvaOptionStr(OVA_SEL_CURRENT, 's', "FORMAT", nullptr);

  // A serial number given by the user is read as hex; otherwise the current time plus the start
  // sector is used, so partitions formatted in the same second differ.
  f->Serial = ((vsn != nullptr) && (vsn[0] != 0)) ? (ULONG)strtoul(vsn, nullptr, 16)
                                                   : (ULONG)((ULN64)time(nullptr) + sti[store].BasePsn);
  f->Offset = (ULONG)OvaOptionNum(OVA_SEL_CURRENT, 'a', "FORMAT", (f->Bits == 32) ? 32 : 1);
  if (f->Offset == 0)
  {
    f->Offset = 1;
  }
  const char *label = OvaOptionStr(OVA_SEL_CURRENT, 'v', "FORMAT", nullptr);
  char        text[16];

  if ((label == nullptr) || (label[0] == 0))
  {
    // "QRN" plus eight hex digits is exactly the 11 characters a FAT label holds. The serial must
    // therefore be set before the label.
    snprintf(text, sizeof(text), "QRN%8.8x", (unsigned)f->Serial);
    label = text;
  }
  // Pads shorter labels with blanks and cuts longer ones, as the label field has a fixed width of
  // 11.
  snprintf(f->Label, sizeof(f->Label), "%-11.11s", label);
  const char *os = OvaOptionStr(OVA_SEL_CURRENT, 'o', "FORMAT", "M");

  snprintf(f->OsLetter, sizeof(f->OsLetter), "%s", ((os != nullptr) && (os[0] != 0)) ? os : "M");
  for (char *c = f->OsLetter; *c != 0; c++)
  {
    *c = (char)toupper((unsigned char)*c);
  }
}

ULONG fcFormat()
{
  if (fcOpt('?'))
  {
    OvShowTxt((char **)cmd_format);
    return rc_ok;
  }
  QRNFATFMTINFO f;
  ULONG         store = fcStore();
  QRNPARTINFO  *p     = sti[store].Fsi.p;
  char          os[32];
  char          warn[64] = "";
  ULONG         rc;

  fcFormatRequest(&f);
  // The dialog gets the request already filled from the options, and whatever follows is left to
  // it; this call returns without formatting.
  if (fcOpt('!'))
  {
    (void)qrntUi.fatFormatDialog(&f);
    return rc_ok;
  }
  if ((f.Bits == 32) && (p == nullptr) && (sti[store].Type == QRNST_PHYSDISK))
  {
    snprintf(warn, sizeof(warn), "WARNING: FAT32 on whole disk is NOT supported on OS/2!\n\n");
  }
  (void)qrnMakeFatOsString(f.OsLetter[0], os);
  // The order matters: the layout is computed from the request, so the final cluster size has to
  // be in place first.
  f.ClustSize = qrnFatFmtClusterSize(&f);

  QRNFATFMTLAYOUT l;

  qrnFatFmtLayout(&f, &l);
  // FSInfo and the spare boot sectors take LSN 1 to 8 of a FAT32 volume.
  if ((f.Bits == 32) && (f.Offset < FAT_MIN_RESERVED32))
  {
    OvPrint("\nFAT32 needs at least %u reserved sectors before the first FAT, not %u\n", FAT_MIN_RESERVED32,
            (unsigned)f.Offset);
    return rc_value_error;
  }
  // The FAT type is recognised by cluster count alone, so a smaller FAT16 would be read back with
  // 12-bit entries. Entries 0 and 1 are no clusters: a RawClust of 4086 leaves 4084 and is
  // refused, 4087 leaves 4085 and passes.
  if ((f.Bits == 16) && (l.RawClust - 2 < FAT_MIN_FAT16))
  {
    OvPrint("\nFAT16 with %u clusters is not possible, at least %u are needed;\n"
            "use a smaller cluster size, or FAT12\n", l.RawClust - 2, FAT_MIN_FAT16);
    return rc_value_error;
  }
  // All value checks are done by now, so the user is only asked about a format that can be carried
  // out, and nothing has been written yet.
  if (!qrna->batch)
  {
    char desc[512];

    if (!OvConfirm(0, "      FORMAT confirmation for current object:\n\n%s\n\nTo be formatted as FAT%hu with %hu sectors "
                   "per cluster\nusing bootcode based on '%s'\n\n%sAll data on this volume/partition/disk will be lost!\n"
                   "            Proceed with FORMAT ? [Y/N] : ", qrntStoreDescription1(store, desc), f.Bits,
                   (USHORT)l.K, os, warn))
    {
      return rc_no_change;
    }
  }
  if (!fcWritable())
  {
    OvPrint("Formatting not possible, object is not writable ...\n");
    return RC_READ_ONLY_OBJECT;
  }
  rc = qrnFatFormat(&f);
  // With -t the result is returned right after the format; the partition type, disk information,
  // display and locking steps below are all skipped.
  if (fcOpt('t'))
  {
    return rc;
  }
  if (p != nullptr)
  {
    // The type is changed only after a successful format, and not on GPT disks, whose tables have
    // no such type byte.
    if ((rc == rc_ok) && (p->tablenr != QRN_TABLE_GPT))
    {
      char type[16];

      // the type change opens the partition again by its format name
      snprintf(type, sizeof(type), "FAT%2.2hu", f.Bits);
      snprintf(p->fsform, sizeof(p->fsform), "%s", type);
      (void)qrnSetPartTypeForFS(p, type);
    }
    if (rc == rc_ok)
    {
      // The id is saved because p may no longer be valid once the disk information has been read
      // again; the record is then looked up by that id.
      USHORT pid = p->id;

      // The partition's record still tells the old volume (label, cluster
      // size, creator): it is read again from what was written.
      (void)qrnReadDiskInfo(0);
      // The store must point to the new record too. If the partition is not found any more, the
      // old pointer is left in place.
      if ((p = qrnGetPartInfo(pid)) != nullptr)
      {
        sti[store].Fsi.p = p;
      }
    }
    char cmd[] = "part . -a-";

    (void)qrntMultiCommand(cmd, 0, TRUE, FALSE, TRUE);
  }
  (void)qrntLocking(store, FALSE, FALSE);
  OvPrint("A reboot may be required before the volume can be accessed ...\n");
  return rc;
}

ULONG fcBsClear(const char *word)
{
  if (fcOpt('?'))
  {
    fcUsage("\nReset bad-sector administration in both FAT areas\n", word, "");
    return rc_ok;
  }
  return fcWritable() ? qrnFatResetBadClus() : RC_READ_ONLY_OBJECT;
}

ULONG fcSpace(const char *word)
{
  if (fcOpt('?'))
  {
    fcUsage("\nShow allocation for specified cluster or current LSN 'this'\n", word, "  [cluster]");
    return rc_ok;
  }
  ULONG here = qrnFatLsn2Cl(nav.this_, 0, nullptr, nullptr);
  // The argument may be symbolic as well as a number; the cluster of the current sector is handed
  // along for that, and is also used when no argument is given.
  ULONG cl   = (fcArgc() > 1) ? (ULONG)qrnGetSymbolicSN(fcArg(1), here) : here;

  qrnFatShowAlloc(cl);
  return rc_ok;
}

// The lookup table and the directory areas the searches restrict to.
void fcFindPrepare(const char *word)
{
  char args[FAT_CMD_SIZE] = "";

  // An existing table is reused. The build can take long, so it is skipped once the status is
  // ready.
  if (qrnSlTableStatus(nullptr) != QRN_SLT_READY)
  {
    char slt[] = "slt 0 1 -v- -d-";

    OvPrint("\nBuilding SLT for filename lookup, please wait ...   (or abort that using <Esc>)\n");
    (void)qrntMultiCommand(slt, 0, FALSE, FALSE, FALSE);
    // Escape during the build ends only the build. The abort state is cleared here, or it would
    // also stop the search that follows.
    OvCancelAbort();
  }
  // Built once and kept in qrna for later searches, which then share the same list. If collecting
  // the directories fails, the pointer stays null and the next search tries again.
  if (qrna->dirAreas == nullptr)
  {
    ULONG    chunks = 0;
    S_SPACE *space  = nullptr;

    // deleted folders too: the deleted-file search looks into them
    if (qrnFatAllDirs2Space(0, &chunks, &space) == rc_ok)
    {
      (void)qrnFatAddDeletedDirs(&chunks, &space);
      qrna->dirChunks = chunks;
      qrna->dirAreas  = space;
      OvPrint("Total # DIR areas : %-8u    ", chunks);
      qrnSz64Bps("Size in DIR areas : ", qrnSspaceSectors(FALSE, chunks, space), qrnFatBps(), "\n");
    }
  }
  (void)OvaGetArgString(OVA_SEL_CURRENT, 1, 0, sizeof(args), args);
  // Describes the search by the words the user typed. It has to be stored now, as the line is
  // replaced by the generic command afterwards.
  snprintf(qrna->fsPrivate.findDesc, sizeof(qrna->fsPrivate.findDesc), "FAT %.32s %.400s", word, args);
}

ULONG fcFileFind(const char *word)
{
  if (fcOpt('?'))
  {
    fcUsage("\nFind normal files, directory entries containing [name]\n", word, " [-c] [-D] [-d-] [-v]  [name]");
    OvPrint("   name      = part or all of a filename, not a true wildcard; '*'\n"
            "               is only for extensions, as in \"*.doc\"\n"
            "   -c        = start from current sector, not start of volume\n"
            "   -D        = search directories only, not files\n"
            "   -d-       = search outside existing directories too\n"
            "   -v        = verbose search, list files while found\n\n");
    return rc_ok;
  }
  fcFindPrepare(word);
  const char *name  = (fcArgc() > 1) ? fcArg(1) : "";
  const char *scope = fcOptNo('d') ? "" : "S";
  const char *quiet = fcOpt('v') ? "" : "Q";
  char        cmd[FAT_CMD_SIZE];
  char        text[64] = "";

  // Both ".doc" and "*.doc" search by extension; any other name goes to the branch below.
  if ((name[0] == '.') || ((name[0] == '*') && (name[1] == '.')))
  {
    const char *ext  = strchr(name, '.') + 1;
    const char *star = strchr(ext, '*');

    if (star != nullptr)
    {
      // With a star only the part before it is searched, without padding, so "*.d*" looks for "d"
      // and matches longer extensions.
      snprintf(text, sizeof(text), "%.*s", (int)(star - ext), ext);
    }
    else
    {
      // Without a star the extension is padded to the three characters an entry stores: "*.c"
      // becomes "c" and two blanks, which does not match "cpp". Longer ones are cut to three.
      snprintf(text, sizeof(text), "%-3.3s", ext);
    }
    snprintf(cmd, sizeof(cmd), "find -t:Dds -o:*$%%]%sMFe!%s", scope, quiet);
    OvPrint("Find files by EXT : %s%s%s\n", ansi[14], text, ansi[OV_ANSI_RESET]);
  }
  else
  {
    // A dot means a full name, which is turned into the 11-character form without the dot. Without
    // one the text is used as typed and may be any part of a name.
    if (strchr(name, '.') != nullptr)
    {
      char field[12] = "";

      qrnFatName2Entry(name, field);
      field[11] = 0;
      snprintf(text, sizeof(text), "%s", field);
    }
    else
    {
      snprintf(text, sizeof(text), "%.60s", name);
    }
    snprintf(cmd, sizeof(cmd), "find -t:Dds -o:*$%%]%sMF%s!%s", scope, fcOpt('D') ? "D" : "f", quiet);
    OvPrint("Find file (entry) : %s%s%s\n", ansi[14], text, ansi[OV_ANSI_RESET]);
  }
  // Without a name no text condition is added, so the search goes by entry type alone.
  if (text[0] != 0)
  {
    size_t len = strlen(cmd);

    snprintf(cmd + len, sizeof(cmd) - len, " -a:'%s'", text);
  }
  if (!fcOpt('c'))
  {
    // Starts at the first sector after the second FAT, as no directory can lie before that.
    nav.this_ = fat->Fat2 + fat->FatSectors;
  }
  return fcRewrite(cmd);
}

ULONG fcDelFind(const char *word)
{
  if (fcOpt('?'))
  {
    fcUsage("\nFind deleted files, directory entries containing [name]\n", word, " [-c] [-d-] [-v]  [name]");
    OvPrint("   name      = part or all of a filename, no '*' or '?'\n"
            "   -c        = start from current sector, not start of volume\n"
            "   -d-       = search outside existing directories too\n"
            "   -v        = verbose search, list files while found\n\n");
    return rc_ok;
  }
  fcFindPrepare(word);
  const char *name = (fcArgc() > 1) ? fcArg(1) : "";
  char        text[64];
  char        cmd[FAT_CMD_SIZE];

  if (strchr(name, '.') != nullptr)
  {
    char field[12] = "";

    qrnFatName2Entry(name, field);
    field[11] = 0;
    snprintf(text, sizeof(text), "%s", field + 1);     // a deletion overwrites the first character
  }
  else if (name[0] != 0)
  {
    // Text without a dot is searched as typed, so it can match anywhere in the name.
    snprintf(text, sizeof(text), "%.60s", name);
  }
  else
  {
    // Without a name the deletion mark itself becomes the search text, which is found at the start
    // of every deleted entry.
    text[0] = (char)FATDIR_DELETED;
    text[1] = 0;
  }
  snprintf(cmd, sizeof(cmd), "find -t:Dds -o:*$%%%sMFd!%s \"%s\"", fcOptNo('d') ? "" : "S", fcOpt('v') ? "" : "Q", text);
  OvPrint("Find deleted file : %s%s%s\n", ansi[14], text, ansi[OV_ANSI_RESET]);
  if (!fcOpt('c'))
  {
    nav.this_ = fat->Fat2 + fat->FatSectors;
  }
  return fcRewrite(cmd);
}

ULONG fcSubFind(const char *word)
{
  if (fcOpt('?'))
  {
    fcUsage("\nFind subdirectories (.. entry) from start or current lsn\n", word,
            "  [d | s]  [-c]\n\n   d  = non-ROOT subdirectories only\n   s  = subdirectories from ROOT only\n"
            "   -c = search from the current sector, not from the start");
    return rc_ok;
  }
  char        args[FAT_CMD_SIZE] = "";
  char        cmd[64];
  const char *a = (fcArgc() > 1) ? fcArg(1) : "";

  (void)OvaGetArgString(OVA_SEL_CURRENT, 1, 0, sizeof(args), args);
  snprintf(qrna->fsPrivate.findDesc, sizeof(qrna->fsPrivate.findDesc), "FAT %.32s %.400s", word, args);
  if (strcasecmp(a, "d") == 0)
  {
    snprintf(cmd, sizeof(cmd), "find -t:d");
    OvPrint("Find subdirectory : non-ROOT only  : %s%s%s\n", ansi[14], cmd, ansi[OV_ANSI_RESET]);
  }
  else if (strcasecmp(a, "s") == 0)
  {
    snprintf(cmd, sizeof(cmd), "find -t:s");
    OvPrint("Find subdirectory : from ROOT only : %s%s%s\n", ansi[14], cmd, ansi[OV_ANSI_RESET]);
  }
  else
  {
    // Any argument other than "d" or "s", as well as none, searches for both kinds.
    snprintf(cmd, sizeof(cmd), "find -t:sd");
    OvPrint("Find subdirectory : ROOT & non-ROOT: %s%s%s\n", ansi[14], cmd, ansi[OV_ANSI_RESET]);
  }
  if (!fcOpt('c'))
  {
    // Subdirectories live in the cluster area, so the search can begin at cluster 2 and skip the
    // boot sector, the FATs and a fixed root.
    nav.this_ = qrnFatClusterLsn(2);
  }
  return fcRewrite(cmd);
}
}

// The four parameters are not used; the words come from the current command line. After ENTER,
// each exit has to go through RETURN.
ULONG qrnFatCommand(ULN64, ULN64, char *, void *)
{
  const char *w = fcArg(0);
  ULONG       rc;

  ENTER();
  // Without a command word or an open FAT volume nothing is handled here. rc_pending leaves the
  // line to the interpreter, and the handlers may rely on fat being set.
  if ((w == nullptr) || (fat == nullptr))
  {
    RETURN(rc_pending);
  }
  if ((strcmp(w, "?") == 0) || (strcmp(w, "/?") == 0))
  {
    OvShowTxt((char **)fat_txt);
    RETURN(rc_ok);
  }
  // Compares whole words and ignores case, so abbreviations are not accepted. The handlers get the
  // word as typed and show it in their usage text, so "nobads" appears there under that name.
  auto is = [w](const char *name) { return strcasecmp(w, name) == 0; };

  if (is("bootini"))                        rc = fcBootIni(w);
  else if (is("fatselect"))                 rc = fcFatSelect(w);
  else if (is("fatshow"))                   rc = fcFatShow(w);
  else if (is("fatset"))                    rc = fcFatSet(w);
  else if (is("fatsim"))                    rc = fcFatImage(w, FALSE);
  else if (is("fatwrim"))                   rc = fcFatImage(w, TRUE);
  else if (is("findroot"))                  rc = fcFindRoot(w);
  else if (is("setroot"))                   rc = fcSetRoot(w);
  else if (is("firstfree"))                 rc = fcFirstFree(w);
  else if (is("path"))                      rc = fcPath();
  else if (is("dirty"))                     rc = fcDirty(w);
  else if (is("fixboot"))                   rc = fcFixBoot(w);
  else if (is("format"))                    rc = fcFormat();
  else if (is("bsclear") || is("nobads"))   rc = fcBsClear(w);
  else if (is("space"))                     rc = fcSpace(w);
  else if (is("filefind"))                  rc = fcFileFind(w);
  else if (is("delfind"))                   rc = fcDelFind(w);
  else if (is("subfind"))                   rc = fcSubFind(w);
  else                                      rc = rc_pending;
  // An unknown word and a rewritten line both come back as rc_pending. The interpreter goes on
  // with the current line in either case, whether it is the original or the new one.
  RETURN(rc);
}
