// HFS+ mode set-up: the handler table, the volume header, the bitmap cache
// and the catalog header, the per-area set-up of the FDISK map and the
// identification of partition records.
#include "fs/hfs/hfs_mode.h"

#include "lib/args.h"
#include "lib/memory.h"
#include "lib/optvalue.h"
#include "lib/print.h"
#include "lib/strings.h"
#include "lib/trace.h"
#include "partition/diskinfo.h"
#include "partition/identify.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/readdisplay.h"
#include "store/sectorio.h"
#include "store/sizefmt.h"
#include "store/store.h"
#include "tools/modeclose.h"
#include "tools/slt.h"
#include "tools/sspace.h"

#include <cstring>

// Sets up an HFS+ volume as the active mode and takes it down again. qrnHfsInit installs the
// handlers, drops what the last volume left in the shared hfs record, and then works in stages:
// the header gives the geometry, the bitmap is opened with it, and the catalog follows only when
// the bitmap succeeded. An unusable header does not stop this, since hfsDefaults derives a
// geometry from the store's size. qrnHfsClose flushes the bitmap and releases the catalog and
// header, so that the next set-up starts empty.
static const char qrnHfsSectorTypes[] = {'s', (char)ST_HFS_STARTUP, (char)ST_HFS_BITMAP, (char)ST_HFS_EXTENTS,
                                         (char)ST_HFS_ATTRIB, (char)ST_HFS_UNUSED, (char)ST_HFS_INDEX,
                                         (char)ST_HFS_LEAF, (char)ST_HFS_MAP, (char)ST_HFS_HEADER, 'S', 0};

static const char *hfs_txt[] =
{
  "",
  "Active filesystem : HFS, specific commands are:",
  "",
  " BL              = Translate and display 'this' LSN as a block number",
  " BL block  [cmd] = Translate specified block-number to LSN, display using 'cmd'",
  " CATS Fid [name] = Catalog search for folder-CnID, [containing filename]",
  " FOLDER    [Fid] = Display Catalog directory data for specified folder CnID",
  " LABEL   [label] = Display/edit 255-char volume label in the Catalog file",
  " NODE            = Translate and display 'this' LSN as a Catalog-node number",
  " NODE cat-nodenr = Calculate LSN for a Catalog-node number, default display",
  " SUPER           = Display the filesystem SUPERBLOCK sector",
  "",
  nullptr
};

// Copied as a whole over the emptied handler table. Members not named here are zero, and the names
// must keep the order in which the struct declares them.
static const QRNFSHANDLERS hfsHandlers =
{
  .FsCommand        = qrnHfsCommand,
  .FsClose          = qrnHfsClose,
  .FsIdent          = qrnHfsIdent,
  .FsStype          = qrnHfsStype,
  .FsDisplay        = qrnHfsSectorContents,
  .FsAllocated      = qrnHfsAllocated,
  .FsFileInfo       = qrnHfsFileInfo,
  .FsGetAllocSpace  = qrnHfsGetAllocSpace,
  .FsFindPath       = qrnHfsFindPath,
  .FsMakeBrowseList = qrnHfsMakeBrowseList,
  .FsSltBuild       = qrnHfsSltBuild,
  .FsDispError      = qrnHfsDispError,
  .FsDisplayLsnInfo = qrnHfsDisplayLsnInfo,
  .FsFileSaveAs     = qrnHfsFileSaveAs,
  .FsAllocMap       = qrnHfsAllocMap,
  .FsCl2Lsn         = qrnHfsCl2Lsn,
  .FsLsn2Cl         = qrnHfsLsn2Cl,
};

static void hfsDefaults()
{
  ULONG  store = qrntGetDefaultStore();
  USHORT bps   = qrnHfsBps();

  // Assumes 4096-byte blocks: 512-byte sectors give 8 per block, and sectors of 4096 bytes or more
  // give 1. A store of 1000007 sectors then counts 125000 blocks, with the last 7 sectors left
  // outside.
  hfs->sectPerBlock  = (bps < 4096) ? 4096 / bps : 1;
  hfs->sectors       = qrntGetLogicalSize(store);
  hfs->blocks        = (ULONG)(hfs->sectors / hfs->sectPerBlock);
  hfs->blocksPerPage = bps * hfs->sectPerBlock * 8;
}

ULONG qrnHfsCatalogInit()
{
  USHORT bps = qrnHfsBps();
  ULONG  rc;

  ENTER();
  if ((hfs->sup == nullptr) || (hfs->sup->catalogFile.logicalSize == 0))
  {
    OvPrint("Catalog file has ZERO length!\n");
    RETURN(rc_invalid_data);
  }
  if ((rc = qrnHfsFork2Space(&hfs->sup->catalogFile, &hfs->catChunks, &hfs->catSpace)) != rc_ok)
  {
    RETURN(rc);
  }
  // A catalog without extents is no error here: catHdr stays null, which stands for no catalog.
  if (hfs->catChunks == 0)
  {
    RETURN(rc_ok);
  }
  // The node size is not known yet, so one sector is read first. The header record ends at byte 14
  // + 42 = 56, well inside it.
  BYTE *first = (BYTE *)OvAllocMemory(1, bps);

  if (first == nullptr)
  {
    RETURN(rc_alloc_error);
  }
  if ((rc = qrnSspaceReadFilePart(hfs->catChunks, hfs->catSpace, 0, 1, first)) != rc_ok)
  {
    OvFreeMemory(first);
    RETURN(rc);
  }
  ULONG size = hfsBtHeader(first)->nodeSize;

  OvFreeMemory(first);
  // A node is 512 bytes to 32 KiB and a whole number of sectors; any other
  // size would make every node address wrong.
  if ((size < 512) || (size > 32768) || (size % bps != 0))
  {
    OvPrint("Catalog node size : %u bytes is not usable, no catalog\n", (unsigned)size);
    RETURN(rc_invalid_data);
  }
  // Nodes of 8192 bytes on 512-byte sectors make 16 sectors per node, and node 0 is then read
  // again in full.
  hfs->nodeSize    = size;
  hfs->nodeSectors = size / bps;
  if ((hfs->catHdr = (BYTE *)OvAllocMemory(hfs->nodeSectors, bps)) == nullptr)
  {
    RETURN(rc_alloc_error);
  }
  if ((rc = qrnSspaceReadFilePart(hfs->catChunks, hfs->catSpace, 0, hfs->nodeSectors, hfs->catHdr)) != rc_ok)
  {
    OvFreeMemory(hfs->catHdr);
    hfs->catHdr = nullptr;
  }
  RETURN(rc);
}

// Runs at set-up as well as at close, so it leaves null pointers and zero sizes for the next
// volume instead of stale values.
static void hfsCatalogFree()
{
  qrnHfsForgetNodes();
  qrnSspaceForget(hfs->catSpace);
  OvFreeMemory(hfs->catSpace);
  OvFreeMemory(hfs->catHdr);
  hfs->catSpace    = nullptr;
  hfs->catChunks   = 0;
  hfs->catHdr      = nullptr;
  hfs->nodeSize    = 0;
  hfs->nodeSectors = 0;
}

ULONG qrnHfsInit(const char *)
{
  ULONG  store = qrntGetDefaultStore();
  USHORT bps   = qrnHfsBps();
  ULONG  rc    = rc_ok;

  ENTER();
  qrnEmptyHandlerTable();
  *qrnHandlerTable() = hfsHandlers;
  qrna->fsMode      = QRNFS_HFS;
  qrna->modeHelp    = hfs_txt;
  qrna->modeRecord  = hfs;
  qrna->modeTypes   = qrnHfsSectorTypes;
  // Byte 1024 is sector 2 with 512-byte sectors, but sector 0 with 2048 or 4096, where the header
  // lies inside the sector.
  qrna->rootSn      = HFS_SUPER_OFFSET / bps;
  qrna->DirtyStatus = QRN_DIRTY_UNKNOWN;
  nav.down          = HFS_SUPER_OFFSET / bps;
  (void)qrnHfsBitmapFlush(TRUE);
  hfsCatalogFree();
  OvFreeMemory(hfs->sup);
  hfs->autoParent = 2;
  hfs->sup = (S_HFS_SUPER *)qrnHfsGetSuperBlock(nullptr);
  if ((hfs->sup != nullptr) && (qrnIdentifySector(HFS_SUPER_OFFSET / bps, 0, (const BYTE *)hfs->sup) == 's') &&
      qrnHfsGeometry(hfs->sup))
  {
    qrntSetClusterSize(store, (USHORT)hfs->sectPerBlock);
    // Attribute bit 0x100 marks a volume that was unmounted cleanly. Without a usable header the
    // status stays unknown, as set above.
    qrna->DirtyStatus = (hfs->sup->attributes & 0x100) ? QRN_DIRTY_CLEAN : QRN_DIRTY_DIRTY;
    OvPrint("Number of files   : %10u   Directories: %10u\n", (unsigned)hfs->sup->fileCount,
            (unsigned)hfs->sup->folderCount);
    OvPrint("Size each  block  : %10u   Bytes, %u sectors/block\n", (unsigned)hfs->sup->blockSize,
            (unsigned)hfs->sectPerBlock);
    OvPrint("Blocks on volume  : %10u,  ", (unsigned)hfs->blocks);
    qrnSz64Bps("Size : ", hfs->sectors, bps, "\n");
  }
  else
  {
    OvPrint("Error reading HFS+ volume header at byte offset 1024, defaults used!\n");
    hfsDefaults();
    qrntSetClusterSize(store, (USHORT)hfs->sectPerBlock);
  }
  if ((hfs->blocks != 0) && (hfs->sectPerBlock != 0))
  {
    if ((rc = qrnHfsBitMapInit()) == rc_ok)
    {
      qrnSz64Bps("Bitmap sect range : ", hfs->bmSectors, bps, "\n");
      // catHdr is tested too, because qrnHfsCatalogInit also returns rc_ok for a catalog without
      // extents.
      if (((rc = qrnHfsCatalogInit()) == rc_ok) && (hfs->catHdr != nullptr))
      {
        const S_HFS_BTHDR *t = hfsBtHeader(hfs->catHdr);

        OvPrint("Catalog node size :%5hu bytes   Root Node : 0x%8.8x  CompareCase: %ssensitive\n",
                (USHORT)t->nodeSize, (ULONG)t->rootNode, (t->keyCompareType == HFS_CMP_FOLDING) ? "in" : "");
        OvPrint("      Btree depth :%4hu levels   NodeCount : 0x%8.8x  Free nodes : 0x%8.8x  Used:0x%8.8x\n",
                (USHORT)t->treeDepth, (ULONG)t->totalNodes, (ULONG)t->freeNodes, t->totalNodes - t->freeNodes);
      }
      OVA_OPTION *a = OvaGetOption(OVA_SEL_CURRENT, 'a');

      // The map is drawn when option 'a' is absent or affirmed, and not after a bitmap or catalog
      // error.
      if ((rc == rc_ok) && ((a == nullptr) || OvaOptionYes(OVA_SEL_CURRENT, 'a')))
      {
        (void)qrnHfsAllocMap(0, 0, (char *)"@", nullptr);
      }
    }
  }
  RETURN(rc);
}

ULONG qrnHfsClose(ULN64, ULN64, char *, void *)
{
  ULONG rc;

  ENTER();
  qrnSlTableReset();
  // The flush result is what the caller gets, while the clean-up goes on even when the flush
  // fails.
  rc = qrnHfsBitmapFlush(TRUE);
  hfsCatalogFree();
  OvFreeMemory(hfs->sup);
  // qrnHfsInit frees hfs->sup before it reads a new header, so a stale pointer left here would be
  // freed twice.
  hfs->sup = nullptr;
  (void)qrnCloseFileSystem();
  RETURN(rc);
}

