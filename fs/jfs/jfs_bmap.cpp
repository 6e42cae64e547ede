// The JFS block map.  One dmap page is cached; a changed page is written
// back before another one is read, and a page that could not be written
// stays marked changed so that its changes are not silently dropped.
#include "fs/jfs/jfs_bmap.h"
#include "fs/jfs/jfs_cache.h"
#include "fs/jfs/jfs_dir.h"

#include "fs/jfs/jfs_mode.h"
#include "fs/jfs/jfs_space.h"
#include "lib/memory.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "partition/allocdisp.h"
#include "partition/allocgrid.h"
#include "partition/allocmap.h"
#include "partition/snnumber.h"
#include "store/anchor.h"
#include "store/geometry.h"
#include "store/progress.h"
#include "store/sectorio.h"
#include "store/sizefmt.h"
#include "store/store.h"
#include "tools/diskcount.h"

#include <cstring>
#include <initializer_list>

// Looks up and changes the in-use state of JFS blocks through one cached dmap page in the shared
// jfs state, and sets that state up and tears it down for an area. qrnJfsAreaInit derives block
// and volume size from the superblock before it loads the map. Lookups, changes and the drawn map
// all go through qrnJfsBitmapCache, which swaps pages on demand. A change stays in memory until a
// flush, so qrnJfsAreaClose flushes before it frees.
constexpr ULONG JFS_NO_DMAP = 0xFFFFFFFF;       // dmapIndex when no page is cached

// Falls back to 8 so that the divisions by this value never meet a zero.
static ULONG jfsSpb()
{
  return (jfs->sectsPerBlock != 0) ? jfs->sectsPerBlock : 8;
}

ULONG qrnJfsCl2Lsn(ULN64 block, ULN64, char *, void *)
{
  return (ULONG)(block * jfsSpb());
}

ULONG qrnJfsLsn2Cl(ULN64 lsn, ULN64, char *, void *)
{
  return (ULONG)(lsn / jfsSpb());
}

// Copies wmap over pmap before writing, so both maps agree on disk. With release the buffer goes
// even when the write failed, and the return code is then the only sign of the lost changes.
ULONG qrnJfsBitmapFlush(BOOL release)
{
  ULONG rc = rc_ok;

  ENTER();
  if ((jfs->dmapDirty != 0) && (jfs->dmapBuf != nullptr) && (jfs->dmapIndex != JFS_NO_DMAP))
  {
    S_DMAP *d = (S_DMAP *)jfs->dmapBuf;

    memcpy(d->pmap, d->wmap, sizeof(d->pmap));
    rc = qrnSspaceWriteFilePart(jfs->bmapSpace.chunks, jfs->bmapSpace.space, jfsDmapRsn(jfs->dmapIndex),
                                JFS_PAGE / 512, jfs->dmapBuf);
    if (rc == rc_ok)
    {
      jfs->dmapDirty = 0;
    }
  }
  if (release)
  {
    qrnJfsFreeSpace(&jfs->bmapSpace);
    OvFreeMemory(jfs->dmapBuf);
    jfs->dmapBuf   = nullptr;
    jfs->dmapIndex = 0;
    jfs->dmapDirty = 0;
    jfs->bmSectors = 0;
  }
  RETURN(rc);
}

// A page covers 8192 blocks in 256 words of 32 bits, highest bit first: block 10000 is on page 1,
// word 56 (312 % 256), mask 0x00008000. A block that cannot be looked up counts as in use; only
// the -1 in *word tells it from a block that really is.
ULONG qrnJfsBitmapCache(ULN64 block, int *word)
{
  ULN64 d = block >> 13;

  if (word != nullptr)
  {
    *word = -1;
  }
  if ((block >= jfs->volBlocks) || (jfs->dmapBuf == nullptr) || (d >= JFS_NO_DMAP))
  {
    return 1;
  }
  if (d != jfs->dmapIndex)
  {
    if (qrnJfsBitmapFlush(FALSE) != rc_ok)
    {
      return 1;
    }
    if (qrnSspaceReadFilePart(jfs->bmapSpace.chunks, jfs->bmapSpace.space, jfsDmapRsn(d), JFS_PAGE / 512,
                              jfs->dmapBuf) != rc_ok)
    {
      // The failed read may have overwritten part of the buffer, so no page counts as cached and
      // the next lookup reads afresh.
      jfs->dmapIndex = JFS_NO_DMAP;
      return 1;
    }
    jfs->dmapIndex = (ULONG)d;
  }
  const S_DMAP *p = (const S_DMAP *)jfs->dmapBuf;
  ULONG         w = (ULONG)((block >> 5) % 256);

  if (word != nullptr)
  {
    *word = (int)w;
  }
  return (p->wmap[w] & (0x80000000U >> (block % 32))) ? 1 : 0;
}

ULONG qrnJfsSetBlock(ULN64 block, BOOL inUse)
{
  int   w;
  ULONG used = qrnJfsBitmapCache(block, &w);

  if (w < 0)
  {
    return rc_psn_limit;
  }
  S_DMAP *p   = (S_DMAP *)jfs->dmapBuf;
  ULONG   bit = 0x80000000U >> (block % 32);

  // nfree moves only when the bit really changes, and stays between 0 and nblocks, so repeating a
  // call does not skew the count.
  if (inUse && !used)
  {
    if (p->nfree > 0)
    {
      p->nfree -= 1;
    }
    p->wmap[w] |= bit;
  }
  else if (!inUse && used)
  {
    if (p->nfree < p->nblocks)
    {
      p->nfree += 1;
    }
    p->wmap[w] &= ~bit;
  }
  jfs->dmapDirty = 1;
  return rc_ok;
}

ULONG qrnJfsAllocated(ULN64 lsn, ULN64, char *, void *)
{
  ULN64 rel = qrntAreaD2Part(qrntGetDefaultStore(), lsn);

  if ((jfs->dmapBuf == nullptr) || (rel >= jfs->bmSectors))
  {
    return rc_psn_limit;
  }
  // Sectors that the map covers but that lie past the filesystem's end count as in use.
  if (rel >= jfs->sectors)
  {
    return 1;
  }
  return qrnJfsBitmapCache(rel / jfsSpb(), nullptr);
}

ULONG qrnJfsSetAlloc(ULN64 lsn, ULN64, char *set, void *)
{
  if ((jfs->dmapBuf == nullptr) || (lsn >= jfs->bmSectors))
  {
    return rc_psn_limit;
  }
  // Any non-null set marks the whole block holding lsn as in use, and null frees it; the text is
  // not read.
  return qrnJfsSetBlock(lsn / jfsSpb(), set != nullptr);
}

ULONG qrnJfsBitMapInit()
{
  ULONG store = qrntGetDefaultStore();
  BYTE  sec[512];
  ULONG rc;

  ENTER();
  // While this is 0, qrnJfsAllocated and qrnJfsSetAlloc refuse every sector, which is the state
  // left behind if a step before the map size is known fails.
  jfs->bmSectors = 0;
  qrnJfsFreeSpace(&jfs->bmapSpace);
  if ((jfs->dmapBuf == nullptr) && ((jfs->dmapBuf = (BYTE *)OvAllocMemory(1, JFS_PAGE)) == nullptr))
  {
    RETURN(rc_alloc_error);
  }
  jfs->dmapIndex = JFS_NO_DMAP;
  jfs->dmapDirty = 0;
  if ((rc = qrntReadLsn(store, qrntAreaP2Disk(store, JFS_LSN_AGGR_INO + 2), 1, sec)) != rc_ok)
  {
    RETURN(rc);
  }
  if ((rc = qrnJfsInodeData2Space((const S_JINODE *)sec, 0, &jfs->bmapSpace, nullptr, nullptr, FALSE)) != rc_ok)
  {
    RETURN(rc);
  }
  if (jfs->bmapSpace.chunks == 0)
  {
    RETURN(rc_ok);
  }
  if ((rc = qrnSspaceReadFilePart(jfs->bmapSpace.chunks, jfs->bmapSpace.space, 0, 1, sec)) != rc_ok)
  {
    RETURN(rc);
  }
  const S_BMAP *c = (const S_BMAP *)sec;

  // The clip needs volBlocks, so that must be set before this function runs.
  jfs->bmSectors   = qrnClipDiskCount("JFS", "bmap mapSize", c->mapSize, jfs->volBlocks, "blocks") * jfsSpb();
  jfs->freeSectors = c->nFree * jfsSpb();
  if ((rc = qrnSspaceReadFilePart(jfs->bmapSpace.chunks, jfs->bmapSpace.space, jfsDmapRsn(0), JFS_PAGE / 512,
                                  jfs->dmapBuf)) == rc_ok)
  {
    jfs->dmapIndex = 0;
  }
  RETURN(rc);
}

ULN64 qrnJfsVolumeBlocks(ULN64 aggrSize)
{
  ULN64 spb = jfsSpb();

  return qrnClipDiskCount("JFS", "s_size", aggrSize / spb, qrntGetLogicalSize(qrntGetDefaultStore()) / spb,
                          "blocks");
}

static ULN64 jfsMapCount(QRNMAPGRID *g, ULN64 first, ULN64 last, char *)
{
  ULN64 used = 0;

  for (ULN64 b = first; b <= last; b++)
  {
    int w;

    if (qrnJfsBitmapCache(b, &w) != 0)
    {
      qrnMapGridUsed(g, b);
      used++;
      continue;
    }
    // A word of 32 free blocks is one free run: most of a volume is.
    if ((w >= 0) && (b % 32 == 0) && (last - b >= 31) && (((const S_DMAP *)jfs->dmapBuf)->wmap[w] == 0))
    {
      qrnMapGridFree(g, 32 * jfsSpb());
      // Together with the loop's own increment this skips 32 blocks; the check that 31 more blocks
      // remain keeps the run within last.
      b += 31;
      continue;
    }
    qrnMapGridFree(g, jfsSpb());
  }
  return used;
}

static ULN64 jfsMapLsn(QRNMAPGRID *, ULN64 block)
{
  return block * jfsSpb();
}

static void jfsMapFooter(QRNMAPGRID *g, USHORT bps)
{
  // The size ends just after the last used item: lastUsed 99 at 8 sectors an item gives 800. With
  // nothing used it is one item.
  qrnMapGridClose(g, bps, ((g->anyUsed ? g->lastUsed : 0) + 1) * g->itemSectors);
}

ULONG qrnJfsAllocMap(ULN64, ULN64, char *param, void *)
{
  QRNMAPGRID g = {.count = jfsMapCount, .lsnOf = jfsMapLsn};
  QRNMAPRUN  r = {.param = param, .items = jfs->volBlocks, .itemSectors = jfsSpb(), .bps = 512,
                  .brief = QRN_MAPRUN_BRIEF_LINE, .end = QRN_MAPRUN_END_NONE, .footer = jfsMapFooter};

  ENTER();
  qrna->smartUse = 0;
  if (jfs->volBlocks != 0)
  {
    qrnMapGridRun(&g, &r);
  }
  RETURN(rc_ok);
}

void qrnJfsReleaseState(BOOL spaces)
{
  qrnJfsForgetLinks();
  // The extent index remembers the address of the extLsn table, so it is cleared before that table
  // is freed; a new table at the same address could otherwise pass for the old one.
  qrnJfsForgetNodes();
  OvFreeMemory(jfs->sup);
  jfs->sup           = nullptr;
  jfs->blocks        = 0;
  jfs->sectors       = 0;
  jfs->sectsPerBlock = 8;
  qrnJfsFreeNames();
  for (QRNJFSIMAP *m : {&jfs->fs1Imap, &jfs->aggrImap})
  {
    if (spaces)
    {
      m->chunks = 0;
      OvFreeMemory(m->space);
      m->space = nullptr;
    }
    OvFreeMemory(m->extLsn);
    m->extLsn    = nullptr;
    m->maxInodes = 0;
  }
}

ULONG qrnJfsAreaInit()
{
  ULONG store = qrntGetDefaultStore();
  ULONG rc;

  ENTER();
  qrna->FsAreaClose     = qrnJfsAreaClose;
  qrna->FsAreaAllocated = qrnJfsAllocated;
  if ((rc = qrntReadLsn(store, qrntAreaP2Disk(store, 0), 1, qrna->boot)) != rc_ok)
  {
    RETURN(rc);
  }
  jfs->sectsPerBlock = 8;
  jfs->sectors       = qrnJfsBootSectors(qrna->boot, FALSE);
  OvFreeMemory(jfs->sup);
  if ((jfs->sup = (S_JFSUP *)OvAllocMemory(1, 512)) == nullptr)
  {
    RETURN(rc_alloc_error);
  }
  if ((rc = qrntReadLsn(store, qrntAreaP2Disk(store, JFS_LSN_SUPER1), 1, (BYTE *)jfs->sup)) != rc_ok)
  {
    RETURN(rc);
  }
  // This check has to come before the division below, as it rules out a zero physBlockSize. Blocks
  // of 4096 bytes then give 8 sectors.
  if ((qrntGetSectorSize(store) != 512) || !qrnJfsUsableBlockSize(jfs->sup))
  {
    RETURN(rc_invalid_data);            // no usable superblock: the map counts the area as in use
  }
  jfs->sectsPerBlock = jfs->sup->blockSize / jfs->sup->physBlockSize;
  jfs->blocks        = jfs->sectors / jfs->sectsPerBlock;
  jfs->volBlocks     = qrnJfsVolumeBlocks(jfs->sup->aggrSize);
  RETURN(qrnJfsBitMapInit());
}

ULONG qrnJfsAreaClose(ULN64, ULN64, char *, void *)
{
  ULONG rc;

  ENTER();
  qrna->FsAreaClose     = nullptr;
  qrna->FsAreaAllocated = nullptr;
  // Writes the last changed page and frees the map's space and buffer, which qrnJfsReleaseState
  // does not do. A write error is returned only after the rest is released too.
  rc = qrnJfsBitmapFlush(TRUE);
  qrnJfsReleaseState(FALSE);
  RETURN(rc);
}
