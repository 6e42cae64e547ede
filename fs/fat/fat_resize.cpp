// Cluster renumbering of a FAT resize.  The moved clusters land at
// max(MinClust, s + 2): on a nearly empty volume the grown FATs would
// otherwise cover the place they were moved to.
#include "fs/fat/fat_resize.h"

#include "fs/fat/fat_cache.h"
#include "fs/fat/fat_layout.h"
#include "fs/fat/fat_ondisk.h"
#include "lib/memory.h"
#include "lib/trace.h"
#include "tools/sspace.h"

#include <algorithm>

namespace
{
ULONG rsShift(ULONG t)
{
  return ((fat->NrOfFats != 0) ? fat->NrOfFats : 1) * t;
}

ULONG rsBase(ULONG t)
{
  return std::max(fat->MinClust, rsShift(t) + 2);
}

BOOL rsFailed(ULONG rc)
{
  return (rc != rc_ok) && (rc != rc_no_change);
}
}

ULONG qrnFatResizedValue(ULONG value, ULONG t)
{
  ULONG s = rsShift(t);

  // Free, reserved, and everything the old volume cannot hold (end and
  // bad marks) keep their value.
  if ((value < 2) || (value >= fat->RawClust))
  {
    return value;
  }
  if (value < s + 2)
  {
    return value + rsBase(t) - 2 - s;
  }
  return value - s;
}

ULONG qrnFatFixDirs4Resize(ULONG t, ULONG chunks, const S_SPACE *space)
{
  USHORT bps     = qrnFatBps();
  ULN64  sectors = qrnSspaceSectors(FALSE, chunks, space);
  BYTE  *buf     = (BYTE *)OvAllocMemory(1, bps);
  ULONG  rc      = rc_ok;

  ENTER();
  if (buf == nullptr)
  {
    RETURN(rc_alloc_error);
  }
  for (ULN64 rsn = 0; (rsn < sectors) && (rc == rc_ok); rsn++)
  {
    BOOL changed = FALSE;

    if ((rc = qrnSspaceReadFilePart(chunks, space, rsn, 1, buf)) != rc_ok)
    {
      break;
    }
    for (ULONG at = 0; at + sizeof(S_FATDIR) <= bps; at += sizeof(S_FATDIR))
    {
      S_FATDIR *e = reinterpret_cast<S_FATDIR *>(buf + at);

      if ((e->Attr == FATTR_VFSLOT) && (e->Cluster == 0) && (e->CaseFlags == 0))
      {
        continue;
      }
      ULONG cl = qrnFatDir2Clust(e);

      if (cl == 0)
      {
        continue;
      }
      ULONG n = qrnFatResizedValue(cl, t);

      e->Cluster = (USHORT)n;
      if (fat->FatBits == 32)
      {
        e->ClusterHigh = (USHORT)(n >> 16);
      }
      changed = TRUE;
    }
    if (changed)
    {
      rc = qrnSspaceWriteFilePart(chunks, space, rsn, 1, buf);
    }
  }
  OvFreeMemory(buf);
  RETURN(rc);
}

ULONG qrnFatFixRfat4Resize(ULONG t)
{
  ULONG s    = rsShift(t);
  ULONG base = rsBase(t);
  ULONG rc   = rc_ok;
  ULONG r;

  ENTER();
  for (ULONG cl = 2; (cl < s + 2) && (rc == rc_ok); cl++)
  {
    if (rsFailed(r = qrnFatSetCluster(base + cl - 2, qrnFatValue(cl))))
    {
      rc = r;
    }
  }
  // Reads run s entries ahead of the writes: each value is read before it
  // is overwritten, and the copies above arrive renumbered below base.
  for (ULONG i = 2; (i < base) && (rc == rc_ok); i++)
  {
    if (rsFailed(r = qrnFatSetCluster(i, qrnFatResizedValue(qrnFatValue(s + i), t))))
    {
      rc = r;
    }
  }
  for (ULONG cl = base; (cl < base + s) && (rc == rc_ok); cl++)
  {
    if (rsFailed(r = qrnFatSetCluster(cl, QRNFAT_FREE)))
    {
      rc = r;
    }
  }
  for (QRNFATCACHE *w : {&fat->CacheA, &fat->CacheB})
  {
    if (w->Dirty && rsFailed(r = qrnFatFlushFAT(w)) && (rc == rc_ok))
    {
      rc = r;
    }
  }
  RETURN(rc);
}
