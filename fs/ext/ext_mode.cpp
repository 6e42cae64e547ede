// EXT mode: set-up with the descriptor sums and the clean/dirty check,
// close, and the sector identification and display handlers.
#include "fs/ext/ext_mode.h"

#include "lib/args.h"
#include "lib/memory.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "partition/identify.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/readdisplay.h"
#include "store/sectorio.h"
#include "partition/bootsec_display.h"
#include "store/sizefmt.h"
#include "store/store.h"
#include "tools/modeclose.h"
#include "tools/slt.h"
#include "tools/sspace.h"

#include <cstring>

// One letter per sector type, the same set as in the table of qrnExtStype. A new type has to be
// entered in both, or it has no text there.
static const char qrnExtSectorTypes[] = "sSdfDE\xC2\xCB\xE3\xEB\xCD\xED\xE9\xB1\xB2\xB3\xC1\xE1\xEA\xFA";

static const char *ext_txt[] =
{
  "",
  "Active filesystem : EXT2/3/4, specific commands are:",
  "",
  " \\path-spec       = find and show file/directory relative to root (FINDPATH)",
  " ABG              = Display filesystem ALLOC map, with one line per blockgroup",
  " BG group | *     = Display group info and block-bitmap for one or all groups",
  " BL               = Translate and display 'this' LSN as a block number",
  " BL block  [cmd]  = Translate specified block-number to LSN, display using 'cmd'",
  " BSL  [-f]        = Display Sparse-Super blockgroup# table, location of backup",
  " FILEFIND [name]  = Find normal files, with name-info matching (partial) name",
  " INO  [-v][ino#]  = Calculate sector+index for Inode, display contents [verbose]",
  " LABEL   [label]  = Display/edit 16-char volume label in the superblock",
  " SUPER            = Display the filesystem SUPERBLOCK sector",
  " UUID [[-u:]uuid] = Display or set a UUID string, dialog if no id specified",
  "",
  nullptr
};

// The first block of a directory: "." and ".." at their fixed places.
static BOOL extIsDirectoryBlock(const BYTE *s)
{
  // Record length of "..", whose entry starts at byte 12. It is 12 when more entries follow and
  // the rest of the block when ".." is the last: 4096 - 12 = 4084.
  USHORT second = qrnLe16(s + 16);

  return (qrnLe16(s + 4) == 12) && (s[6] == 1) && (s[7] == 2) && (s[8] == '.') && (s[9] == 0) &&
         (s[18] == 2) && (s[19] == 2) && (s[20] == '.') && (s[21] == '.') && (s[22] == 0) &&
         ((second == 12) || (second == (USHORT)(ext->blockSize - 12)));
}

// Tries the sector's content first and its place among the inodes last. If nothing fits, the type
// is 'H' and the result rc_pending, so the caller can tell a fallback from a match.
ULONG qrnExtIdent(ULN64 lsn, ULN64 info, char *type, void *sector)
{
  const BYTE *s = (const BYTE *)sector;

  if (extIsDirectoryBlock(s))
  {
    *type = 'd';
    return rc_ok;
  }
  if (qrnExtIsSuperBlock(s))
  {
    *type = 's';
    return rc_ok;
  }
  // Only a sector of 2048 bytes or more holds boot area and superblock together; on smaller ones
  // the superblock starts a sector and the test before has found it.
  if ((qrnExtBps() >= 2048) && qrnExtIsSuperBlock(s + EXT_SUPER_OFFSET))
  {
    *type = 'S';
    return rc_ok;
  }
  ULONG index = qrnExtInfoIndex(info);

  // The order matters: inodeSize is tested before it divides, and the index is kept inside the
  // sector before it is used as an offset. Index 0 is not tried as an inode, so such a sector
  // falls through to 'H'.
  if ((index != 0) && (ext->inodeSize != 0) && (index < qrnExtBps() / ext->inodeSize) &&
      (qrnExtLsnIndex2Inode(lsn, index) != 0))
  {
    // The top four mode bits hold the file type, and 0x4000 is a directory. Everything else, links
    // and devices included, is given 'f'.
    const S_EXT_INODE *in = (const S_EXT_INODE *)(s + index * ext->inodeSize);

    *type = ((in->i_mode & 0xF000) == 0x4000) ? 'D' : 'f';
    return rc_ok;
  }
  *type = 'H';
  return rc_pending;
}

// Writes the text for a type letter. Each text is 17 characters, so the caller's buffer needs at
// least 18 bytes; for an unknown letter it is left untouched.
static ULONG qrnExtStype(ULN64, ULN64, char *type, void *text)
{
  static const struct
  {
    BYTE        letter;
    const char *text;
  } types[] =
  {
    {'s', "EXT superblock   "}, {'S', "EXT boot+superblk"}, {'d', "Directory block  "}, {'f', "File Inode       "},
    {'D', "Directory Inode  "}, {'E', "Ext-Attrib block "}, {0xC2, "BACKUP Superblock"}, {0xCB, "Group Descr-Table"},
    {0xE3, "BACKUP GD-Table  "}, {0xEB, "GDT Reserved area"}, {0xCD, "BlockAlloc Bitmap"},
    {0xED, "InodeAlloc Bitmap"}, {0xE9, "Inode Table      "}, {0xB1, "BlockIndirectLvl1"},
    {0xB2, "BlockIndirectLvl2"}, {0xB3, "BlockIndirectLvl3"}, {0xC1, "AllocExtent Index"},
    {0xE1, "AllocExtent Leaf "}, {0xEA, "Journaling File  "}, {0xFA, "ResizeInformation"},
  };
  BYTE t = (BYTE)*type;

  // The first pass takes the letter as it is, the second with its high bit set: 'M' (0x4D) is not
  // in the table, becomes 0xCD and finds the block bitmap.
  for (int pass = 0; pass < 2; pass++)
  {
    for (const auto &e : types)
    {
      if (e.letter == t)
      {
        strcpy((char *)text, e.text);
        return rc_ok;
      }
    }
    // The plain forms of the high-bit letters name the same areas.
    if (strchr("sSDE", t & 0x7F) != nullptr)
    {
      // These letters have a plain entry of their own, so no second pass is made for them. A zero
      // byte ends here too, as strchr also matches the terminator.
      break;
    }
    t |= 0x80;
  }
  return rc_pending;
}

// Shows only directory blocks and the two superblock forms; for any other type rc_pending leaves
// the display to the caller.
static ULONG qrnExtDispl(ULN64 psn, ULN64, char *type, void *sector)
{
  const BYTE *s = (const BYTE *)sector;

  if ((*type == 'd') && (ext->sup != nullptr))
  {
    // The directory is shown from its sector number, not from the buffer passed in, and this needs
    // a loaded superblock.
    return qrnExtShowDirectory(qrnDispPsn2Lsn(psn));
  }
  if (*type == 's')
  {
    qrnExtSuperBlock(s, TRUE);
    return rc_ok;
  }
  if ((*type == 'S') && (qrnExtBps() >= 2048))
  {
    const char *name = qrnExtFsName((const S_EXT_SUPER *)(s + EXT_SUPER_OFFSET));

    // The boot signature decides only whether the boot record is shown as well; the superblock is
    // displayed in both cases.
    if ((s[510] == 0x55) && (s[511] == 0xAA))
    {
      OvPrint("\n%s Combined Boot+Superblock, with boot signature, BOOTRECORD contents:\n\n", name);
      (void)qrnBootSector(s);
    }
    else
    {
      OvPrint("\n%s Combined Boot+Superblock, WITHOUT bootcode present, superblock only.\n\n", name);
    }
    qrnExtSuperBlock(s + EXT_SUPER_OFFSET, TRUE);
    return rc_ok;
  }
  return rc_pending;
}

// Copied as a whole into the active table by qrnExtInit. A handler not named here is null in the
// copy.
static const QRNFSHANDLERS extHandlers =
{
  .FsCommand        = qrnExtCommand,
  .FsClose          = qrnExtClose,
  .FsIdent          = qrnExtIdent,
  .FsStype          = qrnExtStype,
  .FsDisplay        = qrnExtDispl,
  .FsAllocated      = qrnExtAllocated,
  .FsFileInfo       = qrnExtFileInfo,
  .FsGetAllocSpace  = qrnExtGetAllocSpace,
  .FsFindPath       = qrnExtFindPath,
  .FsMakeBrowseList = qrnExtMakeBrowseList,
  .FsSltBuild       = qrnExtSltBuild,
  .FsNpBuild        = qrnExtNpBuild,
  .FsDisplayLsnInfo = qrnExtDisplayLsnInfo,
  .FsFileSaveAs     = qrnExtFileSaveAs,
  .FsAllocMap       = qrnExtAllocMap,
  .FsCl2Lsn         = qrnExtCl2Lsn,
  .FsLsn2Cl         = qrnExtLsn2Cl,
};

// Sets DirtyStatus. The descriptors and both bitmap caches must be ready, because the comparison
// goes through every group's bitmap.
static void extCleanCheck()
{
  USHORT state = ext->sup->s_state;

  // State 1 is the mark of a clean unmount, and only then is the costlier comparison made. Any
  // other state is already dirty, whatever the bitmaps say.
  if (state == 1)
  {
    ULN64 diff = 0;

    for (ULONG g = 0; g < ext->groups; g++)
    {
      (void)qrnExtShowBgBitmap(g, 0, nullptr, nullptr, &diff);
    }
    if (diff != 0)
    {
      OvPrint("Filesystem %sDIRTY%s  : Groups/Bitmap alloc difference: %llu blocks ", ansi[12],
              ansi[OV_ANSI_RESET], (unsigned long long)diff);
      ULN64 sectors = diff * ext->sectsPerBlock;

      // The size helper is given a 32-bit count, so a larger number of sectors is shown as the
      // maximum instead of wrapping to a small one.
      qrnSizeXiB("(", (sectors > 0xFFFFFFFFULL) ? 0xFFFFFFFFU : (ULONG)sectors, qrnExtBps(), ")\n");
      qrna->DirtyStatus = QRN_DIRTY_DIRTY;
    }
    else
    {
      OvPrint("Filesystem CLEAN  : No Groups/Bitmap alloc difference and status OK\n");
      qrna->DirtyStatus = QRN_DIRTY_CLEAN;
    }
  }
  else
  {
    OvPrint("Filesystem %sDirty%s  : As set in the superblock status: %hu\n", ansi[12], ansi[OV_ANSI_RESET], state);
    qrna->DirtyStatus = QRN_DIRTY_DIRTY;
  }
}

// Brings ext back to the state without a volume, for both set-up and close. Pointers are cleared
// along with their memory, so a repeated reset or a later test for null does not meet freed
// blocks.
static void extReset()
{
  OvFreeMemory(ext->sup);
  OvFreeMemory(ext->gdTable);
  (void)qrnExtBlkBitmapFlush(TRUE);
  (void)qrnExtInoBitmapFlush(TRUE);
  qrnExtFreeNames();
  qrnExtForgetLinks();
  qrnExtForgetInodeTables();
  OvFreeMemory(ext->dirSpace);
  ext->dirSpace  = nullptr;
  ext->dirChunks = 0;
  ext->sup       = nullptr;
  ext->gdTable   = nullptr;
  ext->blkBitmap = nullptr;
  // Not 0, because 0 is a valid group number and would look like a bitmap already loaded.
  ext->blkGroup  = 0xFFFFFFFF;
  ext->sectors   = 0;
  ext->blocks    = 0;
  ext->groups    = 0;
  ext->gdtBlocks = 0;
  ext->perGroup  = 0;
  ext->inodeSize = 0;
  ext->firstData = 0;
  // Default list of groups with a superblock copy; qrnExtInit replaces it for volumes that name
  // their own two groups.
  ext->sbCount   = 37;
  ext->sbGroups  = ext_sstable;
  ext->everyGroup = FALSE;
  ext->clusterRatio = 1;
}

// Installs the handlers, drops the old volume's state, then loads superblock, geometry,
// descriptors and bitmaps, each step relying on the one before. A volume without a usable
// superblock still opens, on default figures and with rc_ok; only a failed allocation is returned
// as an error.
ULONG qrnExtInit(const char *)
{
  ULONG  store = qrntGetDefaultStore();
  USHORT bps   = qrnExtBps();
  ULONG  flags = 0;
  ULONG  rc    = rc_ok;
  BOOL   accepted = FALSE;

  ENTER();
  // The values are the flags of qrnExtGroupDescriptors: 0 with option q, 1 for totals, 3 with
  // option v for the line per group too.
  if (OvaGetOption(OVA_SEL_CURRENT, 'q') == nullptr)
  {
    OvPrint("\n");
    flags = (OvaGetOption(OVA_SEL_CURRENT, 'v') != nullptr) ? 3 : 1;
  }
  // Emptied before the copy, so that nothing of the previous mode remains in the table.
  qrnEmptyHandlerTable();
  *qrnHandlerTable() = extHandlers;
  qrna->fsMode     = QRNFS_EXT;
  qrna->modeHelp   = ext_txt;
  qrna->modeRecord = ext;
  qrna->modeTypes  = qrnExtSectorTypes;
  // Sector that holds byte 1024: 2 with 512-byte sectors, 0 with 4096-byte ones.
  qrna->rootSn     = EXT_SUPER_OFFSET / bps;
  qrna->DirtyStatus = QRN_DIRTY_UNKNOWN;
  // Has to come before the superblock is read, since the reset frees ext->sup and clears what
  // geometry is about to fill.
  extReset();
  ext->sup = (S_EXT_SUPER *)qrnExtGetSuperBlock(nullptr);
  if ((ext->sup != nullptr) && qrnExtIsSuperBlock((const BYTE *)ext->sup))
  {
    if (qrnExtGeometry(bps))
    {
      accepted = TRUE;
    }
    else if (ext->sup->s_feature_ro_compat & EXT_RO_BIGALLOC)
    {
      // Taken out for the message only. The shift is limited to 32, so a damaged value still
      // prints a defined number.
      ULONG log = ext->sup->s_log_cluster_size;

      OvPrint("EXT bigalloc      : block size %u, cluster size %llu, %u blocks and %u clusters per group, "
              "first data block %u: these do not fit together\n", 1024U << ext->sup->s_log_block_size,
              (unsigned long long)(1024ULL << ((log < 32) ? log : 32)), (ULONG)ext->sup->s_blocks_per_group,
              (ULONG)ext->sup->s_clusters_per_group, (ULONG)ext->sup->s_first_data_block);
    }
    else
    {
      OvPrint("EXT geometry      : block size %u, %u blocks per group, descriptor size %u: "
              "not usable on %hu-byte sectors\n", 1024U << ext->sup->s_log_block_size,
              (ULONG)ext->sup->s_blocks_per_group, ext->gdSize, bps);
    }
  }
  if (accepted)
  {
    // Without the sparse feature every group carries a superblock copy. The newer form below
    // overrides this with exactly two groups taken from the superblock.
    ext->everyGroup = !(ext->sup->s_feature_ro_compat & EXT_RO_SPARSE_SUPER);
    if (ext->sup->s_feature_compat & EXT_COMPAT_SPARSE2)
    {
      ext->backupBgs[0] = ext->sup->s_backup_bgs[0];
      ext->backupBgs[1] = ext->sup->s_backup_bgs[1];
      ext->sbCount      = 2;
      ext->sbGroups     = ext->backupBgs;
      ext->everyGroup   = FALSE;
    }
    if ((rc = qrnExtGroupDescriptors(flags)) != rc_ok)
    {
      OvPrint("Error reading Group descriptors in 1st group\n");
      // An unreadable table does not stop the mode: the superblock stays usable and lookups of a
      // group give nullptr. Only lack of memory is passed on.
      rc = (rc == rc_alloc_error) ? rc : rc_ok;
    }
    else
    {
      OvPrint("Group Descr. size : %2u bytes, in %u blocks, for %u groups\n", ext->gdSize, ext->gdtBlocks, ext->groups);
      if ((qrnExtBlkBitMapInit() != rc_ok) || (qrnExtInoBitMapInit() != rc_ok))
      {
        rc = rc_alloc_error;
      }
      else
      {
        extCleanCheck();
      }
    }
  }
  else
  {
    OvPrint("Error reading 1st EXT Super-block at byte offset 1024, defaults used!\n");
    // Also reached when a genuine superblock was refused by qrnExtGeometry, so ext->sup may be set
    // here. These figures overwrite whatever geometry had stored.
    ext->blockSize     = 4096;
    ext->sectsPerBlock = (bps <= 4096) ? 4096 / bps : 1;
    ext->sectors       = qrntGetLogicalSize(store);
    ext->blocks        = ext->sectors / ext->sectsPerBlock;
    // A bitmap block of 4096 bytes maps 32768 blocks, hence the group size. The added 1 keeps the
    // count above 0 on a tiny store.
    ext->groups        = (ULONG)(ext->blocks / 32768 + 1);
    ext->inodeSize     = 0;
  }
  // Number of inodes over all groups, such as 8192 * 100 = 819200. It is 0 when inodes cannot be
  // used, either by geometry's mark or by the defaults.
  ext->maxInode = ((ext->sup != nullptr) && (ext->inodeSize != 0))
                ? (ULONG)((ULN64)ext->sup->s_inodes_per_group * ext->groups) : 0;
  // The store's cluster is the EXT block, with bigalloc too; clusterRatio plays no part here.
  qrntSetClusterSize(store, (USHORT)ext->sectsPerBlock);
  RETURN(rc);
}

// Drops the sector lookup table and the EXT state before the general close. The four arguments
// only fit the handler's signature.
ULONG qrnExtClose(ULN64, ULN64, char *, void *)
{
  ENTER();
  qrnSlTableReset();
  extReset();
  (void)qrnCloseFileSystem();
  RETURN(rc_ok);
}
