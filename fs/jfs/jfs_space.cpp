// Data spaces of JFS files.  Every xtree walk ends at a page already on its
// path or below JFS_MAX_TREE_LEVELS, so a damaged tree cannot loop.
#include "fs/jfs/jfs_space.h"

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

ULONG qrnJfsXads2Space(const S_XAD *xad, ULONG count, QRNISPACE *is)
{
  ULONG store = qrntGetDefaultStore();

  *is        = QRNISPACE{};
  is->clsize = jfs->sectsPerBlock;
  ULN64           volume = (jfs->volBlocks != 0) ? jfs->volBlocks : jfs->blocks;
  QrnSpaceBuilder extents;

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
// Pages on the way from the root to the current one.
struct JfsPath
{
  ULN64 block[JFS_MAX_TREE_LEVELS];
  ULONG levels;
};

ULONG jfsAppend(QRNISPACE *is, QRNISPACE *part)
{
  ULONG    chunks = 0;
  S_SPACE *space  = nullptr;
  ULONG    rc     = qrnSspaceJoin(is->chunks, is->space, part->chunks, part->space, &chunks, &space);

  part->chunks = 0;
  part->space  = nullptr;
  is->chunks   = chunks;
  is->space    = space;
  is->maxchunks = chunks;
  return rc;
}

ULONG jfsPage(ULN64 block, ULONG depth, JfsPath *path, QRNISPACE *is, ULONG *ipChunks, S_SPACE **ipSpace);

// The children of an internal root or page, in order.
ULONG jfsChildren(const S_XAD *xad, ULONG n, ULONG pageSectors, ULONG depth, JfsPath *path, QRNISPACE *is,
                  ULONG *ipChunks, S_SPACE **ipSpace)
{
  ULONG rc = rc_ok;

  if ((ipChunks != nullptr) && (ipSpace != nullptr))
  {
    QRNISPACE pages = {};

    if ((pages.space = (S_SPACE *)OvAllocMemory(n, sizeof(S_SPACE))) == nullptr)
    {
      return rc_alloc_error;
    }
    pages.chunks = n;
    for (ULONG k = 0; k < n; k++)
    {
      pages.space[k].start = (LLONG)(jfsXadAddr(xad[k]) * jfs->sectsPerBlock);
      pages.space[k].size  = (pageSectors != 0) ? pageSectors : (ULN64)jfsXadLen(xad[k]) * jfs->sectsPerBlock;
    }
    QRNISPACE all = {};

    all.chunks = *ipChunks;
    all.space  = *ipSpace;
    rc = jfsAppend(&all, &pages);
    *ipChunks = all.chunks;
    *ipSpace  = all.space;
  }
  for (ULONG k = 0; (k < n) && (rc == rc_ok); k++)
  {
    QRNISPACE part     = {};
    ULONG     pChunks  = 0;
    S_SPACE  *pSpace   = nullptr;
    BOOL      wantIp   = (ipChunks != nullptr) && (ipSpace != nullptr);

    rc = jfsPage(jfsXadAddr(xad[k]), depth, path, &part, wantIp ? &pChunks : nullptr, wantIp ? &pSpace : nullptr);
    if (rc == rc_ok)
    {
      rc = jfsAppend(is, &part);
    }
    qrnJfsFreeSpace(&part);
    if ((rc == rc_ok) && wantIp && (pChunks != 0))
    {
      QRNISPACE all = {};
      QRNISPACE sub = {};

      all.chunks = *ipChunks;
      all.space  = *ipSpace;
      sub.chunks = pChunks;
      sub.space  = pSpace;
      rc = jfsAppend(&all, &sub);
      *ipChunks = all.chunks;
      *ipSpace  = all.space;
    }
    else
    {
      OvFreeMemory(pSpace);
    }
  }
  return rc;
}

ULONG jfsPage(ULN64 block, ULONG depth, JfsPath *path, QRNISPACE *is, ULONG *ipChunks, S_SPACE **ipSpace)
{
  ULONG store = qrntGetDefaultStore();
  ULN64 lsn   = block * jfs->sectsPerBlock;
  BYTE *page;
  ULONG rc;

  *is        = QRNISPACE{};
  is->clsize = jfs->sectsPerBlock;
  for (ULONG l = 0; l < path->levels; l++)
  {
    if (path->block[l] == block)
    {
      return rc_invalid_data;                  // a page that leads back to one above it
    }
  }
  if (path->levels >= JFS_MAX_TREE_LEVELS)
  {
    return rc_invalid_data;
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
      rc = rc_invalid_data;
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
        rc = qrnJfsXads2Space(p->xad, n, is);
      }
      else if (p->flag & JFS_BT_INTERNAL)
      {
        path->block[path->levels++] = block;
        rc = jfsChildren(p->xad, n, 8, depth, path, is, ipChunks, ipSpace);
        path->levels--;
      }
    }
  }
  OvFreeMemory(page);
  return rc;
}
}

ULONG qrnJfsXtpData2Space(ULN64 block, ULONG depth, QRNISPACE *is, ULONG *ipChunks, S_SPACE **ipSpace)
{
  JfsPath path = {};

  return jfsPage(block, depth, &path, is, ipChunks, ipSpace);
}

ULONG qrnJfsInodeData2Space(const S_JINODE *ino, ULONG depth, QRNISPACE *is, ULONG *ipChunks, S_SPACE **ipSpace)
{
  const S_XTROOT *root = &ino->xtroot;
  JfsPath         path = {};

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
    ULONG rc = jfsChildren(root->xad, root->nextindex - 2, 0, depth, &path, is, ipChunks, ipSpace);

    if (rc != rc_ok)
    {
      qrnJfsFreeSpace(is);
    }
    return rc;
  }
  return rc_ok;
}
