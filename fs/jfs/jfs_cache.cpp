// The name cache, the lookup table and the listings read the inode of
// every entry and every dtree page, one sector or one page a call, and a
// directory's inodes again for each walk that passes it.  Runs read here are
// kept in a few slots, a whole inode extent per read; a slot is good only at
// the write counter it was filled at, so any write makes every run stale.
#include "fs/jfs/jfs_cache.h"

#include "fs/jfs/jfs_imap.h"
#include "fs/jfs/jfs_mode.h"
#include "lib/firstuse.h"
#include "lib/memory.h"
#include "store/sectorio.h"
#include "store/store.h"
#include "tools/runcache.h"
#include "tools/sspace.h"

#include <array>
#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
constexpr size_t JFS_RUN_SLOTS = 32;        // 512 KiB at most: extents are 16 KiB
constexpr ULONG  JFS_RUN_MAX   = 32;        // sectors of the longest run kept
QrnFirstUse<QrnRunCache<JFS_RUN_SLOTS>> jfsRuns;         // a run of runSectors sectors a slot

// The long run of a scan over the whole inode map, kept as the others
// are; page-aligned, as bulk reads want their buffers.
struct JfsSpan
{
  ULN64 lsn     = QRN_NO_LSN;
  ULONG sectors = 0;
  ULN64 gen     = 0;
  ULONG store   = 0;
  BYTE *data    = nullptr;           // QRN_JFS_SPAN_MAX sectors
};
JfsSpan jfsSpan;

// The allocated extents of fileset 1 by LSN, with their index in the map,
// for finding the extent of an inode sector.  Rebuilt when the map's table
// no longer holds an extent where the index has it.
struct JfsExtent
{
  ULN64 lsn;
  ULONG index;
};
QrnFirstUse<std::vector<JfsExtent>> jfsExtents;
const ULN64           *jfsExtentTable = nullptr;
ULONG                  jfsExtentCount = 0;        // table entries the index was built from

void jfsIndexExtents(const QRNJFSIMAP *map)
{
  jfsExtents->clear();
  jfsExtentTable = map->extLsn;
  jfsExtentCount = map->maxInodes / JFS_INODE_EXTENT;
  for (ULONG e = 0; (map->extLsn != nullptr) && (e < jfsExtentCount); e++)
  {
    if ((map->extLsn[e] != ~0ULL) && (map->extLsn[e] != 0))
    {
      jfsExtents->push_back({map->extLsn[e], e});
    }
  }
  std::sort(jfsExtents->begin(), jfsExtents->end(), [](const JfsExtent &a, const JfsExtent &b) { return a.lsn < b.lsn; });
}

// The first LSN of the fileset-1 extent holding lsn, QRN_NO_LSN for none.
ULN64 jfsExtentOf(ULN64 lsn)
{
  const QRNJFSIMAP *map = &jfs->fs1Imap;

  if (map->extLsn == nullptr)
  {
    return QRN_NO_LSN;
  }
  if ((jfsExtentTable != map->extLsn) || (jfsExtentCount != map->maxInodes / JFS_INODE_EXTENT))
  {
    jfsIndexExtents(map);
  }
  for (int pass = 0; pass < 2; pass++)
  {
    auto at = std::upper_bound(jfsExtents->begin(), jfsExtents->end(), lsn,
                               [](ULN64 v, const JfsExtent &x) { return v < x.lsn; });

    if (at == jfsExtents->begin())
    {
      return QRN_NO_LSN;
    }
    --at;
    // The index stands only while the table still has the extent there.
    if (map->extLsn[at->index] == at->lsn)
    {
      return (lsn < at->lsn + JFS_INODE_EXTENT) ? at->lsn : QRN_NO_LSN;
    }
    jfsIndexExtents(map);
  }
  return QRN_NO_LSN;
}

// The index of the extent starting at lsn in jfsExtents, -1 for none.
long jfsExtentAt(ULN64 lsn)
{
  const QRNJFSIMAP *map = &jfs->fs1Imap;

  if (map->extLsn == nullptr)
  {
    return -1;
  }
  if ((jfsExtentTable != map->extLsn) || (jfsExtentCount != map->maxInodes / JFS_INODE_EXTENT))
  {
    jfsIndexExtents(map);
  }
  for (int pass = 0; pass < 2; pass++)
  {
    auto at = std::lower_bound(jfsExtents->begin(), jfsExtents->end(), lsn,
                               [](const JfsExtent &x, ULN64 v) { return x.lsn < v; });

    if ((at == jfsExtents->end()) || (at->lsn != lsn))
    {
      return -1;
    }
    if (map->extLsn[at->index] == at->lsn)
    {
      return at - jfsExtents->begin();
    }
    jfsIndexExtents(map);
  }
  return -1;
}
}  // namespace

ULONG qrnJfsExtentsOnDisk(ULN64 lsn, ULONG max, ULONG *index)
{
  long  at = jfsExtentAt(lsn);
  ULONG n  = 0;

  for (size_t i = (size_t)at; (at >= 0) && (i < jfsExtents->size()) && (n < max); i++, n++)
  {
    // the next one must start where this one ends, and the map must still
    // hold it there
    if (((*jfsExtents)[i].lsn != lsn + (ULN64)n * JFS_INODE_EXTENT) ||
        (jfs->fs1Imap.extLsn[(*jfsExtents)[i].index] != (*jfsExtents)[i].lsn))
    {
      break;
    }
    index[n] = (*jfsExtents)[i].index;
  }
  return n;
}

// The sectors from a kept run that is still good, FALSE when none holds them.
static BOOL jfsKept(ULN64 lsn, ULONG count, BYTE *buf)
{
  ULONG store = qrntGetDefaultStore();
  ULN64 gen   = qrntWriteGeneration();

  if ((jfsSpan.lsn != QRN_NO_LSN) && (jfsSpan.gen == gen) && (jfsSpan.store == store) && (jfsSpan.lsn <= lsn) &&
      (lsn + count <= jfsSpan.lsn + jfsSpan.sectors))
  {
    memcpy(buf, jfsSpan.data + (size_t)(lsn - jfsSpan.lsn) * 512, (size_t)count * 512);
    return TRUE;
  }

  if (auto *slot = jfsRuns->covering(store, lsn, count, gen); slot != nullptr)
  {
    memcpy(buf, slot->data.data() + (size_t)(lsn - slot->lsn) * 512, (size_t)count * 512);
    return TRUE;
  }
  return FALSE;
}

ULONG qrnJfsCachedRead(ULN64 lsn, ULONG count, ULN64 runLsn, ULONG runSectors, BYTE *buf)
{
  ULONG store = qrntGetDefaultStore();
  ULN64 gen   = qrntWriteGeneration();

  // A read cut off at the area's end succeeds with fill for what lies
  // beyond: such a run is not kept, so that the sectors past the end still
  // fail their own reads.
  if ((count == 0) || (runSectors > JFS_RUN_MAX) || (lsn < runLsn) || (lsn + count > runLsn + runSectors) ||
      (runLsn + runSectors < runLsn) || (runLsn + runSectors > qrntGetLogicalSize(store)))
  {
    return qrntReadLsn(store, lsn, count, buf);
  }
  if (jfsKept(lsn, count, buf))
  {
    return rc_ok;
  }
  // A slot of another store is as good as empty here.
  auto *victim = jfsRuns->victim(store, gen, TRUE);

  victim->data.resize((size_t)JFS_RUN_MAX * 512);
  if (qrntReadLsn(store, runLsn, runSectors, victim->data.data()) != rc_ok)
  {
    // a bad sector elsewhere in the run must not fail the sectors asked for
    victim->lsn = QRN_NO_LSN;
    return qrntReadLsn(store, lsn, count, buf);
  }
  jfsRuns->fill(victim, store, runLsn, runSectors, 1, gen);
  memcpy(buf, victim->data.data() + (size_t)(lsn - runLsn) * 512, (size_t)count * 512);
  return rc_ok;
}

const BYTE *qrnJfsReadSpan(ULN64 lsn, ULONG sectors)
{
  ULONG store = qrntGetDefaultStore();

  jfsSpan.lsn = QRN_NO_LSN;
  if ((sectors == 0) || (sectors > QRN_JFS_SPAN_MAX) || (lsn + sectors < lsn) ||
      (lsn + sectors > qrntGetLogicalSize(store)))
  {
    return nullptr;
  }
  if ((jfsSpan.data == nullptr) && ((jfsSpan.data = (BYTE *)OvAllocAligned(QRN_JFS_SPAN_MAX, 512)) == nullptr))
  {
    return nullptr;
  }
  if (qrntReadLsn(store, lsn, sectors, jfsSpan.data) != rc_ok)
  {
    return nullptr;
  }
  jfsSpan.lsn     = lsn;
  jfsSpan.sectors = sectors;
  jfsSpan.gen     = qrntWriteGeneration();
  jfsSpan.store   = store;
  return jfsSpan.data;
}

ULONG qrnJfsReadInodeSector(ULN64 lsn, BYTE *buf, BOOL extent)
{
  ULN64 ext = extent ? jfsExtentOf(lsn) : QRN_NO_LSN;

  if (ext != QRN_NO_LSN)
  {
    return qrnJfsCachedRead(lsn, 1, ext, JFS_INODE_EXTENT, buf);
  }
  // A sector of a kept run, else that sector alone: a walk that jumps
  // over the inode map would read whole extents for one inode each.
  if (jfsKept(lsn, 1, buf))
  {
    return rc_ok;
  }
  return qrntReadLsn(qrntGetDefaultStore(), lsn, 1, buf);
}

void qrnJfsForgetNodes()
{
  if (jfsRuns.made())
  {
    jfsRuns->forget();
  }
  jfsSpan.lsn = QRN_NO_LSN;
  OvFreeAligned(jfsSpan.data);
  jfsSpan.data = nullptr;
  jfsExtents->clear();
  jfsExtents->shrink_to_fit();
  jfsExtentTable = nullptr;
  jfsExtentCount = 0;
}
