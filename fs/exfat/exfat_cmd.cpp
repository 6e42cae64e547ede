// The exFAT command set: boot-region checksum sync, FAT selection and
// display, FAT image save and restore, paths, the dirty flag, boot-sector
// repair from the spare region, the bad-cluster reset, the two searches
// rewritten into find, the root-directory label, the serial number in both
// boot regions, and the help table.
#include "fs/exfat/exfat_cache_int.h"
#include "fs/exfat/exfat_dir.h"

#include "fs/exfat/exfat_bootsum.h"
#include "fs/exfat/exfat_dirty.h"
#include "fs/exfat/exfat_label.h"
#include "fs/exfat/exfat_layout.h"
#include "lib/abort.h"
#include "lib/args.h"
#include "lib/optvalue.h"
#include "lib/print.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "partition/bootfix.h"
#include "partition/identify.h"
#include "partition/snnumber.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/modecalls.h"
#include "store/readdisplay.h"
#include "store/sectorio.h"
#include "store/sizefmt.h"
#include "store/store.h"
#include "tools/slt.h"
#include "tools/sspace.h"
#include "tools/toolcolor.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <strings.h>

// Runs the exFAT commands typed by the user. qrnEfatCommand matches the first word of the current
// command line and calls one handler, which fetches its own arguments and options from the parser.
// Some handlers do the work at once through the FAT cache, the boot-region sync or the sector
// calls; the image and search handlers replace the command line with a generic command and return
// rc_pending, the code an unknown word gets too. The boot, label, serial and dirty-flag handlers
// test write access before they change the disk. The handlers share the open volume in efat, the
// boot buffer and directory areas in qrna, and the current sector in nav.
const char *efat_txt[] = {
  "",
  "Active filesystem : EFAT, specific commands are:",
  "",
  " \\[path-spec]     = find and show ROOT or file/directory relative to root",
  " BOOTSYNC [a][-s] = Read, calculate CRC and synchronise primary/spare boot areas",
  " BSCLEAR          = Reset bad-sector/cluster administration to ZERO bad sectors",
  " DELFIND   [name] = Find deleted files with DIR-entry containing (partial) name",
  " DIRTY      [d|c] = Display/set DIRTY, CLEAN  status for the EFAT filesystem",
  " FATSELECT  [fat] = Select fat to be used (cached), fat = 1 or 2; default is 1",
  " FATSHOW   [*|nr] = Display contents of the FAT from memory, [nr]= # of entries",
  " FATSIM   img [f] = Save FAT table contents for FAT 'f' (1 or 2) to an imagefile",
  " FATWRIM  img [f] = Restore an imagefile with the FAT table to FAT 'f' (1 or 2)",
  " FILEFIND  [name] = Find normal files with DIR-entry containing (partial) name",
  " FINDROOT         = Find and list possible EFAT root directory clusters/sectors",
  " FIXBOOT [1|*|-s] = Fix EFAT bootsector area (0..11) from spare (12..23)",
  " LABEL    [label] = Display/edit 11-char volume label in the ROOT directory",
  "",
  nullptr};

namespace
{
// A missing argument becomes an empty string, so handlers can test the first character or pass the
// result to strtoul without a null check.
const char *arg(int n)
{
  const char *a = OvaGetArgv(OVA_SEL_CURRENT, n);

  return (a != nullptr) ? a : "";
}

BOOL option(ULONG code)
{
  return OvaOptionYes(OVA_SEL_CURRENT, code);
}

// The whole word must match, in upper or lower case; abbreviations are not accepted.
BOOL is(const char *word, const char *name)
{
  return strcasecmp(word, name) == 0;
}

// Each line is itself the format string and word its only argument. A help line may therefore hold
// at most one %s, and a literal percent sign has to be doubled. The list must end in nullptr. The
// result is rc_ok, so showing help counts as success.
ULONG usage(const char *const *lines, const char *word)
{
  for (const char *const *l = lines; *l != nullptr; l++)
  {
    OvPrint(*l, word);
  }
  return rc_ok;
}

ULONG bootSync(const char *word)
{
  static const char *const help[] = {
    "\nRead bootarea, calculate CRC, and write back to one or both areas\n", "\n Usage:  %s   [area=0|1|2] [-s]\n\n",
    "   area      = Boot area(s) to WRITE, '0' is BOTH areas (default)\n",
    "               '1' is PRIMARY (LSN 0), '2' is SPARE area (LSN 12)\n\n",
    "   -s        = Read from the SPARE boot-area instead of primary\n\n", nullptr};
  ULN64 area = qrnGetSymbolicSN(arg(1), 0);
  BOOL  spare = option('s');
  ULONG rc;

  // The area is still 64 bits wide here. Tested after the cast to ULONG, a value such as
  // 0x100000001 would have become 1 and passed as the primary area.
  if (option('?') || (area >= 3))
  {
    return usage(help, word);
  }
  // qrnEfatCrcSyncBootAreas makes the same test, but here it refuses a read-only store before the
  // user is asked to confirm.
  if (!qrntCheckWriteAccess(qrntGetDefaultStore(), FALSE))
  {
    return RC_READ_ONLY_OBJECT;
  }
  if (!qrna->batch && !OvConfirm(0, "Write the %s boot area with a fresh CRC to the %s area ? [Y/N] : ",
                                 spare ? "SPARE" : "PRIMARY",
                                 (area == 1) ? "PRIMARY" : (area == 2) ? "SPARE" : "PRIMARY+SPARE"))
  {
    return rc_no_change;
  }
  // The option picks the source and the argument the target, independently: "bootsync 1 -s" reads
  // LSN 12 and writes LSN 0, while "bootsync -s" writes the spare's content to both places.
  if ((rc = qrnEfatCrcSyncBootAreas(spare ? QRNEX_SPARE : 0, (ULONG)area)) == rc_ok)
  {
    OvPrint("\nCalculated CRC and synchronised %s boot area to %s\n", spare ? "SPARE" : "PRIMARY",
            (area == 1) ? "PRIMARY" : (area == 2) ? "SPARE" : "PRIMARY+SPARE");
  }
  return rc;
}

ULONG fatSelect(const char *word)
{
  static const char *const help[] = {"\nSelect to use First or Second FAT area\n", "\n Usage:  %s  1 | 2\n\n", nullptr};
  ULONG rc;

  if (option('?'))
  {
    return usage(help, word);
  }
  // Only 2 selects the second FAT; every other number selects the first. When the copy changes,
  // qrnEfatSetFatInUse flushes changed windows and empties both, so no value of the old copy is
  // served for the new one.
  qrnEfatSetFatInUse((qrnGetSymbolicSN(arg(1), 1) == 2) ? efat->Fat2 : efat->Fat1);
  // Loading the window at cluster 0 right away shows an unreadable copy here instead of at a later
  // lookup. The selection stays in force even if this read fails.
  if ((rc = qrnEfatGetFAT(0, &efat->CacheA)) == rc_ok)
  {
    qrnX10("\nSuccessfully read FAT sectors from LSN : ", efat->FatInUse, ansi[QRN_TC_GREEN], "\n");
  }
  return rc;
}

ULONG fatShow(const char *word)
{
  static const char *const help[] = {"\nShow contents of (part of) the FAT area\n", "\n Usage:  %s  [*|size] [-c:start]\n\n",
                                     "   size      = Number of cluster values to show, '*' ia ALL\n",
                                     "   -c:start  = Start cluster number to show, default is 0\n\n", nullptr};
  OVA_OPTION *c     = OvaGetOption(OVA_SEL_CURRENT, 'c');
  ULONG       all   = efat->MapClust + 1;
  // qrnEfatShowFAT prints eight values to a line, so the default fills 20 lines.
  ULONG       count = 160;

  if (option('?'))
  {
    return usage(help, word);
  }
  if (arg(1)[0] == '*')
  {
    count = all;
  }
  else if (arg(1)[0] != 0)
  {
    count = (ULONG)strtoul(arg(1), nullptr, 10);
    // Text that is not a number gives 0 from strtoul, and then no values are shown.
    count = (count < all) ? count : all;
  }
  qrnEfatShowFAT(count, ((c != nullptr) && (c->type == OVA_NUMBER)) ? (ULONG)c->value.number : 0);
  return rc_ok;
}

ULONG pathCmd()
{
  OVA_OPTION *e     = OvaGetOption(OVA_SEL_CURRENT, 'e');
  // A numeric -e goes before the second argument. Bit 0x8000 is set in both cases: -e:5 is passed
  // as 0x8005, and with neither given the value is 0x8000. The mask keeps a number from -e within
  // the 15 bits below that flag.
  ULN64       info  = ((e != nullptr) && (e->type == OVA_NUMBER)) ? ((e->value.number & 0x7FFF) | 0x8000)
                                                                 : (strtoul(arg(2), nullptr, 10) | 0x8000);
  // Without an argument the current sector is looked up.
  ULN64       lsn   = qrnGetSymbolicSN(arg(1), nav.this_);
  char        path[QRN_MAXPATH];

  // The lookup's own error code is replaced by rc_not_found; the message depends on whether the
  // SLT is ready.
  if (qrnEfatLsnInfo2Path(lsn, info, path) != rc_ok)
  {
    OvPrint("\nNo FAT path to Root found, %s\n",
            (qrnSlTableStatus(nullptr) != QRN_SLT_READY) ? "need to build SLT first!" : "not a directory sector?");
    return rc_not_found;
  }
  OvPrint("\nFound path to root: '%s%s%s'\n", ansi[QRN_TC_YELLOW], path, ansi[OV_ANSI_RESET]);
  return rc_ok;
}

ULONG dirty()
{
  const char *a = arg(1);
  ULONG       d;

  // With no argument, or with -?, the flag is only read and shown, which needs no write access.
  if ((a[0] == 0) || option('?'))
  {
    d = qrnEfatDirtyStatusBootrec(FALSE, 0);
    OvPrint("\nUsage: %s  clean | dirty\n", arg(0));
    OvPrint("\n      0 = FS clean");
    OvPrint("\n      1 = FS dirty, CHKDSK required");
  }
  else
  {
    if (!qrntCheckWriteAccess(qrntGetDefaultStore(), FALSE))
    {
      return RC_READ_ONLY_OBJECT;
    }
    // Only the first letter counts: c or C clears the flag, and every other word sets it.
    BOOL clean = (a[0] == 'c') || (a[0] == 'C');

    if (!qrna->batch && !OvConfirm(0, "Set the EFAT volume flags in the bootsector to %s ? [Y/N] : ",
                                   clean ? "CLEAN" : "DIRTY"))
    {
      return rc_no_change;
    }
    d = qrnEfatDirtyStatusBootrec(TRUE, clean ? 0 : 1);
  }
  // The call returns either the flag, 0 or 1, or an error code, so anything above 1 must leave
  // before it is printed as a status.
  if (d > 1)
  {
    return d;            // the boot sector could not be read
  }
  OvPrint("\n\nEFAT status now  : %s", (d != 0) ? "DIRTY, surface-SCAN/CHKDSK required (MS)\n" : "CLEAN\n");
  return rc_ok;
}

ULONG fixBoot(const char *word)
{
  static const char *const help[] = {
    "\nFix the bootsector for an EFAT filesystem\n", "\n Usage:  %s  [1 | * | -s]\n\n",
    "\n    1    = Force a copy of the SPARE bootsector only (LSN 12 -> 0)",
    "\n    *    = Force a copy of the whole SPARE bootsector area to LSN 0",
    "\n   -s    = Read the SPARE bootsector area, copy its bootsector (LSN 12 -> 0)\n\n", nullptr};
  ULONG       store = qrntGetDefaultStore();
  const char *a     = arg(1);
  BOOL        whole = (a[0] == '*');
  ULONG       rc    = rc_ok;

  if (option('?'))
  {
    return usage(help, word);
  }
  // An argument other than 1 or * ends in qrnEfatMkBootRec, which prints a refusal and writes
  // nothing.
  if ((a[0] != 0) && (a[0] != '1') && !whole)
  {
    return qrnEfatMkBootRec(0, 0);
  }
  if (!qrntCheckWriteAccess(store, FALSE))
  {
    return RC_READ_ONLY_OBJECT;
  }
  if (option('s') || (a[0] == '1') || whole)
  {
    // The null test comes first, so the region is not read without a buffer.
    if ((brec == nullptr) || ((rc = qrnEfatReadRegion(store, QRNEX_SPARE)) != rc_ok))
    {
      // The buffer does not hold the spare: nothing may be written from it.
      // A short read left part of the spare in it, which a later FIXBOOT
      // without argument would write as sector 0: the primary goes back.
      OvPrint("Reading EFAT spare-sectors failed!\n");
      // With no buffer the read was not tried and rc is still rc_ok, so this case needs its own
      // error code.
      if (brec == nullptr)
      {
        return rc_alloc_error;
      }
      (void)qrnEfatReadRegion(store, 0);
      // rc still holds the error of the spare read; the result of reading the primary back is
      // dropped.
      return rc;
    }
    // The write below takes its data from qrna->boot, so that pointer has to lead to the region
    // just read.
    qrna->boot = brec;
    if (qrnIdentifySector(QRNEX_SPARE, 0, brec) != 'b')
    {
      OvPrint("Sector %u is not a valid EFAT BOOT record!\n", (unsigned)QRNEX_SPARE);
    }
  }
  // Without 1, * or -s nothing was read above, and the data is what qrna->boot already holds; a
  // null pointer means there is nothing to write.
  if ((qrna->boot == nullptr) ||
      (!qrna->batch && !OvConfirm(5128, "Do you want to replace the EFAT bootsector%s ? [Y/N] : ",
                                   whole ? "s (0..11) with the spare copies from sectors 12..23"
                                         : " (0) with the spare copy from sector 12")))
  {
    return rc_no_change;
  }
  // The whole form writes sectors 0 to 11, checksum sector included. The other forms replace LSN 0
  // alone and leave the rest of the primary region as it is.
  if ((rc = qrntWriteLsn(store, 0, whole ? QRNEX_REGION : 1, qrna->boot)) == rc_ok)
  {
    OvPrint("\nEFAT boot record updated from spare ...\n");
  }
  return rc;
}

// Turns each FAT entry marked bad into a free one. Only the FAT is changed here; the allocation
// bitmap is not touched.
ULONG resetBad(const char *word)
{
  static const char *const help[] = {"\nReset bad-sector administration in both FAT areas\n", "\n Usage:  %s\n\n", nullptr};
  ULONG count = 0;
  ULONG rc    = rc_ok;

  if (option('?'))
  {
    return usage(help, word);
  }
  if (!qrntCheckWriteAccess(qrntGetDefaultStore(), FALSE))
  {
    return RC_READ_ONLY_OBJECT;
  }
  OvPrint("\nScanning FAT area for clusters marked 'BAD' ...\n");
  // The heap starts at cluster 2, so a RawClust of 100 covers clusters 2 to 101. A FAT shorter
  // than the heap ends the loop earlier, and so does the first failed change.
  for (ULONG c = 2; (c <= efat->MapClust) && (c - 2 < efat->RawClust) && (rc == rc_ok); c++)
  {
    // The abort is polled once in 65,536 clusters. It leaves rc at rc_ok, so the changes made up
    // to then are still flushed below.
    if (((c & 0xFFFF) == 0) && OvAbort())
    {
      break;
    }
    // A cluster whose FAT window cannot be loaded also answers QRNEX_BAD. The change then fails
    // when no window can be had for writing, which ends the loop, and the cluster is not counted.
    if (qrnEfatValue(c) == QRNEX_BAD)
    {
      rc = qrnEfatSetCluster(c, QRNEX_FREE);
      count += (rc == rc_ok) ? 1 : 0;
    }
  }
  if (rc == rc_ok)
  {
    // qrnEfatSetCluster changes only the cached window. Windows reused for another range during
    // the scan were written at that point; this writes those still changed, to both FAT copies.
    rc = efatFlushWindows();
  }
  if (count != 0)
  {
    // The total is given in sectors: 3 clusters of 8 sectors count as 24.
    qrnSz64Bps("\nTotal bad sectors : ", (ULN64)count * efat->ClustSize, (USHORT)qrnEfatBps(), ", have been reset\n");
  }
  else
  {
    OvPrint("\nNo bad sectors present, no action required ...\n");
  }
  return rc;
}
// FATSIM and FATWRIM become the image commands on the chosen FAT copy.
ULONG fatImage(const char *word, BOOL restore)
{
  const char *file = arg(1);
  char        cmd[QRN_MAXPATH + 64];

  if (file[0] == 0)
  {
    OvPrint(restore ? "\nRestore all sectors for the FAT table from a file\n" : "\nSave all sectors for the FAT table to a file\n");
    OvPrint(restore ? "\nUsage: %s  filename  [1 | 2]\n" : "\nUsage: %s  [-z]  filename  [1 | 2]\n", word);
    return rc_ok;
  }
  ULN64 which = (arg(2)[0] == 0) ? 1 : qrnGetSymbolicSN(arg(2), 1);
  // Here 1, the default, means the first FAT and any other number the second.
  ULN64 at    = (which == 1) ? efat->Fat1 : efat->Fat2;

  // Builds the generic command with start and size in hex. With Fat2 at 0x1000 and 0x100 sectors
  // per FAT, "fatsim img 2" becomes "image img 0x01000 0x0100". The -z option is passed on only
  // when saving.
  snprintf(cmd, sizeof(cmd), "%s %s 0x0%llx 0x0%x%s", restore ? "wrim" : "image", file, (unsigned long long)at,
           (unsigned)efat->FatSectors, (!restore && option('z')) ? " -z" : "");
  (void)OvaReParseCommand(cmd);
  // No sector has been copied yet: the current command line now holds the new command, and
  // rc_pending leaves it to the caller.
  return rc_pending;
}

// FILEFIND and DELFIND become a find over the directory areas.
ULONG fileFind(const char *word, BOOL deleted)
{
  static const char *const normal[] = {
    "\nFind normal (not deleted/renamed) files or directories, by name fragment\n",
    "\n Usage:  %s  [name]  [-c] [-d-] [-v]\n\n", "   name      = part of filename wanted\n",
    "   -c        = start from current sector, not start of volume\n",
    "   -D        = search directories only, not files+directories\n",
    "   -d-       = search outside the directory areas too   (SLOW!)\n",
    "   -v        = verbose search, list files while found (SLOW!)\n", nullptr};
  static const char *const gone[] = {
    "\nFind deleted or renamed) files or directories, by name fragment\n", "\n Usage:  %s  [name]  [-c] [-d-] [-v]\n\n",
    "   name      = part of filename wanted\n", "   -c        = start from current sector, not start of volume\n",
    "   -d-       = search outside the directory areas too   (SLOW!)\n",
    "   -v        = verbose search, list files while found (SLOW!)\n", nullptr};
  // option() is false both for a missing -d and for -d-, so the first test is needed to tell them
  // apart; only -d- sets outside.
  BOOL outside = (OvaGetOption(OVA_SEL_CURRENT, 'd') != nullptr) && !option('d');
  char cmd[QRN_MAXPATH + 64];
  char name[QRN_MAXPATH];

  if (option('?'))
  {
    return usage(deleted ? gone : normal, word);
  }
  OvCopy(name, arg(1), sizeof(name));
  if (qrnSlTableStatus(nullptr) != QRN_SLT_READY)
  {
    char slt[] = "slt 0 1 -v- -d-";

    OvPrint("\nBuilding SLT for filename lookup, please wait ...   (or abort that using <Esc>)\n");
    (void)qrntMultiCommand(slt, 0, FALSE, FALSE, FALSE);
    (void)OvAbort();
  }
  // The list is built only when there is none. A later search starts from it as this one left it,
  // with any free areas added below.
  if (qrna->dirAreas == nullptr)
  {
    if (qrnEfatAllDirs2Space(0, &qrna->dirChunks, &qrna->dirAreas) == rc_ok)
    {
      // deleted folders too: the deleted-file search looks into them
      (void)qrnEfatAddDeletedDirs(&qrna->dirChunks, &qrna->dirAreas);
      OvPrint("Total # DIR areas : %-8u    ", (unsigned)qrna->dirChunks);
      qrnSz64Bps("Size in DIR areas : ", qrnSspaceSectors(FALSE, qrna->dirChunks, qrna->dirAreas), (USHORT)qrnEfatBps(),
                 "\n");
    }
  }
  snprintf(qrna->browseTitle, sizeof(qrna->browseTitle), "EFAT %.32s %.400s", word, name);
  if (deleted && outside && (qrna->dirAreas != nullptr))
  {
    // Outside the directory areas deleted entry sets lie in free clusters
    // (a directory that shrank leaves them behind): those are added, and
    // no cluster of a live file is ever read as entries.
    ULONG before = qrna->dirChunks;

    if (qrnEfatAddFreeEntrySets(&qrna->dirChunks, &qrna->dirAreas) == rc_ok)
    {
      // The list may come back with fewer chunks than before, and the unsigned difference would
      // wrap: from 10 down to 8, min makes it 0.
      OvPrint("Free entry areas  : %-8u    ", (unsigned)(qrna->dirChunks - std::min(before, qrna->dirChunks)));
      qrnSz64Bps("Size in DIR areas : ", qrnSspaceSectors(FALSE, qrna->dirChunks, qrna->dirAreas),
                 (USHORT)qrnEfatBps(), "\n");
    }
    // The free entry sets are now part of dirAreas, so the find below is kept inside those areas.
    // Without a directory list this branch is skipped and outside stays set.
    outside = FALSE;
  }
  else if (deleted && (qrna->dirAreas != nullptr))
  {
    // A directory that shrank left its later entry sets in free clusters:
    // those whose sets are whole are searched too, a live file's never.
    ULONG before = qrna->dirChunks;
    // The size is remembered as well as the chunk count, because added sectors show in the total
    // even if the number of chunks has not grown.
    ULN64 had    = qrnSspaceSectors(FALSE, qrna->dirChunks, qrna->dirAreas);

    if ((qrnEfatAddShrunkDirSets(&qrna->dirChunks, &qrna->dirAreas) == rc_ok) &&
        (qrnSspaceSectors(FALSE, qrna->dirChunks, qrna->dirAreas) != had))
    {
      OvPrint("Free entry areas  : %-8u    ", (unsigned)(qrna->dirChunks - std::min(before, qrna->dirChunks)));
      qrnSz64Bps("Size in DIR areas : ", qrnSspaceSectors(FALSE, qrna->dirChunks, qrna->dirAreas),
                 (USHORT)qrnEfatBps(), "\n");
    }
  }
  if (deleted)
  {
    // Inside the directory areas the deleted folders' free runs are searched
    // too: no allocated-only restriction there.
    snprintf(cmd, sizeof(cmd), "find -t:Dd -o:*$%%%sMFx!%s", outside ? "]" : "S", option('v') ? "" : "Q");
  }
  else
  {
    // With no options this gives "find -t:Dd -o:*$%]SMFf!Q". The S goes with -d-, the f turns into
    // D with -D, and the Q goes with -v.
    snprintf(cmd, sizeof(cmd), "find -t:Dd -o:*$%%]%sMF%s!%s", outside ? "" : "S", option('D') ? "D" : "f",
             option('v') ? "" : "Q");
  }
  if (name[0] != 0)
  {
    size_t have = strlen(cmd);

    // The name is appended within the space left in cmd and cut at 400 characters. Without a name
    // no -u is added.
    snprintf(cmd + have, sizeof(cmd) - have, " -u:'%.400s'", name);
  }
  OvPrint(deleted ? "Find deleted files: %s%s%s\n" : "Find file (entry) : %s%s%s\n", ansi[QRN_TC_YELLOW], cmd,
          ansi[OV_ANSI_RESET]);
  if (!option('c'))
  {
    // The search starts right behind the second FAT: with Fat2 at 2048 and 1024 sectors per FAT,
    // at sector 3072. With -c the current sector stays the start.
    nav.this_ = efat->Fat2 + efat->FatSectors;
  }
  (void)OvaReParseCommand(cmd);
  return rc_pending;
}

ULONG labelCmd(const char *word)
{
  ULONG store     = qrntGetDefaultStore();
  // Room for 11 characters and the terminating zero.
  char  label[12] = "";

  if (option('?'))
  {
    OvPrint("\nSet volume label in ROOT-directory\n");
    OvPrint("\nUsage: %s  [label]\n\n   label  : new volume label, maximum 11 characters\n"
            "   -!-    = do not prompt for new value, just set it\n", word);
    return rc_ok;
  }
  if (arg(1)[0] != 0)
  {
    OvCopy(label, arg(1), sizeof(label));
  }
  else if ((qrna->fsInfo != nullptr) && (qrna->fsInfo->p != nullptr))
  {
    // Without an argument the label already known for the volume is offered again; if that is not
    // available either, the label stays empty.
    OvCopy(label, qrna->fsInfo->p->label, sizeof(label));
  }
  if (!qrntCheckWriteAccess(store, FALSE))
  {
    return RC_READ_ONLY_OBJECT;
  }
  // The windowed prompt box is not built yet: every run that is not in
  // batch mode confirms the label.
  if (!qrna->batch && !OvConfirm(5163, "Write Volume LABEL '%s' to ROOT directory ? [Y/N] : ", label))
  {
    return rc_no_change;
  }
  return qrnEfatSetRootLabel(label);
}

ULONG serialCmd(const char *word)
{
  char  show[] = "0";
  ULONG rc;

  if (option('?'))
  {
    OvPrint("\nSet volume-serial number in partition boot areas.\n");
    OvPrint("\n Usage:  %s  [serial]  [-!-]\n\n   serial : new volume serial number\n"
            "   -!-    = do not prompt for new value\n", word);
    return rc_ok;
  }
  if (!qrntCheckWriteAccess(qrntGetDefaultStore(), FALSE))
  {
    return RC_READ_ONLY_OBJECT;
  }
  OVA_OPTION *bang = OvaGetOption(OVA_SEL_CURRENT, '!');

  // Prompting is on unless -!- is given. On failure or refusal the function leaves before the
  // regions are synchronised.
  if ((rc = qrnSetVolumeSerialNr((bang == nullptr) || OvaOptionYes(OVA_SEL_CURRENT, '!'), arg(1))) != rc_ok)
  {
    return rc;
  }
  OvCancelAbort();
  // The serial is part of the checksummed region: both regions get the
  // primary's new checksum.
  if ((rc = qrnEfatCrcSyncBootAreas(0, 0)) != rc_ok)
  {
    return rc;
  }
  OvPrint("Written to PRIMARY and SPARE boot area. PBR contents now:\n\n");
  // The writes have succeeded by now, so the result returned is that of the display command alone.
  return qrntMultiCommand(show, 0, FALSE, FALSE, TRUE);
}
}  // namespace

// The four parameters are not used: the word and its arguments come from the parser's current
// command. Handlers that replace that command must therefore have copied what they need from it
// first.
ULONG qrnEfatCommand(ULN64, ULN64, char *, void *)
{
  const char *word = arg(0);

  ENTER();
  if ((strcmp(word, "?") == 0) || (strcmp(word, "/?") == 0))
  {
    for (const char *const *l = efat_txt; *l != nullptr; l++)
    {
      // Printed through %s, so these lines may hold percent signs, unlike those given to usage().
      OvPrint("%s\n", *l);
    }
    RETURN(rc_ok);
  }
  if (is(word, "bootsync"))
  {
    RETURN(bootSync(word));
  }
  if (is(word, "fatselect"))
  {
    RETURN(fatSelect(word));
  }
  if (is(word, "fatshow"))
  {
    RETURN(fatShow(word));
  }
  if (is(word, "findroot") && option('?'))
  {
    static const char *const help[] = {"\nFind and list possible EFAT root directory clusters/sectors\n",
                                       "\n Usage:  %s\n\n", nullptr};

    RETURN(usage(help, word));
  }
  if (is(word, "findroot"))
  {
    OvPrint("\nSearching for possible rootdirectory clusters, (NOT IMPLEMENTED YET)\n\n");
    OvPrint("Warning: No Root directory candidates found!\n");
    RETURN(rc_ok);
  }
  if (is(word, "setroot"))
  {
    OvPrint("Not implemented for EFAT yet\n");
    RETURN(rc_ok);
  }
  if (is(word, "path"))
  {
    RETURN(pathCmd());
  }
  if (is(word, "dirty"))
  {
    RETURN(dirty());
  }
  if (is(word, "fixboot"))
  {
    RETURN(fixBoot(word));
  }
  // Two names for the same handler; word is passed on so that the help shows the name typed.
  if (is(word, "bsclear") || is(word, "nobads"))
  {
    RETURN(resetBad(word));
  }
  if (is(word, "label"))
  {
    RETURN(labelCmd(word));
  }
  if (is(word, "serial"))
  {
    RETURN(serialCmd(word));
  }
  if (is(word, "fatsim") || is(word, "fatwrim"))
  {
    // The second test gives the direction: TRUE restores from the image file, FALSE saves to it.
    RETURN(fatImage(word, is(word, "fatwrim")));
  }
  if (is(word, "filefind") || is(word, "delfind"))
  {
    RETURN(fileFind(word, is(word, "delfind")));
  }
  // The word is not one of this file system's, and the caller decides what becomes of it.
  RETURN(rc_pending);
}
