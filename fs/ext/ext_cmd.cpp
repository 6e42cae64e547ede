// The EXT command words and the primary superblock write.
#include "fs/ext/ext_mode.h"

#include "lib/nametext.h"
#include "lib/abort.h"
#include "lib/args.h"
#include "lib/checksum.h"
#include "lib/dump.h"
#include "lib/memory.h"
#include "lib/optvalue.h"
#include "partition/snnumber.h"
#include "store/modecalls.h"
#include "store/readdisplay.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "partition/allocdisp.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/sectorio.h"
#include "store/sizefmt.h"
#include "store/store.h"
#include "tools/cmdusage.h"
#include "tools/slt.h"
#include "tools/sbfields.h"
#include "tools/sspace.h"

#include <cstdio>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <strings.h>

// Runs the command words of EXT mode. The dispatcher at the end matches the first word and calls a
// handler, which reads its arguments and options from the current parsed command. A handler either
// prints its result itself or builds a replacement command line and returns rc_pending. Handlers
// use ext->sup without testing it, so the dispatcher's null check must stay ahead of them. Only
// label and uuid lead to a write: they work on the superblock in memory and pass
// qrnExtWriteSuperBlocks as the function that stores it.
constexpr ULONG EXT_RO_GDT_CSUM      = 0x0010;
constexpr ULONG EXT_RO_METADATA_CSUM = 0x0400;
// With this flag the superblock stores the metadata checksum seed itself, so those checksums no
// longer follow the UUID. The older group-descriptor checksum still uses the UUID directly.
constexpr ULONG EXT_INCOMPAT_CSUM_SEED = 0x2000;
constexpr ULONG EXT_OLD_FIRST_INO      = 11;     // revision 0's first inode after the reserved ones

// Stores ext->sup over the primary superblock by reading the sectors around it, replacing its
// bytes and writing the sectors back. Backup copies are not touched. The caller makes its change
// in ext->sup first, and the pointer must not be null.
ULONG qrnExtWriteSuperBlocks()
{
  ULONG  store = qrntGetDefaultStore();
  USHORT bps   = qrntGetSectorSize(store);
  ULN64  lsn;
  ULONG  offset;
  ULONG  count;
  BYTE  *sec;
  ULONG  rc;

  ENTER();
  if (bps == 0)
  {
    RETURN(rc_value_error);
  }
  // Tested before anything is allocated or read, so a read-only store costs nothing and leaves the
  // disk alone.
  if (!qrntCheckWriteAccess(store, FALSE))
  {
    RETURN(RC_READ_ONLY_OBJECT);
  }
  // The superblock sits at byte 1024 whatever the sector size. With 512-byte sectors this gives
  // sector 2, offset 0 and 2 sectors; with 4096-byte sectors it gives sector 0, offset 1024 and 1
  // sector.
  lsn    = EXT_SUPER_OFFSET / bps;
  offset = EXT_SUPER_OFFSET % bps;
  count  = (offset + EXT_SUPER_SIZE + bps - 1) / bps;
  if ((sec = (BYTE *)OvAllocMemory(count, bps)) == nullptr)
  {
    RETURN(rc_alloc_error);
  }
  // A sector larger than the superblock keeps the rest of its bytes.
  if ((rc = qrntReadLsn(store, qrntAreaP2Disk(store, lsn), count, sec)) == rc_ok)
  {
    // The copy on disk, not the one in memory, is tested here: the one in memory already carries
    // the change and would not match its old checksum.
    const S_EXT_SUPER *disk = (const S_EXT_SUPER *)(sec + offset);

    // A primary failing its checksum is damage the checker repairs from a
    // backup; a fresh checksum over it would make the damage look sound.
    if ((disk->s_feature_ro_compat & EXT_RO_METADATA_CSUM) &&
        (disk->s_checksum != ~OvCrc32c(disk, offsetof(S_EXT_SUPER, s_checksum))))
    {
      OvPrint("\nThe primary superblock fails its checksum: repair it from a backup first, nothing written\n");
      memcpy(ext->sup, disk, EXT_SUPER_SIZE);   // the change is not made
      OvFreeMemory(sec);
      RETURN(rc_cmd_failed);
    }
    // The checksum covers the bytes before its own field, so it is computed after every change and
    // before the copy into the sector buffer. A field altered later would leave it stale.
    if (ext->sup->s_feature_ro_compat & EXT_RO_METADATA_CSUM)
    {
      // Stored without the final inversion of the usual CRC32C.
      ext->sup->s_checksum = ~OvCrc32c(ext->sup, offsetof(S_EXT_SUPER, s_checksum));
    }
    memcpy(sec + offset, ext->sup, EXT_SUPER_SIZE);
    OvPrint("Superblock update : 1st one at 0x%2.2llx, whole sector: ", (unsigned long long)lsn);
    rc = qrntWriteLsn(store, qrntAreaP2Disk(store, lsn), count, sec);
    OvPrint("%s\n", (rc == rc_ok) ? "written" : "failed");
  }
  OvFreeMemory(sec);
  RETURN(rc);
}

// Without a superblock accepted at set-up the buffer holds whatever byte
// 1024 held: writing it back would land on data.
static BOOL extWritable()
{
  // A non-zero perGroup stands for a geometry that was worked out; a buffer alone does not prove a
  // superblock. The '?' option passes as well, so that the usage text stays reachable.
  if (((ext->sup != nullptr) && (ext->perGroup != 0)) || (OvaGetOption(OVA_SEL_CURRENT, '?') != nullptr))
  {
    return TRUE;
  }
  OvPrint("\nNo EXT superblock was found, nothing is written\n");
  return FALSE;
}

// Hands the UUID field of the superblock in memory to the shared UUID command, together with the
// function that writes it out. Showing the value works on any filesystem; setting it is refused
// where checksums depend on it.
static ULONG extUuid(const char *w)
{
  USHORT     pid = (qrna->fsInfo != nullptr) ? qrna->fsInfo->partid : 0;
  ULONG      ro  = ext->sup->s_feature_ro_compat;
  QRNUUIDCMD u   = {w, "Update UUID value in EXT Superblock", ext->sup->s_uuid, FALSE, pid, qrnExtWriteSuperBlocks};
  // An argument or the -u option counts as a wish to change the value. Without either the checksum
  // test is skipped and the command goes ahead.
  BOOL       setting = (OvaGetArgc(OVA_SEL_CURRENT) > 1) || (OvaGetOption(OVA_SEL_CURRENT, 'u') != nullptr);

  // The group-descriptor and metadata checksums are seeded by the UUID:
  // changing it in the primary superblock alone damages every one of them.
  if (setting && (OvaGetOption(OVA_SEL_CURRENT, '?') == nullptr) &&
      (((ro & EXT_RO_METADATA_CSUM) && !(ext->sup->s_feature_incompat & EXT_INCOMPAT_CSUM_SEED)) ||
       (ro & EXT_RO_GDT_CSUM)))
  {
    OvPrint("\nThe UUID is not changed: the metadata checksums of this filesystem depend on it\n");
    return rc_cmd_failed;
  }
  return qrnUuidCommand(&u);
}

// Shows one group, or with "*" all of them followed by totals. The totals come from the sums that
// qrnExtShowBgBitmap adds up, in blocks even when the bitmap counts clusters.
static ULONG extBg(const char *w)
{
  const char *a       = (OvaGetArgc(OVA_SEL_CURRENT) > 1) ? OvaGetArgv(OVA_SEL_CURRENT, 1) : nullptr;
  int         mode    = (OvaGetOption(OVA_SEL_CURRENT, 'v') != nullptr) ? 2 : 1;
  ULN64       bmUsed  = 0;
  ULN64       gdUsed  = 0;
  ULN64       diff    = 0;

  if ((a == nullptr) || (OvaGetOption(OVA_SEL_CURRENT, '?') != nullptr))
  {
    OvPrint("\nDisplay block-group free/used from desc/bitmap, optional display bitmap\n");
    OvPrint("\nUsage: %s  group | * [-v]\n\n     group : Group number, range 0 - %u, decimal or hex\n"
            "         * : Iterate over all groups, displaying each one, then\n"
            "             showing totals, with Descriptor/Bitmap differences\n\n"
            "        -v : Verbose, display a bitmap allocation graphic\n", w, (ext->groups != 0) ? ext->groups - 1 : 0);
    return rc_ok;
  }
  if (strcmp(a, "*") != 0)
  {
    char  *end;
    // The base follows the prefix and a leading zero does not mean octal: "0x10" is group 16,
    // "010" is group 10.
    ULN64  g = strtoull(a, &end, (strncasecmp(a, "0x", 2) == 0) ? 16 : 10);

    // Trailing text is refused, and so is a number over 32 bits, which the cast below would cut
    // down to some other group. A number that fits but lies past the last group is reported by
    // qrnExtShowBgBitmap.
    if ((*end != 0) || (g > 0xFFFFFFFFULL))
    {
      OvPrint("\nInvalid group nr : '%s'\n", a);
      return rc_value_error;
    }
    return qrnExtShowBgBitmap((ULONG)g, mode, nullptr, nullptr, nullptr);
  }
  if (mode == 1)
  {
    OvPrint("\nBG Flags: %sS%s=SuperBackup  %sB%s=BLOCK_UNINIT  I=INODE_UNINIT  z=InodeTable zeroed\n\n", ansi[10],
            ansi[OV_ANSI_RESET], ansi[12], ansi[OV_ANSI_RESET]);
  }
  // An abort ends the loop but not the command: the totals below then cover only the groups
  // already visited.
  for (ULONG g = 0; (g < ext->groups) && !OvAbort(); g++)
  {
    (void)qrnExtShowBgBitmap(g, mode, &bmUsed, &gdUsed, &diff);
  }
  // Used only as a divisor, so 1 replaces an empty size to avoid dividing by zero.
  double blocks = (ext->blocks != 0) ? (double)ext->blocks : 1.0;

  // With no difference in any group the descriptor total equals the bitmap total, so the single
  // line further down is enough.
  if (diff != 0)
  {
    ULN64 sectors = diff * ext->sectsPerBlock;

    OvPrint("\nBitmap allocation differs by %lld blocks ", (long long)diff);
    // The size is passed in 32 bits; a larger sector count is held at the maximum instead of
    // wrapping to a small one.
    qrnSizeXiB("(", (sectors > 0xFFFFFFFFULL) ? 0xFFFFFFFFU : (ULONG)sectors, qrnExtBps(), ")");
    OvPrint(" from BG-desciptors (%sdirty!%s)\n", ansi[12], ansi[OV_ANSI_RESET]);
    OvPrint("\nBG Used blocks: 0x%10.10llx = %12llu, from BG-descr. tables;   Usage % 4.1lf%%",
            (unsigned long long)gdUsed, (unsigned long long)gdUsed, (double)gdUsed * 100.0 / blocks);
  }
  OvPrint("\nBM Used blocks: 0x%10.10llx = %12llu of %10.10llx = %12llu; Usage % 4.1lf%%\n", (unsigned long long)bmUsed,
          (unsigned long long)bmUsed, (unsigned long long)ext->blocks, (unsigned long long)ext->blocks,
          (double)bmUsed * 100.0 / blocks);
  return rc_ok;
}

// Lists where the superblock copies lie, from the table of groups chosen at set-up or, when each
// group has one, by counting the groups.
static ULONG extBsl(const char *w)
{
  BOOL  full = (OvaGetOption(OVA_SEL_CURRENT, 'f') != nullptr);
  ULN64 per  = (ext->perGroup != 0) ? ext->perGroup : 0x8000;

  if ((OvaGetArgc(OVA_SEL_CURRENT) > 1) || (OvaGetOption(OVA_SEL_CURRENT, '?') != nullptr))
  {
    OvPrint("\nDisplay Sparse-Super blockgroup# table, location of backup\n");
    OvPrint("\nUsage: %s  [-f]\n\n       -f : Full table, do not limit to current FS size\n", w);
    return rc_ok;
  }
  // Without sparse_super every group after the first holds a copy.
  ULONG count = ext->everyGroup ? ((ext->groups > 1) ? ext->groups - 1 : 0) : ext->sbCount;

  // Counts from 1 because group 0 holds the primary; in the table case i is just the copy's number
  // and i - 1 its entry.
  for (ULONG i = 1; i <= count; i++)
  {
    ULONG group = ext->everyGroup ? i : ext->sbGroups[i - 1];
    // With first block 1 and 8192 blocks per group, group 3 gives block 24577. The product is 64
    // bits wide because per is.
    ULN64 block = ext->firstData + per * group;

    // Stops at the first copy past the end instead of skipping it, which relies on the groups
    // being in ascending order. The -f option lists the whole table.
    if ((block >= ext->blocks) && !full)
    {
      break;
    }
    OvPrint("Backup#:%3u at BG:%9lu  Superblock at bl:0x%10.11llx, sect:0x%11.11llx\n", i, (unsigned long)group,
            (unsigned long long)block, (unsigned long long)(block * ext->sectsPerBlock));
  }
  return rc_ok;
}

// Draws nothing itself: it turns into an alloc command whose scale makes a line equal to one
// group.
static ULONG extAbg(const char *w)
{
  char cmd[64];
  int  width = (qrnGetDisplayMargin() <= 140) ? 64 : 128;

  if ((OvaGetArgc(OVA_SEL_CURRENT) > 1) || (OvaGetOption(OVA_SEL_CURRENT, '?') != nullptr))
  {
    OvPrint("\nDisplay ALLOC map, with exactly one line per block-group\n");
    OvPrint("\nUsage: %s\n", w);
    return rc_ok;
  }
  // With 32768 units per group and 64 characters, each character stands for 512 units. As the line
  // then covers exactly one group, extMapLineEnd adds the group number to it.
  snprintf(cmd, sizeof(cmd), "alloc %u -c:%d", qrnExtUnitsPerGroup() / (ULONG)width, width);
  (void)OvaReParseCommand(cmd);
  return rc_pending;
}

// Without an argument shows the block of the current sector. With one, it becomes a command on the
// block's first sector: the second argument is the command word, and without it the sector number
// stands alone.
static ULONG extBlock(const char *w)
{
  if (OvaGetOption(OVA_SEL_CURRENT, '?') != nullptr)
  {
    qrnBlockCmdUsage(w);
    return rc_ok;
  }
  if (OvaGetArgc(OVA_SEL_CURRENT) < 2)
  {
    qrnX10("Current block   nr: ", qrnExtLsn2Cl(nav.this_, 0, nullptr, nullptr), nullptr, "\n");
    return rc_ok;
  }
  ULN64 block = qrnGetSymbolicSN(OvaGetArgv(OVA_SEL_CURRENT, 1), 0);
  char  cmd[128] = "";

  if (block > ext->blocks)
  {
    qrnX10("Invalid block   nr: ", block, ansi[12], "\n");
    return rc_ok;
  }
  if (OvaGetArgc(OVA_SEL_CURRENT) > 2)
  {
    // The word is cut to 64 characters, which leaves room in the buffer for the longest 64-bit
    // sector number.
    snprintf(cmd, sizeof(cmd), "%.64s ", OvaGetArgv(OVA_SEL_CURRENT, 2));
  }
  // Takes the sector from qrnExtBlockLsn because qrnExtCl2Lsn answers in only 32 bits. For "bl 100
  // h", with the block at sector 0x320, the new command is "h 0x0320".
  snprintf(cmd + strlen(cmd), sizeof(cmd) - strlen(cmd), "0x0%llX", (unsigned long long)qrnExtBlockLsn(block));
  (void)OvaReParseCommand(cmd);
  return rc_pending;
}

static ULONG extIno(const char *w)
{
  if (OvaGetOption(OVA_SEL_CURRENT, '?') != nullptr)
  {
    OvPrint("\nCalculate sector+index for Inode, display contents\n");
    OvPrint("\nUsage: %s  [-v]  ino#\n\n      ino# : Inode number, decimal or hex\n"
            "        -v : verbose display of the inode\n", w);
    return rc_ok;
  }
  if (OvaGetArgc(OVA_SEL_CURRENT) < 2)
  {
    return rc_ok;
  }
  ULN64  n = qrnGetSymbolicSN(OvaGetArgv(OVA_SEL_CURRENT, 1), 2);
  USHORT index;
  // Inode numbers have 32 bits, so a larger value is refused before the cast: 0x100000002 would
  // otherwise show inode 2. The index is left unset on that path and is used only after both
  // checks below.
  ULN64  lsn = (n <= 0xFFFFFFFFULL) ? qrnExtInode2LsnIndex((ULONG)n, &index) : QRN_NO_LSN;
  // The lookup has two kinds of failure: 0 for a valid number whose table is not allocated yet,
  // which is no error, and QRN_NO_LSN for a number that is not valid.
  if (lsn == 0)
  {
    qrnX10("\nINODE extent for  : ", n, nullptr, " is not allocated yet (not in use)\n");
    return rc_ok;
  }
  if (lsn == QRN_NO_LSN)
  {
    qrnX10("\nInvalid INODE  nr : ", n, ansi[12], "\n");
    qrnDec8("Max  INODE number : ", ext->maxInode, "\n");
    return rc_value_error;
  }
  // Shown here rather than through "-e:index": an entry index of 0 reads as no index there.
  return qrnExtReadDisplayInode(lsn, index);
}

// Searches the inode tables directly for a name. The steps are ordered: the first inode is
// settled, then the name cache is filled, and only then does the search run.
static ULONG extFileFind(const char *w)
{
  if (OvaGetOption(OVA_SEL_CURRENT, '?') != nullptr)
  {
    OvPrint("\nFind files by direct search of in-use file-inodes in the Inode tables\n");
    OvPrint("\n Usage: %s  [name]  [-D | -f] [-f:first] [-v]\n\n", w);
    OvPrint("   name      = partial or whole filename wanted (NOT a wildcard!)\n"
            "               matches on filename only, not the path component!\n"
            "   -D        = search  directories  only, not files+directories\n"
            "   -f        = search regular files only, not files+directories\n"
            "   -F:first  = start at given Inode nr, not known first user one\n"
            "   -v        = verbose search, list files while found (SLOW!)\n");
    return rc_ok;
  }
  // Directories only wins when both options are given; with neither, files and directories are
  // searched.
  const char *filter = (OvaGetOption(OVA_SEL_CURRENT, 'D') != nullptr) ? "D"
                     : (OvaGetOption(OVA_SEL_CURRENT, 'f') != nullptr) ? "f" : "fD";
  const char *name   = (OvaGetArgc(OVA_SEL_CURRENT) > 1) ? OvaGetArgv(OVA_SEL_CURRENT, 1) : "";
  ULONG       hint   = ext->sup->s_first_ino;
  ULONG       rc;

  // A first-inode hint past the inodes the groups hold would skip every
  // file without a word: the search then starts where the first revision
  // fixed it, after the reserved inodes.
  if ((hint > ext->maxInode) && (OvaGetOption(OVA_SEL_CURRENT, 'F') == nullptr))
  {
    // A volume with fewer than 11 inodes starts at inode 1, so that the start never lies past the
    // end.
    hint = (ext->maxInode >= EXT_OLD_FIRST_INO) ? EXT_OLD_FIRST_INO : 1;
    OvPrint("EXT s_first_ino : %u, past the last inode %u: the search starts at inode %u\n",
            (ULONG)ext->sup->s_first_ino, ext->maxInode, hint);
  }
  // An explicit -F value replaces the hint, which serves only as the default.
  ULONG first = (ULONG)OvaOptionNum(OVA_SEL_CURRENT, 'F', "first inode", hint);

  if (qrnSlTableStatus(nullptr) != QRN_SLT_READY)
  {
    char slt[] = "slt 0 1 -v- -d-";

    // The build fills the name cache the name match needs.
    OvPrint("\nBuilding SLT for filename lookup, please wait ...   (or abort that using <Esc>)\n");
    (void)qrntMultiCommand(slt, 0, FALSE, FALSE, FALSE);
    // Esc may have ended the build; the abort state is cleared so that it does not stop the search
    // as well.
    OvCancelAbort();
  }
  OvPrint("\nQuick find '%s' Inodes matching %s%s%s\n", filter, ansi[14], (name[0] != 0) ? OvShown(name) : "any name",
          ansi[OV_ANSI_RESET]);
  // Describes the search that produced the list; an overlong name is cut to the size of the field.
  snprintf(qrna->fsPrivate.findDesc, sizeof(qrna->fsPrivate.findDesc), "%s Quick %s %s", qrnExtFsName(ext->sup), w, name);
  rc = qrnExtQuickFindInodes(OvaGetOption(OVA_SEL_CURRENT, 'v') != nullptr, first, filter, name);
  if ((rc == rc_ok) && (qrna->snlist != nullptr) && (qrna->snlist[0] != 0))
  {
    OvPrint("\nYou can use the 'list -f' or 'browse' command (key <F9>),\n"
            "to display/browse the found files, and copy/recover them.\n");
  }
  return rc;
}

// Entry point for a command typed in EXT mode. A word that matches nothing leaves rc at
// rc_cmd_unknown, which tells the caller it was not handled. Apart from the "?" help, words match
// in any letter case.
ULONG qrnExtCommand(ULN64, ULN64, char *, void *)
{
  const char        *w = OvaGetArgv(OVA_SEL_CURRENT, 0);
  ULONG              rc = rc_cmd_unknown;

  ENTER();
  if ((strcmp(w, "?") == 0) || (strcmp(w, "/?") == 0))
  {
    OvShowTxt((char **)qrna->modeHelp);
    RETURN(rc_ok);
  }
  // Both forms of super come before the null test because neither uses the superblock buffer, so
  // the raw sector can be displayed even when set-up found no superblock.
  if ((strcasecmp(w, "super") == 0) && (OvaGetOption(OVA_SEL_CURRENT, '?') != nullptr))
  {
    qrnSuperCmdUsage(w);
    rc = rc_ok;
  }
  else if (strcasecmp(w, "super") == 0)
  {
    char cmd[64];

    OvPrint("\nEXT2/3/4 superblock displayed as HEX dump and formatted ...\n");
    // Two commands joined by the current separator character. With 512-byte sectors and ';' as
    // separator this reads "H 0x02;t s".
    snprintf(cmd, sizeof(cmd), "H 0x0%llx%ct s",
             (unsigned long long)(EXT_SUPER_OFFSET / qrnExtBps()), qrna->separator[0]);
    rc = qrntMultiCommand(cmd, 0, FALSE, FALSE, TRUE);
  }
  else if (ext->sup == nullptr)
  {
    rc = rc_cmd_unknown;          // nothing below works without a superblock buffer
  }
  else if ((strcasecmp(w, "cl") == 0) || (strcasecmp(w, "bl") == 0))
  {
    rc = extBlock(w);
  }
  else if (strcasecmp(w, "ino") == 0)
  {
    rc = extIno(w);
  }
  else if (strcasecmp(w, "filefind") == 0)
  {
    rc = extFileFind(w);
  }
  else if (strcasecmp(w, "bg") == 0)
  {
    rc = extBg(w);
  }
  else if (strcasecmp(w, "bsl") == 0)
  {
    rc = extBsl(w);
  }
  else if (strcasecmp(w, "abg") == 0)
  {
    rc = extAbg(w);
  }
  else if (strcasecmp(w, "label") == 0)
  {
    // The label is handled in place in the superblock buffer. The field holds 16 bytes, so a name
    // of full length has no terminating zero.
    QRNSBLABEL l = {w, ext->sup->s_volume_name, 16, qrnExtWriteSuperBlocks};

    rc = extWritable() ? qrnSbLabelCommand(&l) : rc_st_mismatch;
  }
  else if (strcasecmp(w, "uuid") == 0)
  {
    // The test comes first so that extUuid does not work on a buffer that was never accepted as a
    // superblock.
    rc = extWritable() ? extUuid(w) : rc_st_mismatch;
  }
  RETURN(rc);
}
