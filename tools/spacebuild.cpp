#include "tools/spacebuild.h"

#include "lib/memory.h"

#include <algorithm>

void QrnSpaceBuilder::add(LLONG start, ULN64 sectors, ULONG kind)
{
  if (sectors == 0)
  {
    return;
  }
  if (!chunks_.empty())
  {
    S_SPACE &l    = chunks_.back();
    BOOL     hole = (start == QRN_SPARSE_LSN);

    if ((l.index == kind) && (hole == (l.start == QRN_SPARSE_LSN)) &&
        (hole || ((ULN64)l.start + l.size == (ULN64)start)))
    {
      l.size += sectors;
      return;
    }
  }
  chunks_.push_back({start, sectors, kind, 0});
}

ULN64 QrnSpaceBuilder::limit(ULN64 end)
{
  ULN64 cut = 0;

  std::erase_if(chunks_, [&](S_SPACE &s) {
    if (s.start == QRN_SPARSE_LSN)
    {
      return false;
    }
    ULN64 first = (ULN64)s.start;

    if (first >= end)
    {
      cut += s.size;
      return true;
    }
    if (s.size > end - first)
    {
      cut += s.size - (end - first);
      s.size = end - first;
    }
    return false;
  });
  return cut;
}

ULONG QrnSpaceBuilder::store(ULONG *chunks, S_SPACE **space)
{
  std::vector<S_SPACE> c;

  c.swap(chunks_);
  *chunks = 0;
  *space  = nullptr;
  if (c.empty())
  {
    return rc_ok;
  }
  if ((*space = (S_SPACE *)OvAllocMemory((ULONG)c.size(), sizeof(S_SPACE))) == nullptr)
  {
    return rc_alloc_error;
  }
  std::copy(c.begin(), c.end(), *space);
  *chunks = (ULONG)c.size();
  return rc_ok;
}

ULONG QrnSpaceBuilder::joinTo(ULONG *chunks, S_SPACE **space)
{
  ULONG    n    = 0;
  S_SPACE *more = nullptr;
  ULONG    rc;

  if (chunks_.empty())
  {
    return rc_ok;
  }
  if ((rc = store(&n, &more)) != rc_ok)
  {
    return rc;
  }
  return qrnSspaceJoin(*chunks, *space, n, more, chunks, space);
}

ULONG QrnSpaceBuilder::store(QRNISPACE *is, BOOL trimHoles)
{
  while (trimHoles && !chunks_.empty() && (chunks_.back().start == QRN_SPARSE_LSN))
  {
    chunks_.pop_back();
  }
  // the record is packed: a pointer to its fields may be misaligned
  ULONG    n  = 0;
  S_SPACE *sp = nullptr;
  ULONG    rc = store(&n, &sp);

  is->chunks = n;
  is->space  = sp;

  if (is->chunks != 0)
  {
    is->maxchunks = is->chunks;
  }
  return rc;
}

ULONG QrnSpaceBuilder::one(LLONG start, ULN64 sectors, ULONG *chunks, S_SPACE **space)
{
  *chunks = 0;
  if ((*space = (S_SPACE *)OvAllocMemory(1, sizeof(S_SPACE))) == nullptr)
  {
    return rc_alloc_error;
  }
  **space = S_SPACE{start, sectors, 0, 0};
  *chunks = 1;
  return rc_ok;
}
