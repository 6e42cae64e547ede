// STAND-IN bodies for ntfs_sspace_standin.h (see there).
#include "fs/ntfs/ntfs_sspace_standin.h"

#include "lib/memory.h"
#include "store/geometry.h"
#include "store/sectorio.h"
#include "store/store.h"

#include <cstring>

__attribute__((weak)) ULN64 qrnSspaceSectors(BOOL leaveOutSparse, ULONG chunks, const S_SPACE *space)
{
  ULN64 total = 0;

  for (ULONG i = 0; (space != nullptr) && (i < chunks); i++)
  {
    if (!leaveOutSparse || (space[i].start != QRN_SPARSE_LSN))
    {
      total += space[i].size;
    }
  }
  return total;
}

__attribute__((weak)) ULN64 qrnSspaceRsn2Lsn(ULONG chunks, const S_SPACE *space, ULN64 rsn)
{
  for (ULONG i = 0; (space != nullptr) && (i < chunks); i++)
  {
    if (rsn < space[i].size)
    {
      return (space[i].start == QRN_SPARSE_LSN) ? QRN_SPARSE_LSN : space[i].start + rsn;
    }
    rsn -= space[i].size;
  }
  return QRN_NO_LSN;
}

__attribute__((weak)) ULN64 qrnSspaceLsn2Rsn(ULONG chunks, const S_SPACE *space, ULN64 lsn)
{
  ULN64 rsn = 0;

  for (ULONG i = 0; (space != nullptr) && (i < chunks); i++)
  {
    if ((space[i].start != QRN_SPARSE_LSN) && (lsn >= space[i].start) && (lsn - space[i].start < space[i].size))
    {
      return rsn + (lsn - space[i].start);
    }
    rsn += space[i].size;
  }
  return QRN_NO_LSN;
}

// Moves count sectors between buf and the space, a chunk-sized run at a time.
static ULONG ssTransfer(ULONG chunks, const S_SPACE *space, ULN64 first, ULONG count, BYTE *buf, BOOL write)
{
  ULONG store = qrntGetDefaultStore();
  ULONG bps   = qrntGetSectorSize(store) ? qrntGetSectorSize(store) : 512;
  ULN64 pos   = 0;

  for (ULONG i = 0; (space != nullptr) && (i < chunks) && (count != 0); i++)
  {
    const S_SPACE &c = space[i];

    if (first >= pos + c.size)
    {
      pos += c.size;
      continue;
    }
    ULN64 skip = first - pos;
    ULONG n    = (ULONG)((c.size - skip < count) ? c.size - skip : count);
    ULONG rc   = rc_ok;

    if (c.start == QRN_SPARSE_LSN)
    {
      if (!write)
      {
        memset(buf, 0, (size_t)n * bps);
      }
    }
    else
    {
      rc = write ? qrntWriteLsn(store, c.start + skip, n, buf) : qrntReadLsn(store, c.start + skip, n, buf);
    }
    if (rc != rc_ok)
    {
      return rc;
    }
    buf   += (size_t)n * bps;
    count -= n;
    first += n;
    pos   += c.size;
  }
  return (count == 0) ? rc_ok : rc_psn_limit;
}

__attribute__((weak)) ULONG qrnSspaceReadFilePart(ULONG chunks, const S_SPACE *space, ULN64 first, ULONG count, BYTE *buf)
{
  return ssTransfer(chunks, space, first, count, buf, FALSE);
}

__attribute__((weak)) ULONG qrnSspaceWriteFilePart(ULONG chunks, const S_SPACE *space, ULN64 first, ULONG count, const BYTE *buf)
{
  return ssTransfer(chunks, space, first, count, const_cast<BYTE *>(buf), TRUE);
}

__attribute__((weak)) ULONG qrnSspaceJoin(ULONG c1, S_SPACE *s1, ULONG c2, S_SPACE *s2, ULONG *cOut, S_SPACE **sOut)
{
  if ((c1 == 0) || (s1 == nullptr))
  {
    OvFreeMemory(s1);
    *cOut = c2;
    *sOut = s2;
    return rc_ok;
  }
  if ((c2 == 0) || (s2 == nullptr))
  {
    OvFreeMemory(s2);
    *cOut = c1;
    *sOut = s1;
    return rc_ok;
  }
  S_SPACE *all = (S_SPACE *)OvAllocMemory(c1 + c2, sizeof(S_SPACE));

  if (all == nullptr)
  {
    return rc_alloc_error;
  }
  memcpy(all, s1, c1 * sizeof(S_SPACE));
  ULONG n    = c1;
  ULONG from = 0;
  S_SPACE &last = all[n - 1];

  if ((last.start != QRN_SPARSE_LSN) && (s2[0].start == last.start + last.size))
  {
    last.size += s2[0].size;
    from = 1;
  }
  else if ((last.start == QRN_SPARSE_LSN) && (s2[0].start == QRN_SPARSE_LSN))
  {
    last.size += s2[0].size;
    from = 1;
  }
  memcpy(all + n, s2 + from, (c2 - from) * sizeof(S_SPACE));
  n += c2 - from;
  OvFreeMemory(s1);
  OvFreeMemory(s2);
  *cOut = n;
  *sOut = all;
  return rc_ok;
}
