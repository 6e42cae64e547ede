// Data spaces of JFS files.  Every xtree walk ends at a page already on its
// path or below JFS_MAX_TREE_LEVELS, so a damaged tree cannot loop.
#include "fs/jfs/jfs_space.h"

#include "fs/jfs/jfs_damage.h"
#include "fs/jfs/jfs_mode.h"
#include "lib/memory.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "store/geometry.h"
#include "store/sectorio.h"
#include "store/store.h"
#include "tools/spacebuild.h"

#include <cstring>

void qrnJfsFreeSpace(QRNISPACE *is)
{
  qrnSspaceForget(is->space);
  OvFreeMemory(is->space);
  is->space  = nullptr;
  is->chunks = 0;
}

namespace
{
// The extents of an xtree leaf (or leaf root), each a chunk as listed.
void jfsXadsAppend(const S_XAD *xad, ULONG count, QrnSpaceBuilder &extents)
{
  ULONG store  = qrntGetDefaultStore();
  ULN64 volume = (jfs->volBlocks != 0) ? jfs->volBlocks : jfs->blocks;

  for (ULONG k = 0; k < count; k++)
  {
    ULN64 addr = jfsXadAddr(xad[k]);
    ULN64 len  = jfsXadLen(xad[k]);

    // An extent past the volume's end would have every walk over the
    // space (check, the lookup table, a save) read what is not there.
    if ((volume != 0) && ((addr >= volume) || (len > volume - addr)))
    {
      static const char site = 0;

      if (OvWarnFirst(&site, (addr << 24) ^ len))
      {
        OvPrint("JFS xad length : %llu blocks at block %llu, past the volume's %llu blocks, clipped\n",
                (unsigned long long)len, (unsigned long long)addr, (unsigned long long)volume);
      }
      len = (addr >= volume) ? 0 : volume - addr;
    }
    extents.append({(LLONG)qrntAreaP2Disk(store, addr * jfs->sectsPerBlock), len * jfs->sectsPerBlock, 0, 0});
  }
}
}

ULONG qrnJfsXads2Space(const S_XAD *xad, ULONG count, QRNISPACE *is)
{
  QrnSpaceBuilder extents;

  *is        = QRNISPACE{};
  is->clsize = jfs->sectsPerBlock;
  jfsXadsAppend(xad, count, extents);
  return extents.store(is);
}

BOOL qrnJfsIsXtreePage(ULN64 lsn, const BYTE *page)
{
  const S_XTPAGE *p = (const S_XTPAGE *)page;
  ULN64           n = (ULN64)jfsPxdLen(p->self) * jfs->sectsPerBlock;

  return (p->next < (1ULL << 40)) && (p->prev < (1ULL << 40)) && (jfs->sectsPerBlock != 0) &&
         (lsn / jfs->sectsPerBlock == jfsPxdAddr(p->self)) && ((n == 1) || (n == 2) || (n == 4) || (n == 8)) &&
         (p->maxentry == n * 32) && (p->maxentry >= p->nextindex);
}

namespace
{
// One walk down an xtree: the pages on the way from the root to the
// current one, the data extents met so far and, when the caller wants
// them, the tree's own pages.  Each leaf's extents join the data found
// before them as one space join would, so the chunks are those of joining
// every page's space in order.
struct JfsWalk
{
  ULN64     block[JFS_MAX_TREE_LEVELS];
  ULONG     levels;
  ULONG     chunks;
  S_SPACE  *space;
  ULONG    *ipChunks;                   // NULL: the pages are not wanted
  S_SPACE **ipSpace;
  BOOL      tell;                       // damage gets its line
};

ULONG jfsPageDamage(const JfsWalk *w, JfsDamage why, ULN64 block, ULN64 lsn)
{
  return w->tell ? qrnJfsDamage(why, lsn, "xtree page, block 0x%llX,", (unsigned long long)block) : rc_invalid_data;
}

ULONG jfsPage(ULN64 block, ULONG depth, JfsWalk *w);

// The children of an internal root or page, in order.
ULONG jfsChildren(const S_XAD *xad, ULONG n, ULONG pageSectors, ULONG depth, JfsWalk *w)
{
  ULONG rc = rc_ok;

  if (w->ipChunks != nullptr)
  {
    QrnSpaceBuilder pages;

    for (ULONG k = 0; k < n; k++)
    {
      pages.append({(LLONG)(jfsXadAddr(xad[k]) * jfs->sectsPerBlock),
                    (pageSectors != 0) ? pageSectors : (ULN64)jfsXadLen(xad[k]) * jfs->sectsPerBlock, 0, 0});
    }
    rc = pages.joinTo(w->ipChunks, w->ipSpace);
  }
  for (ULONG k = 0; (k < n) && (rc == rc_ok); k++)
  {
    rc = jfsPage(jfsXadAddr(xad[k]), depth, w);
  }
  return rc;
}

ULONG jfsPage(ULN64 block, ULONG depth, JfsWalk *w)
{
  ULONG store = qrntGetDefaultStore();
  ULN64 lsn   = block * jfs->sectsPerBlock;
  BYTE *page;
  ULONG rc;

  for (ULONG l = 0; l < w->levels; l++)
  {
    if (w->block[l] == block)
    {
      return jfsPageDamage(w, JfsDamage::XtreeLoop, block, lsn);
    }
  }
  if (w->levels >= JFS_MAX_TREE_LEVELS)
  {
    return jfsPageDamage(w, JfsDamage::XtreeTooDeep, block, lsn);
  }
  if (depth != 0)
  {
    OvPrint("  Btree+ Page @Bl : %*.*s0x%12.12llX size 4.0 KiB  LSN: 0x%12.12llX\n", (int)(depth - 2),
            (int)(depth - 2), "", (unsigned long long)block, (unsigned long long)lsn);
    depth += 2;
  }
  if ((page = (BYTE *)OvAllocMemory(1, JFS_PAGE)) == nullptr)
  {
    return rc_alloc_error;
  }
  if ((rc = qrntReadLsn(store, qrntAreaP2Disk(store, lsn), JFS_PAGE / 512, page)) == rc_ok)
  {
    const S_XTPAGE *p = (const S_XTPAGE *)page;

    if (!qrnJfsIsXtreePage(lsn, page))
    {
      rc = jfsPageDamage(w, JfsDamage::NotXtreePage, block, lsn);
    }
    else if (p->nextindex > 2)
    {
      ULONG n = p->nextindex - 2;

      if (n > 254)
      {
        n = 254;
      }
      if (p->flag & JFS_BT_LEAF)
      {
        QrnSpaceBuilder leaf;

        jfsXadsAppend(p->xad, n, leaf);
        rc = leaf.joinTo(&w->chunks, &w->space);
      }
      else if (p->flag & JFS_BT_INTERNAL)
      {
        w->block[w->levels++] = block;
        rc = jfsChildren(p->xad, n, 8, depth, w);
        w->levels--;
      }
    }
  }
  OvFreeMemory(page);
  return rc;
}
}

ULONG qrnJfsInodeData2Space(const S_JINODE *ino, ULONG depth, QRNISPACE *is, ULONG *ipChunks, S_SPACE **ipSpace,
                            BOOL tell)
{
  const S_XTROOT *root = &ino->xtroot;

  *is        = QRNISPACE{};
  is->clsize = jfs->sectsPerBlock;
  if (((ino->mode & JFS_MODE_TYPE) == JFS_MODE_DIR) || (ino->size == 0) || (root->nextindex < 3) ||
      (root->nextindex > 18))
  {
    return rc_ok;
  }
  if (root->flag & JFS_BT_LEAF)
  {
    return qrnJfsXads2Space(root->xad, root->nextindex - 2, is);
  }
  if (root->flag & JFS_BT_INTERNAL)
  {
    BOOL    pages = (ipChunks != nullptr) && (ipSpace != nullptr);
    JfsWalk w     = {{}, 0, 0, nullptr, pages ? ipChunks : nullptr, pages ? ipSpace : nullptr, tell};
    ULONG   rc    = jfsChildren(root->xad, root->nextindex - 2, 0, depth, &w);

    // the record is packed: its fields are set from the walk's locals
    is->chunks    = w.chunks;
    is->space     = w.space;
    is->maxchunks = w.chunks;
    if (rc != rc_ok)
    {
      qrnJfsFreeSpace(is);
    }
    return rc;
  }
  return rc_ok;
}
