// The exFAT sector lookup table build, with the owner of every area, and
// the directory-parent cache that gives the browse list its way back up:
// exFAT directories hold no entry pointing at their parent.
#include "fs/exfat/exfat_dir.h"

#include "fs/exfat/exfat_layout.h"
#include "fs/fat/fat_dir.h"
#include "lib/abort.h"
#include "lib/args.h"
#include "lib/memory.h"
#include "lib/optvalue.h"
#include "lib/print.h"
#include "lib/trace.h"
#include "store/anchor.h"
#include "store/sectorio.h"
#include "store/store.h"
#include "tools/slt.h"
#include "tools/sspace.h"
#include "tools/treeguard.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr ULONG EFAT_WALK_ABORT = 0x100000;   // the table build was asked to stop

// Reads each sector of the space, handing its entries to fn with their
// sector and index; a read error, or a non-zero result of fn, ends it.
template <class F>
// A directory's sectors are read a run at a time.  A run that fails, or
// that reaches past the store's end (where a read is filled, not failed),
// is read sector by sector, so that the walk ends at the very sector where
// one read at a time ended it.
ULONG eachEntry(ULONG chunks, const S_SPACE *space, F fn)
{
  const ULONG RUN   = 32;        // 16 KiB: a walk 255 folders deep holds one run each
  ULONG       bps   = qrnEfatBps();
  ULONG       per   = qrnEfatEntriesPerSector();
  ULONG       store = qrntGetDefaultStore();
  ULN64       size  = qrntGetLogicalSize(store);
  BYTE       *buf   = (BYTE *)OvAllocMemory(RUN, bps);
  ULONG       rc    = rc_ok;

  if (buf == nullptr)
  {
    return rc_ok;
  }
  for (ULONG c = 0; (c < chunks) && (rc == rc_ok); c++)
  {
    for (ULN64 s = 0; (s < space[c].size) && (rc == rc_ok);)
    {
      ULN64 first = (ULN64)space[c].start + s;
      ULONG n     = (ULONG)std::min<ULN64>(RUN, space[c].size - s);
      ULONG good  = n;
      ULONG bad   = rc_ok;

      if ((first + n > size) || (first + n < first) || (qrntReadLsn(store, first, n, buf) != rc_ok))
      {
        for (good = 0; (good < n) && ((bad = qrntReadLsn(store, first + good, 1, buf + (size_t)good * bps)) == rc_ok);
             good++)
        {
        }
      }
      for (ULONG k = 0; (k < good) && (rc == rc_ok); k++)
      {
        const BYTE *sec = buf + (size_t)k * bps;

        for (ULONG i = 0; (i < per) && (rc == rc_ok); i++)
        {
          const S_EFATDIR *e = reinterpret_cast<const S_EFATDIR *>(sec) + i;

          if (e->EntryType == 0)
          {
            break;      // the rest of this sector is unused
          }
          rc = fn(first + k, i, e);
        }
      }
      if ((rc == rc_ok) && (good < n))
      {
        rc = bad;
      }
      s += n;
    }
  }
  OvFreeMemory(buf);
  return rc;
}

ULONG sltWalk(ULONG chunks, const S_SPACE *space, BYTE type, ULN64 ref, USHORT info, ULONG flags, ULONG level,
              QrnTreeGuard *guard)
{
  ULN64     fileSn  = 0;
  ULONG     fileIdx = 0;
  S_EFATDIR prev    = {};

  (void)qrnSlTableSpaceAdd(chunks, space, type, ref, info, flags);
  return eachEntry(chunks, space, [&](ULN64 sn, ULONG i, const S_EFATDIR *e) -> ULONG {
    ULONG rc = rc_ok;

    if ((e->EntryType == EFAT_BITMAP) || (e->EntryType == EFAT_UPCASE))
    {
      ULONG    n  = 0;
      S_SPACE *sp = nullptr;
      ULONG    f  = 0;

      (void)qrnEfatAllocStream(e, &f, &n, &sp);
      if (n != 0)
      {
        (void)qrnSlTableSpaceAdd(n, sp, 0xC9, sn, (USHORT)(0x8000 | i), f);
      }
      OvFreeMemory(sp);
    }
    else if (e->EntryType == EFAT_FILE)
    {
      fileSn  = sn;
      fileIdx = i;
    }
    else if ((e->EntryType == EFAT_STREAM) && (prev.EntryType == EFAT_FILE))
    {
      S_EFATDIR stream = *e;
      ULONG     n      = 0;
      S_SPACE  *sp     = nullptr;
      ULONG     f      = 0;

      (void)qrnEfatAllocStream(&stream, &f, &n, &sp);
      if (n != 0)
      {
        if (prev.File.FileAttributes & 0x10)
        {
          if (guard->enter(stream.Stream.FirstCluster, level + 1, sn, i))
          {
            rc = sltWalk(n, sp, ST_EFAT_DIRDT, fileSn, (USHORT)(0x8000 | fileIdx), f, level + 1, guard);
          }
        }
        else
        {
          (void)qrnSlTableSpaceAdd(n, sp, 0xC9, fileSn, (USHORT)(0x8000 | fileIdx), f);
        }
      }
      OvFreeMemory(sp);
    }
    else if (e->EntryType == EFAT_STREAM)
    {
      TRACES(90, "EFAT stream, unexpected at this position!\n");
    }
    prev = *e;
    if ((rc == rc_ok) && (qrnSlTableStatus(nullptr) == QRN_SLT_ABORTING))
    {
      rc = EFAT_WALK_ABORT;
    }
    return rc;
  });
}

BOOL optionReset()
{
  return OvaOptionYes(OVA_SEL_CURRENT, OVA_OPT_RESET);
}

// Appends an item, growing the array by the factor the cache uses; 208
// when it cannot grow.
ULONG dpAppend(ULONG cluster, ULN64 parentLsn, ULONG parentIdx)
{
  if (efat->DpCount >= efat->DpSize)
  {
    ULONG        size = efat->DpSize * 8 + 1024;
    QRNEXDPITEM *more = (QRNEXDPITEM *)OvAllocMemory(size, sizeof(QRNEXDPITEM));

    if (more == nullptr)
    {
      return rc_alloc_error;
    }
    if (efat->DpCache != nullptr)
    {
      memcpy(more, efat->DpCache, (size_t)efat->DpCount * sizeof(QRNEXDPITEM));
      OvFreeMemory(efat->DpCache);
    }
    efat->DpCache = more;
    efat->DpSize  = size;
  }
  efat->DpCache[efat->DpCount++] = QRNEXDPITEM{cluster, parentLsn, (BYTE)parentIdx};
  if (OvaOptionYes(OVA_SEL_CURRENT, OVA_OPT_DEBUG))
  {
    OvPrint("Add cluster %8.8x with parent 0x%llx-%hhx at entry %u\n", (unsigned)cluster,
            (unsigned long long)parentLsn, (unsigned char)parentIdx, (unsigned)efat->DpCount);
  }
  return rc_ok;
}

ULONG dpWalk(ULONG chunks, const S_SPACE *space, ULN64 parentLsn, ULONG parentIdx, ULONG level, QrnTreeGuard *guard)
{
  ULN64     fileSn  = 0;
  ULONG     fileIdx = 0;
  S_EFATDIR prev    = {};
  ULONG     last    = 0;     // cluster added last for this directory

  return eachEntry(chunks, space, [&](ULN64 sn, ULONG i, const S_EFATDIR *e) -> ULONG {
    ULONG rc = rc_ok;

    if (OvAbort())
    {
      return EFAT_WALK_ABORT;
    }
    if (e->EntryType == EFAT_FILE)
    {
      fileSn  = sn;
      fileIdx = i;
    }
    else if ((e->EntryType == EFAT_STREAM) && (prev.EntryType == EFAT_FILE) && (prev.File.FileAttributes & 0x10))
    {
      S_EFATDIR stream = *e;
      ULONG     n      = 0;
      S_SPACE  *sp     = nullptr;

      (void)qrnEfatAllocStream(&stream, nullptr, &n, &sp);
      if (n != 0)
      {
        ULONG cl = qrnEfatLsn2Cl(fileSn, 0, nullptr, nullptr);

        if (cl != last)
        {
          rc   = dpAppend(cl, parentLsn, parentIdx);
          last = cl;
        }
        if ((rc == rc_ok) && guard->enter(stream.Stream.FirstCluster, level + 1, sn, i))
        {
          rc = dpWalk(n, sp, fileSn, fileIdx, level + 1, guard);
        }
      }
      OvFreeMemory(sp);
    }
    prev = *e;
    return rc;
  });
}
}  // namespace

ULONG qrnEfatSltDirectory(ULONG chunks, const S_SPACE *space, BYTE type, ULN64 ref, USHORT info, ULONG flags)
{
  QrnTreeGuard guard;

  return sltWalk(chunks, space, type, ref, info, flags, 0, &guard);
}

ULONG qrnEfatSltBuild(ULN64, ULN64, char *, void *)
{
  ULONG    chunks = 0;
  S_SPACE *space  = nullptr;
  ULONG    rc;

  ENTER();
  if (efat->Restricted || (efat->CacheA.Value == nullptr))
  {
    RETURN(rc_st_mismatch);
  }
  if ((qrna->freeSectors == 0) && (qrna->FsAllocMap != nullptr))
  {
    (void)qrna->FsAllocMap(0, 0, (char *)"@", nullptr);
  }
  ULN64 heapEnd = efat->ClHeap + (ULN64)efat->RawClust * efat->ClustSize;
  ULN64 fatEnd  = efat->Fat1 + (ULN64)efat->NrOfFats * efat->FatSectors;

  qrnSlTableAdd(efat->Sectors, ~0ULL, QRN_SLT_BEYOND, 0, 0, 0);
  if (heapEnd < efat->Sectors)
  {
    qrnSlTableAdd(heapEnd, efat->Sectors - heapEnd, 0xD2, 0, 0, 0);
  }
  if (efat->Fat1 >= 2)
  {
    qrnSlTableAdd(1, efat->Fat1 - 1, 0xD2, 0, 0, 0);
  }
  if (fatEnd < efat->ClHeap)
  {
    qrnSlTableAdd(fatEnd, efat->ClHeap - fatEnd, 0xD2, 0, 0, 0);
  }
  (void)qrnSlTableFsInit((efat->Sectors > qrna->freeSectors) ? efat->Sectors - qrna->freeSectors : efat->Sectors);
  for (USHORT i = 0; i < efat->NrOfFats; i++)
  {
    qrnSlTableAdd(efat->Fat1 + (ULN64)i * efat->FatSectors, efat->FatSectors, (i == 0) ? ST_EFAT_1ST : ST_EFAT_2ND, 0,
                  0, 0);
  }
  if ((rc = qrnEfatDirLsn2Space(efat->Root, &chunks, &space)) == rc_ok)
  {
    QrnTreeGuard guard;

    (void)guard.enter(qrnEfatLsn2Cl(efat->Root, 0, nullptr, nullptr), 0, efat->Root, 0);
    rc = sltWalk(chunks, space, ST_EFAT_ROOT, 0, 0, 0, 0, &guard);
    OvFreeMemory(space);
  }
  RETURN(rc);
}

int qrnEfatCompareDpItem(const QRNEXDPITEM *a, const QRNEXDPITEM *b)
{
  return (a->Cluster < b->Cluster) ? -1 : (a->Cluster > b->Cluster) ? 1 : 0;
}

ULONG qrnEfatInitDpCache(ULN64, ULN64, char *, void *)
{
  ULONG    chunks = 0;
  S_SPACE *space  = nullptr;
  ULONG    rc;

  ENTER();
  if (efat->DpCache != nullptr)
  {
    if (!optionReset())
    {
      RETURN(rc_ok);
    }
    OvFreeMemory(efat->DpCache);
    efat->DpCache = nullptr;
    efat->DpSize  = 0;
    efat->DpCount = 0;
  }
  if (efat->Restricted || (efat->CacheA.Value == nullptr))
  {
    RETURN(rc_st_mismatch);
  }
  if ((rc = qrnEfatDirLsn2Space(efat->Root, &chunks, &space)) == rc_ok)
  {
    QrnTreeGuard guard;

    (void)guard.enter(qrnEfatLsn2Cl(efat->Root, 0, nullptr, nullptr), 0, efat->Root, 0);
    rc = dpWalk(chunks, space, efat->Root, 0, 0, &guard);
    if (rc == EFAT_WALK_ABORT)
    {
      rc = rc_ok;         // an aborted build keeps what it found
    }
    OvFreeMemory(space);
  }
  // Sorted whatever ended the build: lookups stop at the first larger
  // cluster, so an unsorted partial table would miss what it holds.
  if (efat->DpCache != nullptr)
  {
    std::sort(efat->DpCache, efat->DpCache + efat->DpCount,
              [](const QRNEXDPITEM &a, const QRNEXDPITEM &b) { return qrnEfatCompareDpItem(&a, &b) < 0; });
    TRACES(90, "DpCache SORT on cluster number\n");
  }
  else if (rc == rc_ok)
  {
    // An empty table still counts as built: every lookup then answers 232.
    efat->DpCache = (QRNEXDPITEM *)OvAllocMemory(1, sizeof(QRNEXDPITEM));
    efat->DpSize  = (efat->DpCache != nullptr) ? 1 : 0;
  }
  RETURN(rc);
}

ULONG qrnEfatSearchParent(ULN64 lsn, ULN64 *parentLsn, ULONG *parentIdx)
{
  ULONG              cl  = qrnEfatLsn2Cl(lsn, 0, nullptr, nullptr);
  const QRNEXDPITEM *begin = efat->DpCache;
  const QRNEXDPITEM *end   = begin + efat->DpCount;

  if ((efat->DpCache == nullptr) || (efat->DpCount == 0))
  {
    return rc_not_found;
  }
  const QRNEXDPITEM *it = std::lower_bound(begin, end, cl,
                                           [](const QRNEXDPITEM &a, ULONG c) { return a.Cluster < c; });

  if ((it == end) || (it->Cluster != cl))
  {
    return rc_not_found;
  }
  *parentLsn = it->ParentLsn;
  *parentIdx = it->ParentIdx;
  return rc_ok;
}
