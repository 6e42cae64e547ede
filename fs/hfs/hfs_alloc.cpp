// HFS+ allocation: blocks and sectors, forks as sector spaces, the one-page
// cache of the allocation file, the allocation test and map, and the
// metadata entries of the sector lookup table.  The bitmap is only read.
#include "fs/hfs/hfs_mode.h"

#include "lib/memory.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "partition/allocgrid.h"
#include "partition/allocdisp.h"
#include "partition/allocmap.h"
#include "partition/snnumber.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/progress.h"
#include "store/sizefmt.h"
#include "store/store.h"
#include "tools/spacebuild.h"
#include "tools/slt.h"
#include "tools/sspace.h"

#include <cstring>

// The block number is scaled to a sector within the area first and then moved to its place on the
// disk.
ULONG qrnHfsCl2Lsn(ULN64 block, ULN64, char *, void *)
{
  return (ULONG)qrntAreaP2Disk(qrntGetDefaultStore(), block * hfs->sectPerBlock);
}

// The division rounds down, so every sector of a block gives the same number: with 8 sectors per
// block, area sectors 16 to 23 are all block 2. A block size of 0 sectors gives 0 instead of a
// division by zero.
ULONG qrnHfsLsn2Cl(ULN64 lsn, ULN64, char *, void *)
{
  return (hfs->sectPerBlock != 0) ? (ULONG)(qrntAreaD2Part(qrntGetDefaultStore(), lsn) / hfs->sectPerBlock) : 0;
}

// Builds the sector space from the eight extents inside the fork record; the first one with no
// blocks ends the list. An empty fork is rc_ok with *chunks 0 and *space NULL, so callers test the
// count as well as the result. The caller frees the space.
ULONG qrnHfsFork2Space(const S_HFS_FORK *fork, ULONG *chunks, S_SPACE **space)
{
  ULONG store = qrntGetDefaultStore();
  ULONG n     = 0;

  *chunks = 0;
  *space  = nullptr;
  if (fork->logicalSize == 0)
  {
    return rc_ok;
  }
  while ((n < 8) && (fork->extents[n].blockCount != 0))
  {
    n++;
  }
  QrnSpaceBuilder extents;

  for (ULONG i = 0; i < n; i++)
  {
    // Extents count in blocks, spaces in sectors: start block 10 with 3 blocks of 8 sectors
    // becomes area sector 80, 24 sectors long.
    extents.append({(LLONG)qrntAreaP2Disk(store, (ULN64)(ULN64)fork->extents[i].startBlock * hfs->sectPerBlock),
                    (ULN64)(ULN64)fork->extents[i].blockCount * hfs->sectPerBlock, 0, 0});
  }
  return extents.store(chunks, space);
}

// TRUE when the extents in the fork record cover fewer blocks than totalBlocks, or fewer bytes
// than logicalSize. Extents of 100 and 50 blocks against a totalBlocks of 200 give TRUE.
BOOL qrnHfsForkIncomplete(const S_HFS_FORK *fork)
{
  ULN64 held = 0;

  for (ULONG i = 0; (i < 8) && (fork->extents[i].blockCount != 0); i++)
  {
    held += fork->extents[i].blockCount;
  }
  return (held < fork->totalBlocks) ||
         (held * hfs->sectPerBlock * qrnHfsBps() < fork->logicalSize);
}

// Needs hfs->sup and the geometry set beforehand. bmSectors goes to 0 first and is set again only
// after page 0 has been read, so after a failure qrnHfsAllocated answers rc_psn_limit and the map
// treats the bitmap as unusable.
ULONG qrnHfsBitMapInit()
{
  ULONG rc;

  ENTER();
  hfs->bmSectors = 0;
  OvFreeMemory(hfs->bmBuf);
  if ((hfs->bmBuf = (BYTE *)OvAllocMemory(hfs->sectPerBlock, qrnHfsBps())) == nullptr)
  {
    RETURN(rc_alloc_error);
  }
  if ((hfs->sup == nullptr) || (hfs->sup->allocationFile.logicalSize == 0))
  {
    OvPrint("Bitmap allocation file has ZERO length!\n");
    RETURN(rc_invalid_data);
  }
  qrnSspaceForget(hfs->bmSpace);
  OvFreeMemory(hfs->bmSpace);
  if ((rc = qrnHfsFork2Space(&hfs->sup->allocationFile, &hfs->bmChunks, &hfs->bmSpace)) != rc_ok)
  {
    RETURN(rc);
  }
  // A first extent without blocks leaves rc at rc_ok but bmSectors at 0, which still means no
  // bitmap.
  if (hfs->bmChunks != 0)
  {
    if ((rc = qrnSspaceReadFilePart(hfs->bmChunks, hfs->bmSpace, 0, hfs->sectPerBlock, hfs->bmBuf)) == rc_ok)
    {
      // The number of volume sectors the bitmap can describe. A page is sectPerBlock sectors long
      // and each of its bits stands for sectPerBlock sectors, so the two cancel out: 16 bitmap
      // sectors of 512 bytes with 8 sectors per block are 2 pages of 32768 bits, or 16 * 32768 =
      // 524288 sectors.
      hfs->bmSectors = qrnSspaceSectors(FALSE, hfs->bmChunks, hfs->bmSpace) * hfs->blocksPerPage;
      hfs->bmDirty   = 0;
      hfs->bmPage    = 0;
    }
  }
  RETURN(rc);
}

// Returns 1 for a block in use and 0 for a free one; without a buffer or geometry a block counts
// as in use. position receives the byte offset within the cached page, not within the bitmap file.
ULONG qrnHfsBitmapCache(ULONG block, ULONG *position)
{
  if ((hfs->blocksPerPage == 0) || (hfs->bmBuf == nullptr))
  {
    return 1;
  }
  ULONG page = block / hfs->blocksPerPage;

  if (page != hfs->bmPage)
  {
    hfs->bmDirty = 0;
    (void)qrnSspaceReadFilePart(hfs->bmChunks, hfs->bmSpace, (ULN64)page * hfs->sectPerBlock, hfs->sectPerBlock,
                                hfs->bmBuf);
    hfs->bmPage = page;
  }
  // The highest bit of a byte is its first block. With 32768 blocks per page, block 32778 is bit
  // 10 of page 1: byte 1, mask 0x20.
  ULONG bit = block % hfs->blocksPerPage;

  if (position != nullptr)
  {
    *position = bit / 8;
  }
  return (hfs->bmBuf[bit / 8] & (0x80 >> (block % 8))) ? 1 : 0;
}

// Nothing goes to disk. With release the space and the page are dropped too, and the fields are
// reset because qrnHfsBitMapInit frees whatever bmBuf and bmSpace still hold.
ULONG qrnHfsBitmapFlush(BOOL release)
{
  hfs->bmDirty = 0;
  if (release)
  {
    qrnSspaceForget(hfs->bmSpace);
    OvFreeMemory(hfs->bmSpace);
    OvFreeMemory(hfs->bmBuf);
    hfs->bmSpace   = nullptr;
    hfs->bmChunks  = 0;
    hfs->bmBuf     = nullptr;
    hfs->bmPage    = 0;
    hfs->bmSectors = 0;
  }
  return rc_ok;
}

// Returns 0 for free, 1 for in use, and rc_psn_limit when the bitmap cannot answer for the sector.
ULONG qrnHfsAllocated(ULN64 lsn, ULN64, char *, void *)
{
  ULN64 sector = qrntAreaD2Part(qrntGetDefaultStore(), lsn);

  if ((hfs->bmBuf == nullptr) || (sector >= hfs->bmSectors) || (hfs->sectPerBlock == 0))
  {
    return rc_psn_limit;
  }
  // The last bitmap page can reach past the last block; sectors there count as in use.
  if (sector < hfs->sectors)
  {
    return qrnHfsBitmapCache((ULONG)(sector / hfs->sectPerBlock), nullptr);
  }
  return 1;
}

namespace
{
struct MapCtx
{
  BOOL usable;        // a bitmap to ask; without one every block is in use
};

// Both ends of the range are included. Going upwards keeps the one-page cache to one read per
// page.
ULN64 countBlocks(QRNMAPGRID *g, ULN64 first, ULN64 last, char *)
{
  const MapCtx *c    = static_cast<const MapCtx *>(g->ctx);
  ULN64         used = 0;

  for (ULN64 b = first; b <= last; b++)
  {
    // usable is asked first: after a failed set-up the page buffer can exist without ever having
    // been filled from the bitmap.
    if (!c->usable || qrnHfsBitmapCache((ULONG)b, nullptr))
    {
      used++;
      qrnMapGridUsed(g, b);
    }
    else
    {
      qrnMapGridFree(g, hfs->sectPerBlock);
    }
  }
  return used;
}

ULN64 blockLsn(QRNMAPGRID *, ULN64 block)
{
  return qrnHfsCl2Lsn(block, 0, nullptr, nullptr);
}

void mapFooter(QRNMAPGRID *g, USHORT bps)
{
  ULN64 total = g->items * hfs->sectPerBlock;
  ULN64 alloc = g->allocated * hfs->sectPerBlock;

  if (!((const MapCtx *)g->ctx)->usable)
  {
    // Image and clone must never skip data they cannot prove free.
    qrna->smartUse = 0;
    OvPrint("No usable allocation bitmap: every block counts as allocated\n");
  }
  else if (g->items != 0)
  {
    qrna->freeSectors = total - alloc;
    qrnSz64Bps("Unallocated sects : ", qrna->freeSectors, bps, " ");
    qrnSz64Bps("SmartUse ", qrna->smartUse, bps, "");
    OvPrint("=% 5.1lf%%\n", (double)qrna->smartUse * 100.0 / (double)total);
    qrnSz64Bps("Allocated sectors : ", alloc, bps, "");
    qrnSz64Bps("of total ", total, bps, "");
    OvPrint("=% 5.1lf%%\n", (double)g->allocated * 100.0 / (double)g->items);
  }
  // The smallest size ends after the last used block: if that is block 999 of 8 sectors in an area
  // starting at sector 0, minSize is 8000 and lastAllocated 7999. With no block in use, blocks 0
  // and 1 are still kept.
  ULN64 last = g->anyUsed ? g->lastUsed : 1;

  qrna->minSize       = qrnHfsCl2Lsn(last + 1, 0, nullptr, nullptr);
  qrna->lastAllocated = qrna->minSize - 1;
}
}  // namespace

// A missing bitmap does not stop the map, it only shows every block as used; a block size of 0
// sectors skips it. The result is rc_ok either way.
ULONG qrnHfsAllocMap(ULN64, ULN64, char *text, void *)
{
  MapCtx     ctx = {(hfs->bmBuf != nullptr) && (hfs->bmSectors != 0)};
  QRNMAPGRID g   = {.count = countBlocks, .lsnOf = blockLsn, .ctx = &ctx};
  QRNMAPRUN  r   = {.param = text, .items = hfs->blocks, .itemSectors = hfs->sectPerBlock, .bps = qrnHfsBps(),
                    .object = qrntStoreDpid(qrntGetDefaultStore()), .footer = mapFooter};

  ENTER();
  if (hfs->sectPerBlock != 0)
  {
    qrnMapGridRun(&g, &r);
  }
  RETURN(rc_ok);
}

ULONG qrnHfsSltBuild(ULN64, ULN64, char *, void *)
{
  USHORT bps = qrnHfsBps();
  ULN64  sup = HFS_SUPER_OFFSET / bps;

  ENTER();
  qrnSlTableAdd(hfs->sectors, ~0ULL, QRN_SLT_BEYOND, 0, 0, 0);
  qrnSlTableAdd(sup, 1, 's', ~0ULL, 0, 0);
  // With fewer than 2 sectors the subtraction below would wrap around to a huge sector number.
  if (hfs->sectors >= 2)
  {
    qrnSlTableAdd((ULN64)hfs->sectPerBlock * hfs->blocks - 2, 1, 's', ~0ULL, 0, 0);
  }
  if (hfs->sup != nullptr)
  {
    const struct { const S_HFS_FORK *fork; BYTE type; } files[] =
    {
      {&hfs->sup->startupFile, ST_HFS_STARTUP},   {&hfs->sup->allocationFile, ST_HFS_BITMAP},
      {&hfs->sup->extentsFile, ST_HFS_EXTENTS},   {&hfs->sup->attributesFile, ST_HFS_ATTRIB},
      {&hfs->sup->catalogFile, ST_HFS_UNUSED},
    };

    for (const auto &f : files)
    {
      ULONG    chunks = 0;
      S_SPACE *space  = nullptr;

      // An empty file succeeds with 0 chunks and adds no entry. The space is freed on each pass,
      // whether or not it was used.
      if ((qrnHfsFork2Space(f.fork, &chunks, &space) == rc_ok) && (chunks != 0))
      {
        (void)qrnSlTableSpaceAdd(chunks, space, f.type, sup, 0, 0);
      }
      OvFreeMemory(space);
    }
  }
  RETURN(rc_ok);
}

ULONG qrnHfsDispError(ULN64, ULN64, char *, void *)
{
  return rc_ok;
}
