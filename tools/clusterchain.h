// A cluster chain of a FAT-like table walked into a sector space.  The
// modules differ only in how a cluster's value and first sector are found
// and in which values end a chain; the walk itself, its bound at the
// cluster heap and its abort poll are the same for all of them.
#pragma once

#include "lib/abort.h"
#include "lib/memory.h"
#include "lib/ovtypes.h"
#include "tools/sspace.h"

#include <cstring>

// Chain error flags, ORed into the caller's flag word.
constexpr ULONG QRN_CHAIN_FREE    = 0x04;   // ends in a free cluster
constexpr ULONG QRN_CHAIN_BAD     = 0x08;   // ends in (or starts at) a bad cluster
constexpr ULONG QRN_CHAIN_INVALID = 0x10;   // a cluster value the volume cannot hold
constexpr ULONG QRN_CHAIN_LONG    = 0x20;   // longer than the item's size allows

// What a module tells the walk about its volume.  value and lsn are called
// only for clusters inside [2, heapEnd).
struct QrnChainTraits
{
  ULONG clustSize;      // sectors a cluster
  ULONG bps;            // bytes a sector
  ULONG mapClust;       // links followed at most where the size sets no bound
  ULONG heapEnd;        // one past the last cluster that has data sectors
  ULONG endMark;        // values at or above it end a chain
  ULONG badMark;        // the value of a cluster with bad sectors
  BOOL  rootAtZero;     // a first cluster of 0 or 1 stands for the fixed root
  BOOL  longDropsTail;  // a chain still going at the limit loses its last run
};

// Number of links followed; the array (general heap) belongs to the caller.
// size 0 means no size limit; errors may be NULL.  Value(cluster) gives the
// table's value, Lsn(cluster) the first sector of a cluster on the disk.
// Without memory nothing is handed back.
template <class Value, class Lsn>
ULONG qrnClusterChain(const QrnChainTraits &t, Value value, Lsn lsn, ULONG first, ULONG size, ULONG *errors,
                      ULONG *chunks, S_SPACE **space)
{
  ULN64    bpc      = (ULN64)t.clustSize * t.bps;
  ULONG    limit    = ((size != 0) && (bpc != 0)) ? (ULONG)(size / bpc + 2) : t.mapClust;
  ULONG    counter  = 1;
  ULONG    cluster  = first;
  ULONG    previous = 0;
  ULONG    n        = 0;           // closed chunks
  ULONG    capacity = 0;
  ULONG    flags    = 0;
  BOOL     open     = FALSE;
  S_SPACE *sp       = nullptr;

  *chunks = 0;
  *space  = nullptr;
  if ((t.clustSize == 0) || (!t.rootAtZero && (first == 0)))
  {
    return 0;
  }
  // Grows the array so that entry n can be written: n chunks to n * 8 + 16.
  auto room = [&]() -> BOOL {
    if (n < capacity)
    {
      return TRUE;
    }
    ULONG    wanted = capacity * 8 + 16;
    S_SPACE *grown  = (S_SPACE *)OvAllocMemory((size_t)wanted + 1, sizeof(S_SPACE));

    if (grown == nullptr)
    {
      return FALSE;
    }
    if (sp != nullptr)
    {
      memcpy(grown, sp, (size_t)n * sizeof(S_SPACE));
      OvFreeMemory(sp);
    }
    sp       = grown;
    capacity = wanted;
    return TRUE;
  };
  // The open chunk grows when the cluster follows the previous one.
  auto add = [&](ULONG c) -> BOOL {
    if (open && (c == previous + 1))
    {
      sp[n].size += t.clustSize;
      return TRUE;
    }
    if (open)
    {
      n++;
    }
    if (!room())
    {
      return FALSE;
    }
    sp[n] = S_SPACE{(LLONG)lsn(c), t.clustSize, 0, 0};
    open  = TRUE;
    return TRUE;
  };
  while ((counter <= limit) && !OvAbort())
  {
    if (cluster >= t.endMark)
    {
      break;
    }
    if ((cluster < 2) || (cluster >= t.heapEnd) || (cluster == t.badMark))
    {
      flags |= (cluster == t.badMark) ? QRN_CHAIN_BAD : QRN_CHAIN_INVALID;
      // Clusters 0 and 1 stand for the root; any other invalid value has no
      // sectors to take.
      if (t.rootAtZero && (cluster < 2) && (counter == 1) && !add(cluster))
      {
        OvFreeMemory(sp);
        return 0;
      }
      break;
    }
    if (!add(cluster))
    {
      OvFreeMemory(sp);
      return 0;
    }
    ULONG next = value(cluster);

    if (next <= 1)
    {
      flags |= QRN_CHAIN_FREE;
      break;
    }
    if (next == t.badMark)
    {
      flags |= QRN_CHAIN_BAD;
      break;
    }
    if (counter == limit)
    {
      flags |= QRN_CHAIN_LONG;
      if (t.longDropsTail)
      {
        open = FALSE;
      }
    }
    counter++;
    previous = cluster;
    cluster  = next;
  }
  if (open)
  {
    n++;
  }
  if (n == 0)
  {
    OvFreeMemory(sp);
    sp = nullptr;
  }
  if (errors != nullptr)
  {
    *errors |= flags;
  }
  *chunks = n;
  *space  = sp;
  return counter - 1;
}
