// JFS mode: Init and Close through the handler table.
//
// Init only reads.  The primary superblock is compared with its copy while
// the copy's volatile fields (state, log device and serial) are cleared in
// the module's own buffer; the disk is not written.
#include "fs/jfs/jfs_mode.h"

#include "fs/jfs/jfs_bmap.h"
#include "fs/jfs/jfs_cache.h"
#include "fs/jfs/jfs_cmd.h"
#include "fs/jfs/jfs_dir.h"
#include "fs/jfs/jfs_ident.h"
#include "fs/jfs/jfs_save.h"
#include "fs/jfs/jfs_imap.h"
#include "fs/jfs/jfs_super.h"
#include "lib/args.h"
#include "lib/checksum.h"
#include "lib/memory.h"
#include "lib/optvalue.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/readdisplay.h"
#include "store/sectorio.h"
#include "store/sizefmt.h"
#include "store/store.h"
#include "tools/modeclose.h"
#include "tools/slt.h"

#include <cstring>

// Opens a JFS volume and closes it again. Init installs the handlers, takes a first size from the
// boot record, refines the geometry from the primary superblock, and then loads the block map and
// the two inode maps. The order matters, since each step reads what the previous ones left in the
// shared anchor, above all the sectors per block. There is one anchor, so one JFS volume is open
// at a time. Close writes back the block map before the state is released.
static QRNJFSANCHOR jfs_anchor = {0, 0, 0, 8, nullptr, 0xBEEFFACE, 0xDEADBEEF, {}, {}, nullptr, {}, 0, 0, 0, 0,
                                  nullptr};
// Identification and the inode maps reach the open volume through this pointer too.
QRNJFSANCHOR *jfs = &jfs_anchor;

// Zero-terminated, and given to the shared code as modeTypes. Each letter here has its text in
// jfsTypeTexts of jfs_ident.cpp, so a new type needs an entry in both. The casts are needed
// because values above 0x7F do not fit a signed char inside braces.
static const char qrnJfsSectorTypes[] =
{
  's', 'U', 'f', 'D', 'y', 'z', 'k', 'u', 'a', 'd', (char)0xC5, (char)0xC1, 'K', (char)0xED, (char)0xE9, 'v', 'w',
  'F', (char)0xF8, (char)0xD3, (char)0xEF, (char)0xCD, (char)0xC3, (char)0xCA, (char)0xC2, (char)0xE3, 0
};

// The closing nullptr ends the list, so new help lines go above it.
static const char *jfs_txt[] =
{
  "",
  "Active filesystem : JFS, specific commands are:",
  "",
  " \\path-spec       = find and show file/directory relative to root (FINDPATH)",
  " BL               = Translate and display 'this' LSN as a block number",
  " BL block  [cmd]  = Translate specified block-number to LSN, then execute 'cmd'",
  " BSCLEAR          = Reset bad block administration to ZERO bad blocks/sectors",
  " BSEXPORT         = Export JFS bad-block Inode-5c to Quarn (bad) Sectorlist",
  " BSIMPORT         = Import Quarn (bad) Sectorlist into JFS bad-block Inode-5c",
  " CA   [lsn][opt]  = Check Allocation integrity for (current) INODE lsn",
  " DELFIND  [name]  = Find deleted files, with name-info matching (partial) name",
  " DIRTY [d|c|m|#]  = Display/set DIRTY, CLEAN, MOUNT status or numeric value #",
  " QRNJFLDR  [img]  = Create compressed imagefile containing the JFS LDR sectors",
  " FILEFIND [name]  = Find normal files, with name-info matching (partial) name",
  " FINO  [fDyzgui]  = Search all or specified type of Inodes (f=file, D=directory)",
  " FIXBOOT          = Create JFS bootsector from superblock, template and p-table",
  " FIXJFLDR  [img]  = Replace the JFS bootloader on a bootable JFS partition",
  " FRAGFILES        = Search File Inode's for fragmented files  (internal nodes)",
  " IAG  [nr] [opt]  = Show details about Inode Allocation Group data structure",
  " INAG [inode-nr]  = Calculate LSN for aggregate Inode, or translate 'this' LSN",
  " INO              = Translate and display 'this' LSN as a Fileset1 INODE number",
  " INO   inode-nr   = Calculate LSN for a Fileset1 INODE number, default display",
  " IRS       [irs]  = Display/set 'Inode Recovery Signature' after (quick) FORMAT",
  " LABEL   [label]  = Display/edit 11/16-char volume label in bootsector/superblock",
  " SBVER [i|e|l|#]  = Display/set JFS version IBM, ECS, LINUX or numeric value #",
  " SUPER            = Display the filesystem SUPERBLOCK sector",
  " SYNC       1|2   = Sync superblock, copy from 1st or from 2nd instance",
  " UUID [[-u:]uuid] = Display or set a UUID string, dialog if no id specified",
  "",
  nullptr
};

// Init copies this table as a whole over the emptied handler table. Designated initializers must
// keep the order in which the members are declared.
static const QRNFSHANDLERS jfsHandlers =
{
  .FsCommand         = qrnJfsCommand,
  .FsClose           = qrnJfsClose,
  .FsIdent           = qrnJfsIdent,
  .FsStype           = qrnJfsStype,
  .FsDisplay         = qrnJfsDispl,
  .FsAllocated       = qrnJfsAllocated,
  .FsSetAlloc        = qrnJfsSetAlloc,
  .FsFileInfo        = qrnJfsFileInfo,
  .FsGetAllocSpace   = qrnJfsGetAllocSpace,
  .FsFindPath        = qrnJfsFindPath,
  .FsUpdateFileName  = qrnJfsUpdateFileName,
  .FsSetAltBrecLabel = qrnJfsSetAltBrecLabel,
  .FsMakeBrowseList  = qrnJfsMakeBrowseList,
  .FsSltBuild        = qrnJfsSltBuild,
  .FsNpBuild         = qrnJfsNpBuild,
  .FsDispError       = qrnJfsDispError,
  .FsFileSaveAs      = qrnJfsFileSaveAs,
  .FsAllocMap        = qrnJfsAllocMap,
  .FsCl2Lsn          = qrnJfsCl2Lsn,
  .FsLsn2Cl          = qrnJfsLsn2Cl,
};

// An option that was not given counts as no. The 'a' option in jfsBlockMap is the opposite, on
// unless it is switched off, and so does not use this helper.
static BOOL jfsOption(char code)
{
  return (OvaGetOption(OVA_SEL_CURRENT, code) != nullptr) && OvaOptionYes(OVA_SEL_CURRENT, code);
}

static void jfsZeroVolatile(S_JFSUP *sup)
{
  // These fields may differ between two sound copies. With them cleared, the checksums of both
  // sectors compare only the rest.
  sup->state     = 0;
  sup->logDev    = 0;
  sup->logSerial = 0;
}

// Geometry from the primary superblock; an unusable block size leaves the
// defaults, as if there were no superblock.
static BOOL jfsGeometry(const S_JFSUP *sup)
{
  // Has to come first, as the lines below divide by the physical block size and by the quotient.
  if (!qrnJfsUsableBlockSize(sup))
  {
    return FALSE;
  }
  // 4096-byte blocks on 512-byte sectors give 8. The block count comes from the sector count that
  // Init set before, rounded down, while volBlocks follows the size in the superblock.
  jfs->sectsPerBlock = sup->blockSize / sup->physBlockSize;
  jfs->blocks        = jfs->sectors / jfs->sectsPerBlock;
  jfs->volBlocks     = qrnJfsVolumeBlocks(sup->aggrSize);
  return TRUE;
}

// Compares the two superblocks and takes the geometry from the primary;
// usable tells whether it gave one.
static ULONG jfsSuperBlocks(ULONG display, BOOL *usable)
{
  ULONG  store = qrntGetDefaultStore();
  BYTE  *sec   = (BYTE *)jfs->sup;
  ULONG  c2raw = 0;
  ULONG  c2    = 0;
  ULONG  rc;
  BYTE   kind;

  // Both superblocks are read into the same buffer. The copy goes first and leaves only its two
  // checksums behind, so that the buffer ends up with the primary, which the rest of the mode
  // uses. A missing or unreadable copy is reported but does not stop the start.
  if (qrntReadLsn(store, JFS_LSN_SUPER2, 1, sec) != rc_ok)
  {
    OvPrint("Error reading 2nd JFS Super-block\n");
  }
  else if ((kind = qrnJfsSuperBlockKind(sec)) == 0)
  {
    OvPrint("No 2nd JFS Super-block found at 0x%2.2x\n", (ULONG)JFS_LSN_SUPER2);
  }
  else
  {
    // One sum over the sector as read, one with the volatile fields cleared. The first stays 0
    // when there is no copy, and the report below relies on that.
    c2raw = OvHpfsCheckSum(sec);
    jfsZeroVolatile(jfs->sup);
    c2 = OvHpfsCheckSum(sec);
    if (kind == 'U')
    {
      OvPrint("BAD signature on  : 2nd superblock at 0x%2.2x\n", (ULONG)JFS_LSN_SUPER2);
    }
  }
  // Only a failed read of the primary is an error. A sector that is no superblock returns rc_ok
  // with usable still FALSE, so Init goes on without the block map.
  if ((rc = qrntReadLsn(store, JFS_LSN_SUPER1, 1, sec)) != rc_ok)
  {
    OvPrint("Error reading 1st JFS Super-block\n");
    return rc;
  }
  if ((kind = qrnJfsSuperBlockKind(sec)) == 0)
  {
    OvPrint("No 1st JFS Super-block found at 0x%2.2x\n", (ULONG)JFS_LSN_SUPER1);
    return rc_ok;
  }
  if (kind == 'U')
  {
    OvPrint("BAD signature on  : 1st superblock at 0x%2.2x\n", (ULONG)JFS_LSN_SUPER1);
  }
  OvPrint("Superblocks read  : ");
  if (c2raw == 0)
  {
    OvPrint("1, 2nd copy unavailable\n");
  }
  else if (OvHpfsCheckSum(sec) == c2raw)
  {
    OvPrint("2, exactly equal, which is unusual\n");
  }
  else
  {
    // Clearing the fields for the second comparison changes the buffer that stays in use, so the
    // real values are kept and put back. Without that, the state test at the end would find every
    // such volume clean.
    S_JFSUP saved = *jfs->sup;

    jfsZeroVolatile(jfs->sup);
    if (OvHpfsCheckSum(sec) == c2)
    {
      OvPrint("2, identical, except Status & LogDev/Serial (%sOK%s)\n", ansi[10], ansi[OV_ANSI_RESET]);
    }
    else
    {
      OvPrint("2, with more differences than expected (%sSUSPICIOUS%s)\n", ansi[12], ansi[OV_ANSI_RESET]);
    }
    jfs->sup->state     = saved.state;
    jfs->sup->logDev    = saved.logDev;
    jfs->sup->logSerial = saved.logSerial;
  }
  if (!jfsGeometry(jfs->sup))
  {
    OvPrint("Superblock blocks : %u bytes of %u, not usable; no superblock used\n", (ULONG)jfs->sup->blockSize,
            (ULONG)jfs->sup->physBlockSize);
    return rc_ok;
  }
  const S_JFSUP *sup  = jfs->sup;
  ULN64 spb    = jfs->sectsPerBlock;
  // The log and the fsck work area lie outside the aggregate size, so their blocks are taken off
  // the volume size, converted to sectors.
  ULN64 extra  = (jfsPxdLen(sup->logPxd) + (ULN64)jfsPxdLen(sup->fsckPxd)) * spb;
  ULN64 expect = (jfs->sectors > extra) ? jfs->sectors - extra : 0;

  // Rounded down to a whole block. For 204805 sectors with 100 blocks of log and fsck area at 8
  // sectors each, 204005 are left and 204000 are expected.
  expect -= expect % spb;
  // The size lines appear in quiet mode too when the two sizes disagree.
  if ((display & 1) || (expect != sup->aggrSize))
  {
    qrnSz64Bps("Superblock #sects : ", sup->aggrSize, 512, "");
    OvPrint("  VolBlk : 0x%12.12llX = %llu\n", (unsigned long long)jfs->volBlocks, (unsigned long long)jfs->volBlocks);
  }
  if (expect != sup->aggrSize)
  {
    qrnSz64Bps("Calculated #sects : ", expect, 512, " (should be nearly equal to SB!)\n");
  }
  // Reached only with a usable superblock, after the saved state has been put back.
  qrna->DirtyStatus = (sup->state != 0) ? QRN_DIRTY_DIRTY : QRN_DIRTY_CLEAN;
  *usable = TRUE;
  return rc_ok;
}

// The fileset-1 super inode gives the format's inode stamp; it and the
// aggregate self inode give the two inode maps.
static ULONG jfsInodeMaps(ULONG display)
{
  ULONG store = qrntGetDefaultStore();
  // One buffer serves both inodes in turn, so everything needed from the first must be taken
  // before the second read.
  BYTE  sec[512];
  const S_JINODE *ino = (const S_JINODE *)sec;
  ULONG rc;

  // Trouble with the fileset inode is printed and passed over, so the aggregate map is still
  // built. Trouble reading or mapping the aggregate inode becomes the result.
  if (qrntReadLsn(store, JFS_LSN_FILESET1, 1, sec) != rc_ok)
  {
    OvPrint("Error reading Fileset-1 Inode, no auto Inode recognition!\n");
  }
  else if ((ino->fileset == 1) && (ino->number == 16))
  {
    char text[128];
    // The stamp is shown as a time in seconds, with the second part of JTIME set to 0.
    JTIME stamp = {ino->inoStamp, 0};

    // Identification accepts an inode that carries this stamp. Setting irs as well means it no
    // longer falls back on plausible dates.
    jfs->inoStamp = ino->inoStamp;
    jfs->irs      = ino->inoStamp;
    if (display & 1)
    {
      OvPrint("Filesystem Create : %s\n", qrnJfsTime2str(&stamp, text));
    }
    if ((rc = qrnJfsFsInodeAlloc(ino, &jfs->fs1Imap)) != rc_ok)
    {
      OvPrint("Fileset-1 Inode allocation RC: %u, filesystem seems damaged!\n", rc);
    }
    else
    {
      (void)qrnJfsIagSummary(display, "Fileset1 ", &jfs->fs1Imap);
    }
  }
  else
  {
    OvPrint("Invalid super Inode in Fileset-1, no auto Inode recognition!\n");
  }
  if ((rc = qrntReadLsn(store, JFS_LSN_AGGR_SELF, 1, sec)) != rc_ok)
  {
    OvPrint("Error reading Aggregate self Inode!\n");
    return rc;
  }
  // A wrong self inode is no error code: the aggregate map is simply not built by this call.
  if ((ino->fileset != 1) || (ino->number != 1))
  {
    OvPrint("Invalid self Inode for Aggregate, filesystem may be damaged!\n");
    return rc_ok;
  }
  // Its summary below is limited to the totals line; the IAG list is shown for the fileset only.
  if ((rc = qrnJfsFsInodeAlloc(ino, &jfs->aggrImap)) != rc_ok)
  {
    OvPrint("Aggregate Inode allocation RC: %u, filesystem seems damaged!\n", rc);
    return rc;
  }
  (void)qrnJfsIagSummary(display & 1, "Aggregate", &jfs->aggrImap);
  return rc_ok;
}

// Without a usable superblock there is no block size to read the map by.
static ULONG jfsBlockMap()
{
  ULONG rc = qrnJfsBitMapInit();

  if (rc != rc_ok)
  {
    return rc;
  }
  qrnSz64Bps("Bitmap sect range : ", jfs->bmSectors, 512, "  ");
  qrnSz64Bps("Freesp : ", jfs->freeSectors, 512, "\n");
  OVA_OPTION *a = OvaGetOption(OVA_SEL_CURRENT, 'a');

  // Without the option the map is shown; only an explicit no leaves it out, or a bitmap without
  // sectors.
  if ((jfs->bmSectors != 0) && ((a == nullptr) || OvaOptionYes(OVA_SEL_CURRENT, 'a')))
  {
    // The handler takes a plain char pointer, which a string literal cannot be passed as, hence
    // the local array.
    char param[] = "@";

    (void)qrnJfsAllocMap(0, 0, param, nullptr);
  }
  return rc_ok;
}

ULONG qrnJfsInit(const char *)
{
  ULONG  store   = qrntGetDefaultStore();
  // Bit 0 asks for the totals and bit 1 for the IAG list. 'q' is tested first and wins over 'v'.
  ULONG  display = jfsOption('q') ? 0 : (jfsOption('v') ? 3 : 1);
  ULONG  rc      = rc_ok;
  BOOL   sized   = (qrntGetSectorSize(store) == 512);
  BOOL   usable  = FALSE;

  ENTER();
  // runs kept from a volume before this one, whose store number may be ours
  qrnJfsForgetNodes();
  // Emptied before the copy and before the first read, so the handlers of another file system are
  // gone even if the start fails further on.
  qrnEmptyHandlerTable();
  *qrnHandlerTable() = jfsHandlers;
  qrna->fsMode     = QRNFS_JFS;
  qrna->modeHelp   = jfs_txt;
  qrna->modeRecord = jfs;
  qrna->modeTypes  = qrnJfsSectorTypes;
  qrna->rootSn     = JFS_LSN_SUPER1;
  if (qrna->boot != nullptr)
  {
    (void)qrnJfsBootSectorDetails(qrna->boot);
  }
  // Back to the default of 8, since the anchor may still hold the block size of an earlier volume;
  // only a usable superblock changes it.
  jfs->sectsPerBlock = 8;
  jfs->sectors       = qrnJfsBootSectors(qrna->boot, TRUE);
  // The buffer of an earlier start is released before its pointer is overwritten.
  OvFreeMemory(jfs->sup);
  if ((jfs->sup = (S_JFSUP *)OvAllocMemory(1, 512)) == nullptr)
  {
    rc = rc_alloc_error;
  }
  else if (!sized)
  {
    // Every fixed place of the layout is a 512-byte sector number.
    OvPrint("Sector size %u   : JFS positions assume 512-byte sectors, no superblock used\n",
            (ULONG)qrntGetSectorSize(store));
  }
  else
  {
    rc = jfsSuperBlocks(display, &usable);
  }
  // Set after the superblocks, so the store gets the final block size, or the default 8 when none
  // was usable.
  qrntSetClusterSize(store, (USHORT)jfs->sectsPerBlock);
  if (display & 1)
  {
    qrnSz64Bps("Bootsector #sects : ", jfs->sectors, 512, "");
    OvPrint("  Blocks : 0x%12.12llX = %llu\n", (unsigned long long)jfs->blocks, (unsigned long long)jfs->blocks);
    qrnSizeBps("Sectors per block : ", jfs->sectsPerBlock, 512, "\n");
  }
  // The block map needs the geometry of a usable superblock. The inode maps below do not ask for
  // one, only for 512-byte sectors and no error so far.
  if ((rc == rc_ok) && usable)
  {
    rc = jfsBlockMap();
  }
  if ((rc == rc_ok) && sized && (jfs->sup != nullptr))
  {
    rc = jfsInodeMaps(display);
  }
  // Eight entries per used inode plus a base of 1000: 5000 used inodes give 41000, and a volume
  // without a fileset map still gets 1000.
  qrna->sltSizeHint = jfs->fs1Imap.usedInodes * 8 + 1000;
  nav.up   = JFS_LSN_AGGR_SELF;
  nav.xtra = JFS_LSN_SUPER2;
  // An error code does not undo the start: handlers, help and navigation stay set.
  RETURN(rc);
}

ULONG qrnJfsClose(ULN64, ULN64, char *, void *)
{
  ULONG rc;

  ENTER();
  qrnSlTableReset();
  // The flush must run while the bitmap state still exists. Its code becomes the result of the
  // close, but the release and the close below go ahead whatever it is.
  rc = qrnJfsBitmapFlush(TRUE);
  qrnJfsReleaseState(TRUE);
  (void)qrnCloseFileSystem();
  RETURN(rc);
}
