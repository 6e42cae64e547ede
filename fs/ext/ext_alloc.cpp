// EXT allocation from the volume's own bitmaps: one group of the block
// bitmap and one of the inode bitmap cached, the block conversions, the
// check of whole sector spaces and the allocation map.  No bit is ever
// written.
#include "fs/ext/ext_mode.h"

#include "lib/abort.h"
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
#include "tools/sspace.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
BOOL extMetaBg()
{
  return (ext->sup != nullptr) && (ext->sup->s_feature_incompat & EXT_INCOMPAT_METABG);
}

// Blocks of a BLOCK_UNINIT group that are in use all the same: its backup
// superblock with the descriptor copy and the reserved GDT blocks, and the
// group's own bitmaps and inode table when they lie inside it.
ULONG extUninitBit(ULONG group, ULN64 block, const S_EXT_GROUPDESC *d)
{
  ULN64 first = (ULN64)ext->firstData + (ULN64)group * ext->perGroup;

  if (qrnExtIsBackupSuperBG(group) && (block <= first + ext->gdtBlocks + ext->gdtReserved))
  {
    return 1;
  }
  ULN64 it = qrnExtGdInodeTable(d);

  if ((block == qrnExtGdBlockBitmap(d)) || (block == qrnExtGdInodeBitmap(d)) ||
      ((block >= it) && (block < it + ext->itBlocks)))
  {
    return 1;
  }
  return 0;
}
}  // namespace

ULONG qrnExtBlkBitMapInit()
{
  OvFreeMemory(ext->blkBitmap);
  ext->blkGroup = 0xFFFFFFFF;
  if ((ext->blkBitmap = (BYTE *)OvAllocMemory(1, ext->blockSize)) == nullptr)
  {
    return rc_alloc_error;
  }
  return rc_ok;
}

ULONG qrnExtInoBitMapInit()
{
  OvFreeMemory(ext->inoBitmap);
  ext->inoGroup = 0xFFFFFFFF;
  if ((ext->inoBitmap = (BYTE *)OvAllocMemory(1, ext->blockSize)) == nullptr)
  {
    return rc_alloc_error;
  }
  return rc_ok;
}

ULONG qrnExtBlkBitmapFlush(BOOL release)
{
  TRACES(70, "Block bitmap not dirty ...\n");
  if (release)
  {
    OvFreeMemory(ext->blkBitmap);
    ext->blkBitmap = nullptr;
    ext->blkGroup  = 0xFFFFFFFF;
  }
  return rc_ok;
}

ULONG qrnExtInoBitmapFlush(BOOL release)
{
  TRACES(70, "Inode bitmap not dirty ...\n");
  if (release)
  {
    OvFreeMemory(ext->inoBitmap);
    ext->inoBitmap = nullptr;
    ext->inoGroup  = 0xFFFFFFFF;
  }
  return rc_ok;
}

ULONG qrnExtBlkBitmapCache(ULN64 block, LLONG *byteIndex)
{
  ULONG store = qrntGetDefaultStore();

  if (byteIndex != nullptr)
  {
    *byteIndex = -1;
  }
  if ((ext->perGroup == 0) || (ext->blkBitmap == nullptr) || (block < ext->firstData) || (block >= ext->blocks))
  {
    return 1;
  }
  ULN64                  rel   = block - ext->firstData;
  ULONG                  group = (ULONG)(rel / ext->perGroup);
  ULONG                  bit   = (ULONG)qrnExtBlock2Unit(rel % ext->perGroup);
  const S_EXT_GROUPDESC *d     = qrnExtGroupDesc(group);

  if (d == nullptr)
  {
    return 1;
  }
  if (d->bg_flags & EXT_BG_BLOCK_UNINIT)
  {
    return extUninitBit(group, block, d);
  }
  if (group != ext->blkGroup)
  {
    ULN64 bm = qrnExtGdBlockBitmap(d);

    TRACES(70, "ExtAllocated: Read bitmap cache for group %u\n", group);
    ext->blkGroup = 0xFFFFFFFF;
    if ((bm >= ext->blocks) ||
        (qrntReadLsn(store, qrntAreaP2Disk(store, bm * ext->sectsPerBlock), ext->sectsPerBlock, ext->blkBitmap) != rc_ok))
    {
      return 1;
    }
    ext->blkGroup = group;
  }
  if (byteIndex != nullptr)
  {
    *byteIndex = bit / 8;
  }
  return (ext->blkBitmap[bit / 8] >> (bit % 8)) & 1;
}

ULONG qrnExtInoBitmapCache(ULONG inode)
{
  ULONG perGroup = (ext->sup != nullptr) ? ext->sup->s_inodes_per_group : 0;

  if ((perGroup == 0) || (inode == 0) || (ext->inoBitmap == nullptr) || (ext->gdTable == nullptr))
  {
    return 1;
  }
  ULONG                  group = (inode - 1) / perGroup;
  ULONG                  bit   = (inode - 1) % perGroup;
  const S_EXT_GROUPDESC *d     = qrnExtGroupDesc(group);

  if (d == nullptr)
  {
    return 1;
  }
  if (d->bg_flags & EXT_BG_INODE_UNINIT)
  {
    return 0;
  }
  if (bit / 8 >= ext->blockSize)
  {
    return 1;
  }
  if (group != ext->inoGroup)
  {
    ULONG store = qrntGetDefaultStore();
    ULN64 bm    = qrnExtGdInodeBitmap(d);

    TRACES(70, "ExtInodeAlloc: Read bitmap cache for group %u\n", group);
    ext->inoGroup = 0xFFFFFFFF;
    if ((bm >= ext->blocks) ||
        (qrntReadLsn(store, qrntAreaP2Disk(store, bm * ext->sectsPerBlock), ext->sectsPerBlock, ext->inoBitmap) != rc_ok))
    {
      return 1;
    }
    ext->inoGroup = group;
  }
  return (ext->inoBitmap[bit / 8] >> (bit % 8)) & 1;
}

ULONG qrnExtAllocated(ULN64 lsn, ULN64, char *, void *)
{
  ULONG store = qrntGetDefaultStore();

  if (ext->blkBitmap == nullptr)
  {
    return rc_psn_limit;
  }
  ULN64 rel = qrntAreaD2Part(store, lsn);

  if ((rel >= ext->sectors) || extMetaBg() || (ext->sectsPerBlock == 0))
  {
    return 1;
  }
  return qrnExtBlkBitmapCache(rel / ext->sectsPerBlock, nullptr);
}

ULONG qrnExtCl2Lsn(ULN64 block, ULN64, char *, void *)
{
  // The interface answers in 32 bits; callers take the LSN from qrnExtBlockLsn.
  return (ULONG)qrntAreaP2Disk(qrntGetDefaultStore(), block * ext->sectsPerBlock);
}

ULONG qrnExtLsn2Cl(ULN64 lsn, ULN64, char *, void *)
{
  if (ext->sectsPerBlock == 0)
  {
    return 0;
  }
  return (ULONG)(qrntAreaD2Part(qrntGetDefaultStore(), lsn) / ext->sectsPerBlock);
}

ULONG qrnExtSpaceCheckAlloc(ULONG chunks, const S_SPACE *space, BOOL expectFree, const char *options,
                            ULN64 *total, ULN64 *failing, ULN64 *first)
{
  const char *o       = (options != nullptr) ? options : "";
  BOOL        verbose = (strchr(o, 'v') != nullptr);
  ULONG       spb     = ext->sectsPerBlock;
  ULONG       rc      = rc_ok;
  ULONG       column  = 0;
  ULONG       width   = qrnGetDisplayMargin();

  if ((space == nullptr) || (chunks == 0))
  {
    return rc_ok;
  }
  if (first != nullptr)
  {
    // A file that starts with a hole has its first data further on.
    *first = 0;
    for (ULONG c = 0; c < chunks; c++)
    {
      if (space[c].start != QRN_SPARSE_LSN)
      {
        *first = (ULN64)space[c].start;
        break;
      }
    }
  }
  if (strchr(o, 's') != nullptr)
  {
    *total = qrnSspaceSectors(FALSE, chunks, space);
    return rc_ok;
  }
  if ((ext->blkBitmap == nullptr) || (spb == 0))
  {
    rc = rc_psn_limit;
  }
  for (ULONG c = 0; (c < chunks) && (rc == rc_ok) && !OvAbort(); c++)
  {
    // Holes have no sectors: nothing on disk to check.
    if (space[c].start == QRN_SPARSE_LSN)
    {
      continue;
    }
    if (verbose)
    {
      OvPrint("%c", 0xAF);
    }
    BOOL  last = TRUE;
    ULONG run  = 0;

    for (ULN64 s = 0; (s < space[c].size) && !OvAbort(); s += spb)
    {
      ULN64 lsn = (ULN64)space[c].start + s;
      ULONG a   = qrnExtAllocated(lsn, 0, nullptr, nullptr);
      BOOL  ok;

      if (a > 1)
      {
        rc = rc_psn_limit;
        break;
      }
      ok = (a == 1) ? !expectFree : expectFree;
      if (!ok)
      {
        *failing += spb;
      }
      *total += spb;
      if (verbose)
      {
        run = (ok == last) ? run + 1 : 0;
        last = ok;
        if ((run < 32) || (run % 1024 == 0))
        {
          OvPrint("%s%c%s", ansi[ok ? 10 : 12], ok ? 0xFA : 0xFE, ansi[OV_ANSI_RESET]);
          if ((width != 0) && (++column >= width))
          {
            OvPrint("\n");
            column = 0;
          }
        }
      }
    }
  }
  if (rc == rc_psn_limit)
  {
    *failing = spb;
    *total   = spb;
  }
  else if (*failing != 0)
  {
    rc = rc_invalid_data;
  }
  if (verbose)
  {
    OvPrint("\n");
    if (rc == rc_psn_limit)
    {
      OvPrint("Sector numbers are too large for this EXT filesystem!\n");
    }
    else if (rc != rc_ok)
    {
      OvPrint("Allocation error detected on %llu out of %llu sectors, save/undelete unreliable!\n",
              (unsigned long long)*failing, (unsigned long long)*total);
    }
    else
    {
      OvPrint("No allocation errors detected\n");
    }
  }
  return rc;
}

ULONG qrnExtInodeCheckAlloc(const S_EXT_INODE *inode, const char *options, ULN64 *size, ULN64 *total,
                            ULN64 *failing, ULN64 *first, ULONG number)
{
  QRNISPACE data = {};
  ULONG     rc;

  *size = qrnExtInodeSize(inode);
  if ((rc = qrnExtInodeData2Space(inode, &data, nullptr, nullptr, nullptr, number)) == rc_ok)
  {
    rc = qrnExtSpaceCheckAlloc(data.chunks, data.space, FALSE, options, total, failing, first);
  }
  else if ((*size != 0) && (ext->blockSize != 0))
  {
    // A map that cannot be walked holds nothing a save can trust: every
    // sector the size needs fails, and no first sector is known.
    ULN64 sectors = ((*size - 1) / ext->blockSize + 1) * ext->sectsPerBlock;

    *total   = sectors;
    *failing = sectors;
  }
  OvFreeMemory(data.space);
  return rc;
}

namespace
{
// The map's items are the bitmap's units: blocks, or bigalloc clusters
// (which start at block 0).

// One unit through the lookup, as every block once went.
ULN64 extMapOne(QRNMAPGRID *g, ULN64 u)
{
  if (qrnExtBlkBitmapCache(u * ext->clusterRatio, nullptr) != 0)
  {
    qrnMapGridUsed(g, u);
    return 1;
  }
  qrnMapGridFree(g, g->itemSectors);
  return 0;
}

struct ExtMapBits
{
  std::vector<BYTE> uninit;              // the in-use blocks of a BLOCK_UNINIT group
  ULONG             group = 0xFFFFFFFF;  // whose they are
};

// Sets the bits of the units of blocks from..to that lie in the group
// starting at block first.
void extSetRange(std::vector<BYTE> &bits, ULN64 first, ULN64 groupEnd, ULN64 from, ULN64 to)
{
  from = (from < first) ? first : from;
  to   = (to > groupEnd) ? groupEnd : to;
  for (ULN64 b = from; (b <= to) && (from <= to); b++)
  {
    ULN64 u = qrnExtBlock2Unit(b - first);

    bits[u / 8] |= (BYTE)(1u << (u % 8));
  }
}

// What extUninitBit answers block by block, as one bitmap of the group.
void extUninitBits(ExtMapBits *m, ULONG group, const S_EXT_GROUPDESC *d)
{
  ULN64 first = (ULN64)ext->firstData + (ULN64)group * ext->perGroup;
  ULN64 end   = first + ext->perGroup - 1;
  ULN64 it    = qrnExtGdInodeTable(d);

  m->uninit.assign(((size_t)qrnExtUnitsPerGroup() + 7) / 8 + 8, 0);
  if (qrnExtIsBackupSuperBG(group))
  {
    extSetRange(m->uninit, first, end, first, first + ext->gdtBlocks + ext->gdtReserved);
  }
  extSetRange(m->uninit, first, end, qrnExtGdBlockBitmap(d), qrnExtGdBlockBitmap(d));
  extSetRange(m->uninit, first, end, qrnExtGdInodeBitmap(d), qrnExtGdInodeBitmap(d));
  if (ext->itBlocks != 0)
  {
    extSetRange(m->uninit, first, end, it, it + ext->itBlocks - 1);
  }
  m->group = group;
}

// Each group's bitmap 64 blocks at a time; what the lookup cannot answer
// from a bitmap (outside the groups, a failed read) block by block.
ULN64 extMapCount(QRNMAPGRID *g, ULN64 first, ULN64 last, char *)
{
  ExtMapBits *m    = static_cast<ExtMapBits *>(g->ctx);
  ULN64       used = 0;
  ULONG       per  = qrnExtUnitsPerGroup();

  for (ULN64 b = first; b <= last;)
  {
    if ((per == 0) || (ext->blkBitmap == nullptr) || (b < ext->firstData) || (b >= g->items))
    {
      used += extMapOne(g, b++);
      continue;
    }
    ULN64                  rel   = b - ext->firstData;
    ULONG                  group = (ULONG)(rel / per);
    ULONG                  bit   = (ULONG)(rel % per);
    ULN64                  end   = b + (per - bit) - 1;
    const S_EXT_GROUPDESC *d     = qrnExtGroupDesc(group);
    LLONG                  at    = -1;

    end = (end > last) ? last : end;
    end = (end >= g->items) ? g->items - 1 : end;
    if (d == nullptr)
    {
      used += extMapOne(g, b++);
      continue;
    }
    if (d->bg_flags & EXT_BG_BLOCK_UNINIT)
    {
      if (m->group != group)
      {
        extUninitBits(m, group, d);
      }
      used += qrnMapGridBitmap(g, m->uninit.data(), bit, end - b + 1, b);
    }
    else if ((qrnExtBlkBitmapCache(b * ext->clusterRatio, &at), at >= 0) && (ext->blkGroup == group))
    {
      used += qrnMapGridBitmap(g, ext->blkBitmap, bit, end - b + 1, b);
    }
    else
    {
      used += extMapOne(g, b++);
      continue;
    }
    b = end + 1;
  }
  return used;
}

ULN64 extMapLsn(QRNMAPGRID *g, ULN64 unit)
{
  return unit * g->itemSectors;
}

// A line that covers exactly one block group names it.
void extMapLineEnd(QRNMAPGRID *g, ULN64 line)
{
  if (g->perChar * g->chars == qrnExtUnitsPerGroup())
  {
    OvPrint(" BG#%4u", (unsigned)line);
  }
}

void extMapFooter(QRNMAPGRID *g, USHORT bps)
{
  ULN64 last = g->anyUsed ? g->lastUsed : 1;

  // The last cluster can reach past the volume's last block.
  ULN64 end = std::min<ULN64>((last + 1) * g->itemSectors, ext->sectors);

  qrnMapGridSummary(ext->sectors, std::min<ULN64>(g->allocated * g->itemSectors, ext->sectors), bps);
  qrna->minSize       = end;
  qrna->lastAllocated = qrna->minSize - 1;
}
}  // namespace

ULONG qrnExtAllocMap(ULN64, ULN64, char *options, void *)
{
  ExtMapBits bits;
  QRNMAPGRID g = {.count = extMapCount, .lsnOf = extMapLsn, .lineEnd = extMapLineEnd, .ctx = &bits};

  ENTER();
  qrna->smartUse = 0;
  if ((ext->blocks == 0) || (ext->blkBitmap == nullptr) || (ext->sectsPerBlock == 0))
  {
    RETURN(rc_ok);
  }
  QRNMAPRUN r = {.param = options, .items = (ext->blocks + ext->clusterRatio - 1) / ext->clusterRatio,
                 .itemSectors = ext->sectsPerBlock * ext->clusterRatio, .bps = qrnExtBps(),
                 .end = QRN_MAPRUN_END_BEFORE, .footer = extMapFooter};

  qrnMapGridRun(&g, &r);
  RETURN(rc_ok);
}

ULONG qrnExtAreaClose(ULN64, ULN64, char *, void *)
{
  qrna->FsAreaAllocated = nullptr;
  qrna->FsAreaClose     = nullptr;
  (void)qrnExtBlkBitmapFlush(TRUE);
  // Outside EXT mode nothing else frees this area's layout; in EXT mode its
  // Close does, and the mode's commands still read it.
  if (qrna->FsAllocated != qrnExtAllocated)
  {
    qrnExtForgetInodeTables();
    OvFreeMemory(ext->sup);
    OvFreeMemory(ext->gdTable);
    ext->sup     = nullptr;
    ext->gdTable = nullptr;
  }
  return rc_ok;
}

ULONG qrnExtAreaInit()
{
  USHORT bps = qrnExtBps();
  ULONG  rc;

  ENTER();
  qrna->FsAreaAllocated = qrnExtAllocated;
  qrna->FsAreaClose     = qrnExtAreaClose;
  // The previous partition's layout must not answer for this one.
  (void)qrnExtBlkBitmapFlush(TRUE);
  qrnExtForgetInodeTables();
  OvFreeMemory(ext->sup);
  OvFreeMemory(ext->gdTable);
  ext->sup     = nullptr;
  ext->gdTable = nullptr;
  ext->sup     = (S_EXT_SUPER *)qrnExtGetSuperBlock(nullptr);
  if ((ext->sup == nullptr) || !qrnExtIsSuperBlock((const BYTE *)ext->sup) || !qrnExtGeometry(bps))
  {
    RETURN(rc_invalid_data);
  }
  ext->sbCount    = 37;
  ext->sbGroups   = ext_sstable;
  ext->everyGroup = !(ext->sup->s_feature_ro_compat & EXT_RO_SPARSE_SUPER);
  if (ext->sup->s_feature_compat & EXT_COMPAT_SPARSE2)
  {
    ext->backupBgs[0] = ext->sup->s_backup_bgs[0];
    ext->backupBgs[1] = ext->sup->s_backup_bgs[1];
    ext->sbCount      = 2;
    ext->sbGroups     = ext->backupBgs;
    ext->everyGroup   = FALSE;
  }
  if ((rc = qrnExtGroupDescriptors(0)) != rc_ok)
  {
    RETURN(rc);
  }
  RETURN(qrnExtBlkBitMapInit());
}
